// Browser key events (KeyboardEvent.key and .code) as PC keystrokes.
#include <gtest/gtest.h>

#include "dom_keys/dom_keys.h"
#include "support/keystroke_code.h"

namespace mukha {
namespace {

TEST(WebKeys, KeyEventsGiveThePcKeystrokes) {
  struct Case {
    const char* key;
    const char* code;
    int stroke;
  };
  const Case cases[] = {
      {"ArrowUp", "ArrowUp", 72},  // arrows: no character, their scan codes
      {"ArrowLeft", "ArrowLeft", 75},
      {"ArrowRight", "ArrowRight", 77},
      {"ArrowDown", "ArrowDown", 80},
      {"ArrowUp", "Numpad8", 72},          // the keypad with Num Lock off names arrows
      {"8", "Numpad8", '8' * 256 + 0x48},  // and with it on types digits
      {"Enter", "Enter", 13 * 256 + 28},
      {"Enter", "NumpadEnter", 13 * 256 + 28},
      {"Escape", "Escape", 27 * 256 + 1},
      {" ", "Space", 32 * 256 + 57},
      {"Backspace", "Backspace", 8 * 256 + 14},
      {"F1", "F1", 59},
      {"F9", "F9", 67},
      {"H", "KeyH", 72 * 256 + 0x23},  // capitals H K M P steer like the arrows
      {"K", "KeyK", 75 * 256 + 0x25},
      {"M", "KeyM", 77 * 256 + 0x32},
      {"P", "KeyP", 80 * 256 + 0x19},
      {"h", "KeyH", 'h' * 256 + 0x23},
      {"0", "Digit0", '0' * 256 + 0x0B},
      {"1", "Digit1", '1' * 256 + 0x02},
      {"#", "Digit3", '#' * 256 + 0x04},
      {"\xD0\x90", "KeyF", 0x80 * 256 + 0x21},       // Cyrillic А on a Russian layout, in CP866
      {"\xD0\xAF", "KeyZ", 0x9F * 256 + 0x2C},       // Я
      {"\xD1\x91", "Backquote", 0xF1 * 256 + 0x29},  // ё
      {"\xE2\x82\xAC", "KeyE", -1},                  // the euro sign has no code on a PC
      // The game's letter keys by place: a Cyrillic layout's Р, Л, Ь, З (or р...) steer.
      {"\xD1\x80", "KeyH", 72 * 256 + 0x23},    // р
      {"\xD0\xA0", "KeyH", 72 * 256 + 0x23},    // Р
      {"\xD0\xBB", "KeyK", 75 * 256 + 0x25},    // л
      {"\xD1\x8C", "KeyM", 77 * 256 + 0x32},    // ь
      {"\xD0\x97", "KeyP", 80 * 256 + 0x19},    // З
      {"\xD0\xBE", "KeyJ", 0xAE * 256 + 0x24},  // о: the other letters keep their characters
      {"m", "KeyM", 'm' * 256 + 0x32},          // a Latin layout as typed
      {"Shift", "ShiftLeft", -1},
      {"Dead", "Quote", -1},
      {"F10", "F10", -1},  // the page keeps F10 to F12 for itself
      {"Unidentified", "", -1},
      {"", "", -1},
      {"ab", "KeyA", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Code(KeystrokeForDomKey(c.key, c.code)), c.stroke) << c.key << " / " << c.code;
}

TEST(WebKeys, ScanCodesOfPhysicalKeys) {
  EXPECT_EQ(PcScanCodeForDomCode("KeyA"), 0x1E);
  EXPECT_EQ(PcScanCodeForDomCode("KeyZ"), 0x2C);
  EXPECT_EQ(PcScanCodeForDomCode("Digit9"), 0x0A);
  EXPECT_EQ(PcScanCodeForDomCode("Slash"), 0x35);
  EXPECT_EQ(PcScanCodeForDomCode("Keya"), 0);
  EXPECT_EQ(PcScanCodeForDomCode("KeyAB"), 0);
  EXPECT_EQ(PcScanCodeForDomCode("MetaLeft"), 0);
}

}  // namespace
}  // namespace mukha
