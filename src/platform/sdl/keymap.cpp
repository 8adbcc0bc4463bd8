/*
 * Translates SDL keys, controller buttons and stick positions into the program's own input. Keys
 * are looked up separately as hot keys, as keystrokes and as PC scan codes, and these lookups keep
 * no state. StickAxis and KeyRepeat do: one remembers which direction is held, the other which
 * keystroke repeats and when it is next due, with the caller supplying the time.
 */
#include "platform/sdl/keymap.h"

namespace mukha {

// Enter counts as a hot key only together with Alt. KeystrokeForKey ignores Alt and still returns
// keys::Enter for that combination, so a caller that wants one effect per press has to ask here
// first.
HotKey HotKeyFor(SDL_Keycode key, std::uint16_t modifiers) {
  switch (key) {
    case SDLK_F11:
      return HotKey::Fullscreen;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return (modifiers & KMOD_ALT) ? HotKey::Fullscreen : HotKey::None;
    case SDLK_F12:
      return HotKey::Screenshot;
    case SDLK_PAUSE:
      return HotKey::Pause;
    case SDLK_F10:
      return HotKey::Mute;
    default:
      return HotKey::None;
  }
}

// A Keystroke pairs a character with a scan code; keys without a character carry 0 first, as Home
// does with {0, 71}. The first switch holds whatever Num Lock says, keypad Enter included. Keys
// found in neither switch give nullopt.
std::optional<Keystroke> KeystrokeForKey(SDL_Keycode key, std::uint16_t modifiers) {
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  switch (key) {
    case SDLK_UP:
      return keys::Up;
    case SDLK_DOWN:
      return keys::Down;
    case SDLK_LEFT:
      return keys::Left;
    case SDLK_RIGHT:
      return keys::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return keys::Enter;
    case SDLK_ESCAPE:
      return keys::Esc;
    case SDLK_BACKSPACE:
      return Keystroke{8, 14};
    case SDLK_TAB:
      return Keystroke{9, 15};
    case SDLK_HOME:
      return Keystroke{0, 71};
    case SDLK_END:
      return Keystroke{0, 79};
    case SDLK_PAGEUP:
      return Keystroke{0, 73};
    case SDLK_PAGEDOWN:
      return Keystroke{0, 81};
    case SDLK_INSERT:
      return Keystroke{0, 82};
    case SDLK_DELETE:
      return Keystroke{0, 83};
    case SDLK_F1:
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4:
    case SDLK_F5:
    case SDLK_F6:
    case SDLK_F7:
    case SDLK_F8:
    case SDLK_F9:
      // F1 to F9 have consecutive key codes, so F3 gives 59 + 2 = 61.
      return Keystroke{0, static_cast<std::uint8_t>(59 + (key - SDLK_F1))};
    default:
      break;
  }
  // With Num Lock on the keypad types digits, which arrive as text.
  if (numLock) return std::nullopt;
  switch (key) {
    case SDLK_KP_8:
      return keys::Up;
    case SDLK_KP_2:
      return keys::Down;
    case SDLK_KP_4:
      return keys::Left;
    case SDLK_KP_6:
      return keys::Right;
    case SDLK_KP_7:
      return Keystroke{0, 71};
    case SDLK_KP_1:
      return Keystroke{0, 79};
    case SDLK_KP_9:
      return Keystroke{0, 73};
    case SDLK_KP_3:
      return Keystroke{0, 81};
    case SDLK_KP_0:
      return Keystroke{0, 82};
    case SDLK_KP_PERIOD:
      return Keystroke{0, 83};
    default:
      return std::nullopt;
  }
}

std::uint8_t PcScanCode(SDL_Scancode code) {
  // Letters in the order of the USB usage table (A..Z).
  static constexpr std::uint8_t Letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return Letters[code - SDL_SCANCODE_A];
  // 1..9, then 0.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
    // SDL numbers 0 right after 9, as the PC codes do: 1 gives 0x02, 9 gives 0x0A and 0 gives
    // 0x0B.
    return static_cast<std::uint8_t>(0x02 + (code - SDL_SCANCODE_1));
  }
  // Codes name the physical key, so Num Lock plays no part. Keypad Enter and keypad divide share
  // the codes of Return and slash.
  switch (code) {
    case SDL_SCANCODE_RETURN:
      return 0x1C;
    case SDL_SCANCODE_ESCAPE:
      return 0x01;
    case SDL_SCANCODE_BACKSPACE:
      return 0x0E;
    case SDL_SCANCODE_TAB:
      return 0x0F;
    case SDL_SCANCODE_SPACE:
      return 0x39;
    case SDL_SCANCODE_MINUS:
      return 0x0C;
    case SDL_SCANCODE_EQUALS:
      return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET:
      return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 0x1B;
    case SDL_SCANCODE_BACKSLASH:
      return 0x2B;
    case SDL_SCANCODE_SEMICOLON:
      return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
      return 0x28;
    case SDL_SCANCODE_GRAVE:
      return 0x29;
    case SDL_SCANCODE_COMMA:
      return 0x33;
    case SDL_SCANCODE_PERIOD:
      return 0x34;
    case SDL_SCANCODE_SLASH:
      return 0x35;
    case SDL_SCANCODE_KP_7:
      return 0x47;
    case SDL_SCANCODE_KP_8:
      return 0x48;
    case SDL_SCANCODE_KP_9:
      return 0x49;
    case SDL_SCANCODE_KP_MINUS:
      return 0x4A;
    case SDL_SCANCODE_KP_4:
      return 0x4B;
    case SDL_SCANCODE_KP_5:
      return 0x4C;
    case SDL_SCANCODE_KP_6:
      return 0x4D;
    case SDL_SCANCODE_KP_PLUS:
      return 0x4E;
    case SDL_SCANCODE_KP_1:
      return 0x4F;
    case SDL_SCANCODE_KP_2:
      return 0x50;
    case SDL_SCANCODE_KP_3:
      return 0x51;
    case SDL_SCANCODE_KP_0:
      return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
      return 0x53;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x37;
    case SDL_SCANCODE_KP_DIVIDE:
      return 0x35;
    case SDL_SCANCODE_KP_ENTER:
      return 0x1C;
    default:
      // 0 means that the key has no code here.
      return 0;
  }
}

