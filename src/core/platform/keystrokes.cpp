/*
 * Turns typed text into PC character codes: NextUtf8 takes one character off the string, and
 * CharCodeFor finds its byte.
 */
#include "platform/keystrokes.h"

namespace mukha {

std::uint8_t CharCodeFor(char32_t c) {
  if (c >= 1 && c <= 0x7F) return static_cast<std::uint8_t>(c);
  // The small letters are split in code page 866: п (U+043F) ends this run at 0xAF, and р (U+0440)
  // goes on at 0xE0.
  if (c >= 0x0410 && c <= 0x043F) return static_cast<std::uint8_t>(0x80 + (c - 0x0410));  // А..п
  if (c >= 0x0440 && c <= 0x044F) return static_cast<std::uint8_t>(0xE0 + (c - 0x0440));  // р..я
  if (c == 0x0401) return 0xF0;                                                           // Ё
  if (c == 0x0451) return 0xF1;                                                           // ё
  return 0;
}

char32_t NextUtf8(const char** text) {
  const auto* s = reinterpret_cast<const unsigned char*>(*text);
  if (*s == 0) return 0;
  int length = 0;
  char32_t c = 0;
  if (*s < 0x80) {
    length = 1;
    c = *s;
  } else if ((*s & 0xE0) == 0xC0) {
    length = 2;
    c = *s & 0x1F;
  } else if ((*s & 0xF0) == 0xE0) {
    length = 3;
    c = *s & 0x0F;
  } else if ((*s & 0xF8) == 0xF0) {
    length = 4;
    c = *s & 0x07;
  }
  for (int i = 1; i < length; ++i) {
    // The closing zero fails this test too, so a sequence cut short never reads past the end.
    if ((s[i] & 0xC0) != 0x80) {
      length = 0;
      break;
    }
    c = (c << 6) | (s[i] & 0x3F);
  }
  if (length == 0) {
    *text += 1;
    return 0xFFFD;
  }
  *text += length;
  return c;
}

}  // namespace mukha
