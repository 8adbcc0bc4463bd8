// The runs kept and the tables of bests: every run in the window kept in the state folder (SDL's
// dummy drivers, at real time), an unwritable folder a single warning; --scores over a folder of
// good, damaged and foreign files, its cache; and the folder's pruning, which keeps every run
// that stands in a table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/recording_file.h"
#include "program/logic_version.h"
#include "shell/runs_folder.h"
#include "shell/scores.h"
#include "support/logic_state.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

namespace fs = std::filesystem;

const std::string Golden = std::string(MUKHA_TEST_DATA) + "/../golden/";

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Two runs in the window, each recorded from start-up: a game left with Esc, then EXIT; and
// EXIT at once. Each leaves its file, which verifies. The scripted Escs skip the title and its
// redraw, so both take about ten seconds.
TEST(SdlEndToEnd, EveryRunInTheWindowIsKeptInTheStateFolder) {
  const TempDir scratch;
  WriteFile(scratch / "game.txt",
            "5 Esc\n230 Enter\n300 Space\n330 Esc\n335 Esc\n360 Down\n362 Down\n364 Enter\n");
  WriteFile(scratch / "exit.txt", "5 Esc\n230 Down\n231 Down\n232 Enter\n");
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                        "XDG_CONFIG_HOME=" + scratch / "config",
                                        "XDG_STATE_HOME=" + scratch / "state"};
  for (const char* script : {"game.txt", "exit.txt"}) {
    const RunResult run = RunMukha({"--script", scratch / script}, env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ExitBannerText());
    EXPECT_EQ(run.err, "");
  }
  const std::string folder = scratch / "state/mukha/runs";
  const std::vector<std::string> runs = ListRuns(folder);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{runs.begin(), runs.end()}))
      << "nothing else in the folder";
  for (const std::string& name : runs)
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(mukha-\d{8}-\d{6}(-\d+)?\.rec)"))) << name;

  const RunResult verified = RunMukha({"--verify", folder + "/" + runs[0], folder + "/" + runs[1]});
  EXPECT_EQ(verified.exitCode, 0) << verified.err;
  EXPECT_TRUE(std::regex_match(
      verified.out,
      std::regex(
          folder + "/" + runs[0] +
          R"(: game 1: left with Esc, \d+ kills?, 1 shot, \d+ li(fe|ves) lost, 0 frog hits, )"
          R"(\d+ ticks \(0:0\d\.\d\)\n)" +
          folder + "/" + runs[1] + ": no game played\n")))
      << verified.out;

  // Kept runs are the window's: never a headless run's, nor with --no-keep-runs.
  ASSERT_EQ(RunMukha({"--headless", "--script", scratch / "exit.txt"}, env).exitCode, 0);
  ASSERT_EQ(RunMukha({"--no-keep-runs", "--script", scratch / "exit.txt"}, env).exitCode, 0);
  EXPECT_EQ(ListRuns(folder).size(), 2u);
}

