/*
 * Holds keys, screenshots and marks in separate tick-ordered lists, each read through a cursor,
 * beside an optional end tick. Adding an event can only lower due_, so the inline Reach skips idle
 * ticks with one comparison and calls Fire otherwise. Fire moves the cursors past what it
 * delivers, then has due_ worked out again from the entries under them. Delivered entries are not
 * erased, which lets the cursors double as counts.
 */
#include "platform/timeline.h"

#include <algorithm>

#include "platform/screenshot.h"

namespace mukha {

namespace {

// Puts `event` after every waiting event of its tick or earlier. A script's keys come in
// tick order, so this appends; an event for a tick already passed goes first in the queue and
// fires at the next Reach.
template <typename Event>
void Insert(std::vector<Event>& events, std::size_t next, Event event) {
  // A script's keys come in tick order: each goes at the end without a search.
  if (events.size() == next || events.back().tick <= event.tick) {
    events.push_back(std::move(event));
    return;
  }
  // The search starts at the cursor, so delivered entries keep their places. The upper bound keeps
  // equal ticks in the order added: with 5 and 9 waiting, another 5 lands between them.
  const auto at =
      std::upper_bound(events.begin() + static_cast<std::ptrdiff_t>(next), events.end(), event.tick,
                       [](std::uint64_t tick, const Event& other) { return tick < other.tick; });
  events.insert(at, std::move(event));
}

}  // namespace

void Timeline::AddKey(std::uint64_t tick, Keystroke key) {
  Insert(keys_, nextKey_, Key{tick, key});
  lastEvent_ = std::max(lastEvent_.value_or(0), tick);
  due_ = std::min(due_, tick);
}

void Timeline::AddScreenshot(std::uint64_t tick, std::string file) {
  Insert(shots_, nextShot_, Shot{tick, std::move(file)});
  lastEvent_ = std::max(lastEvent_.value_or(0), tick);
  due_ = std::min(due_, tick);
}

void Timeline::AddMark(std::uint64_t tick) {
  const auto at =
      std::upper_bound(marks_.begin() + static_cast<std::ptrdiff_t>(nextMark_), marks_.end(), tick);
  marks_.insert(at, tick);
  lastEvent_ = std::max(lastEvent_.value_or(0), tick);
  due_ = std::min(due_, tick);
}

void Timeline::SetUntil(std::uint64_t tick) {
  until_ = tick;
  due_ = std::min(due_, tick);
}

void Timeline::UpdateDue() {
  // With nothing left to come, the largest value keeps Reach from calling Fire at ordinary ticks.
  due_ = NextEventTick().value_or(UINT64_MAX);
}

void Timeline::Fire(std::uint64_t tick, bool (*hostTakes)(void*, Keystroke), void* context) {
  while (nextMark_ < marks_.size() && marks_[nextMark_] <= tick)
    ++nextMark_;
  // Each pass delivers the earlier of the two list heads, a tie going to the screenshot. A shot at
  // 7 with keys at 5 and 7 gives key 5, shot 7, key 7, even when one call covers all three.
  for (;;) {
    const bool shotDue = nextShot_ < shots_.size() && shots_[nextShot_].tick <= tick;
    const bool keyDue = nextKey_ < keys_.size() && keys_[nextKey_].tick <= tick;
    if (!shotDue && !keyDue) break;
    if (shotDue && (!keyDue || shots_[nextShot_].tick <= keys_[nextKey_].tick)) {
      const Shot& shot = shots_[nextShot_++];
      std::string error;
      if (!WriteScreenshot(shot.file, &error)) throw ProgramExit{1, false, error};
    } else {
      const Keystroke key = keys_[nextKey_++].key;
      if (!hostTakes || !hostTakes(context, key)) PushKeystroke(key);
    }
  }
  // Tested after the loop, so events at the end tick itself are delivered before the run stops.
  if (until_ && tick >= *until_) throw ProgramExit{0, false, {}};
  UpdateDue();
}

void Timeline::AdvanceVirtualClock(std::uint64_t* time, std::uint64_t to, std::uint64_t perTick) {
  while (*time < to) {
    // The next tick boundary strictly after *time, cut to `to` if that comes first; perTick must
    // not be 0. With perTick 10, going from 25 to 47 stops at 30, 40 and 47 and reaches ticks 3, 4
    // and 4.
    const std::uint64_t nextTick = (*time / perTick + 1) * perTick;
    *time = nextTick <= to ? nextTick : to;
    Reach(*time / perTick);
  }
}

std::optional<std::uint64_t> Timeline::NextKeyTick() const {
  if (nextKey_ < keys_.size()) return keys_[nextKey_].tick;
  return std::nullopt;
}

std::optional<std::uint64_t> Timeline::NextEventTick() const {
  std::optional<std::uint64_t> next = until_;
  if (auto key = NextKeyTick()) next = std::min(next.value_or(*key), *key);
  if (nextShot_ < shots_.size()) {
    next = std::min(next.value_or(shots_[nextShot_].tick), shots_[nextShot_].tick);
  }
  if (nextMark_ < marks_.size())
    next = std::min(next.value_or(marks_[nextMark_]), marks_[nextMark_]);
  return next;
}

std::optional<std::uint64_t> Timeline::LastTick() const {
  if (!until_) return lastEvent_;
  return std::max(*until_, lastEvent_.value_or(0));
}

}  // namespace mukha