std::optional<Keystroke> KeystrokeForButton(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return keys::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return keys::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return keys::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return keys::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return keys::Space;
    case SDL_CONTROLLER_BUTTON_START:
      return keys::Enter;
    case SDL_CONTROLLER_BUTTON_BACK:
    case SDL_CONTROLLER_BUTTON_B:
      return keys::Esc;
    default:
      return std::nullopt;
  }
}

// Each direction has two thresholds: it starts at PressAt and, once held, lasts until the value is
// back within ReleaseAt. With ReleaseAt the smaller, a stick trembling around PressAt does not
// switch on and off.
void StickAxis::Update(int value) {
  negative = negative ? value < -ReleaseAt : value <= -PressAt;
  positive = positive ? value > ReleaseAt : value >= PressAt;
}

// Only one key repeats at a time: a new press replaces the held one, and its first repeat comes
// after delay_.
void KeyRepeat::Press(long source, Keystroke key, std::int64_t nowNs) {
  held_ = true;
  source_ = source;
  key_ = key;
  next_ = nowNs + delay_;
}

void KeyRepeat::Release(long source) {
  // Releasing a key that a later press has replaced must not stop the newer key's repeat.
  if (held_ && source == source_) held_ = false;
}

std::optional<Keystroke> KeyRepeat::Due(std::int64_t nowNs) {
  if (!held_ || nowNs < next_) return std::nullopt;
  constexpr int MaxCatchUp = 3;
  // After a long gap, drops the overdue repeats except the latest few. With an interval of 30,
  // next_ at 100 and a call at 400, next_ becomes 310; that call and three more at the same time
  // return the key (310, 340, 370, 400), then next_ is 430.
  if (nowNs - next_ > MaxCatchUp * interval_) next_ = nowNs - MaxCatchUp * interval_;
  next_ += interval_;
  return key_;
}

// The result may already lie in the past when repeats are overdue.
std::optional<std::int64_t> KeyRepeat::NextNs() const {
  if (!held_) return std::nullopt;
  return next_;
}

}  // namespace mukha
