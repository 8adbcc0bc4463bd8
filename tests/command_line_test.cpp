// The command line as the built binary takes it: what it refuses before the run, and how.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "shell/setting_table.h"
#include "support/output_nodes.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

constexpr const char* ExitScript = "300 Down\n310 Down\n320 Enter\n";

// The help page fits a terminal's 80 columns, names the values plainly (no parser's notation
// such as "N:INT in [0 - 99]") and ends with the keys.
TEST(CommandLine, HelpIsAPageOfEightyColumnsEndingWithTheKeys) {
  const RunResult run = RunMukha({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.err.empty()) << run.err;
  std::istringstream page(run.out);
  int lines = 0;
  for (std::string line; std::getline(page, line); ++lines)
    EXPECT_LE(line.size(), 80u) << line;
  EXPECT_GT(lines, 30);
  EXPECT_EQ(run.out.rfind("Usage: mukha [options]\n", 0), 0u) << run.out;
  for (const char* dump : {"INT", " in [", ":{", "REQUIRED", "=4:3", "TEXT"})
    EXPECT_EQ(run.out.find(dump), std::string::npos) << dump;
  std::vector<std::string> options{
      "--headless",         "--script FILE",  "--seed N",        "--screenshot TICK:FILE",
      "--trace-sound FILE", "--until TICK",   "--start-kills N", "-h, --help",
      "--version",          "--config FILE",  "--no-config",     "--record FILE",
      "--play FILE",        "--timedemo FILE"};
  for (const Setting& setting : AllSettings()) {
    const std::string value = OptionValue(setting);
    if (!setting.option.empty())
      options.push_back(std::string(setting.option) + (value.empty() ? "" : " " + value));
  }
  EXPECT_NE(std::find(options.begin(), options.end(), "--aspect 4:3|square"), options.end());
  for (const std::string& option : options)
    EXPECT_NE(run.out.find("  " + option + " "), std::string::npos) << option;
  const auto keys = run.out.find("\nKeys:\n");
  ASSERT_NE(keys, std::string::npos);
  EXPECT_GT(keys, run.out.find("--version"));
  for (const char* key : {"Space", "Esc", "Alt+Enter, F11", "F12", "Pause", "F10", "Gamepad"})
    EXPECT_NE(run.out.find(key, keys), std::string::npos) << key;
}

TEST(CommandLine, VersionIsOneLine) {
  const RunResult run = RunMukha({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "mukha 2.0.0\n");
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_EQ(RunMukha({"-h"}).out, RunMukha({"--help"}).out);
}

// Every option in each of its forms, values at both ends of their ranges: taken without a
// word, and the run goes on to its end.
TEST(CommandLine, EveryOptionIsTakenInEachFormAtBothEndsOfItsRange) {
  const TempDir dir;
  WriteFile(dir / "s.txt", "0 Enter\n");
  const std::vector<std::string> cases[] = {
      {"--scale", "1"},
      {"--scale=12"},
      {"--aspect", "4:3"},
      {"--aspect=square"},
      {"--integer", "--fullscreen"},
      {"--volume", "0"},
      {"--volume=100"},
      {"--mute"},
      {"--mute", "--volume", "50"},  // muted at 50: F10 unmutes to it
      {"--repeat-rate", "1"},
      {"--repeat-rate=60"},
      {"--no-focus-pause"},
      {"--seed", "0"},
      {"--seed=18446744073709551615"},
      {"--start-kills", "0"},
      {"--start-kills=99"},
      {"--script", dir / "s.txt"},
      {"--script=" + dir / "s.txt"},
      {"--screenshot", "0:" + dir / "a.png"},
      {"--screenshot=0:" + dir / "b.png", "--screenshot", "0:" + dir / "c.png"},
      {"--trace-sound", dir / "t.txt"},
      {"--trace-sound=" + dir / "u.txt"},
      {"--headless"},  // a flag given twice is the same flag
  };
  for (const auto& options : cases) {
    std::vector<std::string> args{"--headless", "--until=0"};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult run = RunMukha(args);
    EXPECT_EQ(run.exitCode, 0) << options.front() << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
  for (const char* shot : {"a.png", "b.png", "c.png"})
    EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;
  EXPECT_TRUE(std::filesystem::exists(dir / "t.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "u.txt"));
}

// Every mistake in an option is told in one line of one form, naming the option and pointing
// to the help, with exit code 2 and nothing run.
TEST(CommandLine, OptionErrorsTakeOneFormAndPointToTheHelp) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "--bogus: no such option"},
      {{"--bogus=3"}, "--bogus: no such option"},
      {{"-x"}, "-x: no such option"},
      {{"foo"}, "'foo': unexpected argument"},
      {{"--", "--until"}, "'--until': unexpected argument"},
      {{"--until", "5", "6"}, "6: unexpected argument"},
      {{"--scale"}, "--scale: needs N"},
      {{"--screenshot"}, "--screenshot: needs TICK:FILE"},
      {{"--mute=3"}, "--mute: takes no value"},
      {{"--seed", "1", "--seed", "2"}, "--seed: given more than once"},
      {{"--until", "3", "--until=3"}, "--until: given more than once"},
      {{"--scale", "2", "--scale", "2"}, "--scale: given more than once"},
      {{"--volume", "1", "--volume", "2"}, "--volume: given more than once"},
      {{"--volume", "-1"}, "--volume: '-1' is not in 0..100"},
      {{"--repeat-rate", "61"}, "--repeat-rate: 61 is not in 1..60"},
      {{"--scale", "13"}, "--scale: 13 is not in 1..12"},
      {{"--aspect", ""}, "--aspect: '' is not 4:3 or square"},
      {{"--scale", "0"}, "--scale: 0 is not in 1..12"},
      {{"--scale=3.5"}, "--scale: '3.5' is not in 1..12"},
      {{"--volume", "101"}, "--volume: 101 is not in 0..100"},
      {{"--repeat-rate", "0"}, "--repeat-rate: 0 is not in 1..60"},
      {{"--start-kills", "100"}, "--start-kills: 100 is not in 0..99"},
      {{"--start-kills", "-1"}, "--start-kills: '-1' is not in 0..99"},
      {{"--aspect", "5:4"}, "--aspect: '5:4' is not 4:3 or square"},
      {{"--seed", "-1"}, "--seed: '-1' is not in 0..2^64-1"},
      {{"--seed", "18446744073709551616"}, "--seed: 18446744073709551616 is not in 0..2^64-1"},
      {{"--seed", ""}, "--seed: '' is not in 0..2^64-1"},
      {{"--until", "soon"}, "--until: 'soon' is not in 0..1000000"},
      {{"--until", "1000001"}, "--until: 1000001 is not in 0..1000000"},
      {{"--until", ""}, "--until: '' is not in 0..1000000"},
      {{"--until", "1\n2"}, "--until: '1\\x0a2' is not in 0..1000000"},
      {{"--screenshot", "abc"}, "--screenshot: 'abc' is not TICK:FILE with TICK in 0..1000000"},
      {{"--screenshot", "1000001:a.png"},
       "--screenshot: '1000001:a.png' is not TICK:FILE with TICK in 0..1000000"},
      {{"--script", ""}, "--script: the file name is empty"},
      {{"--trace-sound", ""}, "--trace-sound: the file name is empty"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = RunMukha(args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err, "mukha: " + c.message + " (see mukha --help)\n");
  }
}

// An output that is the script, under whatever name, would destroy it before it is read: the
// command line is refused and the script stays as it was.
TEST(CommandLine, AnOutputOntoTheScriptIsRefusedAndTheScriptKept) {
  namespace fs = std::filesystem;
  const TempDir dir;
  const std::string script = dir / "s.txt";
  WriteFile(script, ExitScript);
  fs::create_directory(dir / "sub");
  fs::create_symlink(script, dir / "link.txt");
  fs::create_hard_link(script, dir / "hard.txt");
  const std::vector<std::string> cases[] = {
      {"--trace-sound", script},
      {"--screenshot", "5:" + script},
      {"--trace-sound", dir / "sub/../s.txt"},
      {"--trace-sound", dir / "link.txt"},
      {"--screenshot", "20:" + dir / "other.png", "--screenshot", "5:" + dir / "hard.txt"},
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
    EXPECT_FALSE(fs::exists(dir / "other.png"));
  }
  // A device is no file to destroy: it may be read and written at once.
  const OutputNodes nodes(dir / "nodes");
  if (!nodes.null.empty()) {
    const RunResult run = RunMukha(
        {"--headless", "--script", nodes.null, "--trace-sound", nodes.null, "--until", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(nodes.NullStands());
  }
}

// A screenshot after the tick --until ends the run at would silently never be taken; one at
// that very tick is taken before the run ends.
TEST(CommandLine, AScreenshotAfterTheEndOfTheRunIsRefused) {
  const TempDir dir;
  const std::string shot = dir / "shot.png";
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
