#include "platform/recording.h"

namespace mukha {

namespace {

// The recorder and the player: what is being recorded and played, and where the run is.
struct Session {
  bool recording = false;
  bool playing = false;
  Recording out;  // what is being recorded
  Recording in;   // what is being played
  std::string name;
  RunPosition at;
  bool inCall = false;  // inside a wait or a poll
  std::uint64_t maxPolls = 0;
  std::size_t nextKey = 0, nextSeed = 0, nextCheckpoint = 0;
  bool endedByPlayback = false;
  bool desynchronised = false;
};

Session session;
StateDigestFn stateDigest = nullptr;

std::string DesyncMessage() {
  const Recording& r = session.in;
  const std::uint64_t tick = session.nextCheckpoint < r.checkpoints.size()
                                 ? r.checkpoints[session.nextCheckpoint].tick
                                 : r.end.tick;
  return session.name + ": recording desynchronised at tick " + std::to_string(tick);
}

[[noreturn]] void Desync() {
  session.desynchronised = true;
  throw ProgramExit{3, false, DesyncMessage()};
}

[[noreturn]] void EndAsRecorded() {
  session.endedByPlayback = true;
  throw ProgramExit{session.in.end.exitCode, session.in.end.banner, {}};
}

void TakeCheckpoint() {
  const std::uint64_t interval =
      session.playing ? session.in.checkpointInterval : session.out.checkpointInterval;
  if (session.at.waits % interval != 0) return;
  const std::uint64_t hash = StateHash();
  if (session.playing) {
    const auto& checkpoints = session.in.checkpoints;
    if (session.nextCheckpoint >= checkpoints.size() ||
        checkpoints[session.nextCheckpoint].hash != hash) {
      Desync();
    }
    ++session.nextCheckpoint;
  }
  if (session.recording) session.out.checkpoints.push_back({CurrentHost().Ticks(), hash});
}

// The playback at a new wait or poll: ends where the recorded run ended, and stops at once
// when it has gone where the recorded run never went.
void FollowRecording() {
  const auto& keys = session.in.keys;
  while (session.nextKey < keys.size() && keys[session.nextKey].seenAt == session.at)
    PushRecordedKeystroke(keys[session.nextKey++].key);
  const RecordingEnd& end = session.in.end;
  if (end.kind == EndKind::InCall && session.at == end.at) EndAsRecorded();
  if (end.kind == EndKind::Elsewhere && session.at > end.at) EndAsRecorded();
  if (session.at > end.at) Desync();
  if (session.nextKey < keys.size() && keys[session.nextKey].seenAt < session.at) Desync();
  if (session.at.polls > end.maxPolls) Desync();
}

}  // namespace

void SetStateDigest(StateDigestFn fn) {
  stateDigest = fn;
}

std::uint64_t StateHash() {
  Digest digest;
  recording_hooks::AddPlatformState(digest);
  if (stateDigest) stateDigest(digest);
  return digest.Value();
}

void StartRecording(std::string programVersion,
                    std::vector<std::pair<std::string, std::uint64_t>> logicOptions) {
  session.recording = true;
  session.out = Recording{};
  session.out.programVersion = std::move(programVersion);
  session.out.logicOptions = std::move(logicOptions);
  if (session.playing) session.out.checkpointInterval = session.in.checkpointInterval;
}

void StartPlayback(Recording recording, std::string name, Timeline& timeline) {
  session.playing = true;
  session.in = std::move(recording);
  session.name = std::move(name);
  for (const RecordedKey& key : session.in.keys)
    timeline.AddMark(key.tick);
  timeline.AddMark(session.in.end.tick);
}

bool RecordingActive() {
  return session.recording;
}

bool PlaybackActive() {
  return session.playing;
}

bool PlaybackKeyOverdue(std::uint64_t tick) {
  if (!session.playing || session.nextKey >= session.in.keys.size()) return false;
  const RecordedKey& key = session.in.keys[session.nextKey];
  return key.seenAt.waits == session.at.waits && key.tick <= tick;
}

std::uint64_t WaitsSoFar() {
  return session.at.waits;
}

std::optional<std::string> FinishPlayback(bool returned) {
  if (!session.playing || session.desynchronised) return std::nullopt;
  const Recording& r = session.in;
  if (!session.endedByPlayback) {
    // Ended by a key of the player's (Esc), --until or the host: nothing to compare.
    if (!returned) return std::nullopt;
    if (r.end.kind != EndKind::Returned || session.at != r.end.at) return DesyncMessage();
  }
  if (session.nextSeed != r.seeds.size() || StateHash() != r.end.hash) {
    session.nextCheckpoint = r.checkpoints.size();
    return DesyncMessage();
  }
  return std::nullopt;
}

Recording FinishRecording(bool returned, std::uint64_t tick, int code, bool banner) {
  Recording recording = std::move(session.out);
  session.recording = false;
  RecordingEnd& end = recording.end;
  end.kind = returned ? EndKind::Returned : session.inCall ? EndKind::InCall : EndKind::Elsewhere;
  end.at = session.at;
  end.tick = tick;
  end.exitCode = code;
  end.banner = banner;
  end.maxPolls = session.maxPolls;
  end.hash = StateHash();
  return recording;
}

void ResetRecordingState() {
  session = Session{};
  stateDigest = nullptr;
}

namespace recording_hooks {

void EnterWait() {
  ++session.at.waits;
  session.at.polls = 0;
  session.inCall = true;
  if (!session.recording && !session.playing) return;
  TakeCheckpoint();
  if (session.playing) FollowRecording();
}

void EnterPoll() {
  ++session.at.polls;
  session.inCall = true;
  if (session.at.polls > session.maxPolls) session.maxPolls = session.at.polls;
  if (session.playing) FollowRecording();
}

void LeaveCall() {
  session.inCall = false;
}

void KeysSeen(std::span<const Keystroke> keys) {
  if (!session.recording) return;
  const std::uint64_t tick = CurrentHost().Ticks();
  for (const Keystroke& key : keys)
    session.out.keys.push_back({session.at, tick, key});
}

std::uint64_t Seed(std::uint64_t seed) {
  if (session.playing) {
    if (session.nextSeed >= session.in.seeds.size()) Desync();
    seed = session.in.seeds[session.nextSeed++];
  }
  if (session.recording) session.out.seeds.push_back(seed);
  return seed;
}

}  // namespace recording_hooks

}  // namespace mukha
