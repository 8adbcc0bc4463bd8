/*
 * Turns untrusted bytes into printable text and reports failures on stderr: PrintError passes its
 * message through OneLine, and both escaping functions share AppendHex.
 */
#include "shell/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace mukha {

namespace {

void AppendHex(std::string* out, unsigned char c) {
  // The unsigned argument keeps both indexes within 0 to 15: byte 0x1B gives \x1b.
  constexpr char Hex[] = "0123456789abcdef";
  *out += {'\\', 'x', Hex[c >> 4], Hex[c & 15]};
}

}  // namespace

std::string Quoted(std::string_view text) {
  constexpr std::size_t Shown = 40;
  std::string out = "'";
  // The limit counts bytes of the input, so 40 escaped bytes still yield 160 characters between
  // the quotes.
  for (std::size_t i = 0; i < text.size() && i < Shown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= ' ' && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      AppendHex(&out, c);
    }
  }
  if (text.size() > Shown) out += "...";
  return out + "'";
}

std::string OneLine(std::string_view message) {
  std::string out;
  for (const char ch : message) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < ' ' || c == 0x7F) {
      AppendHex(&out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

void PrintError(std::string_view message) {
  const std::string line = OneLine(message);
  std::fprintf(stderr, "mukha: %s\n", line.c_str());
}

bool FlushStandardOutput() {
  // fflush reports only this flush; ferror also catches a write that failed earlier.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  PrintError(std::string("cannot write to standard output: ") + std::strerror(errno));
  return false;
}

int RefuseInput(std::string_view message) {
  PrintError(message);
  return BadInputExitCode;
}

}  // namespace mukha
