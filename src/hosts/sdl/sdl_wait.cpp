// The desktop host's polling and waiting: host events between and before ticks, the sleep to
// a tick's deadline, and the blocking wait of a loop that keeps polling.
#include <algorithm>

#include "platform/recording.h"
#include "sdl/sdl_host_private.h"

namespace mukha::sdl_host {

void SdlHost::Pump() {
  const std::int64_t now = time_.NowNs();
  // Host events are handled once a tick, by the first Pump after its deadline; those that
  // come less than a millisecond later (the rest of this step) wait for the next round, so
  // that a game step costs one poll of the display, not three.
  if (now - lastPollNs_ >= PollIntervalNs) PollEvents();
  while (auto key = repeat_.Due(now))
    PushKeystroke(*key);
  if (!titleNote_.empty() && now >= titleNoteUntilNs_) {
    titleNote_.clear();
    UpdateTitle();
  }
  if (arcade_ && !pause_.Paused()) {
    if (auto key = arcadeKeys_.Due(clock_.TicksAt(now))) PushKeystroke(*key);
  }
  timeline_.Reach(
      clock_.TicksAt(now),
      [](void* host, Keystroke key) { return static_cast<SdlHost*>(host)->TakesKey(key); }, this);
}

void SdlHost::Present() {
  if (!graphics_) return;
  video_->Update(time_.NowNs());
  // The rest of the window, the gamepads and the sound device wait for the first picture.
  if (!devicesOpen_ && video_->Presented()) OpenDevices();
}

void SdlHost::PollEvents() {
  const std::int64_t now = time_.NowNs();
  lastPollNs_ = now;
  // SDL's own joystick polling at every event poll is off (Open): open gamepads are read at
  // every poll here, and new ones looked for twice a second, which spares a game without a
  // pad two system calls a tick. Until an input device can be read, SDL's gamepads are not
  // even taken up (TakeUpGamepads).
  if (!pads_.empty() || now - lastPadScanNs_ >= PadScanIntervalNs) {
    if (!gamepads_) TakeUpGamepads();
    if (gamepads_) SDL_GameControllerUpdate();
    lastPadScanNs_ = now;
  }
  // SDL's pump runs when the display has something for us (DisplayEvents); the events it
  // queued, and those SDL queues by itself (gamepads, the sound device), are taken here.
  if (pumpRule_.Due(now) || !display_ || display_->MayHaveEvents()) {
    SDL_PumpEvents();
    pumpRule_.Pumped(now);
  }
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    pumpRule_.EventCame(now);
    HandleEvent(event);
  }
}

void SdlHost::SleepUntil(std::uint64_t tick) {
  polling_.Restart();
  if (Skipping() && !pause_.Paused()) {
    // The rest of the title runs at once: the clock jumps to the tick, as the headless
    // host's does, and the finished picture is shown when the menu waits.
    clock_.SkipTo(time_.NowNs(), tick);
    return;
  }
  // The logic has drawn its step and waits: now it is shown.
  Present();
  const std::int64_t now = time_.NowNs();
  if (pause_.Paused()) {
    // Nothing moves; the host waits for its events, and for the paused frame if the refresh
    // limit held it back.
    std::int64_t deadline = now + LongWaitNs;
    if (auto due = video_->PendingDueNs()) deadline = std::min(deadline, *due);
    WaitForEvent(deadline);
    return;
  }
  const std::int64_t deadline = clock_.DeadlineNs(tick);
  if (auto due = video_->PendingDueNs(); due && *due < deadline) {
    time_.SleepUntilNs(*due);
    return;
  }
  // One sleep to the deadline: the events that came meanwhile are handled by the Pump that
  // follows the wait, before the step reads its keys.
  time_.SleepUntilNs(deadline);
}

void SdlHost::Idle() {
  // A KeyPressed that finds nothing between two waits, as in a game step, returns at once;
  // only a loop that keeps polling (PollingLoop) blocks until something can happen.
  if (PlaybackActive()) {
    // A playback's key comes at its poll: no poll passes while paused. Where the playback
    // keeps the recorded time, the polls sleep where the recorded ones did
    // (FollowRecordedTick) and none blocks here; the picture of a loop that only polls is
    // shown all the same. Without a time track, once the key's tick has come the polls
    // before it pass at once.
    while (pause_.Paused())
      WaitForSomething();
    if (PlaybackKeepsTime()) {
      if (polling_.EmptyPoll()) Present();
      return;
    }
    if (PlaybackKeyOverdue(Ticks())) return;
  }
  if (polling_.EmptyPoll()) WaitForSomething();
}

bool SdlHost::FollowRecordedTick(std::uint64_t tick, bool waiting) {
  for (;;) {
    const std::int64_t now = time_.NowNs();
    if (clock_.ReachRecordedTick(now, tick)) return true;
    // Early: the recorded run came here later. Wait for it with the picture on view (a step
    // is drawn at a wait, a polling loop's picture once it only polls), answering the host's
    // events; while paused the clock stands still.
    if (waiting || polling_.Idling()) Present();
    std::int64_t deadline = pause_.Paused() ? now + LongWaitNs : clock_.DeadlineNs(tick);
    if (auto due = video_->PendingDueNs()) deadline = std::min(deadline, *due);
    if (!titleNote_.empty()) deadline = std::min(deadline, titleNoteUntilNs_);
    WaitForEvent(deadline);
    Pump();
  }
}

void SdlHost::WaitForKey() {
  polling_.Restart();
  WaitForSomething();
}

void SdlHost::WaitForSomething() {
  Present();
  const std::int64_t now = time_.NowNs();
  std::int64_t deadline = now + LongWaitNs;
  if (!pause_.Paused()) {
    // The script's next key, screenshot or end falls on its tick's boundary.
    if (auto next = timeline_.NextEventTick())
      deadline = std::min(deadline, clock_.DeadlineNs(*next));
    if (auto due = repeat_.NextNs()) deadline = std::min(deadline, *due);
    if (arcadeKeys_.Holding()) deadline = std::min(deadline, clock_.DeadlineNs(Ticks() + 1));
  }
  if (auto due = video_->PendingDueNs()) deadline = std::min(deadline, *due);
  if (!titleNote_.empty()) deadline = std::min(deadline, titleNoteUntilNs_);
  WaitForEvent(deadline);
}

void SdlHost::WaitForEvent(std::int64_t deadlineNs) {
  const std::int64_t now = time_.NowNs();
  if (deadlineNs <= now) return;
  lastPollNs_ = INT64_MIN / 2;  // whatever wakes us, the next Pump looks at every event
  // With a gamepad connected SDL would poll every millisecond; short sleeps cost less.
  if (!pads_.empty()) {
    time_.SleepUntilNs(std::min(deadlineNs, now + GamepadPollNs));
    return;
  }
  SDL_Event event;
  if (time_.WaitEventUntilNs(deadlineNs, &event)) HandleEvent(event);
}

}  // namespace mukha::sdl_host
