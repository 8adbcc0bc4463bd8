/*
 * Ties the player's actions to their names, to the keystrokes the game reads and to the default
 * keyboard and gamepad bindings. Both default maps are built once, on the first call, and handed
 * out by const reference, so a caller that wants other bindings changes a copy.
 */
#include "platform/input_map.h"

#include <algorithm>

#include "platform/keystrokes.h"

namespace mukha {

std::string_view ActionName(Action action) {
  constexpr std::string_view Names[ActionCount] = {
      "up",     "down",  "left",       "right", "fire",       "enter",
      "escape", "pause", "fullscreen", "mute",  "screenshot",
  };
  // The action's value is the index, so the names must stand in the enum's order.
  return Names[static_cast<std::size_t>(action)];
}

std::optional<Keystroke> ActionKeystroke(Action action) {
  switch (action) {
    case Action::Up:
      return keys::Up;
    case Action::Down:
      return keys::Down;
    case Action::Left:
      return keys::Left;
    case Action::Right:
      return keys::Right;
    case Action::Fire:
      return keys::Space;
    case Action::Enter:
      return keys::Enter;
    case Action::Escape:
      return keys::Esc;
    default:
      return std::nullopt;
  }
}

std::optional<Action> InputMap::Holder(Input input) const {
  for (const Action action : AllActions) {
    const auto& bound = Of(action);
    // The whole Input is compared, modifiers included: with the default keys, Enter with ModAlt
    // gives Fullscreen and Enter alone gives Enter. Were an input bound twice, the action earlier
    // in AllActions would win.
    if (std::find(bound.begin(), bound.end(), input) != bound.end()) return action;
  }
  return std::nullopt;
}

namespace {

InputMap MakeMap(std::initializer_list<std::pair<Action, std::vector<Input>>> entries) {
  InputMap map;
  // An action with no entry keeps an empty list, as Mute does in the default buttons; one listed
  // twice would keep its last list.
  for (const auto& [action, inputs] : entries)
    map.Of(action) = inputs;
  return map;
}

}  // namespace

const InputMap& DefaultKeys() {
  using namespace usage;
  static const InputMap map = MakeMap({
      {Action::Up, {{Up}, {Keypad8}}},
      {Action::Down, {{Down}, {Keypad2}}},
      {Action::Left, {{Left}, {Keypad4}}},
      {Action::Right, {{Right}, {Keypad6}}},
      {Action::Fire, {{Space}}},
      {Action::Enter, {{Enter}, {KeypadEnter}}},
      {Action::Escape, {{Esc}}},
      {Action::Pause, {{Pause}}},
      {Action::Fullscreen, {{F11}, {Enter, ModAlt}, {KeypadEnter, ModAlt}}},
      {Action::Mute, {{F10}}},
      {Action::Screenshot, {{F12}}},
  });
  return map;
}

const InputMap& DefaultButtons() {
  static const InputMap map = MakeMap({
      {Action::Up, {{PadUp}, {PadLeftStickUp}}},
      {Action::Down, {{PadDown}, {PadLeftStickDown}}},
      {Action::Left, {{PadLeft}, {PadLeftStickLeft}}},
      {Action::Right, {{PadRight}, {PadLeftStickRight}}},
      {Action::Fire, {{PadSouth}}},
      {Action::Enter, {{PadWest}}},
      {Action::Escape, {{PadEast}, {PadBack}}},
      {Action::Pause, {{PadStart}}},
  });
  return map;
}

}  // namespace mukha
