// The testing aids that happen at set ticks, whichever host runs: scripted keys,
// screenshots and the end of the run. A host calls Reach as its tick count moves on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace mukha {

// Hosts ask for the next event on every idle step, so every query answers at once, however
// long the script: the events wait in tick order behind a cursor, and the last tick is kept
// as events are added.
class Timeline {
 public:
  void AddKey(std::uint64_t tick, Keystroke key);
  void AddScreenshot(std::uint64_t tick, std::string file);
  void SetUntil(std::uint64_t tick);
  // A tick at which something is expected that the timeline does not deliver itself (a
  // recording's keystroke): hosts wake for it as for a key, and nothing fires.
  void AddMark(std::uint64_t tick);

  // Fires, in order, every event due at or before `tick`: for each tick its screenshots,
  // then its keys in script order, then the end of the run (thrown as ProgramExit).
  // A host that answers some keys itself passes `hostTakes`, which sees each scripted key
  // first and returns true for those that it took and that are not queued.
  void Reach(std::uint64_t tick, bool (*hostTakes)(void*, Keystroke) = nullptr,
             void* context = nullptr) {
    if (tick >= due_) Fire(tick, hostTakes, context);
  }

  // Moves a virtual clock of `perTick` steps a tick from *time on to `to`, reaching each tick
  // on the way, so that every event fires at the start of its own tick.
  void AdvanceVirtualClock(std::uint64_t* time, std::uint64_t to, std::uint64_t perTick);

  // The tick of the next scripted key not yet queued.
  std::optional<std::uint64_t> NextKeyTick() const;
  // The tick of the next event of any kind still to come (the end of the run included).
  std::optional<std::uint64_t> NextEventTick() const;
  // The tick of the last event of any kind; nothing when there are none.
  std::optional<std::uint64_t> LastTick() const;
  bool HasUntil() const { return until_.has_value(); }
  // How many keys, screenshots and marks have fired so far.
  std::size_t Fired() const { return nextKey_ + nextShot_ + nextMark_; }

 private:
  struct Key {
    std::uint64_t tick;
    Keystroke key;
  };
  struct Shot {
    std::uint64_t tick;
    std::string file;
  };
  // Each in tick order, and in the order added within a tick; the cursors stand at the first
  // event not yet fired.
  std::vector<Key> keys_;
  std::vector<Shot> shots_;
  std::vector<std::uint64_t> marks_;
  std::size_t nextKey_ = 0;
  std::size_t nextShot_ = 0;
  std::size_t nextMark_ = 0;
  std::optional<std::uint64_t> lastEvent_;  // of the keys, screenshots and marks
  std::optional<std::uint64_t> until_;
  // The first tick at which Reach has anything to do: hosts reach the timeline at every poll
  // and every tick, and almost always nothing is due.
  std::uint64_t due_ = 0;
  void Fire(std::uint64_t tick, bool (*hostTakes)(void*, Keystroke), void* context);
  void UpdateDue();
};

}  // namespace mukha
