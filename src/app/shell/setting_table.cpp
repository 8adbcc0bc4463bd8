/*
 * Keeps the window's settings in one table and works on any of them through its entry. An entry's
 * value is a variant whose kind (Flag, Number, Folder and so on) holds a pointer to the member of
 * WindowSettings it sets, with the limits or names that go with it. Read turns text into that
 * member, Show turns the member back into text, Copy carries it from one WindowSettings to
 * another, and Values, OptionValue and HelpText describe it to the user. The table does not change
 * at run time; the values live in the WindowSettings passed in.
 */
#include "shell/setting_table.h"

#include <charconv>

#include "platform/speaker/speaker.h"

namespace mukha {

namespace {

// Read accepts exactly these names, Show prints them, and Values and OptionValue list them in this
// order, so a mode added here needs no change in those functions.
constexpr ChoiceName<AspectMode> AspectNames[] = {
    {"4:3", AspectMode::FourThree},
    {"square", AspectMode::Square},
};

// The table. A new setting is one entry here, and the field of WindowSettings it sets.
constexpr Setting Table[] = {
    {.key = "aspect",
     .value = Choice<AspectMode>{&WindowSettings::aspect, AspectNames},
     .option = "--aspect",
     .help = "The picture's proportion: 4:3 as on a VGA monitor (the default) or square pixels"},
    {.key = "scale",
     .value = Number{&WindowSettings::scale, 1, 12},
     .option = "--scale",
     .help = "The window at start-up: N times 320x240, or 320x200 with square pixels, {range} "
             "(default {default}: 960x720)"},
    {.key = "window",
     .value = Dimensions{&WindowSettings::windowSize, 64, 40, 16384},
     .manual = "the window's size, in place of scale",
     .example = "1000x750",
     .yieldsTo = "scale"},
    {.key = "integer",
     .value = Flag{&WindowSettings::integerScaling},
     .option = "--integer",
     .help = "Scale by whole factors only, with no blended rows (4:3 as near as they come)"},
    {.key = "fullscreen",
     .value = Flag{&WindowSettings::fullscreen},
     .option = "--fullscreen",
     .help = "Start in fullscreen, at the desktop's resolution"},
    {.key = "volume",
     .value = Number{&WindowSettings::volume, 0, FullVolume},
     .option = "--volume",
     .help = "The speaker's volume, {range} (default {default})"},
    {.key = "mute",
     .value = Flag{&WindowSettings::mute},
     .option = "--mute",
     .help = "Start with the sound muted (F10 unmutes)"},
    {.key = "repeat-rate",
     .value = NumberOrWord{&WindowSettings::repeatRate, 1, 60, "desktop"},
     .option = "--repeat-rate",
     .help = "Key repeat of our own: N keystrokes a second ({range}) after a quarter second "
             "while a key is held; without it, the desktop's repeat (gamepads: 20 a second)"},
    {.key = "focus-pause",
     .value = Flag{&WindowSettings::focusPause},
     .option = "--no-focus-pause",
     .help = "Keep running while the window has no focus"},
    {.key = "arcade-controls",
     .value = Flag{&WindowSettings::arcadeControls},
     .option = "--arcade-controls",
     .help = "Held keys act once a tick from the start, taking turns when several are held, "
             "without the desktop's repeat delay (a departure from the original)"},
    {.key = "screenshot-folder",
     .value = Folder{&WindowSettings::screenshotFolder},
     .manual = "F12 writes into it (~/ for home)",
     .example = "~/Pictures/mukha"},
    {.key = "screenshot-as-seen",
     .value = Flag{&WindowSettings::screenshotAsSeen},
     .manual = "F12 also writes the picture as seen"},
    // The keys and the gamepad's buttons of each action.
    {.key = "key.up",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Up},
     .manual = "the fly up; Up in the menu"},
    {.key = "key.down",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Down},
     .manual = "the fly down; Down in the menu"},
    {.key = "key.left",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Left},
     .manual = "the fly left"},
    {.key = "key.right",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Right},
     .manual = "the fly right"},
    {.key = "key.fire",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Fire},
     .manual = "fire a shot; leave the rules screen"},
    {.key = "key.enter",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Enter},
     .manual = "press the menu button; end the wander; leave the rules screen"},
    {.key = "key.escape",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Escape},
     .manual = "end the game; skip the title; leave the rules screen"},
    {.key = "key.pause",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Pause},
     .manual = "pause and resume"},
    {.key = "key.fullscreen",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Fullscreen},
     .manual = "fullscreen on and off"},
    {.key = "key.mute",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Mute},
     .manual = "mute and unmute"},
    {.key = "key.screenshot",
     .value = Inputs{&WindowSettings::keys, InputKind::Keyboard, Action::Screenshot},
     .manual = "save a screenshot"},
    {.key = "gamepad.up",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Up},
     .manual = "as key.up"},
    {.key = "gamepad.down",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Down},
     .manual = "as key.down"},
    {.key = "gamepad.left",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Left},
     .manual = "as key.left"},
    {.key = "gamepad.right",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Right},
     .manual = "as key.right"},
    {.key = "gamepad.fire",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Fire},
     .manual = "as key.fire"},
    {.key = "gamepad.enter",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Enter},
     .manual = "as key.enter"},
    {.key = "gamepad.escape",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Escape},
     .manual = "as key.escape"},
    {.key = "gamepad.pause",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Pause},
     .manual = "as key.pause"},
    {.key = "gamepad.fullscreen",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Fullscreen},
     .manual = "as key.fullscreen",
     .example = "Right Stick Press"},
    {.key = "gamepad.mute",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Mute},
     .manual = "as key.mute",
     .example = "Left Stick Press"},
    {.key = "gamepad.screenshot",
     .value = Inputs{&WindowSettings::buttons, InputKind::Gamepad, Action::Screenshot},
     .manual = "as key.screenshot",
     .example = "Touchpad"},
    {.key = "runs-folder",
     .value = Folder{&WindowSettings::runsFolder},
     .option = "--runs-folder",
     .help = "Keep the window's runs in FOLDER, and take --scores from there, instead of "
             "~/.local/state/mukha/runs",
     .example = "~/.local/state/mukha/runs",
     .group = RunsGroup},
    {.key = "keep-runs",
     .value = Flag{&WindowSettings::keepRuns},
     .option = "--no-keep-runs",
     .help = "Keep no recording of the window's runs",
     .group = RunsGroup},
};

