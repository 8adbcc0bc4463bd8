#include "shell/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/output_file.h"
#include "shell/errors.h"
#include "shell/options.h"
#include "shell/script.h"
#include "shell/text.h"

namespace mukha {

namespace {

// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// One line split at its first '=': the key and the value, trimmed. Nothing for a blank line
// or a comment; `malformed` for any other line without a key and '='.
struct Line {
  std::string_view key, value;
  bool setting = false, malformed = false;
};
Line SplitLine(std::string_view text) {
  Line line;
  const std::string_view trimmed = Trim(text);
  if (trimmed.empty() || trimmed.front() == '#') return line;
  const auto equals = trimmed.find('=');
  line.key = Trim(trimmed.substr(0, std::min(equals, trimmed.size())));
  if (equals == std::string_view::npos || line.key.empty()) {
    line.malformed = true;
    return line;
  }
  line.value = Trim(trimmed.substr(equals + 1));
  line.setting = true;
  return line;
}

// What reading one line did: whether its value was read, and what to say about it (what
// is wrong with it, or what it took from other settings).
struct LineRead {
  bool read = false;
  std::string message;
};

// Reads one value into *file.
LineRead SetKey(std::string_view key, std::string_view value, FileSettings* file) {
  const Setting* setting = FindSetting(key);
  if (!setting) return {false, "unknown key " + Quoted(key) + ", left as it is"};
  std::string note;
  if (!Read(*setting, value, &file->values, &note)) {
    if (!note.empty()) return {false, note};
    return {false,
            "'" + std::string(key) + "' wants " + Values(*setting) + ", not " + Quoted(value)};
  }
  if (!file->Sets(key)) file->set.push_back(setting);
  return {true, note};
}

}  // namespace

bool FileSettings::Sets(std::string_view key) const {
  return std::any_of(set.begin(), set.end(),
                     [key](const Setting* setting) { return setting->key == key; });
}

FileSettings ParseSettings(std::string_view text, const std::string& path,
                           std::vector<std::string>* warnings) {
  FileSettings file;
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  // The line each known key was first given on, and whether its repetition was said.
  std::vector<std::pair<std::string_view, int>> firstLines;
  std::vector<std::string_view> repeated;
  int number = 0;
  while (!text.empty()) {
    const auto end = std::min(text.find('\n'), text.size());
    const Line line = SplitLine(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    std::vector<std::string> problems;
    if (line.malformed) {
      problems.emplace_back("not a 'key = value' line");
    } else if (line.setting) {
      const LineRead read = SetKey(line.key, line.value, &file);
      if (!read.message.empty()) problems.push_back(read.message);
      const auto first = std::find_if(firstLines.begin(), firstLines.end(),
                                      [&](const auto& seen) { return seen.first == line.key; });
      if (first == firstLines.end()) {
        if (FindSetting(line.key)) firstLines.emplace_back(line.key, number);
      } else if (read.read &&
                 std::find(repeated.begin(), repeated.end(), line.key) == repeated.end()) {
        repeated.push_back(line.key);
        problems.push_back("'" + std::string(line.key) + "' is given again (first on line " +
                           std::to_string(first->second) + "); the last line counts");
      }
    }
    // One warning a line, whatever it has to say.
    std::string said;
    for (const std::string& problem : problems) {
      if (!said.empty()) said += "; ";
      said += problem;
    }
    if (!said.empty()) warnings->push_back(path + ":" + std::to_string(number) + ": " + said);
  }
  return file;
}

std::string UpdateSettingsText(std::string_view text,
                               const std::vector<std::pair<std::string, std::string>>& changes) {
  const bool mark = text.starts_with(ByteOrderMark);
  if (mark) text.remove_prefix(ByteOrderMark.size());
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = std::min(text.find('\n'), text.size());
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  for (const auto& [key, value] : changes) {
    bool found = false;
    for (auto line = lines.rbegin(); line != lines.rend() && !found; ++line) {
      const Line split = SplitLine(*line);
      if (!split.setting || split.key != key) continue;
      // Keep everything up to the value's first character, or up to "= " for an empty one,
      // and the '\r' of a CRLF line after the new value.
      const bool crlf = line->back() == '\r';
      const std::string_view body(line->data(), line->size() - (crlf ? 1 : 0));
      const auto equals = body.find('=');
      auto start = body.find_first_not_of(Blanks, equals + 1);
      if (start == std::string::npos) start = body.size();
      std::string kept(body.substr(0, start));
      if (start == body.size() && (kept.empty() || kept.back() == '=')) kept += ' ';
      *line = kept + value + (crlf ? "\r" : "");
      found = true;
    }
    if (!found) lines.push_back(key + " = " + value);
  }
  std::string out(mark ? ByteOrderMark : "");
  for (const std::string& line : lines)
    out += line + "\n";
  return out;
}

std::string DefaultSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/mukha/mukha.conf";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/mukha/mukha.conf";
  return {};
}

bool ReadSettingsFile(const std::string& path, std::string* text, std::string* error) {
  text->clear();
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  if (ec || status.type() != std::filesystem::file_type::regular) {
    *error = path + ": not a file that can be read";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in && !in.eof()) {
    *error = path + ": cannot be read";
    return false;
  }
  *text = content.str();
  // A settings file is a few lines; anything huge is not one.
  if (text->size() > (1 << 20)) {
    *error = path + ": too large for a settings file";
    text->clear();
    return false;
  }
  return true;
}

bool WriteBackSettings(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& changes,
                       std::string* error) {
  const std::filesystem::path file(path);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Another instance may write the same file at the same time. Each takes the lock of the
  // folder the file is replaced in, reads the file as it stands then, changes its own keys
  // and replaces it before letting go, so both changes are kept. A filesystem without locks
  // still gets a whole file, the last one written.
  const OutputTarget target = ResolveOutput(path);
  if (target.kind == OutputTarget::Refused) {
    *error = "cannot write '" + path + "': " + target.why;
    return false;
  }
  const std::filesystem::path end(target.path);
  const std::string folder = end.has_parent_path() ? end.parent_path().string() : ".";
  const int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock >= 0) {
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  std::string text;
  bool done = ReadSettingsFile(path, &text, error);
  if (done) {
    const std::string updated = UpdateSettingsText(text, changes);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(updated.data());
    if (auto failure = WriteOutputFile(path, {bytes, updated.size()})) {
      *error = *failure;
      done = false;
    }
  }
  if (lock >= 0) close(lock);
  return done;
}

std::vector<std::pair<std::string, std::string>> WindowChanges(const WindowState& before,
                                                               const WindowState& after) {
  // The window's state as the settings that keep it.
  const auto kept = [](const WindowState& state) {
    WindowSettings settings;
    settings.mute = state.mute;
    settings.fullscreen = state.fullscreen;
    if (state.width > 0 && state.height > 0) settings.windowSize = {{state.width, state.height}};
    return settings;
  };
  const WindowSettings was = kept(before), is = kept(after);
  std::vector<std::pair<std::string, std::string>> changes;
  for (const Setting* setting :
       {&SettingOf(&WindowSettings::mute), &SettingOf(&WindowSettings::fullscreen),
        &SettingOf(&WindowSettings::windowSize)}) {
    const std::string value = Show(*setting, is);
    if (!value.empty() && value != Show(*setting, was)) {
      changes.emplace_back(setting->key, value);
    }
  }
  return changes;
}

void ApplySettings(const FileSettings& file, Options* options) {
  const auto given = [&](std::string_view key) {
    const Setting* setting = FindSetting(key);
    return setting && !setting->option.empty() &&
           std::find(options->given.begin(), options->given.end(), setting->option) !=
               options->given.end();
  };
  for (const Setting* setting : file.set) {
    if (given(setting->key) || (!setting->yieldsTo.empty() && given(setting->yieldsTo))) continue;
    Copy(*setting, file.values, &options->window);
  }
}

}  // namespace mukha
