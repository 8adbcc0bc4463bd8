// The desktop host: opening the display, the window and the sound, and closing them; the
// speaker's tone and the display mode. Its events, its pause and its waiting have files of
// their own (sdl_host_private.h lists them).
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <tuple>

#include "sdl/sdl_host_private.h"

namespace mukha {
namespace sdl_host {

namespace {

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

// SDL turns SIGINT and SIGTERM into a quit event, which ends the run as closing the window
// does; SIGHUP (the terminal closed) is taken as SIGTERM, so that it ends the run the same way.
void HangUpAsTerminate(int) {
  raise(SIGTERM);
}

// Takes SIGHUP where SDL has taken SIGTERM and nothing has taken SIGHUP (nohup ignores it).
bool TakeHangUp() {
  struct sigaction hangUp {
  }, terminate{};
  if (sigaction(SIGHUP, nullptr, &hangUp) != 0 || hangUp.sa_handler != SIG_DFL ||
      sigaction(SIGTERM, nullptr, &terminate) != 0 || terminate.sa_handler == SIG_DFL ||
      terminate.sa_handler == SIG_IGN) {
    return false;
  }
  struct sigaction action {};
  action.sa_handler = &HangUpAsTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGHUP, &action, nullptr) == 0;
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

}  // namespace

SdlHost::SdlHost(const WindowSettings& settings, Timeline& timeline, MonotonicClock& time)
    : settings_(settings),
      timeline_(timeline),
      time_(time),
      clock_(time.NowNs()),
      ownKeyRepeat_(settings.repeatRate.has_value() || settings.arcadeControls),
      repeat_(RepeatDelayNs, 1'000'000'000 / settings.repeatRate.value_or(GamepadRepeatRate)),
      arcade_(settings.arcadeControls) {}

SdlHost::~SdlHost() {
  for (auto& [id, pad] : pads_)
    SDL_GameControllerClose(pad.controller);
  audio_.reset();
  video_.reset();
  if (hangUpTaken_) signal(SIGHUP, SIG_DFL);
  SDL_Quit();
}

bool SdlHost::Open(std::string* error) {
  SDL_SetHint(SDL_HINT_APP_NAME, "mukha");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "mukha");
  // A game that runs on without the focus takes its gamepads' presses without it too.
  if (!settings_.focusPause) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Gamepads are read by PollEvents, not by SDL at every event poll.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  if (!ChooseVideoDrivers(error)) return false;
  // Sleeps end at their deadline, not up to 50 microseconds after it.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open the display: ") + SDL_GetError() +
             " (pass --headless to run without one)";
    return false;
  }
  hangUpTaken_ = TakeHangUp();
  video_ = std::make_unique<VideoOutput>();
  if (!video_->Open(settings_, error)) return false;
  // A renderer's graphics library reads the display's connection too, and may leave events
  // where the look at it does not see them: with a renderer the pump runs at every poll.
  display_ = std::make_unique<DisplayEvents>(video_->UsesRenderer() ? nullptr : video_->Handle());
  muted_ = settings_.mute;
  UpdateTitle();
  SDL_StartTextInput();
  return true;
}

void SdlHost::TakeUpGamepads() {
  if (!padWatch_ || !padWatch_->MayHavePad()) return;
  padWatch_.reset();
  // Gamepads are optional: without the subsystem the keyboard still serves. Devices present
  // now arrive as "device added" events.
  gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlHost::OpenDevices() {
  devicesOpen_ = true;
  video_->FinishWindow();
  padWatch_ = std::make_unique<PadWatch>(settings_.inputDevices);
  TakeUpGamepads();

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
    audio_->SetGain(muted_ ? 0 : VolumeGain(settings_.volume));
    // A tone the logic started before the first frame plays from now on.
    if (pause_.Speaker() != 0) audio_->SetTone(Seconds(time_.NowNs()), pause_.Speaker());
  } else {
    std::fprintf(stderr, "mukha: no audio device (%s); running without sound\n",
                 audioError.c_str());
    audio_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Without a device there is nothing to mute.
    muted_ = false;
    UpdateTitle();
  }
}

void SdlHost::SetTone(std::uint16_t hz) {
  // The audio thread reads the system's clock itself, so the stamps are right only on that
  // clock; a virtual clock in a test leaves the tones at odd times, which nothing hears.
  if (pause_.SetTone(hz) && audio_) audio_->SetTone(Seconds(time_.NowNs()), hz);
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
  return TimeOfDaySeed();
}

}  // namespace sdl_host

WindowState sdl_host::SdlHost::Window() const {
  WindowState state;
  state.mute = muted_;
  state.fullscreen = video_->Fullscreen();
  std::tie(state.width, state.height) = video_->WindowedSize();
  return state;
}

std::unique_ptr<WindowHost> MakeSdlHost(const WindowSettings& settings, Timeline& timeline,
                                        std::string* error, MonotonicClock& clock) {
  auto host = std::make_unique<sdl_host::SdlHost>(settings, timeline, clock);
  if (!host->Open(error)) return nullptr;
  return host;
}

}  // namespace mukha
