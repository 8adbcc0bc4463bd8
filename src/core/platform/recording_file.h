// What a recording holds, and its file. The logic is a function of the seeds Randomize takes
// and of the keyboard poll that first sees each keystroke, so a run is kept as those seeds,
// the keystrokes stamped with their poll (the WaitTicks calls so far and the
// KeyPressed/ReadKey calls since the last of them), checkpoints of the state every few hundred
// WaitTicks calls and how the run ended. The recorder and the player are recording.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace mukha {

// A place in the run: WaitTicks calls so far, and polls since the last of them.
struct RunPosition {
  std::uint64_t waits = 0;
  std::uint64_t polls = 0;
  auto operator<=>(const RunPosition&) const = default;
};

struct RecordedKey {
  RunPosition seenAt;      // the poll that first found it in the queue
  std::uint64_t tick = 0;  // the tick of that poll, for reference and pacing
  Keystroke key;
};

struct Checkpoint {
  std::uint64_t tick = 0;  // at the start of the WaitTicks call it was taken in
  std::uint64_t hash = 0;
};

// How a run ended.
enum class EndKind : std::uint8_t {
  Returned = 0,  // the program ended by itself (EXIT in the menu)
  InCall = 1,    // the host ended it inside a wait or a poll (window closed, --until, ...)
  Elsewhere = 2  // ended between two waits or polls (a sound trace that failed)
};

struct RecordingEnd {
  EndKind kind = EndKind::Returned;
  RunPosition at;
  std::uint64_t tick = 0;
  int exitCode = 0;
  bool banner = false;
  std::uint64_t maxPolls = 0;  // the most polls between two WaitTicks calls in the run
  std::uint64_t hash = 0;      // the state at the end
};

struct Recording {
  std::string programVersion;
  // Command-line options that change the logic's course, by name ("start-kills").
  std::vector<std::pair<std::string, std::uint64_t>> logicOptions;
  std::vector<std::uint64_t> seeds;
  std::vector<RecordedKey> keys;
  std::uint64_t checkpointInterval = 256;  // WaitTicks calls from one checkpoint to the next
  std::vector<Checkpoint> checkpoints;     // checkpoint i at WaitTicks call (i + 1) * interval
  RecordingEnd end;
};

constexpr std::uint16_t RecordingFormat = 1;
// The furthest tick a recording may name (about 42 days of play).
constexpr std::uint64_t MaxRecordedTick = std::uint64_t{1} << 26;

// The file's bytes (the layout is in the README).
std::vector<std::uint8_t> EncodeRecording(const Recording& recording);
// Reads a file's bytes into *out. On failure returns what is wrong, without the file name:
// "not a recording", "recording format N is newer than this program reads", "truncated at
// byte N", "damaged (checksum)" or "damaged (...)" for a consistent file that breaks a rule.
std::optional<std::string> DecodeRecording(std::span<const std::uint8_t> bytes, Recording* out);

}  // namespace mukha
