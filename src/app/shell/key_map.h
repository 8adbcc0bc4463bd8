// The maps of keys and gamepad buttons as the player writes them: the names of keys and
// buttons, a value of the settings file read into a map (a key given to one action is taken
// from any other), and the map in effect as --keys prints it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_map.h"
#include "platform/window_settings.h"

namespace mukha {

enum class InputKind { Keyboard, Gamepad };

// "key" or "button".
std::string_view InputNoun(InputKind kind);

// An input's name as the settings file and --keys write it: "Left Ctrl", "Alt+Enter",
// "Keypad 8", "South", "D-pad Up".
std::string InputName(InputKind kind, Input input);
// The names one after another: "Up, Keypad 8"; empty for none.
std::string InputNames(InputKind kind, const std::vector<Input>& inputs);
// The input a name stands for, by the names players write (and the ones SDL gives), with
// case and spaces not counting: "left ctrl", "LeftCtrl", "Return", "Alt+Enter", "A" (the
// south button). Nothing for a name of no key or button.
std::optional<Input> FindInput(InputKind kind, std::string_view name);

// Reads `text`, a value of the settings file (names separated by commas), as the inputs of
// `action` into *map, in place of the ones it had. An input another action had is taken from
// it; an action left with none gets back those of its defaults that no action holds now.
// *note then says what was taken from whom (empty when nothing was). False, with *map as it
// was and *note saying why, for a name of no key or button, and for a value that names none.
// `key` is the setting's key, for the messages.
bool ReadInputs(InputKind kind, Action action, std::string_view key, std::string_view text,
                InputMap* map, std::string* note);

// The map in effect as --keys prints it: a heading, then one line per action with its keys
// and its buttons ("-" for none).
std::string KeysTable(const InputMap& keys, const InputMap& buttons);

// Prints KeysTable for `settings` on standard output; 0, or 1 when it cannot be written.
int PrintKeys(const WindowSettings& settings);

}  // namespace mukha
