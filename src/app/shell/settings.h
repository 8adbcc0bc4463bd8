// The player's settings file: plain "key = value" lines, '#' at the start of a line for a
// comment (after a value it is part of the value), a UTF-8 byte-order mark at the start
// allowed. The command line wins over it, and it wins over the built-in defaults. What the
// player changes in the window (F10 mute, fullscreen, the window's size) is written back at
// the end, keeping every other line as it stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window_settings.h"
#include "shell/setting_table.h"

namespace mukha {

struct Options;

// What a settings file sets: the values of the settings it names, the defaults elsewhere.
struct FileSettings {
  WindowSettings values;
  std::vector<const Setting*> set;  // the settings it names, in the order of their first line
  bool Sets(std::string_view key) const;
};

// Reads the text of a settings file named `path`. Each malformed line, unknown key or bad
// value adds one warning "PATH:LINE: ..." to *warnings and sets nothing; of a key given twice,
// the last good line counts, and its first repetition is a warning too. A line that gives an
// action a key another action had takes it from that one, and says so. A line gives one
// warning at most, which says all there is to say about it.
FileSettings ParseSettings(std::string_view text, const std::string& path,
                           std::vector<std::string>* warnings);

// The text with each key of `changes` set to its value: on the key's last line if it has one
// (the spacing around '=' kept), on a new line at the end otherwise. Comments, unknown keys
// and every other line stay as they are.
std::string UpdateSettingsText(std::string_view text,
                               const std::vector<std::pair<std::string, std::string>>& changes);

// The settings file's place: $XDG_CONFIG_HOME/mukha/mukha.conf, or ~/.config/mukha/mukha.conf
// when XDG_CONFIG_HOME is unset or not an absolute path. Empty when neither can be found.
std::string DefaultSettingsPath();

// Reads the file at `path`; a file that does not exist reads as empty. False (with a reason)
// when it exists but cannot be read.
bool ReadSettingsFile(const std::string& path, std::string* text, std::string* error);

// Sets each key of `changes` in the settings file at `path` as it stands now (UpdateSettingsText),
// under a lock that another instance writing it back takes too, so that what each changed is
// kept. The file is replaced whole (platform/output_file.h: a link is followed and stays a
// link); the folder is made if needed. False with a one-line reason on failure, and the file
// stays as it was.
bool WriteBackSettings(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& changes,
                       std::string* error);

// The settings lines for what the player changed in the window between `before` and `after`:
// mute, fullscreen and the window's size, in that order.
std::vector<std::pair<std::string, std::string>> WindowChanges(const WindowState& before,
                                                               const WindowState& after);

// Puts each setting of `file` into *options unless the command line gave that option.
void ApplySettings(const FileSettings& file, Options* options);

}  // namespace mukha
