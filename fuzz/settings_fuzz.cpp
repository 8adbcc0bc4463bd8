// Fuzzes the settings file: the input's first byte chooses what the window writes back (mute,
// fullscreen, the window's size), the rest is the file. Reading must never crash, give at most
// one warning a line, each one printable line "PATH:N: ..." with N a line of the file, and only
// values the table of settings allows (each reads back as itself). Writing back must keep every
// line it does not change byte for byte and the line ending of those it does, and the text it
// writes, read again, must give the written values, keep every other value, and warn about nothing
// new.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/setting_table.h"
#include "shell/settings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const std::string Path = "m.conf";

// The text split at '\n', the way the reader counts lines: no line after a final newline. A
// byte-order mark at the start is no part of the first line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const auto end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The key a line sets: the words before its first '=', unless it is a comment.
std::string_view KeyOf(std::string_view line) {
  line = Trim(line);
  const auto equals = line.find('=');
  if (line.empty() || line.front() == '#' || equals == line.npos) return {};
  return Trim(line.substr(0, equals));
}

// The line number of a warning "m.conf:N: ...", or 0 when it does not start so.
std::size_t WarningLine(const std::string& warning) {
  if (warning.compare(0, Path.size() + 1, Path + ":") != 0) return 0;
  std::size_t i = Path.size() + 1, n = 0;
  const std::size_t digits = i;
  while (i < warning.size() && warning[i] >= '0' && warning[i] <= '9' && i - digits < 9)
    n = n * 10 + static_cast<std::size_t>(warning[i++] - '0');
  if (i == digits || warning[digits] == '0' || warning.compare(i, 2, ": ") != 0) return 0;
  return n;
}

// Every setting the file sets holds one of its values: written on a line of its own and read
// again, it reads as itself, with no warning. The keys of an action stand in a map with the
// other actions' keys: read again into that map, they change nothing and take nothing; an
// action whose keys were all taken has none to write.
void CheckValues(const mukha::FileSettings& file) {
  for (const mukha::Setting* setting : file.set) {
    const std::string value = mukha::Show(*setting, file.values);
    if (std::holds_alternative<mukha::Inputs>(setting->value)) {
      mukha::WindowSettings into = file.values;
      std::string note;
      Check(value.empty() ? !mukha::Read(*setting, value, &into, &note)
                          : mukha::Read(*setting, value, &into, &note) && note.empty());
      Check(into.keys == file.values.keys && into.buttons == file.values.buttons);
      continue;
    }
    std::vector<std::string> warnings;
    const mukha::FileSettings again =
        mukha::ParseSettings(std::string(setting->key) + " = " + value + "\n", Path, &warnings);
    Check(warnings.empty() && again.set.size() == 1 &&
          mukha::Show(*setting, again.values) == value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string_view> lines = Lines(text);

  std::vector<std::string> warnings;
  const mukha::FileSettings file = mukha::ParseSettings(text, Path, &warnings);
  CheckValues(file);
  std::size_t previous = 0;
  for (const std::string& warning : warnings) {
    const std::size_t line = WarningLine(warning);
    Check(line > previous && line <= lines.size());
    previous = line;
    for (const char c : warning)
      Check(c >= ' ' && c < 0x7F);
  }

  // What the window writes back: each of the three keys, or not, with a value of its own.
  static const char* const Sizes[] = {"64x40", "960x720", "1000x750", "16384x16384"};
  std::vector<std::pair<std::string, std::string>> changes;
  if (choice & 1) changes.emplace_back("mute", choice & 2 ? "yes" : "no");
  if (choice & 4) changes.emplace_back("fullscreen", choice & 8 ? "yes" : "no");
  if (choice & 16) changes.emplace_back("window", Sizes[(choice >> 5) & 3]);
  const std::string updated = mukha::UpdateSettingsText(text, changes);
  Check(updated.empty() || updated.back() == '\n' || updated == "\xEF\xBB\xBF");

  // Each changed key's last line is rewritten in place; a key with no line gets one at the end.
  const std::vector<std::string_view> after = Lines(updated);
  Check(after.size() >= lines.size());
  std::vector<bool> changed(lines.size(), false);
  std::size_t added = 0;
  for (const auto& [key, value] : changes) {
    std::size_t last = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (KeyOf(lines[i]) == key) last = i;
    }
    if (last == lines.size()) {
      Check(lines.size() + added < after.size() &&
            after[lines.size() + added] == key + " = " + value);
      ++added;
    } else {
      changed[last] = true;
    }
  }
  Check(after.size() == lines.size() + added);
  // A rewritten line keeps its line's ending: a CRLF file stays one.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!changed[i]) {
      Check(after[i] == lines[i]);
      continue;
    }
    const bool crlf = !lines[i].empty() && lines[i].back() == '\r';
    Check(crlf == (!after[i].empty() && after[i].back() == '\r'));
    Check(KeyOf(after[i]) == KeyOf(lines[i]));
  }

  std::vector<std::string> again;
  const mukha::FileSettings reread = mukha::ParseSettings(updated, Path, &again);
  CheckValues(reread);
  // Every warning of the written text was one of the file's own (the same line, the same words),
  // or says that a key the file gives more than once is given again: a bad last line of it,
  // rewritten, is a good one given again.
  std::size_t w = 0;
  for (const std::string& warning : again) {
    const std::size_t from = w;
    while (w < warnings.size() && warnings[w] != warning)
      ++w;
    if (w == warnings.size() && warning.find("' is given again (first on line ") != warning.npos) {
      const std::size_t line = WarningLine(warning);
      Check(line > 0 && line <= lines.size());
      const std::string_view key = KeyOf(lines[line - 1]);
      Check(std::count_if(lines.begin(), lines.end(),
                          [&](std::string_view l) { return KeyOf(l) == key; }) > 1);
      w = from;
      continue;
    }
    Check(w < warnings.size());
    ++w;
  }
  // The written keys read as written; every other setting as it was.
  for (const mukha::Setting& setting : mukha::AllSettings()) {
    const auto change = std::find_if(changes.begin(), changes.end(),
                                     [&](const auto& c) { return c.first == setting.key; });
    if (change != changes.end()) {
      Check(reread.Sets(setting.key) && mukha::Show(setting, reread.values) == change->second);
    } else {
      Check(reread.Sets(setting.key) == file.Sets(setting.key) &&
            mukha::Show(setting, reread.values) == mukha::Show(setting, file.values));
    }
  }
  return 0;
}
