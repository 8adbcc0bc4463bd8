#include "shell/settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/output_file.h"
#include "shell/options.h"
#include "shell/script.h"

namespace mukha {

namespace {

constexpr std::string_view Blanks = " \t\r";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(Blanks);
  return text.substr(first, last - first + 1);
}

// A whole number in low..high, in plain digits.
std::optional<int> Number(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  int n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  if (n < low || n > high) return std::nullopt;
  return n;
}

std::optional<bool> YesNo(std::string_view text) {
  if (text == "yes" || text == "on" || text == "true") return true;
  if (text == "no" || text == "off" || text == "false") return false;
  return std::nullopt;
}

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

// Reads one value into *file; the message of what is wrong with it otherwise.
std::optional<std::string> SetKey(std::string_view key, std::string_view value,
                                  FileSettings* file) {
  const auto wanted = [&](std::string_view what) {
    return "'" + std::string(key) + "' wants " + std::string(what) + ", not " + Quoted(value);
  };
  const auto flag = [&](std::optional<bool>* into) -> std::optional<std::string> {
    if (auto b = YesNo(value)) {
      *into = *b;
      return std::nullopt;
    }
    return wanted("yes or no");
  };
  if (key == "scale") {
    if ((file->scale = Number(value, 1, 12))) return std::nullopt;
    return wanted("1 to 12");
  }
  if (key == "window") {
    const auto x = value.find('x');
    if (x != value.npos) {
      const auto w = Number(value.substr(0, x), 64, 16384);
      const auto h = Number(value.substr(x + 1), 40, 16384);
      if (w && h) {
        file->window = {*w, *h};
        return std::nullopt;
      }
    }
    return wanted("WIDTHxHEIGHT (at least 64x40)");
  }
  if (key == "aspect") {
    if (value == "4:3" || value == "square") {
      file->aspect = value == "4:3" ? AspectMode::FourThree : AspectMode::Square;
      return std::nullopt;
    }
    return wanted("4:3 or square");
  }
  if (key == "integer") return flag(&file->integerScaling);
  if (key == "fullscreen") return flag(&file->fullscreen);
  if (key == "mute") return flag(&file->mute);
  if (key == "focus-pause") return flag(&file->focusPause);
  if (key == "arcade-controls") return flag(&file->arcadeControls);
  if (key == "screenshot-as-seen") return flag(&file->screenshotAsSeen);
  if (key == "volume") {
    if ((file->volume = Number(value, 0, 100))) return std::nullopt;
    return wanted("0 to 100");
  }
  if (key == "repeat-rate") {
    if (value == "desktop") {
      file->repeatRate = 0;
      return std::nullopt;
    }
    if ((file->repeatRate = Number(value, 1, 60))) return std::nullopt;
    return wanted("1 to 60 or desktop");
  }
  if (key == "screenshot-folder") {
    if (!value.empty()) {
      file->screenshotFolder = std::string(value);
      return std::nullopt;
    }
    return wanted("a folder");
  }
  return "unknown key " + Quoted(key) + ", left as it is";
}

}  // namespace

FileSettings ParseSettings(std::string_view text, const std::string& path,
                           std::vector<std::string>* warnings) {
  FileSettings file;
  int number = 0;
  while (!text.empty()) {
    const auto end = std::min(text.find('\n'), text.size());
    const Line line = SplitLine(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    std::optional<std::string> problem;
    if (line.malformed) {
      problem = "not a 'key = value' line";
    } else if (line.setting) {
      problem = SetKey(line.key, line.value, &file);
    }
    if (problem) warnings->push_back(path + ":" + std::to_string(number) + ": " + *problem);
  }
  return file;
}

std::string UpdateSettingsText(std::string_view text,
                               const std::vector<std::pair<std::string, std::string>>& changes) {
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
  std::string out;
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

bool WriteSettingsFile(const std::string& path, std::string_view text, std::string* error) {
  const std::filesystem::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (auto failure = WriteFileAtomically(path, {bytes, text.size()})) {
    *error = *failure;
    return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> WindowChanges(const WindowState& before,
                                                               const WindowState& after) {
  std::vector<std::pair<std::string, std::string>> changes;
  const auto yesNo = [](bool on) { return std::string(on ? "yes" : "no"); };
  if (after.mute != before.mute) changes.emplace_back("mute", yesNo(after.mute));
  if (after.fullscreen != before.fullscreen) {
    changes.emplace_back("fullscreen", yesNo(after.fullscreen));
  }
  if ((after.width != before.width || after.height != before.height) && after.width > 0 &&
      after.height > 0) {
    changes.emplace_back("window",
                         std::to_string(after.width) + "x" + std::to_string(after.height));
  }
  return changes;
}

void ApplySettings(const FileSettings& file, Options* options) {
  const auto given = [&](std::string_view name) {
    return std::find(options->given.begin(), options->given.end(), name) != options->given.end();
  };
  if (file.aspect && !given("--aspect")) options->aspect = *file.aspect;
  if (!given("--scale")) {
    if (file.scale) options->scale = *file.scale;
    if (file.window) options->windowSize = file.window;
  }
  if (file.integerScaling && !given("--integer")) options->integerScaling = *file.integerScaling;
  if (file.fullscreen && !given("--fullscreen")) options->fullscreen = *file.fullscreen;
  if (file.volume && !given("--volume")) options->volume = *file.volume;
  if (file.mute && !given("--mute")) options->mute = *file.mute;
  if (file.repeatRate && !given("--repeat-rate")) {
    options->repeatRate =
        *file.repeatRate == 0 ? std::nullopt : std::optional<int>(*file.repeatRate);
  }
  if (file.focusPause && !given("--no-focus-pause")) options->focusPause = *file.focusPause;
  if (file.arcadeControls && !given("--arcade-controls")) {
    options->arcadeControls = *file.arcadeControls;
  }
  if (file.screenshotFolder) options->screenshotFolder = *file.screenshotFolder;
  if (file.screenshotAsSeen) options->screenshotAsSeen = *file.screenshotAsSeen;
}

}  // namespace mukha
