// The desktop host's class, shared by the files that implement it: sdl_host.cpp (opening,
// closing, the tone, the display mode), sdl_events.cpp (host events, keys, gamepads, hot keys),
// sdl_screenshot.cpp (F12's screenshot), sdl_pause.cpp (the pause and the window title) and
// sdl_wait.cpp (polling and waiting for the next tick or event). Nothing outside these files
// includes it.
#pragma once

#include <SDL.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/pause.h"
#include "platform/pit/tick_clock.h"
#include "platform/polling.h"
#include "sdl/arcade_keys.h"
#include "sdl/audio.h"
#include "sdl/display_events.h"
#include "sdl/keymap.h"
#include "sdl/monotonic_clock.h"
#include "sdl/pad_watch.h"
#include "sdl/sdl_host.h"
#include "sdl/video.h"

namespace mukha::sdl_host {

constexpr std::int64_t Millisecond = 1'000'000;
// The repeat of our own (--repeat-rate, and always for gamepads): its delay, and the rate for
// gamepads when no rate is given.
constexpr std::int64_t RepeatDelayNs = 250 * Millisecond;
constexpr int GamepadRepeatRate = 20;
// Gamepads need polling; while one is connected, idle waits are cut into slices this long.
constexpr std::int64_t GamepadPollNs = 4 * Millisecond;
// Waiting with nothing due (paused, or polling with no script), wake up now and then all
// the same.
constexpr std::int64_t LongWaitNs = 500 * Millisecond;
// Host events are polled at most this often while the logic runs.
constexpr std::int64_t PollIntervalNs = 1'000'000;
// With no gamepad open, newly connected ones are looked for at most this often.
constexpr std::int64_t PadScanIntervalNs = 500 * Millisecond;

// How long the title bar shows a screenshot's path.
constexpr std::int64_t TitleNoteNs = 3000 * Millisecond;

// Source numbers for KeyRepeat: keyboard scan codes as they are, gamepad buttons above.
constexpr long GamepadSource = 1 << 20;

class SdlHost final : public WindowHost {
 public:
  SdlHost(const WindowSettings& settings, Timeline& timeline, MonotonicClock& time);
  ~SdlHost() override;

  // Opens the display and the window; the rest comes after the first picture (OpenDevices).
  bool Open(std::string* error);

  std::uint64_t Ticks() override { return clock_.TicksAt(time_.NowNs()); }
  double Time() override { return clock_.TimeAt(time_.NowNs()); }
  void SleepUntil(std::uint64_t tick) override;
  void Idle() override;
  void WaitForKey() override;
  void Pump() override;
  void SetTone(std::uint16_t hz) override;
  void SetDisplay(DisplayKind kind) override;
  std::uint64_t ClockSeed() override;
  bool FollowRecordedTick(std::uint64_t tick, bool waiting) override;
  WindowState Window() const override;

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    StickAxis axes[SDL_CONTROLLER_AXIS_MAX];  // the sticks and the triggers
  };

  // Handles every pending host event.
  void PollEvents();
  // Shows the Screen if it changed; called whenever the logic waits (never from Pump, which
  // also runs in the middle of a step, when the picture is half drawn).
  void Present();
  // Once, after the first frame: gives the window its least size and its icon, takes up the
  // gamepads and opens the sound device. The window's first picture need not wait for them
  // (a sound server may take milliseconds).
  void OpenDevices();
  // Takes up SDL's gamepads once one may be connected (PadWatch), and stops watching.
  void TakeUpGamepads();
  void HandleEvent(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& window);
  void HandleButton(const SDL_ControllerButtonEvent& button, bool down);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void HandleText(const char* text);
  // Does what one of the host's own actions (pause, fullscreen, mute, screenshot) does.
  void HandleHostAction(Action action);
  void HandleStick(SDL_JoystickID id, std::uint8_t axis, int value);
  // A gamepad's button (PadButton) pressed or let go.
  void PadPress(SDL_JoystickID id, int button, bool down);
  void AddPad(int deviceIndex);
  void RemovePad(SDL_JoystickID id);
  void Type(Keystroke key, long source);
  // Whether the host answers `key` itself: an Esc while the title may be skipped skips it.
  bool TakesKey(Keystroke key);
  // Pauses for `reason`, or ends the pause for it, with what the window does about it.
  void SetPaused(Pause::Reason reason, bool on);
  void UpdateTitle();
  // F12: the Screen (and with --screenshot-as-seen the picture as the window shows it) into
  // new files in the screenshot folder.
  void TakeScreenshot();
  // Shows the Screen and waits until something can happen: a host event, the script's next
  // event, a repeat, a held-back frame.
  void WaitForSomething();
  // Waits for the next host event until `deadlineNs` at the latest; handles the event.
  void WaitForEvent(std::int64_t deadlineNs);
  double Seconds(std::int64_t ns) const { return static_cast<double>(ns) * 1e-9; }

  const WindowSettings settings_;
  const KeyBindings bindings_{settings_.keys, settings_.buttons};
  Timeline& timeline_;
  MonotonicClock& time_;
  TickClock clock_;
  Pause pause_{clock_};
  PollingLoop polling_{timeline_};
  std::unique_ptr<VideoOutput> video_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<DisplayEvents> display_;
  PumpRule pumpRule_;
  bool graphics_ = false;
  std::int64_t lastPollNs_ = INT64_MIN / 2;
  std::int64_t lastPadScanNs_ = INT64_MIN / 2;
  bool devicesOpen_ = false;            // OpenDevices has run
  bool gamepads_ = false;               // the gamepad subsystem is there
  std::unique_ptr<PadWatch> padWatch_;  // until the gamepads are taken up
  bool hangUpTaken_ = false;            // SIGHUP is taken as SIGTERM (sdl_host.cpp)
  bool muted_ = false;

  // Key repeat: the host's own for the keyboard unless --repeat-rate is given; ours for
  // gamepads always.
  bool ownKeyRepeat_;
  KeyRepeat repeat_;
  // The last key pressed: whether it was a repeat, and its scan code, for the text it types,
  // and whether it types text at all (a key the map binds or silences does not).
  bool lastKeyRepeated_ = false;
  bool lastKeyTypesText_ = true;
  SDL_Scancode lastScancode_ = SDL_SCANCODE_UNKNOWN;

  std::map<SDL_JoystickID, Pad> pads_;

  // A note in the title bar (a screenshot's path) until a moment.
  std::string titleNote_;
  std::int64_t titleNoteUntilNs_ = 0;

  // Arcade controls: the held keys, typed once a tick.
  bool arcade_;
  ArcadeKeys arcadeKeys_;
};

}  // namespace mukha::sdl_host
