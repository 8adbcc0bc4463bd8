// The window's settings, each defined once: its key in the settings file, its option on the
// command line, the values it takes and the words that explain it, in one table
// (setting_table.cpp). The command line and its --help, the settings file's reader, its
// write-back and its merge under the command line, and the window host's WindowSettings all
// work from that table; tests/setting_table_test.cpp holds the man page and the README to it.
//
// A setting's value lives in a field of WindowSettings, which the host reads; the field's
// initial value there is the setting's default. A new kind of value is one more struct in
// SettingValue and its case in each accessor, which the compiler asks for.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/window_settings.h"
#include "shell/key_map.h"

namespace mukha {

// The kinds of value, each with the field it sets.

// yes or no (also on and off, true and false). Its option is a flag that turns the default
// round: "--mute" for one that is off by default, "--no-focus-pause" for one that is on.
struct Flag {
  bool WindowSettings::*field;
};

// A whole number from `low` to `high` (plain digits: `low` at least 0).
struct Number {
  int WindowSettings::*field;
  int low, high;
};

// A whole number from `low` to `high`, or in the file the word `none` for no number. The
// option takes numbers only.
struct NumberOrWord {
  std::optional<int> WindowSettings::*field;
  int low, high;
  std::string_view none;
};

// One of a few names.
template <typename Enum>
struct ChoiceName {
  std::string_view name;
  Enum value;
};
template <typename Enum>
struct Choice {
  Enum WindowSettings::*field;
  std::span<const ChoiceName<Enum>> names;
};

// WIDTHxHEIGHT, each at least its least and at most `most`; none by default.
struct Dimensions {
  std::optional<std::pair<int, int>> WindowSettings::*field;
  int leastWidth, leastHeight, most;
};

// A folder's path ("~/" for the home folder); empty by default.
struct Folder {
  std::string WindowSettings::*field;
};

// The keys, or the gamepad's buttons, of one action: names separated by commas ("Left Ctrl,
// Space"). A value replaces the action's inputs and takes them from any other action that
// had them (shell/key_map.h). The field is the whole map, which is copied whole.
struct Inputs {
  InputMap WindowSettings::*field;
  InputKind kind;
  Action action;
};

using SettingValue =
    std::variant<Flag, Number, NumberOrWord, Choice<AspectMode>, Dimensions, Folder, Inputs>;

struct Setting {
  std::string_view key;  // in the settings file: "key = value"
  SettingValue value;
  // On the command line ("--scale"); none for a setting of the file only.
  std::string_view option = {};
  // The option's line in --help, where "{range}" stands for a number's range ("LOW to HIGH")
  // and "{default}" for the default.
  std::string_view help = {};
  // What a setting without an option does, in a few words, for the man page's list.
  std::string_view manual = {};
  // A value to show for a setting with no default ("1000x750").
  std::string_view example = {};
  // The key of another setting whose option wins over this one too (the window's size gives
  // way to --scale).
  std::string_view yieldsTo = {};
  // The group of --help its option stands in: the window's (WindowGroup) unless it says.
  std::string_view group = {};
};

// The --help groups of the settings' options.
inline constexpr std::string_view WindowGroup = "Window and sound";
inline constexpr std::string_view RunsGroup = "Runs kept and verified";

// Every setting, in the order of --help and of the documents' lists.
std::span<const Setting> AllSettings();
// The setting of a key; nullptr for none.
const Setting* FindSetting(std::string_view key);
// The defaults: the game as designed.
const WindowSettings& SettingDefaults();

// The values a setting takes, as a message names them: "LOW to HIGH", "4:3 or square", "yes
// or no", "LOW to HIGH or WORD", "WIDTHxHEIGHT (at least WxH)", "a folder", "key names",
// "button names".
std::string Values(const Setting& setting);
// "N" for a number, "4:3|square" for a choice: the option's value as --help shows it; empty
// for a flag.
std::string OptionValue(const Setting& setting);
// The option's line in --help, with its range and default put in.
std::string HelpText(const Setting& setting);
// The range of a number, as low and high; none for any other kind.
std::optional<std::pair<int, int>> NumberRange(const Setting& setting);
bool IsFlag(const Setting& setting);

// Reads `text` (a value of the settings file) into the setting's field of *into. False, with
// *into as it was, when it is not one of the setting's values. A list of inputs says in
// *note, if given, what it took from other actions, or why it was refused.
bool Read(const Setting& setting, std::string_view text, WindowSettings* into,
          std::string* note = nullptr);
// The setting's value in `from` as the settings file writes it; empty when it holds none.
std::string Show(const Setting& setting, const WindowSettings& from);
// The setting's field of `from` into *to.
void Copy(const Setting& setting, const WindowSettings& from, WindowSettings* to);
// What a flag's option does: the opposite of the default into *to.
void SetByFlag(const Setting& setting, WindowSettings* to);

// A whole number in plain digits that 64 bits hold.
bool ParseWholeNumber(std::string_view text, std::uint64_t* value);

// The setting that sets `field`.
template <typename T>
const Setting& SettingOf(T WindowSettings::*field) {
  for (const Setting& setting : AllSettings()) {
    const bool sets = std::visit(
        [field](const auto& value) {
          if constexpr (std::is_same_v<decltype(value.field), T WindowSettings::*>) {
            return value.field == field;
          } else {
            return false;
          }
        },
        setting.value);
    if (sets) return setting;
  }
  std::abort();  // a field of WindowSettings that no setting sets
}

}  // namespace mukha
