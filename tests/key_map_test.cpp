// The maps of keys and gamepad buttons in the settings file: each line through the real
// reader, with the warnings it gives and the map it leaves; the names of keys and buttons;
// and --keys, the map in effect, from the built binary.
#include "shell/key_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/options.h"
#include "shell/settings.h"
#include "support/run_binary.h"

namespace mukha {
namespace {

// What a map holds apart from the defaults, as settings lines: "key.fire = Left Ctrl; ...".
std::string Changes(const WindowSettings& settings) {
  std::string out;
  // The order of AllSettings decides the order of the result, not the order of the lines in the
  // file: "key.fire = Left Ctrl" followed by "key.up = W" comes out as "key.up = W; key.fire =
  // Left Ctrl".
  for (const Setting& setting : AllSettings()) {
    if (!std::holds_alternative<Inputs>(setting.value)) continue;
    const std::string value = Show(setting, settings);
    // Compared as shown text, so an action set to exactly its default keys leaves no trace, and a
    // map equal to the defaults gives an empty string.
    if (value == Show(setting, SettingDefaults())) continue;
    // An action left without keys still appears, as "key.up = " with nothing after the sign, which
    // tells it apart from one that kept its defaults.
    out += (out.empty() ? "" : "; ") + std::string(setting.key) + " = " + value;
  }
  return out;
}

TEST(KeyMap, EachLineThroughTheReaderWithItsWarningsAndTheMapItLeaves) {
  // Two rows differ in a way that is easy to miss. When fire takes both Up and Keypad 8, up's
  // defaults are themselves in use elsewhere, so up stays empty. When escape takes W, which the
  // file had given to up, the defaults Up and Keypad 8 are still free and return to up, so only
  // escape differs in the end.
  const struct {
    const char* name;
    const char* text;
    std::vector<std::string> warnings;
    const char* changes;  // from the defaults
  } cases[] = {
      {"a fresh file", "", {}, ""},
      {"a rebinding", "key.fire = Left Ctrl\n", {}, "key.fire = Left Ctrl"},
      {"names as players and SDL write them",
       "key.fire = left ctrl,  Z\nkey.enter = Return\ngamepad.fire = a, RT\n",
       {},
       "key.fire = Left Ctrl, Z; key.enter = Enter; gamepad.fire = South, Right Trigger"},
      {"two keys for one action, one of them twice",
       "key.left = A, Keypad 4, A\n",
       {},
       "key.left = A, Keypad 4"},
      {"a conflict",
       "key.fire = Up\n",
       {"m.conf:1: Up was up's key and is fire's now"},
       "key.up = Keypad 8; key.fire = Up"},
      {"a conflict that takes every key",
       "key.fire = Keypad 8, Up\n",
       {"m.conf:1: Up and Keypad 8 were up's keys and are fire's now; up has no key left"},
       "key.up = ; key.fire = Keypad 8, Up"},
      {"a key taken back gives the defaults back",
       "key.up = W\nkey.escape = W\n",
       {"m.conf:2: W was up's key and is escape's now; up gets back Up and Keypad 8"},
       "key.escape = W"},
      {"a hot key with a modifier",
       "key.screenshot = Ctrl+Shift+S, F12\nkey.enter = Alt+Enter\n",
       {"m.conf:2: Alt+Enter was fullscreen's key and is enter's now"},
       "key.enter = Alt+Enter; key.fullscreen = F11, Alt+Keypad Enter; "
       "key.screenshot = Ctrl+Shift+S, F12"},
      {"buttons conflict within the gamepad's map only",
       "gamepad.fire = East\nkey.fire = Space\n",
       {"m.conf:1: East was escape's button and is fire's now"},
       "gamepad.fire = East; gamepad.escape = Back"},
      {"an unknown name",
       "key.fire = Left Ctrl, Flurb\n",
       {"m.conf:1: 'key.fire': no key is named 'Flurb'; fire keeps Space"},
       ""},
      {"an unknown button",
       "gamepad.pause = Start, Home Button\n",
       {"m.conf:1: 'gamepad.pause': no button is named 'Home Button'; pause keeps Start"},
       ""},
      {"an empty value",
       "key.fire =\n",
       {"m.conf:1: 'key.fire' names no key; fire keeps Space"},
       ""},
      {"commas only",
       "key.fire = ,,\n",
       {"m.conf:1: 'key.fire' names no key; fire keeps Space"},
       ""},
      {"a comma's key by its name", "key.fire = Comma\n", {}, "key.fire = Comma"},
      {"CRLF", "key.fire = Left Ctrl\r\nkey.up = W\r\n", {}, "key.up = W; key.fire = Left Ctrl"},
      {"a duplicate line, which takes a key too: one warning for the line",
       "key.fire = X\nkey.fire = Left Ctrl, Up\n",
       {"m.conf:2: Up was up's key and is fire's now; 'key.fire' is given again (first on line "
        "1); the last line counts"},
       "key.up = Keypad 8; key.fire = Left Ctrl, Up"},
      {"a bad line keeps what an earlier one gave",
       "key.fire = X\nkey.fire = Nope\n",
       {"m.conf:2: 'key.fire': no key is named 'Nope'; fire keeps X"},
       "key.fire = X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> warnings;
    const FileSettings file = ParseSettings(c.text, "m.conf", &warnings);
    // The whole list is compared, so an extra warning, a missing one or another order fails too. A
    // line with two things to report must join them into one entry.
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(Changes(file.values), c.changes);
    // What the file set reaches the window under the command line, whole: a key taken from
    // another action is taken there too.
    Options options;
    ApplySettings(file, &options);
    EXPECT_EQ(options.window.keys, file.values.keys);
    EXPECT_EQ(options.window.buttons, file.values.buttons);
  }
}

// Every name reads back as itself, and the names a player writes find their key whatever the
// case and the spaces.
TEST(KeyMap, NamesReadBackAndComeInTheSpellingsPlayersUse) {
  // Goes through codes rather than a list of names, so a key that gains a name is covered without
  // a change here.
  for (std::uint16_t code = 0; code < 256; ++code) {
    const Input input{code, 0};
    const std::string name = InputName(InputKind::Keyboard, input);
    // The space belongs to the prefix: "Keypad 8" starts with "Key" as well and must not be
    // skipped.
    if (name.starts_with("Key ")) continue;  // no key of ours
    EXPECT_EQ(FindInput(InputKind::Keyboard, name), input) << name;
    EXPECT_EQ(FindInput(InputKind::Keyboard, "Alt+" + name), (Input{code, ModAlt})) << name;
  }
  for (std::uint16_t button = 0; button < PadButtonCount; ++button) {
    const std::string name = InputName(InputKind::Gamepad, {button, 0});
    EXPECT_EQ(FindInput(InputKind::Gamepad, name), (Input{button, 0})) << name;
  }
  // Where an entry gives only a code, its modifiers are 0. The digit "0" and "KEYPAD 0" are
  // different keys, 39 and 98, and the plus sign that ends "Keypad +" is part of the name, not a
  // joint after a modifier.
  const std::pair<const char*, Input> keys[] = {
      {"space", {usage::Space}},
      {"LeftCtrl", {224}},
      {"left control", {224}},
      {"Keypad 8", {usage::Keypad8}},
      {"KEYPAD 0", {98}},
      {"f11", {usage::F11}},
      {"Esc", {usage::Esc}},
      {"Escape", {usage::Esc}},
      {"PageUp", {75}},
      {"Page Up", {75}},
      {"z", {29}},
      {"0", {39}},
      {"ctrl + alt + Delete", {76, ModCtrl | ModAlt}},
      {"Shift+=", {46, ModShift}},
      {"Keypad +", {87}},
  };
  for (const auto& [name, input] : keys)
    EXPECT_EQ(FindInput(InputKind::Keyboard, name), input) << name;
  // Near misses: numbers just outside the named ranges, digits that must not be read loosely
  // ("Keypad 00"), modifiers with no key after them, the comma that separates names in a list, and
  // a gamepad button asked for as a key.
  for (const char* none :
       {"", "Flurb", "F13", "F0", "Keypad 10", "Keypad 00", "Alt+", ",", "Ctrl+Ctrl", "South"}) {
    EXPECT_EQ(FindInput(InputKind::Keyboard, none), std::nullopt) << none;
  }
  EXPECT_EQ(FindInput(InputKind::Gamepad, "Alt+South"), std::nullopt) << "no modifiers on a pad";
  // The modifiers are a set of bits without an order, so the name needs a fixed one: Ctrl comes
  // before Alt although ModAlt is written first here.
  EXPECT_EQ(InputName(InputKind::Keyboard, {usage::Enter, ModAlt | ModCtrl}), "Ctrl+Alt+Enter");
}

// --keys prints the map in effect and exits 0: with a fresh settings folder (no file at all)
// the defaults, with nothing written there; with a file, what it sets, after its warnings.
TEST(KeyMap, KeysPrintsTheMapInEffect) {
  namespace fs = std::filesystem;
  const testing::TempDir home;
  // The file below is written under HOME/.config, so a XDG_CONFIG_HOME from the tester's own
  // environment must not direct the program elsewhere; its entry here carries no value.
  const std::vector<std::string> env = {"HOME=" + home.Path(), "XDG_CONFIG_HOME"};
  testing::RunResult run = testing::RunMukha({"--keys"}, env);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Compared to the last space. In this text the keys column starts at 12, two past "fullscreen",
  // and the gamepad column 34 further on, two past the longest list of keys. A new action or
  // another default changes it.
  EXPECT_EQ(run.out,
            "action      keys                              gamepad\n"
            "up          Up, Keypad 8                      D-pad Up, Left Stick Up\n"
            "down        Down, Keypad 2                    D-pad Down, Left Stick Down\n"
            "left        Left, Keypad 4                    D-pad Left, Left Stick Left\n"
            "right       Right, Keypad 6                   D-pad Right, Left Stick Right\n"
            "fire        Space                             South\n"
            "enter       Enter, Keypad Enter               West\n"
            "escape      Esc                               East, Back\n"
            "pause       Pause                             Start\n"
            "fullscreen  F11, Alt+Enter, Alt+Keypad Enter  -\n"
            "mute        F10                               -\n"
            "screenshot  F12                               -\n");
  EXPECT_TRUE(fs::is_empty(home.Path())) << "--keys writes nothing";

  const std::string conf = home.Path() + "/.config/mukha/mukha.conf";
  fs::create_directories(home.Path() + "/.config/mukha");
  testing::WriteFile(conf, "# mine\nkey.fire = Left Ctrl\nkey.escape = Up\n");
  run = testing::RunMukha({"--keys"}, env);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "mukha: " + conf + ":3: Up was up's key and is escape's now\n");
  // The newline ties the match to the start of a row, and the space after the name shows that no
  // comma and second key follow.
  EXPECT_NE(run.out.find("\nup          Keypad 8 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nfire        Left Ctrl "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nescape      Up "), std::string::npos) << run.out;
  // The conflict is settled in memory only: up's loss of a key is not written back to the player's
  // file.
  EXPECT_EQ(testing::ReadFile(conf), "# mine\nkey.fire = Left Ctrl\nkey.escape = Up\n");

  // --no-config: the defaults again.
  run = testing::RunMukha({"--keys", "--no-config"}, env);
  // The file still binds fire to Left Ctrl, so Space here shows that it was left out of the map.
  EXPECT_NE(run.out.find("\nfire        Space "), std::string::npos) << run.out;
}

}  // namespace
}  // namespace mukha
