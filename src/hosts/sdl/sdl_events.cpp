// The desktop host's events: the window's, the keyboard's (with the host's own hot keys) and
// the gamepads'.
#include "platform/recording.h"
#include "sdl/sdl_host_private.h"

namespace mukha::sdl_host {

void SdlHost::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // The window closed, or Ctrl+C / SIGTERM in the terminal: leave as the menu's exit does.
      throw ProgramExit{0, true, {}};
    case SDL_WINDOWEVENT:
      if (event.window.windowID == video_->WindowId()) HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      repeat_.Release(event.key.keysym.scancode);
      arcadeKeys_.Release(event.key.keysym.scancode);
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
      HandleButton(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      HandleStick(event.caxis.which, event.caxis.axis, event.caxis.value);
      break;
    default:
      break;
  }
}

void SdlHost::HandleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      throw ProgramExit{0, true, {}};
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      video_->SizeChanged();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      video_->Exposed();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (settings_.focusPause && graphics_) SetPaused(Pause::Away, true);
      repeat_.Clear();
      arcadeKeys_.Clear();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetPaused(Pause::Away, false);
      break;
    default:
      break;
  }
}

void SdlHost::HandleButton(const SDL_ControllerButtonEvent& button, bool down) {
  PadPress(button.which, button.button, down);
}

void SdlHost::HandleKeyDown(const SDL_KeyboardEvent& key) {
  const auto action = bindings_.ForKey(key.keysym.scancode, key.keysym.mod);
  // A key the map binds types its action's keystroke, never its character; a key of the
  // default map that the player's map gives to no action types nothing.
  lastKeyTypesText_ = !action && !bindings_.Silenced(key.keysym.scancode);
  const auto actionKey = action ? ActionKeystroke(*action) : std::nullopt;
  if (action && !actionKey) {
    if (!key.repeat) HandleHostAction(*action);
    return;
  }
  // A playback takes its keys from the recording; Esc stops it as closing the window does.
  if (PlaybackActive()) {
    if (action == Action::Escape) throw ProgramExit{0, true, {}};
    return;
  }
  lastKeyRepeated_ = key.repeat != 0;
  lastScancode_ = key.keysym.scancode;
  if (pause_.Paused()) return;
  const auto stroke = action              ? actionKey
                      : lastKeyTypesText_ ? KeystrokeForKey(key.keysym.sym, key.keysym.mod)
                                          : std::nullopt;
  // The Esc that skips the title is the host's, and so are its repeats.
  if (stroke && Skippable() && stroke->charCode == keys::Esc.charCode) {
    if (!key.repeat) TakesKey(*stroke);
    return;
  }
  if (ownKeyRepeat_ && key.repeat) return;
  if (stroke) Type(*stroke, key.keysym.scancode);
}

bool SdlHost::TakesKey(Keystroke key) {
  if (pause_.Paused() || !Skippable() || key.charCode != keys::Esc.charCode ||
      key.scanCode != keys::Esc.scanCode) {
    return false;
  }
  SkipNow();
  return true;
}

void SdlHost::HandleText(const char* text) {
  if (pause_.Paused() || !lastKeyTypesText_ || (ownKeyRepeat_ && lastKeyRepeated_)) return;
  // Alt with a letter types nothing on a PC keyboard (AltGr on the layouts that have it does).
  const SDL_Keymod mod = SDL_GetModState();
  if ((mod & KMOD_ALT) && !(mod & KMOD_MODE)) return;
  while (const char32_t c = NextUtf8(&text)) {
    if (const std::uint8_t code = CharCodeFor(c))
      Type({code, PcScanCode(lastScancode_)}, lastScancode_);
  }
}

void SdlHost::Type(Keystroke key, long source) {
  if (arcade_) {
    arcadeKeys_.Press(source, key);
    // Typed at once when no held key has typed in this tick yet.
    if (auto due = arcadeKeys_.Due(Ticks())) PushKeystroke(*due);
    return;
  }
  PushKeystroke(key);
  if (ownKeyRepeat_ || source >= GamepadSource) repeat_.Press(source, key, time_.NowNs());
}

void SdlHost::HandleHostAction(Action action) {
  switch (action) {
    case Action::Fullscreen:
      video_->ToggleFullscreen();
      break;
    case Action::Screenshot:
      if (graphics_) TakeScreenshot();
      break;
    case Action::Pause:
      if (graphics_) SetPaused(Pause::PauseKey, !pause_.PausedBy(Pause::PauseKey));
      break;
    case Action::Mute:
      muted_ = !muted_;
      if (audio_) audio_->SetGain(muted_ ? 0 : VolumeGain(settings_.volume));
      UpdateTitle();
      break;
    default:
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
  arcadeKeys_.Clear();
}

void SdlHost::PadPress(SDL_JoystickID id, int button, bool down) {
  const long source = GamepadSource + static_cast<long>(id) * 64 + button;
  if (!down) {
    repeat_.Release(source);
    arcadeKeys_.Release(source);
    return;
  }
  const auto action = bindings_.ForButton(button);
  if (!action) return;
  const auto key = ActionKeystroke(*action);
  // The host's own actions (Start pauses and resumes, as the Pause key does).
  if (!key) {
    HandleHostAction(*action);
    return;
  }
  if (PlaybackActive()) {
    if (*action == Action::Escape) throw ProgramExit{0, true, {}};
    return;
  }
  // The gamepad's Esc skips the title as the keyboard's does.
  if (TakesKey(*key)) return;
  if (!pause_.Paused()) Type(*key, source);
}

void SdlHost::HandleStick(SDL_JoystickID id, std::uint8_t axis, int value) {
  auto it = pads_.find(id);
  if (it == pads_.end() || axis >= SDL_CONTROLLER_AXIS_MAX) return;
  // Each direction of a stick, and each trigger, counts as a button of its own, after the
  // real ones (PadButton); a trigger only goes one way.
  constexpr struct {
    int negative, positive;
  } Directions[SDL_CONTROLLER_AXIS_MAX] = {
      {PadLeftStickLeft, PadLeftStickRight},
      {PadLeftStickUp, PadLeftStickDown},
      {PadRightStickLeft, PadRightStickRight},
      {PadRightStickUp, PadRightStickDown},
      {-1, PadLeftTrigger},
      {-1, PadRightTrigger},
  };
  StickAxis& stick = it->second.axes[axis];
  const StickAxis before = stick;
  stick.Update(value);
  const auto& buttons = Directions[axis];
  if (buttons.negative >= 0 && stick.negative != before.negative) {
    PadPress(id, buttons.negative, stick.negative);
  }
  if (stick.positive != before.positive) PadPress(id, buttons.positive, stick.positive);
}

}  // namespace mukha::sdl_host
