/*
 * Translates between the names a player writes for keys and gamepad buttons and the codes an
 * InputMap holds, in both directions. The constant tables serve both ways: going from a code to a
 * name takes the first entry with that code, while going from a name to a code accepts every
 * entry. ReadInputs runs each comma-separated name through FindInput and changes the map only once
 * the whole value has been understood. InputName turns codes back into text for its messages and
 * for the table that PrintKeys writes. Nothing is kept between calls; the one lasting effect is on
 * the map the caller passes in.
 */
#include "shell/key_map.h"

#include <algorithm>
#include <cstdio>

#include "shell/errors.h"
#include "shell/text.h"

namespace mukha {

namespace {

// One spelling of one input. Codes may repeat from entry to entry, and among entries with the same
// code the order matters: the first is the name shown, so a new alias belongs after it.
struct InputNameEntry {
  // A USB HID usage in KeyNames, but one of the Pad constants in ButtonNames, so a code means
  // nothing without its InputKind.
  std::uint16_t code;
  std::string_view name;
};

// The keys by their USB HID usage, each under the name a player writes first (which --keys
// shows) and then others: SDL's where it differs by more than spaces and case, and a few
// more. Letters, digits, F1 to F12 and the keypad's digits follow from their ranges
// (KeyboardName).
constexpr InputNameEntry KeyNames[] = {
    {40, "Enter"},
    {40, "Return"},
    {41, "Esc"},
    {41, "Escape"},
    {42, "Backspace"},
    {43, "Tab"},
    {44, "Space"},
    {45, "Minus"},
    {45, "-"},
    {46, "Equals"},
    {46, "="},
    {47, "Left Bracket"},
    {47, "["},
    {48, "Right Bracket"},
    {48, "]"},
    {49, "Backslash"},
    {49, "\\"},
    {50, "Non-US Hash"},
    {50, "#"},
    {51, "Semicolon"},
    {51, ";"},
    {52, "Apostrophe"},
    {52, "Quote"},
    {52, "'"},
    {53, "Grave"},
    {53, "Backquote"},
    {53, "`"},
    {54, "Comma"},  // "," separates the names of a value
    {55, "Period"},
    {55, "."},
    {56, "Slash"},
    {56, "/"},
    {57, "Caps Lock"},
    {70, "Print Screen"},
    {71, "Scroll Lock"},
    {72, "Pause"},
    {73, "Insert"},
    {74, "Home"},
    {75, "Page Up"},
    {76, "Delete"},
    {77, "End"},
    {78, "Page Down"},
    {79, "Right"},
    {80, "Left"},
    {81, "Down"},
    {82, "Up"},
    {83, "Num Lock"},
    {84, "Keypad /"},
    {85, "Keypad *"},
    {86, "Keypad -"},
    {87, "Keypad +"},
    {88, "Keypad Enter"},
    {99, "Keypad ."},
    {100, "Non-US Backslash"},
    {101, "Menu"},
    {101, "Application"},
    {224, "Left Ctrl"},
    {224, "Left Control"},
    {225, "Left Shift"},
    {226, "Left Alt"},
    {227, "Left GUI"},
    {227, "Left Super"},
    {228, "Right Ctrl"},
    {228, "Right Control"},
    {229, "Right Shift"},
    {230, "Right Alt"},
    {230, "AltGr"},
    {231, "Right GUI"},
    {231, "Right Super"},
};

// The gamepad's buttons, by the positions of the standard layout first, then SDL's names and
// the usual short ones.
constexpr InputNameEntry ButtonNames[] = {
    {PadSouth, "South"},
    {PadSouth, "A"},
    {PadEast, "East"},
    {PadEast, "B"},
    {PadWest, "West"},
    {PadWest, "X"},
    {PadNorth, "North"},
    {PadNorth, "Y"},
    {PadBack, "Back"},
    {PadBack, "Select"},
    {PadGuide, "Guide"},
    {PadStart, "Start"},
    {PadLeftStickPress, "Left Stick Press"},
    {PadLeftStickPress, "leftstick"},
    {PadLeftStickPress, "L3"},
    {PadRightStickPress, "Right Stick Press"},
    {PadRightStickPress, "rightstick"},
    {PadRightStickPress, "R3"},
    {PadLeftShoulder, "Left Shoulder"},
    {PadLeftShoulder, "LB"},
    {PadLeftShoulder, "L1"},
    {PadRightShoulder, "Right Shoulder"},
    {PadRightShoulder, "RB"},
    {PadRightShoulder, "R1"},
    {PadUp, "D-pad Up"},
    {PadUp, "dpup"},
    {PadUp, "Dpad Up"},
    {PadDown, "D-pad Down"},
    {PadDown, "dpdown"},
    {PadDown, "Dpad Down"},
    {PadLeft, "D-pad Left"},
    {PadLeft, "dpleft"},
    {PadLeft, "Dpad Left"},
    {PadRight, "D-pad Right"},
    {PadRight, "dpright"},
    {PadRight, "Dpad Right"},
    {PadMisc, "Misc"},
    {PadMisc, "misc1"},
    {PadPaddle1, "Paddle 1"},
    {PadPaddle2, "Paddle 2"},
    {PadPaddle3, "Paddle 3"},
    {PadPaddle4, "Paddle 4"},
    {PadTouchpad, "Touchpad"},
    {PadLeftStickLeft, "Left Stick Left"},
    {PadLeftStickRight, "Left Stick Right"},
    {PadLeftStickUp, "Left Stick Up"},
    {PadLeftStickDown, "Left Stick Down"},
    {PadRightStickLeft, "Right Stick Left"},
    {PadRightStickRight, "Right Stick Right"},
    {PadRightStickUp, "Right Stick Up"},
    {PadRightStickDown, "Right Stick Down"},
    {PadLeftTrigger, "Left Trigger"},
    {PadLeftTrigger, "LT"},
    {PadLeftTrigger, "L2"},
    {PadRightTrigger, "Right Trigger"},
    {PadRightTrigger, "RT"},
    {PadRightTrigger, "R2"},
};

// The modifiers as a name writes them before the key, in this order.
constexpr struct {
  // The bit that InputName tests in an input's mods and that FindInput sets there.
  Modifier mod;
  std::string_view name;
} ModifierNames[] = {{ModCtrl, "Ctrl"}, {ModAlt, "Alt"}, {ModShift, "Shift"}};

// A name as it is compared: lower case, without spaces and tabs.
std::string Folded(std::string_view name) {
  // Only the ASCII letters A to Z are lowered, whatever the locale; the bytes of any other
  // character pass through unchanged.
  std::string out;
  for (const char c : name) {
    if (c == ' ' || c == '\t') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// The key of a usage with a name of its own, by the first name the table gives it.
std::string KeyboardName(std::uint16_t code) {
  // HID numbers the letters from 4, so code 4 gives 'A' and 29 gives 'Z'. These ranges must mirror
  // the ones in FindKey, or a printed name would not read back as the same key.
  if (code >= 4 && code <= 29) return std::string(1, static_cast<char>('A' + (code - 4)));
  if (code >= 30 && code <= 38) return std::string(1, static_cast<char>('1' + (code - 30)));
  // Zero comes after nine in the HID order, on the keypad too (98), so neither fits the arithmetic
  // of the digits 1 to 9.
  if (code == 39) return "0";
  if (code >= 58 && code <= 69) return "F" + std::to_string(code - 57);
  if (code >= 89 && code <= 97) return "Keypad " + std::to_string(code - 88);
  if (code == 98) return "Keypad 0";
  for (const InputNameEntry& entry : KeyNames) {
    if (entry.code == code) return std::string(entry.name);
  }
  return "Key " + std::to_string(code);  // never for a key a map can hold
}

// Expects a name already folded and stripped of its modifiers. Single letters and digits are tried
// first, then the numbered names, then the table; a single sign such as "-" falls through to the
// table.
std::optional<std::uint16_t> FindKey(const std::string& folded) {
  if (folded.size() == 1) {
    const char c = folded[0];
    if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(4 + (c - 'a'));
    if (c >= '1' && c <= '9') return static_cast<std::uint16_t>(30 + (c - '1'));
    if (c == '0') return 39;
  }
  // Reads the number after a prefix, or gives nothing when other text follows. So "keypadenter" is
  // turned down here and still gets its chance in the table.
  const auto number = [&](std::string_view prefix, int low, int high) -> std::optional<int> {
    if (!folded.starts_with(prefix) || folded.size() == prefix.size()) return std::nullopt;
    const std::string_view digits = std::string_view(folded).substr(prefix.size());
    // A lone "0" passes, which "keypad0" needs, while "f01" is turned down.
    if (digits.size() > 1 && digits[0] == '0')
      return std::nullopt;  // "Keypad 00" is a key of its own
    int n = 0;
    for (const char c : digits) {
      // Checking n before it grows keeps it at 1009 or less, so a long row of digits cannot
      // overflow the int.
      if (c < '0' || c > '9' || n > 100) return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n < low || n > high) return std::nullopt;
    return n;
  };
  // "f1" gives 58 and "f12" gives 69, the reverse of the subtraction in KeyboardName.
  if (const auto f = number("f", 1, 12)) return static_cast<std::uint16_t>(57 + *f);
  // "keypad8" gives 88 + 8 = 96; "keypad0" gives 98, the code after that of "keypad9".
  if (const auto k = number("keypad", 0, 9)) {
    return static_cast<std::uint16_t>(*k == 0 ? 98 : 88 + *k);
  }
  for (const InputNameEntry& entry : KeyNames) {
    if (Folded(entry.name) == folded) return entry.code;
  }
  return std::nullopt;
}

// What follows a name of a modifier and "+", if `folded` starts with one.
std::optional<Modifier> StripModifier(std::string* folded) {
  for (const auto& [mod, name] : ModifierNames) {
    const std::string prefix = Folded(name) + "+";
    // Something must remain after the "+", so a bare "ctrl+" stays whole and then matches no key.
    if (folded->starts_with(prefix) && folded->size() > prefix.size()) {
      folded->erase(0, prefix.size());
      return mod;
    }
  }
  // The longer spelling is understood but never written; 8 is the length of "control+".
  if (folded->starts_with("control+") && folded->size() > 8) {
    folded->erase(0, 8);
    return ModCtrl;
  }
  return std::nullopt;
}

const InputMap& Defaults(InputKind kind) {
  return kind == InputKind::Keyboard ? DefaultKeys() : DefaultButtons();
}

// The names as a sentence says them: "Up", "Up and Keypad 8", "A, B and C".
std::string Said(InputKind kind, const std::vector<Input>& inputs) {
  std::string text;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    text += i == 0 ? "" : i + 1 == inputs.size() ? " and " : ", ";
    text += InputName(kind, inputs[i]);
  }
  return text;
}

bool Holds(const std::vector<Input>& inputs, Input input) {
  return std::find(inputs.begin(), inputs.end(), input) != inputs.end();
}

}  // namespace

std::string_view InputNoun(InputKind kind) {
  return kind == InputKind::Keyboard ? "key" : "button";
}

std::string InputName(InputKind kind, Input input) {
  if (kind == InputKind::Gamepad) {
    for (const InputNameEntry& entry : ButtonNames) {
      if (entry.code == input.code) return std::string(entry.name);
    }
    return "Button " + std::to_string(input.code);  // never for a button a map can hold
  }
  std::string name;
  for (const auto& [mod, modName] : ModifierNames) {
    // The prefixes come out in the table's order, so Shift and Ctrl held with A give
    // "Ctrl+Shift+A" however the player wrote them.
    if (input.mods & mod) name += std::string(modName) + "+";
  }
  return name + KeyboardName(input.code);
}

std::string InputNames(InputKind kind, const std::vector<Input>& inputs) {
  std::string list;
  for (const Input& input : inputs) {
    if (!list.empty()) list += ", ";
    list += InputName(kind, input);
  }
  return list;
}

std::optional<Input> FindInput(InputKind kind, std::string_view name) {
  std::string folded = Folded(name);
  // A name of nothing but spaces and tabs ends here too, as folding leaves it empty.
  if (folded.empty()) return std::nullopt;
  if (kind == InputKind::Gamepad) {
    for (const InputNameEntry& entry : ButtonNames) {
      if (Folded(entry.name) == folded) return Input{entry.code, 0};
    }
    return std::nullopt;
  }
  Input input;
  // Strips one modifier per turn, in whatever order they come: "ctrl+alt+delete" sets two bits and
  // leaves "delete" for FindKey. A modifier written twice just sets its bit again.
  while (const auto mod = StripModifier(&folded))
    input.mods = static_cast<std::uint8_t>(input.mods | *mod);
  const auto code = FindKey(folded);
  if (!code) return std::nullopt;
  input.code = *code;
  return input;
}

bool ReadInputs(InputKind kind, Action action, std::string_view key, std::string_view text,
                InputMap* map, std::string* note) {
  const std::string noun(InputNoun(kind)), name(ActionName(action));
  // Used only on the failing paths, before the map is touched, so it names the inputs the action
  // really still has.
  const auto keeps = [&] {
    const std::string kept = Said(kind, map->Of(action));
    return "; " + name + " keeps " + (kept.empty() ? "no " + noun : kept);
  };
  std::vector<Input> inputs;
  while (!text.empty()) {
    // Without a comma, find gives npos, and the minimum makes the rest of the text the last item.
    const auto comma = std::min(text.find(','), text.size());
    const std::string_view item = Trim(text.substr(0, comma));
    // Steps over the comma as well; the minimum keeps the last item, which has none, from removing
    // more than is there.
    text.remove_prefix(std::min(comma + 1, text.size()));
    // Stray commas do no harm: "Up,,Down," names two keys.
    if (item.empty()) continue;
    const auto input = FindInput(kind, item);
    if (!input) {
      *note = "'" + std::string(key) + "': no " + noun + " is named " + Quoted(item) + keeps();
      return false;
    }
    // A key named twice, perhaps by two of its aliases, is kept once, at its first place.
    if (!Holds(inputs, *input)) inputs.push_back(*input);
  }
  if (inputs.empty()) {
    *note = "'" + std::string(key) + "' names no " + noun + keeps();
    return false;
  }

  // Take the inputs from the actions that had them, then give an action left with none the
  // defaults that are free.
  note->clear();
  // Holds only actions that lose their last input in this call. One that had none before is passed
  // over below and gets no defaults.
  std::vector<Action> emptied;
  std::vector<std::string> takings;
  for (const Action other : AllActions) {
    if (other == action) continue;
    std::vector<Input>& theirs = map->Of(other);
    std::vector<Input> taken;
    // The lost inputs are copied out before the erase, because the message must still name them.
    for (const Input& input : theirs) {
      if (Holds(inputs, input)) taken.push_back(input);
    }
    if (taken.empty()) continue;
    std::erase_if(theirs, [&](const Input& input) { return Holds(inputs, input); });
    const bool one = taken.size() == 1;
    // For actions called fire and up, this reads "Space was fire's key and is up's now", or with
    // two keys "Space and Tab were fire's keys and are up's now".
    takings.push_back(Said(kind, taken) + (one ? " was " : " were ") +
                      std::string(ActionName(other)) + "'s " + noun +
                      (one ? " and is " : "s and are ") + name + "'s now");
    if (theirs.empty()) emptied.push_back(other);
  }
  // Must come before the defaults are handed back: Holder then finds the inputs just assigned, and
  // an emptied action cannot reclaim one of them.
  map->Of(action) = inputs;
  for (std::size_t i = 0; i < takings.size(); ++i) {
    if (i > 0) *note += "; ";
    *note += takings[i];
  }
  // Runs after all the takings, so every loss is settled before a default is judged free. Emptied
  // actions are served in the order of AllActions, and each sees what earlier ones got back. The
  // note already holds a taking by now, so a leading "; " is right.
  for (const Action other : emptied) {
    std::vector<Input>& theirs = map->Of(other);
    for (const Input& input : Defaults(kind).Of(other)) {
      if (!map->Holder(input)) theirs.push_back(input);
    }
    *note += "; " + std::string(ActionName(other)) +
             (theirs.empty() ? " has no " + noun + " left" : " gets back " + Said(kind, theirs));
  }
  return true;
}

std::string KeysTable(const InputMap& keys, const InputMap& buttons) {
  // The widths start from the headings and grow to the longest entry. They have to cover every
  // row, since the resize in the line helper would cut off anything longer.
  std::size_t nameWidth = std::string_view("action").size();
  std::size_t keysWidth = std::string_view("keys").size();
  for (const Action action : AllActions) {
    nameWidth = std::max(nameWidth, ActionName(action).size());
    keysWidth = std::max(keysWidth, InputNames(InputKind::Keyboard, keys.Of(action)).size());
  }
  // Pads the first two columns with at least two spaces between them and the next; the last column
  // is left unpadded, so no line ends in filler.
  const auto line = [&](std::string_view name, std::string first, std::string second) {
    std::string out(name);
    out.resize(nameWidth + 2, ' ');
    first.resize(keysWidth + 2, ' ');
    out += first + second;
    return out + "\n";
  };
  std::string table = line("action", "keys", "gamepad");
  for (const Action action : AllActions) {
    const std::string onKeys = InputNames(InputKind::Keyboard, keys.Of(action));
    const std::string onPad = InputNames(InputKind::Gamepad, buttons.Of(action));
    table += line(ActionName(action), onKeys.empty() ? "-" : onKeys, onPad.empty() ? "-" : onPad);
  }
  return table;
}

int PrintKeys(const WindowSettings& settings) {
  std::fputs(KeysTable(settings.keys, settings.buttons).c_str(), stdout);
  // The flush decides the exit code, as fputs may leave the text in a buffer, where a failed write
  // would not show yet.
  return FlushStandardOutput() ? 0 : 1;
}

}  // namespace mukha
