// The keystrokes of a PC keyboard that every host with a keyboard shares: the named keys
// and the character codes of typed characters (ASCII, and Cyrillic in code page 866).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host.h"
#include "platform/platform.h"

namespace mukha {

// The keys the screens act on, each with the key code ReadKey gives for it (platform.h) and
// the scan code of its key on a PC keyboard.
namespace keys {
inline constexpr Keystroke Up{0, KeyCodeUp}, Down{0, KeyCodeDown}, Left{0, KeyCodeLeft},
    Right{0, KeyCodeRight}, Enter{KeyCodeEnter, 28}, Esc{KeyCodeEsc, 1}, Space{KeyCodeSpace, 57};
}  // namespace keys

// A key by a name of the outside world's: a script's "Up", a browser's "ArrowUp".
struct NamedKey {
  std::string_view name;
  Keystroke key;
};

// The character code of a typed character: ASCII as it is, Cyrillic in code page 866, 0 for
// anything else.
std::uint8_t CharCodeFor(char32_t c);

// Decodes the next UTF-8 character at *text and moves *text past it; 0 at the end. A
// malformed sequence yields U+FFFD for its first byte.
char32_t NextUtf8(const char** text);

}  // namespace mukha
