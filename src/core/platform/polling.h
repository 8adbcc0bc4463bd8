// A loop that keeps polling. A game step polls the keyboard once or twice and then waits for
// the next tick; the main menu polls KeyPressed over and over with no wait at all. Every host
// tells the two apart the same way: it counts the polls that found no key (Host::Idle) since
// the logic last waited or something came for it, and once EmptyPollsInARow of them have come
// in a row it takes the loop to be one that only polls, which changes nothing until something
// comes. The desktop and the browser hosts then block until an event; the headless host moves
// its virtual time straight to the next scripted event.
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/timeline.h"

namespace mukha {

class PollingLoop {
 public:
  // The headless host's time moves 1/1000 tick at each empty poll until then, so the number
  // decides at which virtual time a polling loop sees its keys, and with it the ticks that a
  // recording made there writes down: changing it changes the golden recordings. In a window
  // it is wall-clock time only, a few microseconds of polling before each block.
  static constexpr std::uint64_t EmptyPollsInARow = 64;

  explicit PollingLoop(const Timeline& timeline)
      : timeline_(timeline), fired_(timeline.Fired()), arrived_(KeystrokesArrived()) {}

  // The logic waited (for a tick, or for a key), or the host has something for it: the count
  // starts again.
  void Restart() { emptyPolls_ = 0; }

  // One more poll that found no key. A keystroke that entered the key queue since the last
  // empty poll, or a scripted event fired since (a key, a screenshot, a playback's mark),
  // starts the count again first, so that the poll which drains a key returns at once and the
  // loop acts on it. True when this poll makes EmptyPollsInARow or more: the loop only polls.
  bool EmptyPoll() {
    if (timeline_.Fired() != fired_ || KeystrokesArrived() != arrived_) {
      fired_ = timeline_.Fired();
      arrived_ = KeystrokesArrived();
      emptyPolls_ = 0;
    }
    return ++emptyPolls_ >= EmptyPollsInARow;
  }

  // Whether the last EmptyPoll was the first since the count started to find the loop only
  // polling.
  bool JustStartedIdling() const { return emptyPolls_ == EmptyPollsInARow; }
  // Whether the loop has been found to only poll, and nothing has come since.
  bool Idling() const { return emptyPolls_ >= EmptyPollsInARow; }

 private:
  const Timeline& timeline_;
  std::size_t fired_;      // timeline_.Fired() at the last empty poll
  std::uint64_t arrived_;  // KeystrokesArrived() at the last empty poll
  std::uint64_t emptyPolls_ = 0;
};

}  // namespace mukha
