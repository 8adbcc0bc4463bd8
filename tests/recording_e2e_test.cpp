// Recordings end to end on the built binary: a run recorded on either host plays back to the
// same output, sound and state, a changed keystroke is caught at the right checkpoint, and a
// damaged file is refused before anything is drawn.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/recording.h"
#include "program/main_loop.h"
#include "support/frog_autopilot.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

const std::vector<std::string>& Dummy = DummyDesktop();

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

Recording ReadRecording(const std::string& path) {
  Recording recording;
  const auto error = DecodeRecording(ReadBytes(path), &recording);
  EXPECT_EQ(error, std::nullopt) << path;
  return recording;
}

void WriteRecording(const std::string& path, const Recording& recording) {
  const auto bytes = EncodeRecording(recording);
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// The frequencies of a sound trace in order, without their times (which follow the wall
// clock on the window host).
std::vector<std::string> Tones(const std::string& trace) {
  std::vector<std::string> tones;
  std::istringstream in(trace);
  std::string time, hz;
  while (in >> time >> hz)
    tones.push_back(hz);
  return tones;
}

// A headless run made once for all the cases below: the autopilot's script that reaches the
// frog with --start-kills 99 and beats it to THE END, then leaves by EXIT.
class RecordingEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const FrogAutopilotRun autopilot = PlayFrogFightWithAutopilot();
    ASSERT_EQ(autopilot.failure, "") << autopilot.script;
    scratch_ = new TempDir;
    dir_ = new std::string(scratch_->Path());
    WriteFile(*dir_ + "/frog.txt", autopilot.script);
    recorded_ =
        new RunResult(RunMukha({"--headless", "--seed", std::to_string(FrogAutopilotSeed),
                                "--start-kills", "99", "--script", *dir_ + "/frog.txt", "--record",
                                *dir_ + "/frog.rec", "--trace-sound", *dir_ + "/frog-trace.txt"}));
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete scratch_;
    delete recorded_;
  }
  void SetUp() override {
    ASSERT_EQ(recorded_->exitCode, 0) << recorded_->err;
    ASSERT_EQ(recorded_->out, ExitBannerText());
  }
  static std::string Dir() { return *dir_; }
  static const RunResult& Recorded() { return *recorded_; }

 private:
  static TempDir* scratch_;  // removed with all it holds when the suite ends
  static std::string* dir_;
  static RunResult* recorded_;
};
TempDir* RecordingEndToEnd::scratch_ = nullptr;
std::string* RecordingEndToEnd::dir_ = nullptr;
RunResult* RecordingEndToEnd::recorded_ = nullptr;

TEST_F(RecordingEndToEnd, FrogRunPlaysBackHeadlessToTheSameOutputSoundAndState) {
  const std::string dir = Dir();
  const Recording original = ReadRecording(dir + "/frog.rec");
  EXPECT_EQ(original.logicOptions,
            (std::vector<std::pair<std::string, std::uint64_t>>{{"start-kills", 99}}));
  EXPECT_GE(original.checkpoints.size(), 4u);
  EXPECT_EQ(original.end.kind, EndKind::Returned);

  // Played back without the practice option, and recorded again on the way.
  const RunResult played = RunMukha({"--headless", "--play", dir + "/frog.rec", "--trace-sound",
                                     dir + "/play-trace.txt", "--record", dir + "/again.rec"});
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.out, Recorded().out);
  EXPECT_EQ(played.err, "");
  const std::string trace = ReadText(dir + "/frog-trace.txt");
  EXPECT_GT(Tones(trace).size(), 100u);
  EXPECT_EQ(ReadText(dir + "/play-trace.txt"), trace);
  // The playback's own recording is the original again, checkpoints and final state included.
  EXPECT_EQ(ReadBytes(dir + "/again.rec"), ReadBytes(dir + "/frog.rec"));

  const RunResult timed = RunMukha({"--timedemo", dir + "/frog.rec"});
  EXPECT_EQ(timed.exitCode, 0) << timed.err;
  EXPECT_EQ(timed.out.rfind(Recorded().out, 0), 0u) << timed.out;
  const std::string line = timed.out.substr(Recorded().out.size());
  EXPECT_TRUE(std::regex_match(
      line, std::regex("timedemo: " + std::to_string(original.end.tick) +
                       " ticks in [0-9]+\\.[0-9]{3} s, [0-9]+ ticks/s \\([0-9]+ steps\\)\n")))
      << line;
}