// Lets one std::visit take a lambda for each kind.
template <typename... Kinds>
struct ForEach : Kinds... {
  using Kinds::operator()...;
};
// Lets ForEach{...} work out the types of its lambdas. std::visit needs an answer for each kind,
// and the same return type from all, which is why some lambdas below spell out -> std::string. A
// kind added to the variant does not compile until every visit that names the kinds has a lambda
// for it.
template <typename... Kinds>
ForEach(Kinds...) -> ForEach<Kinds...>;

std::string RangeText(int low, int high) {
  return std::to_string(low) + " to " + std::to_string(high);
}

// Compares as 64 bits before narrowing: cast first, 4294967297 would turn into 1 and pass as a
// scale. The limits may not be negative, as a low of -1 would become a huge unsigned number and
// refuse everything. Both ends belong to the range, so 1 to 12 takes 12 and refuses 13.
std::optional<int> WholeIn(std::string_view text, int low, int high) {
  std::uint64_t n = 0;
  if (!ParseWholeNumber(text, &n) || n < static_cast<std::uint64_t>(low) ||
      n > static_cast<std::uint64_t>(high)) {
    return std::nullopt;
  }
  return static_cast<int>(n);
}

std::optional<bool> YesOrNo(std::string_view text) {
  if (text == "yes" || text == "on" || text == "true") return true;
  if (text == "no" || text == "off" || text == "false") return false;
  return std::nullopt;
}

// The names one after another: "a, b or c" with ", " between and " or " before the last.
template <typename Enum>
std::string Listed(std::span<const ChoiceName<Enum>> names, std::string_view between,
                   std::string_view beforeLast) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Nothing goes before the first name, so a single name stands bare, and beforeLast goes before
    // the last one. The two aspect names come out as "4:3 or square" for Values and "4:3|square"
    // for OptionValue.
    list += i == 0 ? "" : i + 1 == names.size() ? beforeLast : between;
    list += names[i].name;
  }
  return list;
}

