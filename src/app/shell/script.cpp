#include "shell/script.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/keystrokes.h"
#include "shell/errors.h"

namespace mukha {

namespace {

// The keys a script names, as the keyboard delivers them.
constexpr NamedKey NamedKeys[] = {
    {"Up", keys::Up},       {"Down", keys::Down}, {"Left", keys::Left},   {"Right", keys::Right},
    {"Enter", keys::Enter}, {"Esc", keys::Esc},   {"Space", keys::Space},
};

bool ParseByte(std::string_view text, int low, int* value) {
  std::uint64_t n = 0;
  if (!ParseTickNumber(text, &n) || n > 255 || static_cast<int>(n) < low) return false;
  *value = static_cast<int>(n);
  return true;
}

// Reads one line into *line without its line end; false at the end of the file. A line
// longer than MaxLineLength stops the reading there with *tooLong set.
constexpr std::size_t MaxLineLength = 1000;

bool ReadLine(std::istream& in, std::string* line, bool* tooLong) {
  line->clear();
  int c = in.get();
  if (c == std::char_traits<char>::eof()) return false;
  for (; c != std::char_traits<char>::eof() && c != '\n'; c = in.get()) {
    if (line->size() == MaxLineLength) {
      *tooLong = true;
      return true;
    }
    line->push_back(static_cast<char>(c));
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

bool ParseTickNumber(std::string_view text, std::uint64_t* value) {
  if (text.empty() || text.size() > 13) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  std::uint64_t n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  if (n > MaxTick) return false;
  *value = n;
  return true;
}

std::optional<Keystroke> ParseKeyName(std::string_view name) {
  for (const NamedKey& named : NamedKeys) {
    if (name == named.name) return named.key;
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) {
    return Keystroke{static_cast<std::uint8_t>(name[0]), 0};
  }
  int n = 0;
  if (name.starts_with("char:") && ParseByte(name.substr(5), 1, &n)) {
    return Keystroke{static_cast<std::uint8_t>(n), 0};
  }
  if (name.starts_with("scan:") && ParseByte(name.substr(5), 0, &n)) {
    return Keystroke{0, static_cast<std::uint8_t>(n)};
  }
  return std::nullopt;
}

std::optional<std::string> LoadScript(const std::string& path, Timeline& timeline) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return path + ": is a folder, not a script";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot open the script";
  std::vector<std::pair<std::uint64_t, Keystroke>> keys;
  std::string line;
  bool tooLong = false;
  std::uint64_t lastTick = 0;
  for (std::uint64_t number = 1; ReadLine(in, &line, &tooLong); ++number) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (tooLong) {
      return where + "the line is longer than " + std::to_string(MaxLineLength) + " characters";
    }
    std::string_view text = line;
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
      text = text.substr(0, hash);
    }
    text = Trim(text);
    if (text.empty()) continue;
    const auto gap = text.find_first_of(" \t");
    if (gap == std::string_view::npos) return where + "expected 'TICK KEY', got " + Quoted(line);
    const std::string_view tickText = text.substr(0, gap);
    const std::string_view keyText = Trim(text.substr(gap));
    std::uint64_t tick = 0;
    if (!ParseTickNumber(tickText, &tick))
      return where + Quoted(tickText) + " is not a tick number (0 to " + std::to_string(MaxTick) +
             ")";
    if (keyText.find_first_of(" \t") != std::string_view::npos) {
      return where + "expected one key after the tick, got " + Quoted(keyText);
    }
    const auto key = ParseKeyName(keyText);
    if (!key) {
      return where + "unknown key " + Quoted(keyText) +
             " (use Up Down Left Right Enter Esc Space, one printable character, char:N or "
             "scan:N)";
    }
    if (!keys.empty() && tick < lastTick) {
      return where + "tick " + std::to_string(tick) + " comes before the previous line's " +
             std::to_string(lastTick);
    }
    lastTick = tick;
    keys.emplace_back(tick, *key);
  }
  if (in.bad()) return path + ": cannot read the script";
  for (const auto& [tick, key] : keys)
    timeline.AddKey(tick, key);
  return std::nullopt;
}

}  // namespace mukha
