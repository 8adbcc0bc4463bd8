/*
 * Turns a path into a decoded recording that this program's logic can replay, or into a one-line
 * message saying why it cannot. The file is read whole, then decoded and held against the logic
 * version and the known options. LoadRecording runs these steps in order and changes the global
 * PracticeStartKills only when both succeed.
 */
#include "shell/recording_input.h"

#include <filesystem>
#include <fstream>

#include "game/practice.h"
#include "program/logic_version.h"
#include "shell/errors.h"

namespace mukha {

namespace {

// No recording comes near this; a bigger file is not one.
constexpr std::uintmax_t MaxRecordingBytes = 256u << 20;

}  // namespace

std::optional<std::string> ReadRecordingFile(const std::string& path,
                                             std::vector<std::uint8_t>* bytes) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return path + ": is a folder, not a recording";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot open the recording";
  bytes->clear();
  char buffer[65536];
  // The last block usually comes up short, which makes read() fail, so gcount() is what lets its
  // bytes in: a file of 70000 bytes arrives as 65536 and then 4464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes->insert(bytes->end(), buffer, buffer + in.gcount());
    if (bytes->size() > MaxRecordingBytes) return path + ": not a recording";
  }
  if (in.bad()) return path + ": cannot read the recording";
  return std::nullopt;
}

std::optional<std::string> CheckRecording(std::span<const std::uint8_t> bytes,
                                          const std::string& name, Recording* recording) {
  if (auto error = DecodeRecording(bytes, recording)) return name + ": " + *error;
  // Another logic plays the same keys otherwise: no desync to look for, just another game.
  if (recording->logicVersion != LogicVersion) {
    return name + ": recorded with logic version " + std::to_string(recording->logicVersion) +
           ", this program plays logic version " + std::to_string(LogicVersion);
  }
  for (const auto& [option, value] : recording->logicOptions) {
    if (option != "start-kills") {
      return name + ": recorded with the option " + Quoted(option) +
             ", which this program does not know";
    }
    // The cap keeps LoadRecording's cast to std::uint8_t from cutting a large value: 300 would
    // become 44.
    if (value > 99) return name + ": damaged (start-kills " + std::to_string(value) + ")";
  }
  return std::nullopt;
}

int RecordedStartKills(const Recording& recording) {
  // Stays 0 when the recording has no such option; if it is there twice, the last value counts.
  int kills = 0;
  for (const auto& [option, value] : recording.logicOptions) {
    if (option == "start-kills") kills = static_cast<int>(value);
  }
  return kills;
}

std::optional<std::string> LoadRecording(const std::string& path, Recording* recording) {
  std::vector<std::uint8_t> bytes;
  if (auto error = ReadRecordingFile(path, &bytes)) return error;
  if (auto error = CheckRecording(bytes, path, recording)) return error;
  // Set last, so a refused recording leaves the global alone. In PrepareRun this replaces the
  // value taken from the command line.
  PracticeStartKills = static_cast<std::uint8_t>(RecordedStartKills(*recording));
  return std::nullopt;
}

}  // namespace mukha
