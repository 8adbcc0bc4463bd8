// Host keys and gamepad buttons as the actions of the maps and as PC keystrokes, and our key
// repeat.
#include <gtest/gtest.h>

#include <utility>

#include "sdl/keymap.h"
#include "shell/key_map.h"
#include "support/keystroke_code.h"

namespace mukha {
namespace {

TEST(SdlKeymap, KeysWithoutCharactersGiveTheirPcCodes) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t mod;
    std::optional<Keystroke> stroke;
  };
  const Case cases[] = {
      {SDLK_BACKSPACE, 0, Keystroke{8, 14}},
      {SDLK_TAB, 0, Keystroke{9, 15}},
      {SDLK_HOME, 0, Keystroke{0, 71}},
      {SDLK_F1, 0, Keystroke{0, 59}},
      {SDLK_F9, 0, Keystroke{0, 67}},
      {SDLK_KP_7, 0, Keystroke{0, 71}},     // the keypad's Home with Num Lock off
      {SDLK_KP_7, KMOD_NUM, std::nullopt},  // with Num Lock on it types '7', as text
      {SDLK_SPACE, 0, std::nullopt},        // characters arrive as text
      {SDLK_h, KMOD_SHIFT, std::nullopt},
      {SDLK_LSHIFT, 0, std::nullopt},
      {SDLK_UP, 0, std::nullopt},  // the game's keys are the map's
      {SDLK_RETURN, 0, std::nullopt},
      {SDLK_ESCAPE, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(KeystrokeForKey(c.key, c.mod)), Code(c.stroke))
        << SDL_GetKeyName(c.key) << " mod " << c.mod;
  }
}

// The default map gives every key the game and the host had before their action; a key of
// the map acts whatever modifiers are held, unless another binding needs them (Alt+Enter).
TEST(SdlKeymap, TheDefaultMapGivesTheGamesKeysTheirActions) {
  const KeyBindings bindings(DefaultKeys(), DefaultButtons());
  struct Case {
    SDL_Scancode key;
    std::uint16_t mod;
    std::optional<Action> action;
  };
  const Case cases[] = {
      {SDL_SCANCODE_UP, 0, Action::Up},
      {SDL_SCANCODE_UP, KMOD_LCTRL | KMOD_NUM, Action::Up},
      {SDL_SCANCODE_DOWN, 0, Action::Down},
      {SDL_SCANCODE_LEFT, 0, Action::Left},
      {SDL_SCANCODE_RIGHT, 0, Action::Right},
      {SDL_SCANCODE_KP_8, 0, Action::Up},
      {SDL_SCANCODE_KP_8, KMOD_NUM, Action::Up},
      {SDL_SCANCODE_KP_2, 0, Action::Down},
      {SDL_SCANCODE_KP_4, 0, Action::Left},
      {SDL_SCANCODE_KP_6, 0, Action::Right},
      {SDL_SCANCODE_SPACE, KMOD_LSHIFT, Action::Fire},
      {SDL_SCANCODE_RETURN, 0, Action::Enter},
      {SDL_SCANCODE_RETURN, KMOD_SHIFT, Action::Enter},
      {SDL_SCANCODE_KP_ENTER, KMOD_NUM, Action::Enter},
      {SDL_SCANCODE_ESCAPE, 0, Action::Escape},
      {SDL_SCANCODE_PAUSE, 0, Action::Pause},
      {SDL_SCANCODE_F11, 0, Action::Fullscreen},
      {SDL_SCANCODE_RETURN, KMOD_LALT, Action::Fullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT | KMOD_NUM, Action::Fullscreen},
      {SDL_SCANCODE_F10, 0, Action::Mute},
      {SDL_SCANCODE_F12, 0, Action::Screenshot},
      {SDL_SCANCODE_H, KMOD_LSHIFT, std::nullopt},  // a character, typed as text
      {SDL_SCANCODE_LCTRL, KMOD_LCTRL, std::nullopt},
      {SDL_SCANCODE_F9, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bindings.ForKey(c.key, c.mod), c.action)
        << SDL_GetScancodeName(c.key) << " mod " << c.mod;
    EXPECT_EQ(bindings.Silenced(c.key), c.action.has_value()) << SDL_GetScancodeName(c.key);
  }

  const std::pair<int, std::optional<Action>> buttons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Action::Up},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Action::Down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Action::Left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Action::Right},
      {PadLeftStickUp, Action::Up},
      {PadLeftStickRight, Action::Right},
      {SDL_CONTROLLER_BUTTON_A, Action::Fire},
      {SDL_CONTROLLER_BUTTON_X, Action::Enter},
      {SDL_CONTROLLER_BUTTON_B, Action::Escape},
      {SDL_CONTROLLER_BUTTON_BACK, Action::Escape},
      {SDL_CONTROLLER_BUTTON_START, Action::Pause},
      {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
      {SDL_CONTROLLER_BUTTON_Y, std::nullopt},
      {PadRightTrigger, std::nullopt},
  };
  for (const auto& [button, action] : buttons)
    EXPECT_EQ(bindings.ForButton(button), action) << button;
}

