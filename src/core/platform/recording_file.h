// What a recording holds, and its file. The logic is a function of the seeds Randomize takes
// and of the keyboard poll that first sees each keystroke, so a run is kept as those seeds,
// the keystrokes stamped with their poll (the WaitTicks calls so far and the
// KeyPressed/ReadKey calls since the last of them), the ticks at which the run's clock stood
// where it did not simply follow the waits (the time track), checkpoints of the state every
// few hundred WaitTicks calls and how the run ended. The recorder and the player are
// recording.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/digest.h"
#include "platform/host.h"

namespace mukha {

// A place in the run: WaitTicks calls so far, and polls since the last of them.
struct RunPosition {
  std::uint64_t waits = 0;
  std::uint64_t polls = 0;
  auto operator<=>(const RunPosition&) const = default;
};

struct RecordedKey {
  RunPosition seenAt;  // the poll that first found it in the queue
  std::uint64_t tick =
      0;  // the tick of that poll, for reference (and a format-1 playback's pacing)
  Keystroke key;
};

// Where the recorded run's clock is read: at the start of WaitTicks call `waits` (place 0), at
// its end (place 1), or at poll p after it (place 1 + p).
struct ClockPlace {
  std::uint64_t waits = 0;
  std::uint64_t place = 0;
  auto operator<=>(const ClockPlace&) const = default;
};
constexpr std::uint64_t WaitStartPlace = 0;
constexpr std::uint64_t WaitEndPlace = 1;
constexpr std::uint64_t PollPlace(std::uint64_t poll) {
  return 1 + poll;
}

// The clock of the recorded run where it was not where it would be on a host that is never
// late and never idles (IdealWaitEnd, recording.h): the menu's polls while it waited for a
// key, a wait that ended late, a step that began late.
struct TimePoint {
  ClockPlace at;
  std::uint64_t tick = 0;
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
  // The line the run printed on stderr as it ended ("headless run: nothing ended the
  // program..."), without the program's name; empty when it printed none. Format 2 on.
  std::string message;
  std::uint64_t maxPolls = 0;  // the most polls between two WaitTicks calls in the run
  std::uint64_t hash = 0;      // the state at the end
};

struct Recording {
  std::uint16_t format = 2;
  // The version of the game's logic that made it (LogicVersion, program/logic_version.h); a
  // format-1 file is logic version 1.
  std::uint32_t logicVersion = 1;
  std::string programVersion;
  // Command-line options that change the logic's course, by name ("start-kills").
  std::vector<std::pair<std::string, std::uint64_t>> logicOptions;
  std::vector<std::uint64_t> seeds;
  std::vector<RecordedKey> keys;
  // Format 2 on: where the clock stood off the waits, in the run's order. A format-1 file has
  // none and is played at whatever ticks the host's own clock gives.
  std::vector<TimePoint> timeTrack;
  std::uint64_t checkpointInterval = 256;  // WaitTicks calls from one checkpoint to the next
  std::vector<Checkpoint> checkpoints;     // checkpoint i at WaitTicks call (i + 1) * interval
  RecordingEnd end;
};

// The format this program writes; it reads it and every one before it.
constexpr std::uint16_t RecordingFormat = 2;
// The furthest tick a recording may name (about 42 days of play).
constexpr std::uint64_t MaxRecordedTick = std::uint64_t{1} << 26;

// The checksum of a recording's checkpoints and file: FNV-1a in format 1, XXH3 from 2 on.
constexpr DigestKind DigestOfFormat(std::uint16_t format) {
  return format < 2 ? DigestKind::Fnv1a : DigestKind::Xxh3;
}

// The file's bytes in the recording's format (the layout is in the README). A format-1 file
// keeps neither the logic version, nor the time track, nor the end's message.
std::vector<std::uint8_t> EncodeRecording(const Recording& recording);
// Reads a file's bytes into *out. On failure returns what is wrong, without the file name:
// "not a recording", "recording format N is newer than this program reads", "truncated at
// byte N", "damaged (checksum)" or "damaged (...)" for a consistent file that breaks a rule.
// The logic version is not checked here: the caller compares it with its own.
std::optional<std::string> DecodeRecording(std::span<const std::uint8_t> bytes, Recording* out);

}  // namespace mukha
