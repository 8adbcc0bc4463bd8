// The player's actions and the keys and gamepad buttons that press them: plain data, which the
// shell fills from the settings file and a window host reads. The game itself reads BIOS
// keystrokes; a key bound to an action types the keystroke the game knows for that action
// (the Up arrow's, Space's), and the host answers its own actions (pause, fullscreen, mute,
// screenshot) itself. Nothing above the hosts knows about the maps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace mukha {

enum class Action : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  Fire,
  Enter,
  Escape,
  Pause,
  Fullscreen,
  Mute,
  Screenshot,
};
inline constexpr int ActionCount = 11;
inline constexpr std::array<Action, ActionCount> AllActions = {
    Action::Up,         Action::Down,  Action::Left,       Action::Right,
    Action::Fire,       Action::Enter, Action::Escape,     Action::Pause,
    Action::Fullscreen, Action::Mute,  Action::Screenshot,
};

// "up", "fire", "fullscreen": as the settings file and --keys name it.
std::string_view ActionName(Action action);
// The keystroke the game reads for the action (the Up arrow's for up, Space's for fire);
// nothing for the host's own actions.
std::optional<Keystroke> ActionKeystroke(Action action);

// The modifiers a key may be bound with ("Alt+Enter"); either side counts.
enum Modifier : std::uint8_t { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

// What presses an action: on the keyboard a key by its place, numbered by its USB HID usage
// (the numbering of SDL's scan codes and of the browser's key codes), with the modifiers it
// needs; on a gamepad a button (PadButton), with no modifiers.
struct Input {
  std::uint16_t code = 0;
  std::uint8_t mods = 0;
  friend bool operator==(const Input&, const Input&) = default;
};

// The keys the defaults use, by their USB HID usage.
namespace usage {
inline constexpr std::uint16_t Enter = 40, Esc = 41, Space = 44, F10 = 67, F11 = 68, F12 = 69,
                               Pause = 72, Right = 79, Left = 80, Down = 81, Up = 82,
                               KeypadEnter = 88, Keypad2 = 90, Keypad4 = 92, Keypad6 = 94,
                               Keypad8 = 96;
}  // namespace usage

// A gamepad's buttons, in the standard layout named by position (south is A on an Xbox pad),
// numbered as SDL's game controller numbers them, then the sticks' directions and the
// triggers, pressed past a threshold.
enum PadButton : std::uint16_t {
  PadSouth,
  PadEast,
  PadWest,
  PadNorth,
  PadBack,
  PadGuide,
  PadStart,
  PadLeftStickPress,
  PadRightStickPress,
  PadLeftShoulder,
  PadRightShoulder,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  PadMisc,
  PadPaddle1,
  PadPaddle2,
  PadPaddle3,
  PadPaddle4,
  PadTouchpad,
  PadLeftStickLeft,
  PadLeftStickRight,
  PadLeftStickUp,
  PadLeftStickDown,
  PadRightStickLeft,
  PadRightStickRight,
  PadRightStickUp,
  PadRightStickDown,
  PadLeftTrigger,
  PadRightTrigger,
  PadButtonCount,
};

// Each action's inputs, in the order given; an input belongs to one action at most.
struct InputMap {
  std::array<std::vector<Input>, ActionCount> inputs;

  const std::vector<Input>& Of(Action action) const {
    return inputs[static_cast<std::size_t>(action)];
  }
  std::vector<Input>& Of(Action action) { return inputs[static_cast<std::size_t>(action)]; }
  // The action `input` is bound to, if any.
  std::optional<Action> Holder(Input input) const;
  friend bool operator==(const InputMap&, const InputMap&) = default;
};

// The keys of the game as designed: the arrows and the keypad's, Space, Enter (and the
// keypad's), Esc, and the host's Pause, F11 or Alt+Enter, F10 and F12. (The capitals H, K, M
// and P, which the game reads as the arrows, are characters, typed as any other is.)
const InputMap& DefaultKeys();
// The gamepad as designed: the d-pad and the left stick as the arrows, south fires, west is
// Enter, east and Back are Esc, Start pauses.
const InputMap& DefaultButtons();

}  // namespace mukha
