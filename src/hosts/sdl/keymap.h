// Host keys and gamepad buttons as the keystrokes of a PC keyboard (character code, scan
// code), the keys the host keeps for itself, and a key repeat of our own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "platform/keystrokes.h"

namespace mukha {

// The keys the host answers itself; they never reach the game.
enum class HotKey { None, Fullscreen, Screenshot, Pause, Mute };
HotKey HotKeyFor(SDL_Keycode key, std::uint16_t modifiers);

// The keystroke of a key that types no character: arrows, Enter, Esc, Backspace, Tab, the
// function and editing keys, and the keypad with Num Lock off. Nothing for keys that type a
// character (those arrive as text, see CharCodeFor in platform/keystrokes.h) or have no code on a
// PC.
std::optional<Keystroke> KeystrokeForKey(SDL_Keycode key, std::uint16_t modifiers);

// The PC (set 1) scan code of a key, for the keystroke of the character it types; 0 if none.
std::uint8_t PcScanCode(SDL_Scancode code);

// The keystroke of a gamepad button: the d-pad as the arrows, south as Space, west as Enter,
// Back and east as Esc. Nothing for other buttons (Start is the host's: it pauses).
std::optional<Keystroke> KeystrokeForButton(SDL_GameControllerButton button);

// One axis of the left stick as two direction buttons, with a gap between the press and
// release thresholds so that a stick held near the threshold does not chatter.
struct StickAxis {
  static constexpr int PressAt = 16000, ReleaseAt = 10000;
  bool negative = false, positive = false;
  void Update(int value);
};

// Repeats the keystroke of the key or button held last, as a keyboard's typematic does:
// after `delay`, every `interval`.
class KeyRepeat {
 public:
  KeyRepeat(std::int64_t delayNs, std::int64_t intervalNs)
      : delay_(delayNs), interval_(intervalNs) {}

  // `source` names the physical key or button, so that its release ends the repeat.
  void Press(long source, Keystroke key, std::int64_t nowNs);
  void Release(long source);
  void Clear() { held_ = false; }

  // The next repeat due at or before `nowNs`, if any (call until it gives nothing). After a
  // long gap (the process was stopped) it does not catch up more than a few keystrokes.
  std::optional<Keystroke> Due(std::int64_t nowNs);
  // When the next repeat falls due.
  std::optional<std::int64_t> NextNs() const;

 private:
  std::int64_t delay_, interval_;
  bool held_ = false;
  long source_ = 0;
  Keystroke key_{};
  std::int64_t next_ = 0;
};

}  // namespace mukha