// A player's map: its keys act, a key of the defaults it gives to no action is silenced, and
// every other key stays as it was.
TEST(SdlKeymap, APlayersMapActsAndSilencesTheKeysItTookAway) {
  InputMap keys = DefaultKeys();
  keys.Of(Action::Fire) = {{SDL_SCANCODE_LCTRL}};
  keys.Of(Action::Fullscreen) = {{SDL_SCANCODE_F11}};
  keys.Of(Action::Screenshot) = {{SDL_SCANCODE_P, ModCtrl | ModShift}};
  InputMap buttons = DefaultButtons();
  buttons.Of(Action::Fire) = {{PadRightTrigger}};
  const KeyBindings bindings(keys, buttons);
  EXPECT_EQ(bindings.ForKey(SDL_SCANCODE_LCTRL, KMOD_LCTRL), Action::Fire);
  EXPECT_EQ(bindings.ForKey(SDL_SCANCODE_SPACE, 0), std::nullopt);
  EXPECT_TRUE(bindings.Silenced(SDL_SCANCODE_SPACE));
  EXPECT_EQ(bindings.ForKey(SDL_SCANCODE_RETURN, KMOD_LALT), Action::Enter)
      << "Alt+Enter is no one's";
  EXPECT_EQ(bindings.ForKey(SDL_SCANCODE_P, KMOD_LCTRL), std::nullopt) << "Shift is not held";
  EXPECT_EQ(bindings.ForKey(SDL_SCANCODE_P, KMOD_RCTRL | KMOD_LSHIFT), Action::Screenshot);
  EXPECT_FALSE(bindings.Silenced(SDL_SCANCODE_P)) << "P types its letter without Ctrl+Shift";
  EXPECT_EQ(bindings.ForButton(SDL_CONTROLLER_BUTTON_A), std::nullopt);
  EXPECT_EQ(bindings.ForButton(PadRightTrigger), Action::Fire);
}

TEST(SdlKeymap, TypedCharactersGiveTheirCodePage866Codes) {
  const std::pair<char32_t, int> cases[] = {
      {U' ', 32},
      {U'H', 72},  // a capital H acts as the Up arrow
      {U'P', 80},
      {U'a', 97},
      {U'~', 126},
      {U'А', 0x80},
      {U'Я', 0x9F},  // Cyrillic in code
                     // page 866
      {U'а', 0xA0},
      {U'п', 0xAF},
      {U'р', 0xE0},
      {U'я', 0xEF},
      {U'Ё', 0xF0},
      {U'ё', 0xF1},
      {U'€', 0},
      {U'é', 0},  // outside code page 866
  };
  for (auto [character, code] : cases)
    EXPECT_EQ(CharCodeFor(character), code) << static_cast<std::uint32_t>(character);
}

// The PC keyboard numbers its keys row by row: 1..9, 0 are 2..11, the letter rows from Q, A
// and Z start at 16, 30 and 44; Space is 57.
TEST(SdlKeymap, ScanCodesFollowThePcKeyboardsRows) {
  const std::pair<const char*, int> rows[] = {
      {"1234567890", 2}, {"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
  for (auto [keys, first] : rows) {
    for (int i = 0; keys[i]; ++i) {
      const char name[2] = {keys[i], 0};
      EXPECT_EQ(PcScanCode(SDL_GetScancodeFromName(name)), first + i) << name;
    }
  }
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_SPACE), 57);
  EXPECT_EQ(PcScanCode(SDL_SCANCODE_F13), 0) << "no such key on a PC";
}

