// Texts in code page 866, written in the source as UTF-8 so that the Russian reads as it is:
//   constexpr auto Heading = Cp866(u8"ПРАВИЛА ИГРЫ");
// The conversion runs at compile time; a character that code page 866 has no byte for
// (among those used here: ASCII, the Cyrillic capitals and small letters, Ё and ё) stops the
// build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mukha {

// Up to N - 1 single-byte characters; N is the size of the UTF-8 literal it was made from,
// which is never less than the text it holds.
template <std::size_t N>
struct Cp866String {
  std::array<char, N> bytes{};
  std::size_t size = 0;

  constexpr std::string_view View() const { return {bytes.data(), size}; }
  constexpr operator std::string_view() const { return View(); }
};

// The code page 866 byte of one Unicode code point.
consteval std::uint8_t Cp866Byte(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  if (c >= U'А' && c <= U'Я') return static_cast<std::uint8_t>(0x80 + (c - U'А'));
  if (c >= U'а' && c <= U'п') return static_cast<std::uint8_t>(0xA0 + (c - U'а'));
  if (c >= U'р' && c <= U'я') return static_cast<std::uint8_t>(0xE0 + (c - U'р'));
  if (c == U'Ё') return 0xF0;
  if (c == U'ё') return 0xF1;
  throw "a character that code page 866 cannot hold";
}

template <std::size_t N>
consteval Cp866String<N> Cp866(const char8_t (&utf8)[N]) {
  Cp866String<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {  // the literal's last byte is its terminating zero
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    if (lead < 0x80) {
      c = lead;
      i += 1;
    } else if ((lead & 0xE0) == 0xC0 && i + 2 < N) {
      c = static_cast<char32_t>(((lead & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
      i += 2;
    } else {
      throw "only one- and two-byte UTF-8 sequences have a code page 866 byte";
    }
    out.bytes[out.size++] = static_cast<char>(Cp866Byte(c));
  }
  return out;
}

}  // namespace mukha
