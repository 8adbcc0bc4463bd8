// The desktop host: the clock, the window, the keyboard and gamepads, and the speaker.
#include "platform/sdl/sdl_host.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "platform/recording.h"
#include "platform/screenshot.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/monotonic_clock.h"
#include "platform/sdl/tick_clock.h"
#include "platform/sdl/video.h"

namespace mukha {

namespace {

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
// How long before a tick's deadline the host handles its events, so that the work is done
// when the tick begins.
constexpr std::int64_t PumpAheadNs = 500'000;
// Host events are polled at most this often while the logic runs.
constexpr std::int64_t PollIntervalNs = 1'000'000;
// Empty polls in a row, with no wait between them, after which polling blocks.
constexpr int PollsBeforeBlocking = 16;

// Source numbers for KeyRepeat: keyboard scan codes as they are, gamepad buttons above.
constexpr long GamepadSource = 1 << 20;

// Where a window can be opened: the desktop session's display (X11 or Wayland), or the
// console's GPU. Without any, SDL would fall back to an invisible window. A driver the user
// names in SDL_VIDEODRIVER is taken as it is.
bool ChooseVideoDrivers(std::string* error) {
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if (requested && *requested) return true;
  auto set = [](const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
  };
  std::string drivers;
  if (set("DISPLAY")) drivers += "x11,";
  if (set("WAYLAND_DISPLAY")) drivers += "wayland,";
  if (access("/dev/dri/card0", R_OK | W_OK) == 0) drivers += "KMSDRM,";
  if (drivers.empty()) {
    *error =
        "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); pass "
        "--headless to run without one";
    return false;
  }
  drivers.pop_back();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  return true;
}

// Sends stderr to /dev/null for as long as it lives.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      close(null);
    }
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

class SdlHost final : public Host {
 public:
  SdlHost(const SdlSettings& settings, Timeline& timeline, MonotonicClock& time)
      : settings_(settings),
        timeline_(timeline),
        time_(time),
        clock_(time.NowNs()),
        ownKeyRepeat_(settings.repeatRate.has_value()),
        repeat_(RepeatDelayNs, 1'000'000'000 / settings.repeatRate.value_or(GamepadRepeatRate)) {}

  ~SdlHost() override {
    for (auto& [id, pad] : pads_)
      SDL_GameControllerClose(pad.controller);
    audio_.reset();
    video_.reset();
    SDL_Quit();
  }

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

 private:
  enum PauseReason : unsigned { PausedByKey = 1, PausedByFocus = 2 };
  struct Pad {
    SDL_GameController* controller = nullptr;
    StickAxis x, y;
  };

  // Handles every pending host event.
  void PollEvents();
  // Shows the Screen if it changed; called whenever the logic waits (never from Pump, which
  // also runs in the middle of a step, when the picture is half drawn).
  void Present();
  // Sleeps to a tick's deadline, handling host events shortly before it.
  void SleepUntilTickDeadline(std::int64_t deadline);
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void HandleText(const char* text);
  void HandleHotKey(HotKey hot);
  void HandleStick(SDL_JoystickID id, std::uint8_t axis, int value);
  void PadPress(SDL_JoystickID id, int button, Keystroke key, bool down);
  void AddPad(int deviceIndex);
  void RemovePad(SDL_JoystickID id);
  void Type(Keystroke key, long source);
  void SetPaused(unsigned reason, bool on);
  void UpdateTitle();
  void TakeScreenshot();
  // Waits for the next host event until `deadlineNs` at the latest; handles the event.
  void WaitForEvent(std::int64_t deadlineNs);
  double Seconds(std::int64_t ns) const { return static_cast<double>(ns) * 1e-9; }

  const SdlSettings settings_;
  Timeline& timeline_;
  MonotonicClock& time_;
  TickClock clock_;
  std::unique_ptr<VideoOutput> video_;
  std::unique_ptr<AudioOutput> audio_;
  bool graphics_ = false;
  unsigned pausedBy_ = 0;
  int idleStreak_ = 0;
  std::int64_t lastPollNs_ = INT64_MIN / 2;
  bool muted_ = false;
  std::uint16_t tone_ = 0;

  // Key repeat: the host's own for the keyboard unless --repeat-rate is given; ours for
  // gamepads always.
  bool ownKeyRepeat_;
  KeyRepeat repeat_;
  // The last key pressed: whether it was a repeat, and its scan code, for the text it types.
  bool lastKeyRepeated_ = false;
  SDL_Scancode lastScancode_ = SDL_SCANCODE_UNKNOWN;

  std::map<SDL_JoystickID, Pad> pads_;
};

bool SdlHost::Open(std::string* error) {
  SDL_SetHint(SDL_HINT_APP_NAME, "mukha");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "mukha");
  if (!ChooseVideoDrivers(error)) return false;
  // Sleeps end at their deadline, not up to 50 microseconds after it.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open the display: ") + SDL_GetError() +
             " (pass --headless to run without one)";
    return false;
  }
  video_ = std::make_unique<VideoOutput>();
  if (!video_->Open(settings_, error)) return false;
  UpdateTitle();
  SDL_StartTextInput();