TEST(SdlKeymap, TextIsReadAsUtf8WithStrayBytesReplaced) {
  const char* text = "aЖ€\xff";
  for (char32_t expected : {U'a', U'Ж', U'€', U'\xFFFD', U'\0'})
    EXPECT_EQ(NextUtf8(&text), expected);
  const char* cut = "\xd0";  // a sequence cut short ends at the terminator
  EXPECT_EQ(NextUtf8(&cut), U'\xFFFD');
  EXPECT_EQ(NextUtf8(&cut), U'\0');
}

// The settings file takes SDL's names of keys and buttons for the keys and buttons SDL
// gives those names: each of our keys by its SDL name, and no SDL name for another key.
TEST(SdlKeymap, SdlsNamesFindTheirKeysAndButtons) {
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    const std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    if (name.empty()) continue;
    const auto found = FindInput(InputKind::Keyboard, name);
    // SDL has a second Return (158) and a Menu key of its own (118) that PC keyboards lack;
    // the names go to the keys a PC has. "," separates the names of a value: "Comma".
    if (code == SDL_SCANCODE_RETURN2 || code == SDL_SCANCODE_MENU || code == SDL_SCANCODE_COMMA) {
      continue;
    }
    if (found) {
      EXPECT_EQ(found->code, code) << name;
    }
    if (InputName(InputKind::Keyboard, {static_cast<std::uint16_t>(code), 0}).starts_with("Key ")) {
      continue;
    }
    EXPECT_EQ(found, (Input{static_cast<std::uint16_t>(code), 0})) << name;
  }
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    const char* name =
        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    EXPECT_EQ(FindInput(InputKind::Gamepad, name), (Input{static_cast<std::uint16_t>(button), 0}))
        << name;
  }
}

// A stick's axis presses at PressAt and lets go only below ReleaseAt.
TEST(SdlKeymap, AStickPressesAndLetsGoWithAGap) {
  StickAxis axis;
  const struct {
    int value;
    bool negative, positive;
  } steps[] = {{0, false, false},     {15000, false, false}, {16000, false, true},
               {12000, false, true},  {9000, false, false},  {-20000, true, false},
               {-11000, true, false}, {32767, false, true},  {-32768, true, false}};
  for (const auto& step : steps) {
    axis.Update(step.value);
    EXPECT_EQ(axis.negative, step.negative) << step.value;
    EXPECT_EQ(axis.positive, step.positive) << step.value;
  }
}

TEST(SdlKeymap, OwnRepeatRepeatsTheLastKeyHeld) {
  constexpr std::int64_t Ms = 1'000'000;
  KeyRepeat repeat(250 * Ms, 50 * Ms);
  EXPECT_FALSE(repeat.Due(0));
  repeat.Press(1, {0, 72}, 0);
  EXPECT_FALSE(repeat.Due(249 * Ms));
  EXPECT_EQ(repeat.NextNs(), 250 * Ms);
  EXPECT_EQ(Code(repeat.Due(250 * Ms)), 72);
  EXPECT_FALSE(repeat.Due(299 * Ms));
  // Two due at once come one after the other.
  EXPECT_TRUE(repeat.Due(400 * Ms));
  EXPECT_TRUE(repeat.Due(400 * Ms));
  EXPECT_TRUE(repeat.Due(400 * Ms));
  EXPECT_FALSE(repeat.Due(400 * Ms));

  // Another key takes over; releasing the first one then changes nothing.
  repeat.Press(2, {32, 57}, 400 * Ms);
  repeat.Release(1);
  EXPECT_EQ(Code(repeat.Due(650 * Ms)), 32 * 256 + 57);
  // After a long stall it catches up by a few keystrokes only.
  int caughtUp = 0;
  while (repeat.Due(60'000 * Ms))
    ++caughtUp;
  EXPECT_LE(caughtUp, 4);
  repeat.Release(2);
  EXPECT_FALSE(repeat.Due(70'000 * Ms));
  EXPECT_FALSE(repeat.NextNs());
}

}  // namespace
}  // namespace mukha
