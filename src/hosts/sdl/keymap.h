// Host keys and gamepad buttons as the actions of the player's maps and the keystrokes of a
// PC keyboard (character code, scan code), and a key repeat of our own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "platform/input_map.h"
#include "platform/keystrokes.h"

namespace mukha {

// The player's maps as the events find them: a key by its place (its scan code, which SDL
// numbers as the maps do, by USB HID usage) and the modifiers held, a gamepad button by
// PadButton's number.
class KeyBindings {
 public:
  KeyBindings(const InputMap& keys, const InputMap& buttons) : keys_(keys), buttons_(buttons) {}

  // The action of a key pressed with `modifiers` held: of the bindings of the key whose
  // modifiers are all held, the one that needs the most (Alt+Enter before Enter); a binding
  // without modifiers takes the key whatever is held.
  std::optional<Action> ForKey(SDL_Scancode key, std::uint16_t modifiers) const;
  // Whether a key that ForKey finds no action for does nothing at all: a key of the default
  // map, which the player's map has given to no action (Space after "key.fire = Left Ctrl").
  // Every other key types what it types on a PC.
  bool Silenced(SDL_Scancode key) const;
  std::optional<Action> ForButton(int button) const;

 private:
  InputMap keys_, buttons_;
};

// The keystroke of a key that types no character and is none of the game's keys, which the
// map has: Backspace, Tab, the function and editing keys, and the keypad's with Num Lock off.
// Nothing for keys that type a character (those arrive as text, see CharCodeFor in
// platform/keystrokes.h) or have no code on a PC.
std::optional<Keystroke> KeystrokeForKey(SDL_Keycode key, std::uint16_t modifiers);

// The PC (set 1) scan code of a key, for the keystroke of the character it types; 0 if none.
std::uint8_t PcScanCode(SDL_Scancode code);

// One axis of a stick as two direction buttons (a trigger as one), with a gap between the
// press and release thresholds so that a stick held near the threshold does not chatter.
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
