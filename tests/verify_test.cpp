// --verify on the built binary: each golden recording verifies to its known lines, a changed
// keystroke is a desync naming its tick, a damaged file or one of another logic is refused by
// its line, and several files give the worst exit code. The clock time's rounding in-process.
#include "shell/verify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/practice.h"
#include "headless/headless_host.h"
#include "platform/platform.h"
#include "platform/recording.h"
#include "platform/recording_file.h"
#include "program/logic_state.h"
#include "program/logic_version.h"
#include "program/main_loop.h"
#include "shell/script.h"
#include "support/forwarding_host.h"
#include "support/logic_state.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

const std::string Golden = std::string(MUKHA_TEST_DATA) + "/../golden/";

Recording ReadRecording(const std::string& path) {
  const std::string text = ReadFile(path);
  Recording recording;
  EXPECT_EQ(DecodeRecording(std::vector<std::uint8_t>(text.begin(), text.end()), &recording),
            std::nullopt)
      << path;
  return recording;
}

void WriteRecording(const std::string& path, const Recording& recording) {
  const auto bytes = EncodeRecording(recording);
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// What each golden recording holds, game by game: the whole won game from no kills (the
// monster shot while the frog emerges is the 101st), the practice run, the lost game, a
// window run left with Esc, no game at all, and the first file format.
TEST(Verify, EveryGoldenRecordingVerifiesToItsKnownLines) {
  const struct {
    std::string name, lines;
  } cases[] = {
      {"won", "game 1: won, 101 kills, 94 shots, 0 lives lost, 10 frog hits, 5398 ticks (4:56.5)"},
      {"practice",
       "game 1: won, 1 kill, 11 shots, 0 lives lost, 10 frog hits, 890 ticks (0:48.9), practice "
       "--start-kills 99"},
      {"lost", "game 1: lost, 1 kill, 3 shots, 3 lives lost, 0 frog hits, 1169 ticks (1:04.2)"},
      {"format1-lost",
       "game 1: lost, 1 kill, 3 shots, 3 lives lost, 0 frog hits, 1169 ticks (1:04.2)"},
      {"window-idle",
       "game 1: left with Esc, 1 kill, 1 shot, 0 lives lost, 0 frog hits, 70 ticks (0:03.8)"},
      {"rules", "no game played"},
      {"exit", "no game played"},
  };
  for (const auto& c : cases) {
    const std::string path = Golden + c.name + ".rec";
    const RunResult run = RunMukha({"--verify", path});
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, path + ": " + c.lines + "\n");
    EXPECT_EQ(run.err, "");
  }
}