// Replaces the first occurrence only, and leaves the text alone when there is none.
void Replace(std::string* text, std::string_view what, const std::string& with) {
  if (const auto at = text->find(what); at != std::string::npos)
    text->replace(at, what.size(), with);
}

}  // namespace

std::span<const Setting> AllSettings() {
  return Table;
}

// The pointer goes into the table and so stays good for the whole run; an unknown key gives null,
// which the caller has to test.
const Setting* FindSetting(std::string_view key) {
  for (const Setting& setting : Table) {
    if (setting.key == key) return &setting;
  }
  return nullptr;
}

// Made once, on the first call, by default construction. HelpText and SetByFlag both take their
// defaults from here, so changing a member's initial value changes the help and the sense of a
// flag's option along with it.
const WindowSettings& SettingDefaults() {
  static const WindowSettings defaults;
  return defaults;
}

// Takes digits alone: a sign, a space or empty text is refused, while leading zeros pass, so "007"
// is 7. A number beyond 64 bits, such as 18446744073709551616, makes from_chars report an error
// and gives false. *value is written only on success. A setting's limits are left to the caller,
// as in WholeIn; the score cache reads its numbers with this function too.
bool ParseWholeNumber(std::string_view text, std::uint64_t* value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc{} && end == text.data() + text.size();
}

// Words for what a setting accepts, from the same limits that Read tests: repeat-rate gives "1 to
// 60 or desktop", window "WIDTHxHEIGHT (at least 64x40)". The upper limit of a size is tested by
// Read but not named here.
std::string Values(const Setting& setting) {
  return std::visit(ForEach{
                        [](const Flag&) -> std::string { return "yes or no"; },
                        [](const Number& v) { return RangeText(v.low, v.high); },
                        [](const NumberOrWord& v) {
                          return RangeText(v.low, v.high) + " or " + std::string(v.none);
                        },
                        [](const Choice<AspectMode>& v) { return Listed(v.names, ", ", " or "); },
                        [](const Dimensions& v) {
                          return "WIDTHxHEIGHT (at least " + std::to_string(v.leastWidth) + "x" +
                                 std::to_string(v.leastHeight) + ")";
                        },
                        [](const Folder&) -> std::string { return "a folder"; },
                        [](const Inputs& v) { return std::string(InputNoun(v.kind)) + " names"; },
                    },
                    setting.value);
}

// The placeholder after an option's name, as in --scale N. It is empty for a flag, whose option
// takes no value (SetByFlag knows what to set), and for the inputs, which have no option in the
// table.
std::string OptionValue(const Setting& setting) {
  return std::visit(ForEach{
                        [](const Flag&) -> std::string { return ""; },
                        [](const Number&) -> std::string { return "N"; },
                        [](const NumberOrWord&) -> std::string { return "N"; },
                        [](const Choice<AspectMode>& v) { return Listed(v.names, "|", "|"); },
                        [](const Dimensions&) -> std::string { return "WIDTHxHEIGHT"; },
                        [](const Folder&) -> std::string { return "FOLDER"; },
                        [](const Inputs&) -> std::string { return ""; },
                    },
                    setting.value);
}

std::string HelpText(const Setting& setting) {
  std::string help(setting.help);
  // Only the two number kinds have a range; for another kind a "{range}" in the text would stay as
  // written.
  if (const auto range = NumberRange(setting)) {
    Replace(&help, "{range}", RangeText(range->first, range->second));
  }
  Replace(&help, "{default}", Show(setting, SettingDefaults()));
  return help;
}

// A size has limits as well, but a lower one for each side, so it has no single range to give and
// counts as none here.
std::optional<std::pair<int, int>> NumberRange(const Setting& setting) {
  if (const auto* number = std::get_if<Number>(&setting.value)) {
    return std::pair(number->low, number->high);
  }
  if (const auto* number = std::get_if<NumberOrWord>(&setting.value)) {
    return std::pair(number->low, number->high);
  }
  return std::nullopt;
}

bool IsFlag(const Setting& setting) {
  return std::holds_alternative<Flag>(setting.value);
}

