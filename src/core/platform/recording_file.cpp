#include "platform/recording_file.h"

#include <algorithm>
#include <cstring>

#include "platform/digest.h"

namespace mukha {

namespace {

constexpr char Magic[8] = {'M', 'U', 'K', 'H', 'A', 'R', 'E', 'C'};
constexpr std::size_t HeaderSize = 26;  // magic, format, length, header checksum
constexpr std::size_t TrailerSize = 8;  // checksum of everything before it
constexpr std::size_t MaxTextLength = 64;
constexpr std::size_t MaxMessageLength = 512;
constexpr std::size_t MaxLogicOptions = 16;
constexpr std::uint64_t MaxLogicVersion = UINT32_MAX;

std::uint64_t FileHash(std::uint16_t format, std::span<const std::uint8_t> bytes) {
  return Digest::Of(DigestOfFormat(format), bytes.data(), bytes.size());
}

// The program's version: a word of printable ASCII. (An option's name may be anything: one
// the program does not know is refused by its name.)
bool IsWord(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c <= ' ' || c >= 0x7F) return false;
  }
  return true;
}

// The end's message: one line, no control characters (the recorder writes them as \xNN).
bool IsLine(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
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
  bool Text(std::string* text, const char* what, std::size_t maxLength = MaxTextLength) {
    std::uint64_t size = 0;
    if (!Limited(&size, maxLength, what) || end_ - at_ < size) return Fail(what);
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

// The versions, the run's options and its seeds.
bool ReadStart(BodyReader& in, Recording* out) {
  std::uint64_t n = 0, value = 0;
  if (out->format >= 2) {
    if (!in.Limited(&value, MaxLogicVersion, "logic version")) return false;
    if (value == 0) return in.Fail("logic version");
    out->logicVersion = static_cast<std::uint32_t>(value);
  }
  if (!in.Text(&out->programVersion, "program version")) return false;
  if (!IsWord(out->programVersion)) return in.Fail("program version");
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
  return true;
}

// The keystrokes, each as its place and tick after the one before.
bool ReadKeys(BodyReader& in, std::vector<RecordedKey>* keys) {
  std::uint64_t n = 0;
  if (!in.Count(&n, 5, "keystrokes")) return false;
  keys->resize(static_cast<std::size_t>(n));  // Count bounds n by the bytes left
  RunPosition at;
  std::uint64_t tick = 0;
  for (RecordedKey& key : *keys) {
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
  return true;
}

// The time track: each point's place after the one before, and its tick.
bool ReadTimeTrack(BodyReader& in, std::vector<TimePoint>* track) {
  std::uint64_t n = 0;
  if (!in.Count(&n, 3, "time track")) return false;
  track->resize(static_cast<std::size_t>(n));  // Count bounds n by the bytes left
  ClockPlace at;
  std::uint64_t tick = 0;
  for (std::size_t i = 0; i < track->size(); ++i) {
    std::uint64_t waits = 0, place = 0, ticks = 0;
    if (!in.Limited(&waits, MaxRecordedTick * 256, "time track") ||
        !in.Limited(&place, UINT32_MAX, "time track") ||
        !in.Limited(&ticks, MaxRecordedTick - tick, "time track")) {
      return false;
    }
    // Each place comes once, in the run's order; before the first wait there are only polls.
    const ClockPlace next{at.waits + waits, place};
    if ((i > 0 && next <= at) || (next.waits == 0 && place < PollPlace(1))) {
      return in.Fail("time track out of order");
    }
    at = next;
    tick += ticks;
    (*track)[i] = {at, tick};
  }
  return true;
}

// The checkpoints' interval and the checkpoints, each tick after the one before.
bool ReadCheckpoints(BodyReader& in, Recording* out) {
  std::uint64_t n = 0, value = 0;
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
  return true;
}

bool ReadEnd(BodyReader& in, std::uint16_t format, RecordingEnd* end) {
  std::uint64_t kind = 0, code = 0, banner = 0;
  if (!in.Limited(&kind, 2, "end") || !in.Limited(&end->at.waits, MaxRecordedTick * 256, "end") ||
      !in.Limited(&end->at.polls, UINT32_MAX, "end") ||
      !in.Limited(&end->tick, MaxRecordedTick, "end") || !in.Limited(&code, 255, "end") ||
      !in.Limited(&banner, 1, "end")) {
    return false;
  }
  if (format >= 2 && !in.Text(&end->message, "end", MaxMessageLength)) return false;
  if (!in.Limited(&end->maxPolls, UINT32_MAX, "end") || !in.Fixed(&end->hash, 8, "end")) {
    return false;
  }
  end->kind = static_cast<EndKind>(kind);
  end->exitCode = static_cast<int>(code);
  end->banner = banner != 0;
  if (!IsLine(end->message)) return in.Fail("end message");
  // A program that ends by itself prints its banner and nothing on stderr, and its exit code
  // is the banner's (1 when it could not be written).
  if (end->kind == EndKind::Returned && (!end->banner || !end->message.empty() || code > 1)) {
    return in.Fail("end");
  }
  return true;
}

// What a run can have written and no more: the keys before the end, a checkpoint for every
// interval of calls, ticks that never go back.
bool CheckCourse(BodyReader& in, const Recording& r) {
  const RecordingEnd& end = r.end;
  if (!r.keys.empty()) {
    const RecordedKey& last = r.keys.back();
    if (end.at < last.seenAt || end.tick < last.tick) return in.Fail("keystroke after the end");
    for (const RecordedKey& key : r.keys)
      if (key.seenAt.polls > end.maxPolls) return in.Fail("keystroke past the most polls");
  }
  if (end.at.polls > end.maxPolls) return in.Fail("end past the most polls");
  if (end.at.waits / r.checkpointInterval != r.checkpoints.size()) {
    return in.Fail("checkpoints do not match the end");
  }
  if (!r.checkpoints.empty() && r.checkpoints.back().tick > end.tick) {
    return in.Fail("checkpoint after the end");
  }
  if (!r.timeTrack.empty()) {
    // The last place the clock can be read is the end's wait or poll.
    const TimePoint& last = r.timeTrack.back();
    const ClockPlace endPlace{end.at.waits,
                              end.at.polls == 0 ? WaitEndPlace : PollPlace(end.at.polls)};
    if (last.at > endPlace || last.tick > end.tick) return in.Fail("time track after the end");
    for (const TimePoint& point : r.timeTrack)
      if (point.at.place > PollPlace(end.maxPolls))
        return in.Fail("time track past the most polls");
  }
  return true;
}

bool ReadBody(BodyReader& in, Recording* out) {
  if (!ReadStart(in, out) || !ReadKeys(in, &out->keys)) return false;
  if (out->format >= 2 && !ReadTimeTrack(in, &out->timeTrack)) return false;
  if (!ReadCheckpoints(in, out) || !ReadEnd(in, out->format, &out->end)) return false;
  if (!in.AtEnd()) return in.Fail("bytes after the end");
  return CheckCourse(in, *out);
}

}  // namespace

std::vector<std::uint8_t> EncodeRecording(const Recording& r) {
  const bool format1 = r.format < 2;
  std::vector<std::uint8_t> out(Magic, Magic + sizeof Magic);
  PutFixed(out, format1 ? 1 : r.format, 2);
  PutFixed(out, 0, 8);  // the length, filled in below
  PutFixed(out, 0, 8);  // the header's checksum
  if (!format1) PutVarint(out, r.logicVersion);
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
  if (!format1) {
    PutVarint(out, r.timeTrack.size());
    ClockPlace place;
    tick = 0;
    for (const TimePoint& point : r.timeTrack) {
      PutVarint(out, point.at.waits - place.waits);
      PutVarint(out, point.at.place);
      PutVarint(out, point.tick - tick);
      place = point.at;
      tick = point.tick;
    }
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
  if (!format1) PutText(out, end.message);
  PutVarint(out, end.maxPolls);
  PutFixed(out, end.hash, 8);

  const std::uint64_t length = out.size() + TrailerSize;
  for (int i = 0; i < 8; ++i)
    out[10 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
  const std::uint16_t format = format1 ? 1 : r.format;
  const std::uint64_t headerHash = FileHash(format, std::span(out).first(18));
  for (int i = 0; i < 8; ++i)
    out[18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(headerHash >> (8 * i));
  PutFixed(out, FileHash(format, out), 8);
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
  if (format == 0 || GetFixed(bytes, 18, 8) != FileHash(format, bytes.first(18))) {
    return "damaged (checksum)";
  }
  const std::uint64_t length = GetFixed(bytes, 10, 8);
  if (length < HeaderSize + TrailerSize) return "damaged (checksum)";
  if (size < length) return truncated();
  if (size > length) return "damaged (bytes after its end)";
  const std::size_t body = size - TrailerSize;
  if (GetFixed(bytes, body, 8) != FileHash(format, bytes.first(body))) return "damaged (checksum)";

  Recording recording;
  recording.format = format;
  BodyReader in(bytes, HeaderSize, body);
  if (!ReadBody(in, &recording)) return in.Error();
  *out = std::move(recording);
  return std::nullopt;
}

}  // namespace mukha
