// The recording file: what is written reads back the same, and every damaged file gets its
// one message, never a crash or a wrong recording.
#include "platform/recording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "platform/platform.h"
#include "support/fake_host.h"
#include "support/program_exit.h"

namespace mukha::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Recording Sample() {
  Recording r;
  r.programVersion = "2.0.0";
  r.logicOptions = {{"start-kills", 99}};
  r.seeds = {0x0123456789ABCDEFull, 42};
  r.keys = {{{224, 1001}, 260, {13, 28}}, {{300, 1}, 336, {0, 77}}, {{300, 3}, 336, {32, 57}}};
  r.timeTrack = {{{224, PollPlace(1001)}, 260}, {{300, WaitEndPlace}, 336}};
  r.checkpointInterval = 256;
  r.checkpoints = {{290, 0xDEADBEEF}, {600, 0x1234}};
  r.end = {EndKind::InCall, {700, 2}, 750, 1, false, "stopped", 1001, 0xFEEDull};
  return r;
}

void ExpectSame(const Recording& a, const Recording& b) {
  EXPECT_EQ(a.format, b.format);
  EXPECT_EQ(a.logicVersion, b.logicVersion);
  EXPECT_EQ(a.programVersion, b.programVersion);
  EXPECT_EQ(a.logicOptions, b.logicOptions);
  EXPECT_EQ(a.seeds, b.seeds);
  ASSERT_EQ(a.keys.size(), b.keys.size());
  for (std::size_t i = 0; i < a.keys.size(); ++i) {
    EXPECT_EQ(a.keys[i].seenAt, b.keys[i].seenAt) << i;
    EXPECT_EQ(a.keys[i].tick, b.keys[i].tick) << i;
    EXPECT_EQ(a.keys[i].key.charCode, b.keys[i].key.charCode) << i;
    EXPECT_EQ(a.keys[i].key.scanCode, b.keys[i].key.scanCode) << i;
  }
  ASSERT_EQ(a.timeTrack.size(), b.timeTrack.size());
  for (std::size_t i = 0; i < a.timeTrack.size(); ++i) {
    EXPECT_EQ(a.timeTrack[i].at, b.timeTrack[i].at) << i;
    EXPECT_EQ(a.timeTrack[i].tick, b.timeTrack[i].tick) << i;
  }
  EXPECT_EQ(a.checkpointInterval, b.checkpointInterval);
  ASSERT_EQ(a.checkpoints.size(), b.checkpoints.size());
  for (std::size_t i = 0; i < a.checkpoints.size(); ++i) {
    EXPECT_EQ(a.checkpoints[i].tick, b.checkpoints[i].tick);
    EXPECT_EQ(a.checkpoints[i].hash, b.checkpoints[i].hash);
  }
  EXPECT_EQ(a.end.kind, b.end.kind);
  EXPECT_EQ(a.end.at, b.end.at);
  EXPECT_EQ(a.end.tick, b.end.tick);
  EXPECT_EQ(a.end.exitCode, b.end.exitCode);
  EXPECT_EQ(a.end.banner, b.end.banner);
  EXPECT_EQ(a.end.message, b.end.message);
  EXPECT_EQ(a.end.maxPolls, b.end.maxPolls);
  EXPECT_EQ(a.end.hash, b.end.hash);
}