  // Gamepads are optional: without the subsystem the keyboard still serves. Devices present
  // now arrive as "device added" events.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  audio_ = std::make_unique<AudioOutput>();
  std::string audioError;
  bool opened;
  {
    // Sound libraries report a missing device on stderr in many lines of their own; the one
    // line below says it.
    QuietStderr quiet;
    opened = audio_->Open(&audioError);
  }
  if (opened) {
    audio_->SetGain(settings_.mute ? 0 : VolumeGain(settings_.volume));
    muted_ = settings_.mute;
  } else {
    std::fprintf(stderr, "mukha: no audio device (%s); running without sound\n",
                 audioError.c_str());
    audio_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  UpdateTitle();
  return true;
}

void SdlHost::Pump() {
  const std::int64_t now = time_.NowNs();
  // Host events handled less than a millisecond ago (just before this tick's deadline, or
  // earlier in this step) can wait for the next round: a tick's wait then returns as
  // promptly as the sleep allows, and a game step costs one poll of the display, not three.
  if (now - lastPollNs_ >= PollIntervalNs) PollEvents();
  while (auto key = repeat_.Due(now))
    PushKeystroke(*key);
  timeline_.Reach(clock_.TicksAt(now));
}

void SdlHost::Present() {
  if (graphics_) video_->Update(time_.NowNs());
}

void SdlHost::PollEvents() {
  lastPollNs_ = time_.NowNs();
  SDL_Event event;
  while (SDL_PollEvent(&event))
    HandleEvent(event);
}

void SdlHost::SleepUntilTickDeadline(std::int64_t deadline) {
  if (time_.NowNs() < deadline - PumpAheadNs) {
    time_.SleepUntilNs(deadline - PumpAheadNs);
    PollEvents();
    Present();  // for a window uncovered or resized meanwhile
  }
  time_.SleepUntilNs(deadline);
}

void SdlHost::SleepUntil(std::uint64_t tick) {
  idleStreak_ = 0;
  // The logic has drawn its step and waits: now it is shown.
  Present();
  const std::int64_t now = time_.NowNs();
  if (pausedBy_) {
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
  SleepUntilTickDeadline(deadline);
}

void SdlHost::Idle() {
  // A KeyPressed that finds nothing between two waits, as in a game step, returns at once;
  // only a loop that keeps polling blocks until something can happen.
  if (PlaybackActive()) {
    // A playback's key comes at its poll: no poll passes while paused, and once the key's
    // tick has come the polls before it pass at once.
    while (pausedBy_)
      WaitForKey();
    if (PlaybackKeyOverdue(Ticks())) return;
  }
  if (++idleStreak_ < PollsBeforeBlocking) return;
  WaitForKey();
}

void SdlHost::WaitForKey() {
  Present();
  const std::int64_t now = time_.NowNs();
  std::int64_t deadline = now + LongWaitNs;
  if (!pausedBy_) {
    // The script's next key, screenshot or end falls on its tick's boundary.
    if (auto next = timeline_.NextEventTick())
      deadline = std::min(deadline, clock_.DeadlineNs(*next));
    if (auto due = repeat_.NextNs()) deadline = std::min(deadline, *due);
  }
  if (auto due = video_->PendingDueNs()) deadline = std::min(deadline, *due);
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

void SdlHost::SetTone(std::uint16_t hz) {
  tone_ = hz;
  // The audio thread reads the system's clock itself, so the stamps are right only on that
  // clock; a virtual clock in a test leaves the tones at odd times, which nothing hears.
  if (audio_ && !pausedBy_) audio_->SetTone(Seconds(time_.NowNs()), hz);
}

void SdlHost::SetDisplay(DisplayKind kind) {
  graphics_ = kind == DisplayKind::Graphics;
  if (graphics_) {
    video_->Show();
  } else {
    video_->Hide();
  }
}

std::uint64_t SdlHost::ClockSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 100 +
         static_cast<std::uint64_t>(now.tv_nsec) / 10'000'000;
}

void SdlHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // The window closed, or Ctrl+C / SIGTERM in the terminal: leave as the menu's exit does.
      throw ProgramExit{0, true, {}};
    case SDL_WINDOWEVENT:
      if (event.window.windowID != video_->WindowId()) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramExit{0, true, {}};
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          video_->SizeChanged();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          video_->Exposed();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (settings_.focusPause && graphics_) SetPaused(PausedByFocus, true);
          repeat_.Clear();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetPaused(PausedByFocus, false);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      repeat_.Release(event.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT:
      HandleText(event.text.text);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      AddPad(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemovePad(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto key =
              KeystrokeForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
        PadPress(event.cbutton.which, event.cbutton.button, *key,
                 event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      HandleStick(event.caxis.which, event.caxis.axis, event.caxis.value);
      break;
    default:
      break;
  }
}

void SdlHost::HandleKeyDown(const SDL_KeyboardEvent& key) {
  const HotKey hot = HotKeyFor(key.keysym.sym, key.keysym.mod);
  if (hot != HotKey::None) {
    if (!key.repeat) HandleHotKey(hot);
    return;
  }
  // A playback takes its keys from the recording; Esc stops it as closing the window does.
  if (PlaybackActive()) {
    if (key.keysym.sym == SDLK_ESCAPE) throw ProgramExit{0, true, {}};
    return;
  }
  lastKeyRepeated_ = key.repeat != 0;
  lastScancode_ = key.keysym.scancode;
  if (pausedBy_ || (ownKeyRepeat_ && key.repeat)) return;
  if (auto stroke = KeystrokeForKey(key.keysym.sym, key.keysym.mod))
    Type(*stroke, key.keysym.scancode);
}

void SdlHost::HandleText(const char* text) {
  if (pausedBy_ || (ownKeyRepeat_ && lastKeyRepeated_)) return;
  // Alt with a letter types nothing on a PC keyboard (AltGr on the layouts that have it does).
  const SDL_Keymod mod = SDL_GetModState();
  if ((mod & KMOD_ALT) && !(mod & KMOD_MODE)) return;
  while (const char32_t c = NextUtf8(&text)) {
    if (const std::uint8_t code = CharCodeFor(c))
      Type({code, PcScanCode(lastScancode_)}, lastScancode_);
  }
}

void SdlHost::Type(Keystroke key, long source) {
  PushKeystroke(key);
  if (ownKeyRepeat_ || source >= GamepadSource) repeat_.Press(source, key, time_.NowNs());
}

void SdlHost::HandleHotKey(HotKey hot) {
  switch (hot) {
    case HotKey::Fullscreen:
      video_->ToggleFullscreen();
      break;
    case HotKey::Screenshot:
      if (graphics_) TakeScreenshot();
      break;
    case HotKey::Pause:
      if (graphics_) SetPaused(PausedByKey, !(pausedBy_ & PausedByKey));
      break;
    case HotKey::Mute:
      muted_ = !muted_;
      if (audio_) audio_->SetGain(muted_ ? 0 : VolumeGain(settings_.volume));
      UpdateTitle();
      break;
    case HotKey::None:
      break;
  }
}

void SdlHost::AddPad(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.count(id)) {
    SDL_GameControllerClose(controller);
    return;
  }
  pads_[id].controller = controller;
}

void SdlHost::RemovePad(SDL_JoystickID id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  repeat_.Clear();
}

void SdlHost::PadPress(SDL_JoystickID id, int button, Keystroke key, bool down) {
  const long source = GamepadSource + static_cast<long>(id) * 64 + button;
  if (!down) {
    repeat_.Release(source);
    return;
  }
  if (PlaybackActive()) {
    if (key.charCode == keys::Esc.charCode) throw ProgramExit{0, true, {}};
    return;
  }
  if (!pausedBy_) Type(key, source);
}

void SdlHost::HandleStick(SDL_JoystickID id, std::uint8_t axis, int value) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  StickAxis& stick = axis == SDL_CONTROLLER_AXIS_LEFTX ? it->second.x : it->second.y;
  const StickAxis before = stick;
  stick.Update(value);
  const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
  // The stick's directions count as buttons of their own, after the real ones.
  const int negative = SDL_CONTROLLER_BUTTON_MAX + (horizontal ? 0 : 2);
  if (stick.negative != before.negative) {
    PadPress(id, negative, horizontal ? keys::Left : keys::Up, stick.negative);
  }
  if (stick.positive != before.positive) {
    PadPress(id, negative + 1, horizontal ? keys::Right : keys::Down, stick.positive);
  }
}

void SdlHost::SetPaused(unsigned reason, bool on) {
  const bool was = pausedBy_ != 0;
  pausedBy_ = on ? (pausedBy_ | reason) : (pausedBy_ & ~reason);
  const bool is = pausedBy_ != 0;
  if (was == is) return;
  const std::int64_t now = time_.NowNs();
  video_->SetPaused(is);
  if (is) {
    clock_.Pause(now);
    repeat_.Clear();
    if (audio_) audio_->SetTone(Seconds(now), 0);
  } else {
    clock_.Resume(now);
    if (audio_) audio_->SetTone(Seconds(now), tone_);
  }
  UpdateTitle();
}

void SdlHost::UpdateTitle() {
  std::string title = "mukha";
  if (pausedBy_) {
    title += muted_ ? " - paused, muted" : " - paused";
    // The Pause key ends a pause it began (once the window has the focus again); a pause for
    // the lost focus ends when the focus comes back.
    title += (pausedBy_ & PausedByKey) ? " (Pause resumes)" : " (click to resume)";
  } else if (muted_) {
    title += " - muted (F10)";
  }
  if (video_) video_->SetTitle(title);
}

void SdlHost::TakeScreenshot() {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // Claim a name no file has yet, so that no older screenshot is ever overwritten.
  std::string name;
  for (int n = 1; n < 1000; ++n) {
    name = std::string("mukha-") + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      close(fd);
      break;
    }
    if (errno != EEXIST) {
      std::fprintf(stderr, "mukha: cannot write screenshot %s: %s\n", name.c_str(),
                   std::strerror(errno));
      return;
    }
    name.clear();
  }
  if (name.empty()) return;
  std::string error;
  if (!WriteScreenshot(name, &error)) {
    std::fprintf(stderr, "mukha: %s\n", error.c_str());
    return;
  }
  char cwd[PATH_MAX];
  const std::string where = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : name;
  std::fprintf(stderr, "mukha: screenshot saved as %s\n", where.c_str());
}

}  // namespace

std::unique_ptr<Host> MakeSdlHost(const SdlSettings& settings, Timeline& timeline,
                                  std::string* error, MonotonicClock& clock) {
  auto host = std::make_unique<SdlHost>(settings, timeline, clock);
  if (!host->Open(error)) return nullptr;
  return host;
}

}  // namespace mukha
