// The command line as the built binary takes it: what it refuses before the run, and how.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/run_binary.h"

namespace mukha::testing {
namespace {

constexpr const char* ExitScript = "300 Down\n310 Down\n320 Enter\n";

// An output that is the script, under whatever name, would destroy it before it is read: the
// command line is refused and the script stays as it was.
TEST(CommandLine, AnOutputOntoTheScriptIsRefusedAndTheScriptKept) {
  namespace fs = std::filesystem;
  const std::string dir = TempDir();
  const std::string script = dir + "/s.txt";
  WriteFile(script, ExitScript);
  fs::create_directory(dir + "/sub");
  fs::create_symlink(script, dir + "/link.txt");
  fs::create_hard_link(script, dir + "/hard.txt");
  const std::vector<std::string> cases[] = {
      {"--trace-sound", script},
      {"--screenshot", "5:" + script},
      {"--trace-sound", dir + "/sub/../s.txt"},
      {"--trace-sound", dir + "/link.txt"},
      {"--screenshot", "20:" + dir + "/other.png", "--screenshot", "5:" + dir + "/hard.txt"},
  };
  for (const auto& outputs : cases) {
    std::vector<std::string> args{"--headless", "--script", script};
    args.insert(args.end(), outputs.begin(), outputs.end());
    const RunResult run = RunMukha(args);
    EXPECT_EQ(run.exitCode, 2) << outputs.back();
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("is the --script file"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadFile(script), ExitScript) << outputs.back();
    EXPECT_FALSE(fs::exists(dir + "/other.png"));
  }
  // A device is no file to destroy: it may be read and written at once.
  const RunResult run = RunMukha(
      {"--headless", "--script", "/dev/null", "--trace-sound", "/dev/null", "--until", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// A screenshot after the tick --until ends the run at would silently never be taken; one at
// that very tick is taken before the run ends.
TEST(CommandLine, AScreenshotAfterTheEndOfTheRunIsRefused) {
  const std::string dir = TempDir();
  const std::string shot = dir + "/shot.png";
  const RunResult late = RunMukha({"--headless", "--until", "100", "--screenshot", "250:" + shot});
  EXPECT_EQ(late.exitCode, 2);
  EXPECT_EQ(late.err,
            "mukha: --screenshot: tick 250 is never reached, the run ends at tick 100 (--until)\n");
  EXPECT_FALSE(std::filesystem::exists(shot));

  const RunResult last = RunMukha({"--headless", "--until", "100", "--screenshot", "100:" + shot});
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace mukha::testing