// Sets the file's checksums right again after an edit, as a careful forger would.
void FixChecksums(Bytes& bytes) {
  const auto put = [&](std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
      bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  const std::uint64_t length = bytes.size();
  put(10, length);
  Digest header;
  header.Add(bytes.data(), 18);
  put(18, header.Value());
  Digest whole;
  whole.Add(bytes.data(), bytes.size() - 8);
  put(bytes.size() - 8, whole.Value());
}

std::string Decode(const Bytes& bytes) {
  Recording r;
  auto error = DecodeRecording(bytes, &r);
  return error ? *error : "ok";
}

TEST(RecordingFile, WhatIsWrittenReadsBackTheSame) {
  const Recording sample = Sample();
  const Bytes bytes = EncodeRecording(sample);
  Recording back;
  ASSERT_EQ(DecodeRecording(bytes, &back), std::nullopt);
  ExpectSame(sample, back);
  EXPECT_EQ(std::memcmp(bytes.data(), "MUKHAREC\x02\x00", 10), 0);
  EXPECT_EQ(EncodeRecording(back), bytes);

  // An empty run (the shortest there is) too.
  Recording empty;
  empty.programVersion = "2.0.0";
  empty.end.banner = true;
  ASSERT_EQ(DecodeRecording(EncodeRecording(empty), &back), std::nullopt);
  ExpectSame(empty, back);

  // The first format, which has no logic version, time track or end message, still reads
  // and writes: the golden recording kept in it comes back byte for byte.
  std::ifstream in(std::string(MUKHA_TEST_DATA) + "/../golden/format1-lost.rec", std::ios::binary);
  const Bytes format1{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(DecodeRecording(format1, &back), std::nullopt);
  EXPECT_EQ(back.format, 1);
  EXPECT_EQ(back.logicVersion, 1u);
  EXPECT_EQ(back.end.tick, 2246u);
  EXPECT_EQ(EncodeRecording(back), format1);
}

// Where each section of the sample's file starts, for the flips below.
struct Flip {
  const char* section;
  std::size_t at;  // from the start (or, if fromEnd, from the end)
  bool fromEnd;
  std::string message;
};

TEST(RecordingFile, EveryDamagedFileGetsItsOneMessage) {
  const Bytes good = EncodeRecording(Sample());
  const std::size_t n = good.size();
  ASSERT_EQ(n, 150u) << "the offsets below follow the sample's layout";
  ASSERT_EQ(Decode(good), "ok");

  struct Case {
    std::string name;
    Bytes bytes;
    std::string message;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "not a recording"});
  cases.push_back({"text", Bytes{'1', '0', ' ', 'U', 'p', '\n'}, "not a recording"});
  Bytes png = good;
  std::memcpy(png.data(), "\x89PNG\r\n\x1a\n", 8);
  cases.push_back({"wrong magic", png, "not a recording"});
  Bytes future = good;
  future[8] = 7;
  cases.push_back(
      {"future version", future, "recording format 7 is newer than this program reads"});
  for (std::size_t size : {std::size_t{4}, std::size_t{9}, std::size_t{20}, n / 2, n - 1}) {
    cases.push_back({"truncated to " + std::to_string(size),
                     Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)),
                     "truncated at byte " + std::to_string(size)});
  }
  Bytes longer = good;
  longer.push_back(0);
  cases.push_back({"a byte added", longer, "damaged (bytes after its end)"});

  // One byte flipped in each section. The sample's layout: 26 bytes of header, the logic
  // version at 26, the program version at 27, the options at 33, the seeds at 47, the keys at
  // 64, the time track at 83, the checkpoints at 93, the end at 116, the trailer in the last 8
  // of 150.
  const std::vector<Flip> flips = {
      {"magic", 3, false, "not a recording"},
      {"version's high byte", 9, false, "recording format 65282 is newer than this program reads"},
      {"length", 12, false, "damaged (checksum)"},
      {"header checksum", 20, false, "damaged (checksum)"},
      {"logic version", 26, false, "damaged (checksum)"},
      {"program version", 29, false, "damaged (checksum)"},
      {"logic options", 36, false, "damaged (checksum)"},
      {"seeds", 50, false, "damaged (checksum)"},
      {"keystrokes", 67, false, "damaged (checksum)"},
      {"time track", 86, false, "damaged (checksum)"},
      {"checkpoints", 100, false, "damaged (checksum)"},
      {"end", 125, false, "damaged (checksum)"},
      {"trailer", 3, true, "damaged (checksum)"},
  };
  for (const Flip& flip : flips) {
    Bytes bytes = good;
    bytes[flip.fromEnd ? n - 1 - flip.at : flip.at] ^= 0xFF;
    cases.push_back({std::string("flipped in the ") + flip.section, bytes, flip.message});
  }

  // Files whose checksums hold but that no run can have written.
  const auto changed = [&](const std::string& name, auto change) {
    Recording r = Sample();
    change(r);
    cases.push_back({name, EncodeRecording(r), ""});
  };
  changed("a key after the end", [](Recording& r) { r.keys.back().seenAt = {800, 1}; });
  changed("a checkpoint missing", [](Recording& r) { r.checkpoints.pop_back(); });
  changed("logic version 0", [](Recording& r) { r.logicVersion = 0; });
  changed("a program version with an escape", [](Recording& r) { r.programVersion = "2\x1b[2J"; });
  changed("an end message of two lines", [](Recording& r) { r.end.message = "one\ntwo"; });
  changed("a run that ended by itself without its banner", [](Recording& r) {
    r.end.kind = EndKind::Returned;
    r.end.message.clear();
  });
  changed("the time track out of order",
          [](Recording& r) { std::swap(r.timeTrack[0].at, r.timeTrack[1].at); });
  changed("the clock read at a wait before the first", [](Recording& r) {
    r.timeTrack[0].at = {0, WaitEndPlace};
  });
  changed("the time track after the end", [](Recording& r) {
    r.timeTrack.push_back({{700, PollPlace(3)}, 750});
  });
  Bytes huge = good;
  huge[47] = 0x7F;  // the seed count: far more than the file holds
  FixChecksums(huge);
  cases.push_back({"a count larger than the file", huge, ""});
  Bytes overlong = good;
  overlong.insert(overlong.begin() + 27,
                  {0x85, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
  overlong.erase(overlong.begin() + 38);
  FixChecksums(overlong);
  cases.push_back({"a number longer than 64 bits", overlong, ""});

  // What the fuzzer found, each kept as it found it.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(MUKHA_TEST_DATA) + "/recordings")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    cases.push_back({entry.path().filename().string(), bytes, ""});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = Decode(c.bytes);
    if (c.message.empty()) {
      EXPECT_EQ(got.rfind("damaged (", 0), 0u) << got;
    } else {
      EXPECT_EQ(got, c.message);
    }
  }
}

