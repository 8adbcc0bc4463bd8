#include "platform/recording.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace mukha {

namespace {

// The recorder and the player: what is being recorded and played, and where the run is.
struct Session {
  bool recording = false;
  bool playing = false;
  bool keepsTime = false;  // the playback follows the recording's time track
  Recording out;           // what is being recorded
  Recording in;            // what is being played
  std::string name;
  RunPosition at;
  bool inCall = false;  // inside a wait or a poll
  bool inWait = false;  // inside a wait
  std::int32_t waitTicks = 0;
  // The tick at the last place the clock was read, and at the start of the current wait.
  std::uint64_t tick = 0;
  std::uint64_t waitStart = 0;
  std::uint64_t maxPolls = 0;
  std::size_t nextKey = 0, nextSeed = 0, nextCheckpoint = 0, nextPoint = 0;
  // The first position where the playback has more to do than count: the next key's poll or
  // the end, whichever comes first.
  RunPosition nextStop;
  // The place of the next point of the time track (the largest there is when none is left).
  ClockPlace nextPointAt{UINT64_MAX, UINT64_MAX};
  // Waits to go until the next checkpoint.
  std::uint64_t untilCheckpoint = 0;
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

// Brings the host's clock to the recorded tick, where the playback keeps the recorded time.
void Follow(std::uint64_t tick, bool waiting) {
  if (!CurrentHost().FollowRecordedTick(tick, waiting)) Desync();
}

[[noreturn]] void EndAsRecorded() {
  const RecordingEnd& end = session.in.end;
  if (session.keepsTime) Follow(end.tick, session.inWait);
  session.endedByPlayback = true;
  throw ProgramExit{end.exitCode, end.banner, end.message};
}

// A place where the clock is read (ClockPlace), with the tick it would show on a host that
// is never late and never idles. A playback that keeps the time brings the host to the
// recorded tick; a recording writes down where the host's differs.
void ReadClock(std::uint64_t place, std::uint64_t predicted, bool waiting) {
  // The common case of a playback: no point here, and the clock where it was.
  if (session.keepsTime && !session.recording && predicted == session.tick &&
      ClockPlace{session.at.waits, place} < session.nextPointAt) {
    return;
  }
  std::uint64_t tick = predicted;
  if (session.keepsTime) {
    const ClockPlace here{session.at.waits, place};
    if (session.nextPointAt <= here) {
      if (session.nextPointAt < here) Desync();
      const auto& track = session.in.timeTrack;
      tick = track[session.nextPoint++].tick;
      session.nextPointAt = session.nextPoint < track.size() ? track[session.nextPoint].at
                                                             : ClockPlace{UINT64_MAX, UINT64_MAX};
    }
    // Where the recorded clock stood still since the last place, the host is there already
    // (a window host running late is brought back where it next moves on).
    if (tick != session.tick) Follow(tick, waiting);
  } else if (session.recording) {
    tick = CurrentHost().Ticks();
  }
  if (session.recording && tick != predicted) {
    session.out.timeTrack.push_back({{session.at.waits, place}, tick});
  }
  session.tick = tick;
}

void TakeCheckpoint() {
  if (--session.untilCheckpoint != 0) return;
  session.untilCheckpoint =
      session.playing ? session.in.checkpointInterval : session.out.checkpointInterval;
  const DigestKind outKind = DigestOfFormat(RecordingFormat);
  std::uint64_t hash = 0;
  if (session.playing) {
    const DigestKind inKind = DigestOfFormat(session.in.format);
    hash = StateHash(inKind);
    const auto& checkpoints = session.in.checkpoints;
    if (session.nextCheckpoint >= checkpoints.size() ||
        checkpoints[session.nextCheckpoint].hash != hash ||
        (session.keepsTime && checkpoints[session.nextCheckpoint].tick != session.tick)) {
      Desync();
    }
    ++session.nextCheckpoint;
    if (inKind != outKind && session.recording) hash = StateHash(outKind);
  } else {
    hash = StateHash(outKind);
  }
  if (session.recording) session.out.checkpoints.push_back({session.tick, hash});
}

// The playback at a new wait or poll: ends where the recorded run ended, and stops at once
// when it has gone where the recorded run never went.
void FollowRecording() {
  const RecordingEnd& end = session.in.end;
  if (session.at < session.nextStop) {
    if (session.at.polls > end.maxPolls) Desync();
    return;
  }
  const auto& keys = session.in.keys;
  while (session.nextKey < keys.size() && keys[session.nextKey].seenAt == session.at)
    PushRecordedKeystroke(keys[session.nextKey++].key);
  if (end.kind == EndKind::InCall && session.at == end.at) EndAsRecorded();
  if (end.kind == EndKind::Elsewhere && session.at > end.at) EndAsRecorded();
  if (session.at > end.at) Desync();
  if (session.nextKey < keys.size() && keys[session.nextKey].seenAt < session.at) Desync();
  if (session.at.polls > end.maxPolls) Desync();
  session.nextStop =
      session.nextKey < keys.size() ? std::min(keys[session.nextKey].seenAt, end.at) : end.at;
}

// The end's message as one line: control characters as \xNN.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      line += escaped;
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

void SetStateDigest(StateDigestFn fn) {
  stateDigest = fn;
}

std::uint64_t StateHash(DigestKind kind) {
  Digest digest(kind);
  recording_hooks::AddPlatformState(digest);
  if (stateDigest) stateDigest(digest);
  return digest.Value();
}

std::uint64_t IdealWaitEnd(std::uint64_t start, std::int32_t n) {
  // As WaitTicks counts: the plain difference of the low bytes, at most 256 ticks.
  const int s = static_cast<int>(start & 0xFF);
  std::uint64_t tick = start;
  while (std::abs(static_cast<int>(tick & 0xFF) - s) < n && tick < start + 256)
    ++tick;
  return tick;
}

void StartRecording(std::string programVersion, std::uint32_t logicVersion,
                    std::vector<std::pair<std::string, std::uint64_t>> logicOptions) {
  session.recording = true;
  session.out = Recording{};
  session.out.format = RecordingFormat;
  session.out.logicVersion = logicVersion;
  session.out.programVersion = std::move(programVersion);
  session.out.logicOptions = std::move(logicOptions);
  if (session.playing) session.out.checkpointInterval = session.in.checkpointInterval;
  session.untilCheckpoint =
      session.out.checkpointInterval - session.at.waits % session.out.checkpointInterval;
}

void StartPlayback(Recording recording, std::string name, Timeline& timeline) {
  session.playing = true;
  session.in = std::move(recording);
  session.name = std::move(name);
  session.keepsTime = session.in.format >= 2;
  const auto& keys = session.in.keys;
  session.nextStop = keys.empty() ? session.in.end.at : std::min(keys[0].seenAt, session.in.end.at);
  session.untilCheckpoint = session.in.checkpointInterval;
  if (!session.in.timeTrack.empty()) session.nextPointAt = session.in.timeTrack[0].at;
  if (session.keepsTime) return;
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

bool PlaybackKeepsTime() {
  return session.keepsTime;
}

bool PlaybackKeyOverdue(std::uint64_t tick) {
  if (!session.playing || session.nextKey >= session.in.keys.size()) return false;
  const RecordedKey& key = session.in.keys[session.nextKey];
  return key.seenAt.waits == session.at.waits && key.tick <= tick;
}

std::uint64_t WaitsSoFar() {
  return session.at.waits;
}

bool PlaybackDesynchronised() {
  return session.desynchronised;
}

std::optional<std::string> FinishPlayback(bool returned) {
  if (!session.playing || session.desynchronised) return std::nullopt;
  const Recording& r = session.in;
  if (!session.endedByPlayback) {
    // Ended by a key of the player's (Esc), --until or the host: nothing to compare.
    if (!returned) return std::nullopt;
    if (r.end.kind != EndKind::Returned || session.at != r.end.at) return DesyncMessage();
    if (session.keepsTime) {
      const bool reached = CurrentHost().FollowRecordedTick(r.end.tick, false);
      if (!reached || CurrentHost().Ticks() != r.end.tick) return DesyncMessage();
    }
  }
  if (session.nextSeed != r.seeds.size() || StateHash(DigestOfFormat(r.format)) != r.end.hash ||
      session.nextPoint != r.timeTrack.size()) {
    session.nextCheckpoint = r.checkpoints.size();
    return DesyncMessage();
  }
  return std::nullopt;
}

Recording FinishRecording(bool returned, std::uint64_t tick, int code, bool banner,
                          const std::string& message) {
  Recording recording = std::move(session.out);
  session.recording = false;
  RecordingEnd& end = recording.end;
  end.kind = returned ? EndKind::Returned : session.inCall ? EndKind::InCall : EndKind::Elsewhere;
  end.at = session.at;
  end.tick = tick;
  end.exitCode = code;
  end.banner = banner;
  end.message = OneLine(message);
  end.maxPolls = session.maxPolls;
  end.hash = StateHash(DigestOfFormat(recording.format));
  return recording;
}

Recording RecordingSoFar(std::uint64_t tick, int code, bool banner) {
  Recording recording = session.out;
  RecordingEnd& end = recording.end;
  end.kind = session.inCall ? EndKind::InCall : EndKind::Elsewhere;
  end.at = session.at;
  end.tick = tick;
  end.exitCode = code;
  end.banner = banner;
  end.maxPolls = session.maxPolls;
  end.hash = StateHash(DigestOfFormat(recording.format));
  return recording;
}

void ResetRecordingState() {
  session = Session{};
  stateDigest = nullptr;
}

namespace recording_hooks {

void EnterWait(std::int32_t n) {
  ++session.at.waits;
  session.at.polls = 0;
  session.inCall = session.inWait = true;
  if (!session.recording && !session.playing) return;
  ReadClock(WaitStartPlace, session.tick, true);
  session.waitStart = session.tick;
  session.waitTicks = n;
  TakeCheckpoint();
  if (session.playing) FollowRecording();
}

void EnterPoll() {
  ++session.at.polls;
  session.inCall = true;
  if (session.at.polls > session.maxPolls) session.maxPolls = session.at.polls;
  if (!session.recording && !session.playing) return;
  ReadClock(PollPlace(session.at.polls), session.tick, false);
  if (session.playing) FollowRecording();
}

void LeaveCall() {
  session.inCall = false;
  if (!session.inWait) return;
  session.inWait = false;
  if (session.recording || session.playing) {
    ReadClock(WaitEndPlace, IdealWaitEnd(session.waitStart, session.waitTicks), true);
  }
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
