/*
 * Keeps a list of keys, screenshots and marks due at given ticks, and plays them as time advances.
 * Adding appends an event and drops the sorted flag; the next Reach sorts what is still pending,
 * then carries out what has come due. An index divides played events from pending ones, and an
 * optional end tick stops the program by exception.
 */
#include "platform/timeline.h"

#include <algorithm>

#include "platform/screenshot.h"

namespace mukha {

void Timeline::AddKey(std::uint64_t tick, Keystroke key) {
  events_.push_back({tick, Kind::Key, key, {}});
  sorted_ = false;
}

void Timeline::AddScreenshot(std::uint64_t tick, std::string file) {
  events_.push_back({tick, Kind::Screenshot, {}, std::move(file)});
  sorted_ = false;
}

void Timeline::AddMark(std::uint64_t tick) {
  events_.push_back({tick, Kind::Mark, {}, {}});
  sorted_ = false;
}

void Timeline::SetUntil(std::uint64_t tick) {
  until_ = tick;
}

void Timeline::Sort() {
  // Sorting starts at the first pending event, so one added late with a past tick cannot land
  // among those already played; the next Reach plays it.
  if (sorted_) return;
  // Screenshots of a tick come before its keys and marks; keys keep their script order.
  std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                   [](const Event& a, const Event& b) {
                     if (a.tick != b.tick) return a.tick < b.tick;
                     return (a.kind == Kind::Screenshot) > (b.kind == Kind::Screenshot);
                   });
  sorted_ = true;
}

void Timeline::Reach(std::uint64_t tick) {
  Sort();
  // Ticks may be skipped: Reach(15) plays pending events of 10 and 12 in order.
  while (next_ < events_.size() && events_[next_].tick <= tick) {
    const Event& event = events_[next_++];
    if (event.kind == Kind::Key) {
      PushKeystroke(event.key);
    } else if (event.kind == Kind::Screenshot) {
      std::string error;
      if (!WriteScreenshot(event.file, &error)) throw ProgramExit{1, false, error};
    }
  }
  // Tested after the loop, so events on the end tick itself still happen before the exit.
  if (until_ && tick >= *until_) throw ProgramExit{0, false, {}};
}

std::optional<std::uint64_t> Timeline::NextKeyTick() const {
  for (std::size_t i = next_; i < events_.size(); ++i) {
    if (events_[i].kind == Kind::Key) return events_[i].tick;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> Timeline::NextEventTick() const {
  std::optional<std::uint64_t> next = until_;
  // Looks at every pending event, so the minimum holds even before sorting.
  for (std::size_t i = next_; i < events_.size(); ++i)
    next = std::min(next.value_or(events_[i].tick), events_[i].tick);
  return next;
}

std::optional<std::uint64_t> Timeline::LastTick() const {
  std::optional<std::uint64_t> last = until_;
  // Played events count too.
  for (const Event& event : events_)
    last = std::max(last.value_or(0), event.tick);
  return last;
}

}  // namespace mukha