// Forty keys typed during one wait fill the 32-entry ring and eight are dropped; keys come in
// bursts between polls and at polls. Played back, the logic reads exactly what it read, and at
// the same ticks, whatever the recorded host's clock did: polls that took whole ticks, as a
// window's menu does while it waits for a key, and a sleep that ended late.
class RecordingRun : public PlatformTest {
 protected:
  // Waits and polls as a screen would, reading every code; returns the codes in order, each
  // step with the tick it began at.
  static std::string Run() {
    std::string codes;
    WaitTicks(1);
    WaitTicks(1);
    for (int step = 0; step < 6; ++step) {
      codes += std::to_string(CurrentHost().Ticks()) + ':';
      while (KeyPressed())
        codes += static_cast<char>(ReadKey());
      for (int i = 0; i < 3 && !KeyPressed(); ++i) {
      }
      codes += '|';
      Randomize();
      codes += static_cast<char>('0' + Random(10));
      WaitTicks(step % 2 + 1);
    }
    return codes;
  }
};

TEST_F(RecordingRun, PlaybackReadsWhatTheRecordedRunReadAtTheSameTicks) {
  for (int i = 0; i < 40; ++i)
    host.KeyAt(1, {static_cast<std::uint8_t>('a' + i % 26), 0});
  host.KeyAt(4, {0, 72});
  host.KeyAt(5, {'x', 0});
  host.KeyAt(5, {'y', 0});
  host.idleStep = 700;  // a poll that finds nothing takes most of a tick
  host.lateSleep = 5;
  SetFixedSeed(9);  // the playback's host seeds from its clock instead
  StartRecording("test", 1, {});
  const std::string recorded = Run();
  ASSERT_EQ(recorded.find('|'), 34u) << recorded;  // the ring's 32, the rest dropped
  const Recording recording = FinishRecording(true, host.Ticks(), 0, true, "");
  EXPECT_EQ(recording.keys.size(), 35u);
  EXPECT_EQ(recording.seeds.size(), 6u);
  EXPECT_GE(recording.timeTrack.size(), 6u);

  // The headless host, with no keys of its own and polls that take no time: the same codes
  // from the recording, at the same ticks, to the same end.
  ResetPlatformState();
  Timeline timeline;
  HeadlessHost headless(timeline, 0);
  SetHost(&headless);
  StartPlayback(recording, "test.rec", timeline);
  EXPECT_EQ(Run(), recorded);
  EXPECT_EQ(FinishPlayback(true), std::nullopt);
  EXPECT_EQ(headless.Ticks(), recording.end.tick);

  // One tick more anywhere is a desync, even where the state is the same.
  Recording later = recording;
  ++later.timeTrack.back().tick;
  ResetPlatformState();
  Timeline again;
  HeadlessHost other(again, 0);
  SetHost(&other);
  StartPlayback(later, "later.rec", again);
  const auto exit = CatchProgramExit([] { Run(); });
  const bool desynchronised = exit ? exit->code == 3 : FinishPlayback(true).has_value();
  EXPECT_TRUE(desynchronised);
  SetHost(&host);
}

}  // namespace
}  // namespace mukha::testing
