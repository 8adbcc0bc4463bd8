// Arcade controls: the host types the held keys itself, one keystroke per game tick, instead
// of waiting for the desktop's key repeat. With several keys held they take turns in the
// order they were pressed, so with an arrow and Space held the fly steers and fires on
// alternate steps. A departure from the original, where only the last key held repeats.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host.h"

namespace mukha {

class ArcadeKeys {
 public:
  // `source` names the physical key or button, so that its release ends its keystrokes. A
  // key pressed again while held stays in its place.
  void Press(long source, Keystroke key);
  // A released key types nothing more; one released before its first keystroke still types
  // that one, so that a quick tap is never lost.
  void Release(long source);
  void Clear() { held_.clear(); }

  // The keystroke of tick `tick`, if one is due: at most one per tick, from the next held key
  // after the one that typed last.
  std::optional<Keystroke> Due(std::uint64_t tick);
  bool Holding() const { return !held_.empty(); }

 private:
  struct Held {
    long source;
    Keystroke key;
    bool typed;     // has typed at least once
    bool released;  // let go before it typed
  };
  std::vector<Held> held_;  // in the order pressed
  std::size_t next_ = 0;    // the key that types next
  std::optional<std::uint64_t> lastTick_;
};

}  // namespace mukha
