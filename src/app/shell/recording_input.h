// A recording the program is given to play or verify: read from its file, decoded and checked
// to be of this program's logic, before anything runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/recording_file.h"

namespace mukha {

// Reads the whole file at `path`. On failure returns the one-line message ("PATH: cannot open
// the recording", "PATH: is a folder, not a recording", "PATH: not a recording" for a file far
// bigger than any recording).
std::optional<std::string> ReadRecordingFile(const std::string& path,
                                             std::vector<std::uint8_t>* bytes);

// Decodes `bytes` (named `name` in the messages) into *recording and checks that this program
// plays it: its logic version and its logic options. On failure returns the one-line message:
// the reader's ("NAME: damaged (checksum)"...) or "NAME: recorded with logic version 2, this
// program plays logic version 1".
std::optional<std::string> CheckRecording(std::span<const std::uint8_t> bytes,
                                          const std::string& name, Recording* recording);

// The practice aid a checked recording was made with: its --start-kills.
int RecordedStartKills(const Recording& recording);

// ReadRecordingFile and CheckRecording, then the logic options set as the recording has them.
std::optional<std::string> LoadRecording(const std::string& path, Recording* recording);

}  // namespace mukha
