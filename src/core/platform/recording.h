// Recording a whole run and playing it back. The recorder writes down what the logic's course
// depends on (recording_file.h); a playback feeds the same seeds and puts each keystroke into
// the key queue just before the same poll, on any host and at any speed, and compares the
// checkpoints. A playback of format 2 or later also keeps the recorded run's clock: at each
// wait and poll the host is told the tick the recorded run was at there
// (Host::FollowRecordedTick), so that every tick number is the recorded run's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/digest.h"
#include "platform/host.h"
#include "platform/recording_file.h"
#include "platform/timeline.h"

namespace mukha {

// The digest of the state a checkpoint compares: the Screen, the DAC, the random generator
// and the key queue here, and what the function set below adds (the game's own state, which
// lives above this layer).
using StateDigestFn = void (*)(Digest&);
void SetStateDigest(StateDigestFn fn);
std::uint64_t StateHash(DigestKind kind = DigestKind::Xxh3);

// The tick at which WaitTicks(n) begun at tick `start` returns on a host that is never late:
// the first tick whose low byte differs from `start`'s by n or more, or 256 ticks on.
std::uint64_t IdealWaitEnd(std::uint64_t start, std::int32_t n);

// Starts recording this run, by the program `programVersion` with the logic `logicVersion`.
// Call before the logic starts.
void StartRecording(std::string programVersion, std::uint32_t logicVersion,
                    std::vector<std::pair<std::string, std::uint64_t>> logicOptions);
// Starts playing `recording` back (`name` is its file, for the desync message). A format-1
// recording keeps no time track: each keystroke's tick is marked on `timeline` instead, so
// that a host waiting for events wakes for it.
void StartPlayback(Recording recording, std::string name, Timeline& timeline);
bool RecordingActive();
bool PlaybackActive();
// A playback that keeps the recorded run's clock (format 2 on): the host's clock moves only
// where FollowRecordedTick and the waits take it, and a polling loop never blocks on its own.
bool PlaybackKeepsTime();
// During a format-1 playback, true when a key's tick has come but its poll has not: a host's
// polling loop should then poll on without blocking.
bool PlaybackKeyOverdue(std::uint64_t tick);

// Whether the playback has left the recorded run's course (and thrown its desync), as
// opposed to ending where the recorded run ended, whatever exit code that had.
bool PlaybackDesynchronised();
// The end of a playback: `returned` when the logic ended by itself, false when a host or the
// playback ended it. Returns the desync message (exit code 3) if the run did not end where
// the recorded one did, in the same state; nothing when it did, or when the user stopped it.
std::optional<std::string> FinishPlayback(bool returned);
// The end of a recorded run (`returned` as above; the tick, the exit code, whether the banner
// was printed, and the line it printed on stderr): the whole recording.
Recording FinishRecording(bool returned, std::uint64_t tick, int code, bool banner,
                          const std::string& message);
// The recording of the run so far, as it would be had a host ended the run here, in the wait
// or poll the logic is in (a window closed now), at `tick`, with `code` and `banner`; the
// recording goes on. For a host whose own code runs while the logic waits (the browser's
// page), to keep the run before it has ended.
Recording RecordingSoFar(std::uint64_t tick, int code, bool banner);
// WaitTicks calls since the start of the run.
std::uint64_t WaitsSoFar();
// Ends any recording or playback and forgets its state (between tests).
void ResetRecordingState();

// Called by the platform operations (platform.cpp) only.
namespace recording_hooks {
// Entering WaitTicks(n): counts it, takes a checkpoint, and may end the playback there.
void EnterWait(std::int32_t n);
// Entering KeyPressed or ReadKey: counts it, queues the playback's keys for this poll, and
// may end the playback there.
void EnterPoll();
// A platform operation returned normally (the end of a wait is a place of the clock too).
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
