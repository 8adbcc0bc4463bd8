// What the shell's readers of lines (the settings file, key names, scripts) trim alike.
#pragma once

#include <string_view>

namespace mukha {

// The blanks around a line's fields: spaces, tabs and the carriage return of a CRLF file.
inline constexpr std::string_view Blanks = " \t\r";

// `text` without blanks at either end.
inline std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

}  // namespace mukha