// A runs folder that cannot be made or written: one warning, and the game plays as ever.
TEST(SdlEndToEnd, AnUnwritableRunsFolderIsOneWarningAndTheGamePlays) {
  const TempDir scratch;
  WriteFile(scratch / "exit.txt", "5 Esc\n230 Down\n231 Down\n232 Enter\n");
  WriteFile(scratch / "file", "not a folder");
  std::vector<std::pair<std::string, std::string>> folders = {
      {scratch / "file/runs", "cannot make the folder " + scratch / "file/runs"}};
  if (geteuid() != 0) {  // root writes into any folder
    fs::create_directory(scratch / "locked");
    fs::permissions(scratch / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    folders.push_back(
        {scratch / "locked", "cannot write into " + scratch / "locked" + ": Permission denied"});
  }
  for (const auto& [folder, why] : folders) {
    const RunResult run =
        RunMukha({"--runs-folder", folder, "--script", scratch / "exit.txt"}, DummyDesktop());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ExitBannerText());
    EXPECT_EQ(run.err.rfind("mukha: this run is not kept: " + why, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

class Scores : public LogicStateTest {
 protected:
  void SetUp() override {
    LogicStateTest::SetUp();
    folder_ = scratch_ / "runs";
    fs::create_directory(folder_);
    for (const char* name : {"won", "lost", "practice"})
      fs::copy_file(Golden + name + ".rec", folder_ + "/" + name + ".rec");
    std::string bytes = ReadFile(Golden + "won.rec");
    bytes[100] = static_cast<char>(bytes[100] ^ 0x01);
    WriteFile(folder_ + "/damaged.rec", bytes);
    Recording other;
    const std::string won = ReadFile(Golden + "won.rec");
    ASSERT_EQ(DecodeRecording(std::vector<std::uint8_t>(won.begin(), won.end()), &other),
              std::nullopt);
    other.logicVersion = LogicVersion + 1;
    const auto encoded = EncodeRecording(other);
    WriteFile(folder_ + "/other.rec", std::string(encoded.begin(), encoded.end()));
    WriteFile(folder_ + "/notes.txt", "not a recording, and not named as one\n");
  }

  // `text` with each RUNS the folder's path.
  std::string InFolder(std::string text) const {
    for (auto at = text.find("RUNS"); at != std::string::npos;
         at = text.find("RUNS", at + folder_.size())) {
      text.replace(at, 4, folder_);
    }
    return text;
  }

  RunResult RunScores() {
    return RunMukha({"--scores", "--runs-folder", folder_},
                    {"XDG_STATE_HOME=" + scratch_ / "state"});
  }

  const TempDir scratch_;
  std::string folder_;
};

// The tables from a folder of a won game, a lost one, a practice run, a damaged file and one of
// another logic: the right rows, a warning for each bad file, the practice run apart.
TEST_F(Scores, TablesOfTheGoodRunsWithAWarningForEachBadFile) {
  const RunResult run = RunScores();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, InFolder(R"(3 games in 3 verified runs in RUNS

Most kills in a game
  1. 101 kills  won, 4:56.5   RUNS/won.rec
  2. 1 kill     lost, 1:04.2  RUNS/lost.rec

Fastest THE END (from START GAME to the frog's last hit)
  1. 4:56.5  5398 ticks, 0 lives lost  RUNS/won.rec

Fewest lives lost in a won game
  1. 0 lives lost  won in 4:56.5  RUNS/won.rec

Most kills in a game, with a practice aid
  1. 1 kill  won, 0:48.9, --start-kills 99  RUNS/practice.rec

Fastest THE END (from START GAME to the frog's last hit), with a practice aid
  1. 0:48.9  890 ticks, 0 lives lost, --start-kills 99  RUNS/practice.rec

Fewest lives lost in a won game, with a practice aid
  1. 0 lives lost  won in 0:48.9, --start-kills 99  RUNS/practice.rec
)"));
  EXPECT_EQ(run.err,
            InFolder("mukha: RUNS/damaged.rec: damaged (checksum), skipped\n"
                     "mukha: RUNS/other.rec: recorded with logic version " +
                     std::to_string(LogicVersion + 1) + ", this program plays logic version " +
                     std::to_string(LogicVersion) + ", skipped\n"));
}

// The second call takes each file's result from the cache, by the checksum of its bytes: what
// the cache says is what it prints, without a replay. A file changed since is verified again,
// and a cache that does not read is made again.
TEST_F(Scores, TheCacheAnswersForTheSameBytesOnly) {
  const RunResult first = RunScores();
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string cachePath = scratch_ / "state/mukha/verified-runs.txt";
  const std::string cache = ReadFile(cachePath);
  ASSERT_NE(cache, "");
  EXPECT_EQ(RunScores().out, first.out);
  EXPECT_EQ(ReadFile(cachePath), cache) << "nothing new learnt, nothing written";

  // The won game's line, 101 kills, said to be 102 by the cache.
  const std::string won = " ok 1 2 101 ";
  const auto at = cache.find(won);
  ASSERT_NE(at, std::string::npos) << cache;
  std::string changed = cache;
  changed.replace(at, won.size(), " ok 1 2 102 ");
  WriteFile(cachePath, changed);
  EXPECT_NE(RunScores().out.find("102 kills"), std::string::npos);

  // The won game's file replaced by another game: verified again, and the cache follows.
  fs::copy_file(Golden + "window-idle.rec", folder_ + "/won.rec",
                fs::copy_options::overwrite_existing);
  const RunResult replaced = RunScores();
  EXPECT_EQ(replaced.out.find("102 kills"), std::string::npos);
  EXPECT_NE(replaced.out.find("left with Esc"), std::string::npos) << replaced.out;

  WriteFile(cachePath, "mukha verified runs, cache 1, program 0, logic 0\nnonsense\n");
  EXPECT_EQ(RunScores().out, replaced.out);
  EXPECT_NE(ReadFile(cachePath).find("mukha verified runs"), std::string::npos);

  // A FIFO in the cache's place is neither read (which would wait for a writer) nor written.
  fs::remove(cachePath);
  ASSERT_EQ(mkfifo(cachePath.c_str(), 0600), 0);
  const RunResult fifo = RunScores();
  EXPECT_EQ(fifo.out, replaced.out);
  EXPECT_NE(fifo.err.find("cannot keep what was verified: " + cachePath + ": not a file"),
            std::string::npos)
      << fifo.err;
}

// A file that desynchronises is skipped with its line, from the cache as well.
TEST_F(Scores, ADesynchronisedRunIsSkippedWithItsTick) {
  Recording won;
  const std::string bytes = ReadFile(Golden + "won.rec");
  ASSERT_EQ(DecodeRecording(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), &won),
            std::nullopt);
  won.keys[won.keys.size() / 2].seenAt.polls += 1;
  const auto encoded = EncodeRecording(won);
  WriteFile(folder_ + "/won.rec", std::string(encoded.begin(), encoded.end()));
  for (int call = 0; call < 2; ++call) {
    const RunResult run = RunScores();
    EXPECT_TRUE(std::regex_search(
        run.err, std::regex("mukha: " + folder_ +
                            "/won.rec: recording desynchronised at tick [0-9]+, skipped\n")))
        << run.err;
    EXPECT_EQ(run.out.find("won.rec"), std::string::npos);
  }
}

// Pruning keeps the last runs and every older one that stands in a table: here the won game,
// the oldest of 53 runs, and of the 52 runs with no game the last 50.
TEST_F(Scores, PruningKeepsTheLastRunsAndEveryRunInATable) {
  const ScopedEnv state{"XDG_STATE_HOME", scratch_ / "state"};
  const std::string kept = scratch_ / "kept";
  fs::create_directory(kept);
  fs::copy_file(Golden + "won.rec", kept + "/mukha-20200101-000000.rec");
  std::vector<std::string> expected = {"mukha-20200101-000000.rec"};
  for (int i = 0; i < 52; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "mukha-20210101-0000%02d.rec", i);
    fs::copy_file(Golden + "exit.rec", kept + "/" + name);
    if (i >= 2) expected.push_back(name);
  }
  WriteFile(kept + "/mine.rec", ReadFile(Golden + "exit.rec"));
  PruneRuns(kept);
  EXPECT_EQ(ListRuns(kept), expected);
  EXPECT_TRUE(fs::exists(kept + "/mine.rec")) << "a file not named as a run is never removed";
}

// The folder's order is the runs' start, a second run in the same second after the first; only
// the program's own names count.
TEST(RunsFolder, RunsInTheOrderTheyStartedAndOnlyThoseThatStandNowhere) {
  const TempDir scratch;
  for (const char* name :
       {"mukha-20240102-030405-2.rec", "mukha-20240102-030405.rec", "mukha-20231231-235959.rec",
        "mukha-20240102-030405-10.rec", "mukha-2024-1.rec", "mukha-20240102-030405-1.rec",
        "mukha-20240102-030405-01.rec", "other.rec", "mukha-20240102-030405.rec.txt"}) {
    WriteFile(scratch / name, "");
  }
  EXPECT_EQ(
      ListRuns(scratch.Path()),
      (std::vector<std::string>{"mukha-20231231-235959.rec", "mukha-20240102-030405.rec",
                                "mukha-20240102-030405-2.rec", "mukha-20240102-030405-10.rec"}));

  const std::vector<std::string> runs = {"a", "b", "c", "d", "e"};
  EXPECT_EQ(RunsToPrune(runs, {}, 5), std::vector<std::string>{});
  EXPECT_EQ(RunsToPrune(runs, {}, 3), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(RunsToPrune(runs, {"a", "d"}, 3), (std::vector<std::string>{"b"}));
  EXPECT_EQ(RunsToPrune(runs, {"a", "b", "c"}, 1), (std::vector<std::string>{"d"}));

  // A name taken: the next one.
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  std::string error;
  const std::time_t when = 1'700'000'000;
  const auto first = WriteRun(scratch.Path(), when, bytes, &error);
  const auto second = WriteRun(scratch.Path(), when, bytes, &error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_EQ(*second, first->substr(0, first->size() - 4) + "-2.rec");
}

}  // namespace
}  // namespace mukha::testing
