#include "platform/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace mukha {

namespace {

constexpr char Magic[8] = {'M', 'U', 'K', 'H', 'A', 'R', 'E', 'C'};
constexpr std::size_t HeaderSize = 26;  // magic, format, length, header checksum
constexpr std::size_t TrailerSize = 8;  // checksum of everything before it
constexpr std::size_t MaxTextLength = 64;
constexpr std::size_t MaxLogicOptions = 16;

std::uint64_t Fnv(std::span<const std::uint8_t> bytes) {
  Digest digest;
  digest.Add(bytes.data(), bytes.size());
  return digest.Value();
}

void PutFixed(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
  PutVarint(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

std::uint64_t GetFixed(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i)
    value |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
  return value;
}

// Reads the body of a file whose checksums hold; any rule broken makes it "damaged".
class BodyReader {
 public:
  BodyReader(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t end)
      : bytes_(bytes), at_(at), end_(end) {}

  bool Varint(std::uint64_t* value, const char* what) {
    *value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= end_) return Fail(what);
      const std::uint8_t byte = bytes_[at_++];
      if (shift == 63 && byte > 1) return Fail(what);
      *value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      // Each number has one form: no high byte of zero bits.
      if (!(byte & 0x80)) return (byte != 0 || shift == 0) || Fail(what);
    }
    return Fail(what);
  }
  bool Limited(std::uint64_t* value, std::uint64_t max, const char* what) {
    if (!Varint(value, what)) return false;
    return *value <= max || Fail(what);
  }
  bool Fixed(std::uint64_t* value, int size, const char* what) {
    if (end_ - at_ < static_cast<std::size_t>(size)) return Fail(what);
    *value = GetFixed(bytes_, at_, size);
    at_ += static_cast<std::size_t>(size);
    return true;
  }
  bool Text(std::string* text, const char* what) {
    std::uint64_t size = 0;
    if (!Limited(&size, MaxTextLength, what) || end_ - at_ < size) return Fail(what);
    text->assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return true;
  }
  // A count of entries each at least `entrySize` bytes long: no more than the rest holds.
  bool Count(std::uint64_t* count, std::size_t entrySize, const char* what) {
    return Limited(count, (end_ - at_) / entrySize, what);
  }
  bool Fail(const char* what) {
    if (error_.empty())
      error_ = "damaged (" + std::string(what) + " at byte " + std::to_string(at_) + ")";
    return false;
  }
  bool AtEnd() const { return at_ == end_; }
  const std::string& Error() const { return error_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_, end_;
  std::string error_;
};

bool ReadBody(BodyReader& in, Recording* out) {
  std::uint64_t n = 0, value = 0;
  if (!in.Text(&out->programVersion, "program version")) return false;
  if (!in.Limited(&n, MaxLogicOptions, "logic options")) return false;
  for (std::uint64_t i = 0; i < n; ++i) {
    std::string name;
    if (!in.Text(&name, "logic option") || !in.Varint(&value, "logic option")) return false;
    out->logicOptions.emplace_back(std::move(name), value);
  }
  if (!in.Count(&n, 8, "seeds")) return false;
  out->seeds.resize(static_cast<std::size_t>(n));  // Count bounds n by the bytes left
  for (auto& seed : out->seeds)
    if (!in.Fixed(&seed, 8, "seed")) return false;

  if (!in.Count(&n, 5, "keystrokes")) return false;
  out->keys.resize(static_cast<std::size_t>(n));  // Count bounds n by the bytes left
  RunPosition at;
  std::uint64_t tick = 0;
  for (RecordedKey& key : out->keys) {
    std::uint64_t waits = 0, polls = 0, ticks = 0, charCode = 0, scanCode = 0;
    if (!in.Limited(&waits, MaxRecordedTick * 256, "keystroke") ||
        !in.Limited(&polls, UINT32_MAX, "keystroke") ||
        !in.Limited(&ticks, MaxRecordedTick - tick, "keystroke") ||
        !in.Fixed(&charCode, 1, "keystroke") || !in.Fixed(&scanCode, 1, "keystroke")) {
      return false;
    }
    // Keys come in the order the logic saw them, each at a poll (the first is number 1).
    const RunPosition next{at.waits + waits, polls};
    if (polls == 0 || next < at) return in.Fail("keystroke out of order");
    at = next;
    tick += ticks;
    key = {at, tick, {static_cast<std::uint8_t>(charCode), static_cast<std::uint8_t>(scanCode)}};
  }

  if (!in.Limited(&out->checkpointInterval, 1 << 20, "checkpoint interval")) return false;
  if (out->checkpointInterval == 0) return in.Fail("checkpoint interval");
  if (!in.Count(&n, 9, "checkpoints")) return false;
  out->checkpoints.resize(static_cast<std::size_t>(n));  // Count bounds n by the bytes left
  std::uint64_t checkpointTick = 0;
  for (Checkpoint& checkpoint : out->checkpoints) {
    if (!in.Limited(&value, MaxRecordedTick - checkpointTick, "checkpoint") ||
        !in.Fixed(&checkpoint.hash, 8, "checkpoint")) {
      return false;
    }
    checkpointTick += value;
    checkpoint.tick = checkpointTick;
  }

  RecordingEnd& end = out->end;
  std::uint64_t kind = 0, code = 0, banner = 0;
  if (!in.Limited(&kind, 2, "end") || !in.Limited(&end.at.waits, MaxRecordedTick * 256, "end") ||
      !in.Limited(&end.at.polls, UINT32_MAX, "end") ||
      !in.Limited(&end.tick, MaxRecordedTick, "end") || !in.Limited(&code, 255, "end") ||
      !in.Limited(&banner, 1, "end") || !in.Limited(&end.maxPolls, UINT32_MAX, "end") ||
      !in.Fixed(&end.hash, 8, "end")) {
    return false;
  }
  end.kind = static_cast<EndKind>(kind);
  end.exitCode = static_cast<int>(code);
  end.banner = banner != 0;
  if (!in.AtEnd()) return in.Fail("bytes after the end");

  // What a run can have written and no more: the keys before the end, a checkpoint for
  // every interval of calls, ticks that never go back.
  if (!out->keys.empty()) {
    const RecordedKey& last = out->keys.back();
    if (end.at < last.seenAt || end.tick < last.tick) return in.Fail("keystroke after the end");
    for (const RecordedKey& key : out->keys)
      if (key.seenAt.polls > end.maxPolls) return in.Fail("keystroke past the most polls");
  }
  if (end.at.polls > end.maxPolls) return in.Fail("end past the most polls");
  if (end.at.waits / out->checkpointInterval != out->checkpoints.size()) {
    return in.Fail("checkpoints do not match the end");
  }
  if (!out->checkpoints.empty() && out->checkpoints.back().tick > end.tick) {
    return in.Fail("checkpoint after the end");
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeRecording(const Recording& r) {
  std::vector<std::uint8_t> out(Magic, Magic + sizeof Magic);
  PutFixed(out, RecordingFormat, 2);
  PutFixed(out, 0, 8);  // the length, filled in below
  PutFixed(out, 0, 8);  // the header's checksum
  PutText(out, r.programVersion);
  PutVarint(out, r.logicOptions.size());
  for (const auto& [name, value] : r.logicOptions) {
    PutText(out, name);
    PutVarint(out, value);
  }
  PutVarint(out, r.seeds.size());
  for (std::uint64_t seed : r.seeds)
    PutFixed(out, seed, 8);
  PutVarint(out, r.keys.size());
  RunPosition at;
  std::uint64_t tick = 0;
  for (const RecordedKey& key : r.keys) {
    PutVarint(out, key.seenAt.waits - at.waits);
    PutVarint(out, key.seenAt.polls);
    PutVarint(out, key.tick - tick);
    out.push_back(key.key.charCode);
    out.push_back(key.key.scanCode);
    at = key.seenAt;
    tick = key.tick;
  }
  PutVarint(out, r.checkpointInterval);
  PutVarint(out, r.checkpoints.size());
  tick = 0;
  for (const Checkpoint& checkpoint : r.checkpoints) {
    PutVarint(out, checkpoint.tick - tick);
    PutFixed(out, checkpoint.hash, 8);
    tick = checkpoint.tick;
  }
  const RecordingEnd& end = r.end;
  PutVarint(out, static_cast<std::uint64_t>(end.kind));
  PutVarint(out, end.at.waits);
  PutVarint(out, end.at.polls);
  PutVarint(out, end.tick);
  PutVarint(out, static_cast<std::uint64_t>(end.exitCode));
  PutVarint(out, end.banner ? 1 : 0);
  PutVarint(out, end.maxPolls);
  PutFixed(out, end.hash, 8);

  const std::uint64_t length = out.size() + TrailerSize;
  for (int i = 0; i < 8; ++i)
    out[10 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
  const std::uint64_t headerHash = Fnv(std::span(out).first(18));
  for (int i = 0; i < 8; ++i)
    out[18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(headerHash >> (8 * i));
  PutFixed(out, Fnv(out), 8);
  return out;
}

std::optional<std::string> DecodeRecording(std::span<const std::uint8_t> bytes, Recording* out) {
  const std::size_t size = bytes.size();
  const auto truncated = [&] { return "truncated at byte " + std::to_string(size); };
  if (size == 0 || std::memcmp(bytes.data(), Magic, std::min(size, sizeof Magic)) != 0) {
    return "not a recording";
  }
  if (size < sizeof Magic + 2) return truncated();
  const auto format = static_cast<std::uint16_t>(GetFixed(bytes, 8, 2));
  if (format > RecordingFormat) {
    return "recording format " + std::to_string(format) + " is newer than this program reads";
  }
  if (size < HeaderSize) return truncated();
  if (format == 0 || GetFixed(bytes, 18, 8) != Fnv(bytes.first(18))) return "damaged (checksum)";
  const std::uint64_t length = GetFixed(bytes, 10, 8);
  if (length < HeaderSize + TrailerSize) return "damaged (checksum)";
  if (size < length) return truncated();
  if (size > length) return "damaged (bytes after its end)";
  const std::size_t body = size - TrailerSize;
  if (GetFixed(bytes, body, 8) != Fnv(bytes.first(body))) return "damaged (checksum)";

  Recording recording;
  BodyReader in(bytes, HeaderSize, body);
  if (!ReadBody(in, &recording)) return in.Error();
  *out = std::move(recording);
  return std::nullopt;
}

std::optional<std::string> WriteFileAtomically(const std::string& path,
                                               std::span<const std::uint8_t> bytes) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const auto fail = [&](const char* what) {
    return "cannot write '" + path + "': " + what + ": " + std::strerror(errno);
  };
  const int fd = mkstemp(temp.data());
  if (fd < 0) return fail("cannot create a temporary file");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      auto error = fail("write");
      close(fd);
      unlink(temp.c_str());
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  // The file keeps the permissions a new file of the user's would get.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  if (fsync(fd) != 0 || close(fd) != 0) {
    auto error = fail("sync");
    unlink(temp.c_str());
    return error;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    auto error = fail("rename");
    unlink(temp.c_str());
    return error;
  }
  // The rename itself lasts once the folder is synced.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return std::nullopt;
}

// The recorder and the player.
namespace {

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
