// End-to-end runs of the built binary with the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/palette.h"
#include "program/main_loop.h"
#include "support/output_nodes.h"
#include "support/png_read.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

// Leaves through the menu's EXIT: Down, Down, Enter, well after the title has slid in.
constexpr const char* ExitScript = "300 Down\n310 Down\n320 Enter\n";

// A run refused before it starts: exit code 2, nothing on stdout, one line on stderr that
// holds `message`.
void ExpectRefused(const std::vector<std::string>& args, const std::string& message) {
  const RunResult run = RunMukha(args);
  EXPECT_EQ(run.exitCode, 2) << message << "\n" << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(EndToEnd, ExitFromTheMenuPrintsTheBannerAndTheScreenshotCarriesThePalette) {
  const TempDir dir;
  WriteFile(dir / "exit.txt", ExitScript);
  const RunResult run = RunMukha({"--headless", "--seed", "1", "--script", dir / "exit.txt",
                                  "--screenshot", "250:" + dir / "shot.png"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, ExitBannerText());

  IndexedImage image;
  ASSERT_TRUE(ReadIndexedPng(dir / "shot.png", &image));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  ASSERT_EQ(image.palette.size(), 256u);
  BuildPalette();
  for (int i = 0; i < 256; ++i) {
    const DacEntry& e = Dac()[i];
    EXPECT_EQ(image.palette[i], (std::array<std::uint8_t, 3>{ExpandChannel(e.r), ExpandChannel(e.g),
                                                             ExpandChannel(e.b)}))
        << "entry " << i;
  }
}

TEST(EndToEnd, ABadScriptEndsWithCodeTwoAndOneLineBeforeAnythingRuns) {
  const TempDir dir;
  WriteFile(dir / "bad.txt", "0 Enter\n1 Fly\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--headless", "--script", dir / "bad.txt"}, dir / "bad.txt:2: unknown key 'Fly'"},
      {{"--headless", "--script", dir / "none.txt"}, dir / "none.txt: cannot open"},
  };
  for (const Case& c : cases)
    ExpectRefused(c.args, c.message);
}

// Files the run would write are checked before it starts, and none is made when the command
// line is refused.
TEST(EndToEnd, UnwritableOutputIsRefusedBeforeTheRunAndLeavesNoFileBehind) {
  const TempDir dir;
  WriteFile(dir / "exit.txt", ExitScript);
  WriteFile(dir / "bad.txt", "0 Enter\n1 Fly\n");
  const std::string trace = dir / "trace.txt";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--screenshot", "10:" + dir / "no/such/dir/shot.png"}, "--screenshot"},
      {{"--screenshot", "10:" + dir.Path()}, "--screenshot"},
      {{"--screenshot", "10:" + dir / "a.png", "--screenshot", "12:" + dir / "no/b.png"},
       dir / "no/b.png"},
      {{"--trace-sound", dir / "no/such/dir/trace.txt"}, "--trace-sound"},
      {{"--trace-sound", dir.Path()}, "--trace-sound"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(trace);
    std::vector<std::string> args{"--headless", "--script", dir / "exit.txt", "--trace-sound",
                                  trace};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ExpectRefused(args, c.message);
    EXPECT_FALSE(std::filesystem::exists(trace)) << c.message;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png")) << c.message;
  }
  std::filesystem::remove(trace);
  const RunResult run =
      RunMukha({"--headless", "--script", dir / "bad.txt", "--trace-sound", trace});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(trace));
}

// Ticks are bounded so that every run ends within seconds: far events are refused, and the
// furthest one allowed is reached quickly.
TEST(EndToEnd, TicksPastTheLastOneAllowedAreRefused) {
  const TempDir dir;
  WriteFile(dir / "far.txt", "300 Enter\n1000000000000 Esc\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--script", dir / "far.txt"}, dir / "far.txt:2: '1000000000000' is not a tick"},
      {{"--until", "1000001"}, "--until: 1000001 is not in 0..1000000"},
      {{"--screenshot", "1000001:" + dir / "a.png"}, "--screenshot"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ExpectRefused(args, c.message);
  }
  WriteFile(dir / "game.txt", "300 Enter\n1000000 Esc\n");
  const RunResult run =
      RunMukha({"--headless", "--seed", "2", "--script", dir / "game.txt", "--until", "1000000"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// A sound trace that cannot be written (the disk full) stops the run, as the banner does, and
// leaves no trace with a gap.
TEST(EndToEnd, AFailedSoundTraceWriteStopsTheRun) {
  const TempDir dir;
  WriteFile(dir / "game.txt", "300 Enter\n");
  RunResult run;
  {
    const FileSizeLimit full(200);
    run = RunMukha({"--headless", "--seed", "3", "--script", dir / "game.txt", "--trace-sound",
                    dir / "trace.txt", "--until", "40000"});
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("--trace-sound"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "trace.txt"));
}

// A screenshot that cannot be written when its tick comes ends the run there: code 1, one
// line, no banner, and the keys of that tick never reach the game.
TEST(EndToEnd, AScreenshotThatFailsDuringTheRunEndsIt) {
  const TempDir dir;
  WriteFile(dir / "exit.txt", ExitScript);
  RunResult run;
  {
    const FileSizeLimit full(1000);
    run = RunMukha({"--headless", "--script", dir / "exit.txt", "--screenshot",
                    "320:" + dir / "shot.png", "--screenshot", "321:" + dir / "after.png"});
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.empty()) << "the Enter of tick 320 pressed EXIT: " << run.out;
  EXPECT_EQ(run.err, "mukha: --screenshot: cannot write '" + dir / "shot.png" +
                         "': write: File too large\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "after.png"));
}

// With stdout or stderr closed (`>&-`, `2>&-`), the sound trace must not take the free
// descriptor and catch the banner or an error message; a banner that cannot be written
// gives exit code 1 as ever.
TEST(EndToEnd, AClosedStdoutOrStderrLeavesTheSoundTraceAlone) {
  const TempDir dir;
  WriteFile(dir / "exit.txt", ExitScript);
  WriteFile(dir / "game.txt", "300 Enter\n");  // a game that nothing ends: code 1, a message
  struct Case {
    int closed;
    const char* script;
  };
  for (const Case& c : {Case{1, "exit.txt"}, Case{2, "game.txt"}}) {
    const std::string trace = dir / "trace.txt";
    const std::vector<std::string> args{"--headless",   "--seed",        "4",  "--script",
                                        dir / c.script, "--trace-sound", trace};
    const RunResult reference = RunMukha(args);
    const std::string expected = ReadFile(trace);
    ASSERT_FALSE((c.closed == 1 ? reference.out : reference.err).empty()) << c.script;

    const RunResult closed = RunMukha(args, {}, {}, {c.closed});
    EXPECT_EQ(closed.exitCode, 1) << "descriptor " << c.closed << " closed";
    EXPECT_EQ(ReadFile(trace), expected) << "descriptor " << c.closed << " closed";
  }
}

TEST(EndToEnd, UntilEndsTheRunWithoutBanner) {
  const RunResult run = RunMukha({"--headless", "--until", "40"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out.empty());
}

TEST(EndToEnd, RunThatNothingEndsStopsWithCodeOne) {
  const RunResult run = RunMukha({"--headless"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("nothing ended the program"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace mukha::testing