TEST_F(RecordingEndToEnd, AKeystrokeSeenAtAnotherPollIsCaughtAtTheNextCheckpoint) {
  const std::string dir = Dir();
  const Recording original = ReadRecording(dir + "/frog.rec");
  // A key of the game in the middle of the run: one poll later it comes a step too late.
  const auto key = std::find_if(original.keys.begin(), original.keys.end(), [&](const auto& k) {
    return k.seenAt.waits > original.end.at.waits / 2;
  });
  ASSERT_NE(key, original.keys.end());
  Recording changed = original;
  changed.keys[static_cast<std::size_t>(key - original.keys.begin())].seenAt.polls += 1;
  WriteRecording(dir + "/changed.rec", changed);

  const std::uint64_t checkpoint = key->seenAt.waits / original.checkpointInterval;
  const std::uint64_t tick = checkpoint < original.checkpoints.size()
                                 ? original.checkpoints[checkpoint].tick
                                 : original.end.tick;
  const RunResult run = RunMukha({"--headless", "--play", dir + "/changed.rec"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.err, "mukha: " + dir + "/changed.rec: recording desynchronised at tick " +
                         std::to_string(tick) + "\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(RecordingEndToEnd, DamagedRecordingsAndSameFileOutputsAreRefusedBeforeTheRun) {
  const std::string dir = Dir();
  const std::string good = ReadText(dir + "/frog.rec");
  std::string flipped = good;
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
  const struct {
    std::string name, bytes, message;
  } cases[] = {
      {"empty", "", "not a recording"},
      {"script", "10 Up\n", "not a recording"},
      {"half", good.substr(0, good.size() / 2),
       "truncated at byte " + std::to_string(good.size() / 2)},
      {"flipped", flipped, "damaged (checksum)"},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.name + ".rec";
    WriteFile(path, c.bytes);
    for (const char* option : {"--play", "--timedemo"}) {
      const RunResult run = RunMukha({"--headless", option, path, "--trace-sound", dir + "/t"});
      EXPECT_EQ(run.exitCode, 2) << c.name;
      EXPECT_EQ(run.err, "mukha: " + path + ": " + c.message + "\n");
      EXPECT_EQ(run.out, "");
    }
  }
  // Nothing may overwrite what the run reads, by whatever name.
  const RunResult onItself =
      RunMukha({"--headless", "--play", dir + "/frog.rec", "--record",
                dir + "/../" + dir.substr(dir.rfind('/') + 1) + "/frog.rec"});
  EXPECT_EQ(onItself.exitCode, 2);
  EXPECT_NE(onItself.err.find("it is the --play file"), std::string::npos) << onItself.err;
  const RunResult onScript =
      RunMukha({"--headless", "--script", dir + "/frog.txt", "--record", dir + "/frog.txt"});
  EXPECT_EQ(onScript.exitCode, 2);
  EXPECT_NE(onScript.err.find("it is the --script file"), std::string::npos) << onScript.err;
  const RunResult noFolder = RunMukha({"--headless", "--record", dir + "/no/such.rec"});
  EXPECT_EQ(noFolder.exitCode, 2);
  EXPECT_NE(noFolder.err.find("--record: cannot write"), std::string::npos) << noFolder.err;
  EXPECT_EQ(ReadText(dir + "/frog.rec"), good);
}

TEST(RecordingEnds, EveryWayARunEndsIsRecordedAndPlayedBackTheSame) {
  const TempDir scratch;
  const std::string dir = scratch.Path();
  WriteFile(dir + "/menu.txt", "260 Enter\n262 Right\n264 Space\n300 Esc\n");
  // --until in the middle of a game, no banner, and a key due at that very tick.
  const RunResult until = RunMukha({"--headless", "--seed", "5", "--script", dir + "/menu.txt",
                                    "--until", "300", "--record", dir + "/until.rec"});
  ASSERT_EQ(until.exitCode, 0) << until.err;
  EXPECT_EQ(ReadRecording(dir + "/until.rec").end.kind, EndKind::InCall);
  const RunResult untilPlayed = RunMukha({"--headless", "--play", dir + "/until.rec"});
  EXPECT_EQ(untilPlayed.exitCode, 0) << untilPlayed.err;
  EXPECT_EQ(untilPlayed.out, "");
  EXPECT_EQ(untilPlayed.err, "");

  // The headless host giving up on a run that nothing ends: exit code 1 and its line, which
  // the playback says again, however many screenshots it takes on the way or after the end.
  const RunResult runaway = RunMukha({"--headless", "--seed", "5", "--script", dir + "/menu.txt",
                                      "--record", dir + "/runaway.rec"});
  ASSERT_EQ(runaway.exitCode, 1) << runaway.err;
  ASSERT_NE(runaway.err.find("headless run: nothing ended the program"), std::string::npos);
  const std::uint64_t end = ReadRecording(dir + "/runaway.rec").end.tick;
  for (const std::vector<std::string>& shots :
       {std::vector<std::string>{},
        {"--screenshot", "100:" + dir + "/a.png", "--screenshot", "5000:" + dir + "/b.png"},
        {"--screenshot", std::to_string(end + 30000) + ":" + dir + "/c.png"}}) {
    std::vector<std::string> args = {"--headless", "--play", dir + "/runaway.rec"};
    args.insert(args.end(), shots.begin(), shots.end());
    const RunResult played = RunMukha(args);
    EXPECT_EQ(played.exitCode, 1) << played.err;
    EXPECT_EQ(played.err, runaway.err);
    EXPECT_EQ(played.out, "");
  }
  const RunResult timed = RunMukha({"--timedemo", dir + "/runaway.rec"});
  EXPECT_NE(timed.out.find("timedemo: " + std::to_string(end) + " ticks"), std::string::npos)
      << timed.out;

  // A recording of another logic version: refused by name before the run, never a desync.
  Recording foreign = ReadRecording(dir + "/until.rec");
  foreign.logicVersion = 7;
  WriteRecording(dir + "/foreign.rec", foreign);
  for (const char* option : {"--play", "--timedemo"}) {
    const RunResult refused = RunMukha({"--headless", option, dir + "/foreign.rec"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "mukha: " + dir +
                               "/foreign.rec: recorded with logic version 7, this program plays "
                               "logic version 1\n");
    EXPECT_EQ(refused.out, "");
  }

  // An older recording of the same name stays whole until the new one is.
  const std::string before = ReadText(dir + "/until.rec");
  const RunResult refused =
      RunMukha({"--headless", "--script", dir + "/missing.txt", "--record", dir + "/until.rec"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(ReadText(dir + "/until.rec"), before);
}

// The sound trace's changes as "TICK HZ", the tick without its fraction (which follows the wall
// clock in the window).
std::vector<std::string> TicksAndTones(const std::string& trace) {
  std::vector<std::string> lines;
  std::istringstream in(trace);
  double time = 0;
  std::string hz;
  while (in >> time >> hz)
    lines.push_back(std::to_string(static_cast<long>(time)) + " " + hz);
  return lines;
}

// The window host under SDL's dummy drivers, at real time: a run that idles in the menu, plays
// a game with moves and kills, is held up for a second and a half in the middle of it (stopped,
// as a busy or suspended machine holds a program up, so that its waits end late) and leaves by
// EXIT, recorded there. Played headless it gives the window run's screenshots and sound at the
// same ticks and ends at its tick; played in the window, the same sound and the same end.
// Ctrl+C ends a recorded run as closing the window does, with its recording written. The
// recorded run skips the title and its redraw after the game with scripted Escs, which the
// window host takes for itself; the window playback cannot (its keys are the recording's, and
// an Esc stops it), so the title's 224 ticks at real time are a third of the test's time.
TEST(RecordingWindowHost, RecordedInTheWindowPlaysBackHeadlessAtTheSameTicks) {
  const TempDir scratch;
  const std::string dir = scratch.Path();
  // The menu from tick 224, idle until 300; a game with moves and shots (a kill's tones from
  // 362), held up at 370, Esc at 400, the title's redraw skipped at 405, the menu idle again,
  // then EXIT.
  WriteFile(dir + "/run.txt",
            "5 Esc\n300 Enter\n340 Right\n342 Space\n344 Left\n350 Space\n358 Right\n"
            "360 Space\n400 Esc\n405 Esc\n450 Down\n452 Down\n454 Enter\n");
  const std::vector<int> shots = {260, 330, 345, 352, 362, 370, 380, 390, 403, 440};
  const auto shotArgs = [&](const std::string& prefix) {
    std::vector<std::string> args;
    for (int tick : shots) {
      args.push_back("--screenshot");
      args.push_back(std::to_string(tick) + ":" + dir + "/" + prefix + std::to_string(tick) +
                     ".png");
    }
    return args;
  };
  std::vector<std::string> recordArgs = {"--seed",        "1",
                                         "--script",      dir + "/run.txt",
                                         "--record",      dir + "/window.rec",
                                         "--trace-sound", dir + "/window-trace.txt"};
  for (const std::string& arg : shotArgs("window-"))
    recordArgs.push_back(arg);
  const RunResult recorded =
      RunMukha(recordArgs, Dummy, {SIGSTOP, dir + "/window-370.png", {}, 1500});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  ASSERT_EQ(recorded.out, ExitBannerText());
  const Recording recording = ReadRecording(dir + "/window.rec");
  ASSERT_FALSE(recording.keys.empty());
  EXPECT_EQ(recording.keys.front().key.charCode, KeyCodeEnter)
      << "the Esc that skipped the title is the host's, not the run's";
  // The clock held up: a wait that ended more than 20 ticks after it began.
  EXPECT_TRUE(std::any_of(recording.timeTrack.begin(), recording.timeTrack.end(),
                          [](auto& p) { return p.at.place == WaitEndPlace && p.at.waits > 0; }));
  const std::string windowTrace = ReadText(dir + "/window-trace.txt");
  EXPECT_GE(Tones(windowTrace).size(), 10u);

  std::vector<std::string> playArgs = {"--headless", "--play", dir + "/window.rec", "--trace-sound",
                                       dir + "/headless-trace.txt"};
  for (const std::string& arg : shotArgs("headless-"))
    playArgs.push_back(arg);
  const RunResult headless = RunMukha(playArgs);
  EXPECT_EQ(headless.exitCode, 0) << headless.err;
  EXPECT_EQ(headless.out, recorded.out);
  EXPECT_EQ(TicksAndTones(ReadText(dir + "/headless-trace.txt")), TicksAndTones(windowTrace));
  for (int tick : shots) {
    const std::string window = ReadText(dir + "/window-" + std::to_string(tick) + ".png");
    EXPECT_FALSE(window.empty()) << tick;
    EXPECT_TRUE(ReadText(dir + "/headless-" + std::to_string(tick) + ".png") == window)
        << "the screenshot at tick " << tick << " differs";
  }
  const RunResult timed = RunMukha({"--timedemo", dir + "/window.rec"});
  EXPECT_EQ(timed.exitCode, 0) << timed.err;
  EXPECT_NE(timed.out.find("timedemo: " + std::to_string(recording.end.tick) + " ticks"),
            std::string::npos)
      << timed.out;

  const RunResult window =
      RunMukha({"--play", dir + "/window.rec", "--trace-sound", dir + "/played-trace.txt"}, Dummy);
  EXPECT_EQ(window.exitCode, 0) << window.err;
  EXPECT_EQ(window.out, recorded.out);
  EXPECT_EQ(Tones(ReadText(dir + "/played-trace.txt")), Tones(windowTrace));

  // Interrupted once the window is up and the title runs, which the screenshot shows.
  const RunResult interrupted = RunMukha({"--until", "400", "--record", dir + "/interrupted.rec",
                                          "--screenshot", "2:" + dir + "/ready.png"},
                                         Dummy, {SIGINT, dir + "/ready.png"});
  ASSERT_EQ(interrupted.exitCode, 0) << interrupted.err;
  ASSERT_EQ(interrupted.out, ExitBannerText());
  const RunResult replayed = RunMukha({"--headless", "--play", dir + "/interrupted.rec"});
  EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(replayed.out, ExitBannerText());
}

}  // namespace
}  // namespace mukha::testing