// Returns whether the text is a value for the setting. For the kinds handled here the member is
// written only on success, so a refused text leaves the earlier value in place; the inputs are
// handed to ReadInputs, whose answer is passed on. Only that call gets the note.
bool Read(const Setting& setting, std::string_view text, WindowSettings* into, std::string* note) {
  std::string unsaid;
  if (!note) note = &unsaid;
  return std::visit(ForEach{
                        [&](const Flag& v) {
                          const auto yes = YesOrNo(text);
                          if (yes) into->*v.field = *yes;
                          return yes.has_value();
                        },
                        [&](const Number& v) {
                          const auto n = WholeIn(text, v.low, v.high);
                          if (n) into->*v.field = *n;
                          return n.has_value();
                        },
                        [&](const NumberOrWord& v) {
                          // The word empties the optional, and Show turns an empty one back into
                          // the word.
                          if (text == v.none) {
                            into->*v.field = std::nullopt;
                            return true;
                          }
                          const auto n = WholeIn(text, v.low, v.high);
                          if (n) into->*v.field = n;
                          return n.has_value();
                        },
                        [&](const Choice<AspectMode>& v) {
                          for (const auto& [name, value] : v.names) {
                            if (text != name) continue;
                            into->*v.field = value;
                            return true;
                          }
                          return false;
                        },
                        [&](const Dimensions& v) {
                          // Splits at the first x: "1000x750" gives 1000 and 750, while "10x20x30"
                          // leaves "20x30" for the height, which is no number. A capital X does
                          // not count.
                          const auto x = text.find('x');
                          if (x == std::string_view::npos) return false;
                          const auto w = WholeIn(text.substr(0, x), v.leastWidth, v.most);
                          const auto h = WholeIn(text.substr(x + 1), v.leastHeight, v.most);
                          // Both sides have to pass before either is stored: with limits of 64, 40
                          // and 16384, "1000x30" is refused whole because of its height.
                          if (w && h) into->*v.field = std::pair(*w, *h);
                          return w && h;
                        },
                        [&](const Folder& v) {
                          if (!text.empty()) into->*v.field = std::string(text);
                          return !text.empty();
                        },
                        [&](const Inputs& v) {
                          return ReadInputs(v.kind, v.action, setting.key, text, &(into->*v.field),
                                            note);
                        },
                    },
                    setting.value);
}

// Flags, numbers and named choices come out as words that Read takes back. Empty text stands for a
// size not set, a folder with no path or a mode without a name; Read refuses empty text for these
// three, so it cannot be fed back.
std::string Show(const Setting& setting, const WindowSettings& from) {
  return std::visit(
      ForEach{
          [&](const Flag& v) -> std::string { return from.*v.field ? "yes" : "no"; },
          [&](const Number& v) { return std::to_string(from.*v.field); },
          [&](const NumberOrWord& v) {
            const auto& n = from.*v.field;
            return n ? std::to_string(*n) : std::string(v.none);
          },
          [&](const Choice<AspectMode>& v) {
            for (const auto& [name, value] : v.names) {
              if (from.*v.field == value) return std::string(name);
            }
            return std::string();
          },
          [&](const Dimensions& v) {
            const auto& size = from.*v.field;
            return size ? std::to_string(size->first) + "x" + std::to_string(size->second)
                        : std::string();
          },
          [&](const Folder& v) { return from.*v.field; },
          [&](const Inputs& v) { return InputNames(v.kind, (from.*v.field).Of(v.action)); },
      },
      setting.value);
}

// One generic lambda does for all kinds, as each has a field; the value is copied without the
// tests of Read. For the inputs the field is the member that all actions of the kind share, so the
// whole of it is copied.
void Copy(const Setting& setting, const WindowSettings& from, WindowSettings* to) {
  std::visit([&](const auto& v) { to->*v.field = from.*v.field; }, setting.value);
}

void SetByFlag(const Setting& setting, WindowSettings* to) {
  // The option sets the opposite of the default, not of the present value, so giving it twice
  // changes nothing more. It suits both ways of naming: a flag that is off by default is turned
  // on, one that is on by default is turned off. std::get throws std::bad_variant_access for
  // another kind, so ask IsFlag first.
  const auto field = std::get<Flag>(setting.value).field;
  to->*field = !(SettingDefaults().*field);
}

}  // namespace mukha
