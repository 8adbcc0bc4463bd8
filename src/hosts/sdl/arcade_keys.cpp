/*
 * Keeps the held keys in press order and types them in turn: Press appends, Release removes a key
 * or marks it for one last keystroke, and Due moves next_ round the list.
 */
#include "sdl/arcade_keys.h"

#include <algorithm>

namespace mukha {

void ArcadeKeys::Press(long source, Keystroke key) {
  const auto same = [&](const Held& h) { return h.source == source; };
  if (std::any_of(held_.begin(), held_.end(), same)) return;
  held_.push_back({source, key, false, false});
}

void ArcadeKeys::Release(long source) {
  for (std::size_t i = 0; i < held_.size(); ++i) {
    if (held_[i].source != source) continue;
    if (!held_[i].typed) {
      held_[i].released = true;
      return;
    }
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
    // The turn stays with the key that followed the one let go.
    if (next_ > i) --next_;
    return;
  }
}

std::optional<Keystroke> ArcadeKeys::Due(std::uint64_t tick) {
  if (held_.empty() || (lastTick_ && tick <= *lastTick_)) return std::nullopt;
  // The index can be past the end after the last key's turn, a removal or Clear(), which leaves
  // next_ alone.
  if (next_ >= held_.size()) next_ = 0;
  Held& h = held_[next_];
  const Keystroke key = h.key;
  lastTick_ = tick;
  if (h.released) {
    // Here next_ stays put, since the following key slides into this place.
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(next_));
  } else {
    h.typed = true;
    ++next_;
  }
  return key;
}

}  // namespace mukha
