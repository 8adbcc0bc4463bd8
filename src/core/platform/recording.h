// Recordings of whole runs. The logic is a function of the seeds Randomize takes and of the
// keyboard poll that first sees each keystroke, so a run is kept as those seeds, the
// keystrokes stamped with their poll (the WaitTicks calls so far and the KeyPressed/ReadKey
// calls since the last of them), checkpoints of the state every few hundred WaitTicks calls
// and how the run ended. A playback feeds the same seeds and puts each keystroke into the key
// queue just before the same poll, on any host and at any speed, and compares the checkpoints.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/timeline.h"

namespace mukha {

// 64-bit FNV-1a, for the checkpoints and the file's own checksums.
class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
      hash_ = (hash_ ^ p[i]) * 0x100000001B3ull;
  }
  template <typename T>
  void AddValue(T value) {
    static_assert(std::is_integral_v<T>);
    for (std::size_t i = 0; i < sizeof(T); ++i)
      Add8(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
  }
  std::uint64_t Value() const { return hash_; }

 private:
  void Add8(std::uint8_t byte) { hash_ = (hash_ ^ byte) * 0x100000001B3ull; }
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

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

// The digest of the state a checkpoint compares: the Screen, the DAC, the random generator
// and the key queue here, and what the function set below adds (the game's own state, which
// lives above this layer).
using StateDigestFn = void (*)(Digest&);
void SetStateDigest(StateDigestFn fn);
std::uint64_t StateHash();

// Starts recording this run. Call before the logic starts.
void StartRecording(std::string programVersion,
                    std::vector<std::pair<std::string, std::uint64_t>> logicOptions);
// Starts playing `recording` back (`name` is its file, for the desync message). Each
// keystroke's tick is marked on `timeline`, so that a host waiting for events wakes for it.
void StartPlayback(Recording recording, std::string name, Timeline& timeline);
bool RecordingActive();
bool PlaybackActive();
// During a playback, true when a key's tick has come but its poll has not: a host's polling
// loop should then poll on without blocking.
bool PlaybackKeyOverdue(std::uint64_t tick);

// The end of a playback: `returned` when the logic ended by itself, false when a host or the
// playback ended it. Returns the desync message (exit code 3) if the run did not end where
// the recorded one did, in the same state; nothing when it did, or when the user stopped it.
std::optional<std::string> FinishPlayback(bool returned);
// The end of a recorded run (`returned` as above; the tick, the exit code and whether the
// banner was printed): the whole recording.
Recording FinishRecording(bool returned, std::uint64_t tick, int code, bool banner);
// WaitTicks calls since the start of the run.
std::uint64_t WaitsSoFar();
// Ends any recording or playback and forgets its state (between tests).
void ResetRecordingState();

// Writes `bytes` to `path` through a temporary file in the same folder, synced and renamed
// into place, so an older file of that name survives until the new one is whole. On failure
// returns a one-line reason.
std::optional<std::string> WriteFileAtomically(const std::string& path,
                                               std::span<const std::uint8_t> bytes);

// Called by the platform operations (platform.cpp) only.
namespace recording_hooks {
// Entering WaitTicks: counts it, takes a checkpoint, and may end the playback there.
void EnterWait();
// Entering KeyPressed or ReadKey: counts it, queues the playback's keys for this poll, and
// may end the playback there.
void EnterPoll();
// A platform operation returned normally.
void LeaveCall();
// The logic is about to look at the key queue: the keystrokes from the end of the queue that
// it has not seen yet, in order.
void KeysSeen(std::span<const Keystroke> keys);
// The seed Randomize is about to use: recorded, or replaced by the recorded one.
std::uint64_t Seed(std::uint64_t seed);
// Adds the platform's part of the state (defined in platform.cpp).
void AddPlatformState(Digest& digest);
}  // namespace recording_hooks

// Puts a keystroke into the key queue even while a playback ignores the hosts' keys.
void PushRecordedKeystroke(Keystroke key);

}  // namespace mukha
