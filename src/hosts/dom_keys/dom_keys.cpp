/*
 * Turns a browser key event, given as the key's name and its physical code, into a character code
 * and PC scan code. Named keys are looked up first and carry both numbers in their table;
 * otherwise the name must be a single character. The character then comes from the layout while
 * the scan code comes from the key's place, except for four letter places that are forced to
 * capitals.
 */
#include "dom_keys/dom_keys.h"

#include <string>

#include "platform/keystrokes.h"

namespace mukha {

namespace {

// Each pair is the character code, then the scan code. Keys that type no character, such as Home
// or F1, have character code 0 and are told apart by the scan code alone.
constexpr NamedKey NamedKeys[] = {
    {"ArrowUp", keys::Up},     {"ArrowDown", keys::Down},
    {"ArrowLeft", keys::Left}, {"ArrowRight", keys::Right},
    {"Enter", keys::Enter},    {"Escape", keys::Esc},
    {"Backspace", {8, 14}},    {"Tab", {9, 15}},
    {"Home", {0, 71}},         {"End", {0, 79}},
    {"PageUp", {0, 73}},       {"PageDown", {0, 81}},
    {"Insert", {0, 82}},       {"Delete", {0, 83}},
    {"F1", {0, 59}},           {"F2", {0, 60}},
    {"F3", {0, 61}},           {"F4", {0, 62}},
    {"F5", {0, 63}},           {"F6", {0, 64}},
    {"F7", {0, 65}},           {"F8", {0, 66}},
    {"F9", {0, 67}},
};

struct CodeScan {
  std::string_view code;
  std::uint8_t scan;
};

// Some places share a scan code: NumpadEnter gives the same 0x1C as Enter, and NumpadDivide the
// same 0x35 as Slash.
constexpr CodeScan OtherCodes[] = {
    {"Enter", 0x1C},          {"Escape", 0x01},
    {"Backspace", 0x0E},      {"Tab", 0x0F},
    {"Space", 0x39},          {"Minus", 0x0C},
    {"Equal", 0x0D},          {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},   {"Backslash", 0x2B},
    {"Semicolon", 0x27},      {"Quote", 0x28},
    {"Backquote", 0x29},      {"Comma", 0x33},
    {"Period", 0x34},         {"Slash", 0x35},
    {"IntlBackslash", 0x56},  {"Numpad7", 0x47},
    {"Numpad8", 0x48},        {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},        {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},      {"Numpad1", 0x4F},
    {"Numpad2", 0x50},        {"Numpad3", 0x51},
    {"Numpad0", 0x52},        {"NumpadDecimal", 0x53},
    {"NumpadMultiply", 0x37}, {"NumpadDivide", 0x35},
    {"NumpadEnter", 0x1C},
};

}  // namespace

std::uint8_t PcScanCodeForDomCode(std::string_view code) {
  // Letters A..Z, and the digits 1..9 then 0.
  static constexpr std::uint8_t Letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return Letters[code[3] - 'A'];
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    // The 0 key follows 9 in scan order, not 1: Digit1 gives 0x02, Digit9 gives 0x0A and Digit0
    // gives 0x0B.
    return code[5] == '0' ? 0x0B : static_cast<std::uint8_t>(0x02 + (code[5] - '1'));
  }
  for (const CodeScan& entry : OtherCodes) {
    if (entry.code == code) return entry.scan;
  }
  // An unknown place does not reject the key: KeystrokeForDomKey still returns a typed character,
  // with scan code 0.
  return 0;
}

std::optional<Keystroke> KeystrokeForDomKey(std::string_view key, std::string_view code) {
  for (const NamedKey& named : NamedKeys) {
    if (named.name == key) return named.key;
  }
  // A key that types one character; every other name (Shift, Dead, F10...) has no code.
  std::string keyText(key);
  const char* text = keyText.c_str();
  const char32_t c = NextUtf8(&text);
  // Text left over after the first character means a longer name, and an empty name yields no
  // character; both are refused.
  if (c == 0 || *text != '\0') return std::nullopt;
  // The game's letter keys by their place: on a layout whose key there types no Latin
  // letter (a Cyrillic one) they type the capitals the game steers by.
  const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // Any character other than a Latin letter counts here, punctuation included. A Cyrillic letter
  // typed at KeyH becomes 'H' with scan code 0x23, while a Latin letter at that place keeps its
  // own character.
  if (!latin && code.size() == 4 && code.starts_with("Key")) {
    if (const char letter = code[3];
        std::string_view("HKMP").find(letter) != std::string_view::npos)
      return Keystroke{static_cast<std::uint8_t>(letter), PcScanCodeForDomCode(code)};
  }
  const std::uint8_t charCode = CharCodeFor(c);
  if (charCode == 0) return std::nullopt;
  return Keystroke{charCode, PcScanCodeForDomCode(code)};
}

}  // namespace mukha
