// Host keys and gamepad buttons as PC keystrokes, the host's own keys, and our key repeat.
#include <gtest/gtest.h>

#include <utility>

#include "sdl/keymap.h"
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
      {SDLK_UP, 0, Keystroke{0, 72}},
      {SDLK_LEFT, 0, Keystroke{0, 75}},
      {SDLK_RIGHT, 0, Keystroke{0, 77}},
      {SDLK_DOWN, 0, Keystroke{0, 80}},
      {SDLK_KP_8, 0, Keystroke{0, 72}},  // keypad arrows with Num Lock off
      {SDLK_KP_4, 0, Keystroke{0, 75}},
      {SDLK_KP_6, 0, Keystroke{0, 77}},
      {SDLK_KP_2, 0, Keystroke{0, 80}},
      {SDLK_KP_8, KMOD_NUM, std::nullopt},  // with Num Lock on it types '8', as text
      {SDLK_UP, KMOD_NUM, Keystroke{0, 72}},
      {SDLK_RETURN, 0, Keystroke{13, 28}},
      {SDLK_KP_ENTER, KMOD_NUM, Keystroke{13, 28}},
      {SDLK_ESCAPE, 0, Keystroke{27, 1}},
      {SDLK_BACKSPACE, 0, Keystroke{8, 14}},
      {SDLK_F1, 0, Keystroke{0, 59}},
      {SDLK_F9, 0, Keystroke{0, 67}},
      {SDLK_SPACE, 0, std::nullopt},  // characters arrive as text
      {SDLK_h, KMOD_SHIFT, std::nullopt},
      {SDLK_LSHIFT, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(KeystrokeForKey(c.key, c.mod)), Code(c.stroke))
        << SDL_GetKeyName(c.key) << " mod " << c.mod;
  }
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

TEST(SdlKeymap, HostKeysAreNoneTheGameReads) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t mod;
    HotKey hot;
  };
  const Case cases[] = {
      {SDLK_F11, 0, HotKey::Fullscreen},
      {SDLK_RETURN, KMOD_LALT, HotKey::Fullscreen},
      {SDLK_KP_ENTER, KMOD_RALT, HotKey::Fullscreen},
      {SDLK_F12, 0, HotKey::Screenshot},
      {SDLK_PAUSE, 0, HotKey::Pause},
      {SDLK_F10, 0, HotKey::Mute},
      {SDLK_RETURN, 0, HotKey::None},
      {SDLK_RETURN, KMOD_SHIFT, HotKey::None},
      {SDLK_UP, 0, HotKey::None},
      {SDLK_DOWN, 0, HotKey::None},
      {SDLK_LEFT, 0, HotKey::None},
      {SDLK_RIGHT, 0, HotKey::None},
      {SDLK_ESCAPE, 0, HotKey::None},
      {SDLK_SPACE, 0, HotKey::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HotKeyFor(c.key, c.mod), c.hot) << SDL_GetKeyName(c.key) << " mod " << c.mod;
}

TEST(SdlKeymap, GamepadButtonsAndStick) {
  struct Case {
    SDL_GameControllerButton button;
    std::optional<Keystroke> stroke;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Keystroke{0, 72}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Keystroke{0, 80}},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Keystroke{0, 75}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Keystroke{0, 77}},
      {SDL_CONTROLLER_BUTTON_A, Keystroke{32, 57}},    // south: fire
      {SDL_CONTROLLER_BUTTON_X, Keystroke{13, 28}},    // west: Enter
      {SDL_CONTROLLER_BUTTON_START, std::nullopt},     // the host's: pause
      {SDL_CONTROLLER_BUTTON_BACK, Keystroke{27, 1}},  // Esc
      {SDL_CONTROLLER_BUTTON_B, Keystroke{27, 1}},     // east: Esc
      {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(KeystrokeForButton(c.button)), Code(c.stroke))
        << SDL_GameControllerGetStringForButton(c.button);
  }

  // The stick presses at PressAt and lets go only below ReleaseAt.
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