// A game the run ended in the middle of (--until here, a window closed in play) counts to
// there; one run holds several games. Each game starts once START GAME's press is over, 26
// ticks after its Enter: the first ends at its Esc (tick 330), the second at --until 700.
TEST(Verify, ARunEndedInAGameAndOneOfSeveralGames) {
  const TempDir scratch;
  WriteFile(scratch / "two.txt",
            "260 Enter\n300 Space\n330 Esc\n400 Enter\n440 Space\n460 Left\n500 Space\n");
  const RunResult made = RunMukha({"--headless", "--seed", "4", "--script", scratch / "two.txt",
                                   "--until", "700", "--record", scratch / "two.rec"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const RunResult run = RunMukha({"--verify", scratch / "two.rec"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string name = scratch / "two.rec";
  EXPECT_EQ(run.out, name +
                         ": game 1: left with Esc, 0 kills, 1 shot, 0 lives lost, 0 frog hits, "
                         "44 ticks (0:02.4)\n" +
                         name +
                         ": game 2: unfinished, 0 kills, 2 shots, 0 lives lost, 0 frog hits, "
                         "274 ticks (0:15.0)\n");
}

// Tampered files: a keystroke one poll later is another game from there, caught at the next
// checkpoint (exit 3, its tick named); a byte changed is a damaged file (exit 2); another logic
// version is refused by name, never played. Of several files the good ones still print, and
// the exit code is the worst: 2 over 3 over 0.
TEST(Verify, ChangedKeysDamagedFilesAndOtherLogicsAreEachSaid) {
  const TempDir scratch;
  const Recording won = ReadRecording(Golden + "won.rec");
  const auto key = std::find_if(won.keys.begin(), won.keys.end(), [&](const RecordedKey& k) {
    return k.seenAt.waits > won.end.at.waits / 2;
  });
  ASSERT_NE(key, won.keys.end());
  Recording moved = won;
  moved.keys[static_cast<std::size_t>(key - won.keys.begin())].seenAt.polls += 1;
  WriteRecording(scratch / "moved.rec", moved);
  const std::uint64_t checkpoint = key->seenAt.waits / won.checkpointInterval;
  ASSERT_LT(checkpoint, won.checkpoints.size());
  const std::string desync = scratch / "moved.rec" + ": recording desynchronised at tick " +
                             std::to_string(won.checkpoints[checkpoint].tick);

  std::string bytes = ReadFile(Golden + "won.rec");
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
  WriteFile(scratch / "flipped.rec", bytes);

  Recording other = won;
  other.logicVersion = LogicVersion + 1;
  WriteRecording(scratch / "other.rec", other);
  const std::string refused = scratch / "other.rec" + ": recorded with logic version " +
                              std::to_string(LogicVersion + 1) +
                              ", this program plays logic version " + std::to_string(LogicVersion);

  const std::string lost = Golden + "lost.rec";
  const std::string lostLine =
      lost + ": game 1: lost, 1 kill, 3 shots, 3 lives lost, 0 frog hits, 1169 ticks (1:04.2)\n";
  const struct {
    std::vector<std::string> files;
    int code;
    std::string out, err;
  } cases[] = {
      {{scratch / "moved.rec"}, 3, "", "mukha: " + desync + "\n"},
      {{scratch / "flipped.rec"},
       2,
       "",
       "mukha: " + scratch / "flipped.rec" + ": damaged (checksum)\n"},
      {{scratch / "other.rec"}, 2, "", "mukha: " + refused + "\n"},
      {{scratch / "missing.rec"},
       2,
       "",
       "mukha: " + scratch / "missing.rec" + ": cannot open the recording\n"},
      {{scratch / "moved.rec", lost}, 3, lostLine, "mukha: " + desync + "\n"},
      {{scratch / "moved.rec", scratch / "other.rec", lost},
       2,
       lostLine,
       "mukha: " + desync + "\nmukha: " + refused + "\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--verify"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    const RunResult run = RunMukha(args);
    EXPECT_EQ(run.exitCode, c.code) << c.files.front();
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(Verify, TakesNoneOfTheOptionsOfARun) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--verify", "a.rec", "--play", "a.rec"},
        {"--verify", "a.rec", "--seed", "1"},
        {"--scores", "--record", "a.rec"},
        {"--scores", "--verify", "a.rec"},
        {"--verify"}}) {
    const RunResult run = RunMukha(args);
    EXPECT_EQ(run.exitCode, 2) << args.back();
    EXPECT_NE(run.err.find("(see mukha --help)"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// The run so far (what the page keeps while a run goes on), taken inside a wait in a game and
// inside a poll of the menu, is a recording that verifies: it ends where it was taken, as a run
// whose window closed there. Taking it changes nothing of the run, which goes on to its end.
class RunSoFar : public LogicStateTest {};

TEST_F(RunSoFar, TakenInAWaitOrAPollItVerifiesAndEndsThere) {
  struct Taking : ForwardingHost {
    using ForwardingHost::ForwardingHost;
    void SleepUntil(std::uint64_t tick) override {
      if (inGame.empty() && inner_.Ticks() >= 1000) inGame = Take();
      inner_.SleepUntil(tick);
    }
    void Idle() override {
      if (inMenu.empty() && inner_.Ticks() >= 240) inMenu = Take();
      inner_.Idle();
    }
    std::vector<std::uint8_t> Take() {
      tick = inner_.Ticks();
      return EncodeRecording(RecordingSoFar(tick, 0, true));
    }
    std::vector<std::uint8_t> inGame, inMenu;
    std::uint64_t tick = 0;
  };
  Timeline timeline;
  ASSERT_EQ(LoadScript(Golden + "lost.txt", timeline), std::nullopt);
  SetFixedSeed(7);
  SetStateDigest(&AddLogicState);
  HeadlessHost headless(timeline, 0);
  Taking host(headless);
  SetHost(&host);
  StartRecording("test", LogicVersion, {{"start-kills", 0}});
  RunStartupAndMainLoop();
  const std::vector<std::uint8_t> whole =
      EncodeRecording(FinishRecording(true, headless.Ticks(), 0, true, ""));
  ASSERT_FALSE(host.inGame.empty());
  ASSERT_FALSE(host.inMenu.empty());

  const Verdict menu = VerifyRecording(host.inMenu, "menu.rec");
  EXPECT_EQ(menu.code, 0) << menu.message;
  EXPECT_TRUE(menu.games.empty());
  const Verdict game = VerifyRecording(host.inGame, "game.rec");
  EXPECT_EQ(game.code, 0) << game.message;
  ASSERT_EQ(game.games.size(), 1u);
  EXPECT_EQ(DescribeGame(game.games[0]),
            "unfinished, 1 kill, 3 shots, 0 lives lost, 0 frog hits, " +
                std::to_string(host.tick - 286) + " ticks (" + ClockTime(host.tick - 286) + ")");
  const Verdict all = VerifyRecording(whole, "whole.rec");
  EXPECT_EQ(all.code, 0) << all.message;
  ASSERT_EQ(all.games.size(), 1u);
  EXPECT_EQ(DescribeGame(all.games[0]),
            "lost, 1 kill, 3 shots, 3 lives lost, 0 frog hits, 1169 ticks (1:04.2)");
}

// Tenths of a second at 1,193,182 / 65,536 ticks a second, rounded to the nearest.
TEST(Verify, ClockTimeIsTheTicksInMinutesSecondsAndTenths) {
  const struct {
    std::uint64_t ticks;
    const char* time;
  } cases[] = {
      {0, "0:00.0"},    {1, "0:00.1"},    {9, "0:00.5"},      {18, "0:01.0"},
      {1092, "1:00.0"}, {5398, "4:56.5"}, {65543, "60:00.0"}, {1000000, "915:25.4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClockTime(c.ticks), c.time) << c.ticks;
}

}  // namespace
}  // namespace mukha::testing
