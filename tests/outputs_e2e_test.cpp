// The built binary's outputs (the recording, the screenshots, the sound trace, the banner)
// onto every kind of path, on a full disk, onto one another, and at every end of a run; and
// its error lines, which stay one line whatever bytes they quote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/recording_file.h"
#include "support/output_nodes.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

namespace fs = std::filesystem;

// A game that makes sounds, whose run --until ends; and the menu's EXIT.
constexpr const char* GameScript = "300 Enter\n";
constexpr const char* ExitScript = "300 Down\n310 Down\n320 Enter\n";

// The arguments of the game's run with one output, `option` onto `path`.
std::vector<std::string> GameWith(const TempDir& dir, const std::string& option,
                                  const std::string& path) {
  std::vector<std::string> args{"--headless",     "--seed",  "3",   "--script",
                                dir / "game.txt", "--until", "3000"};
  if (option == "--screenshot") {
    args.insert(args.end(), {option, "1000:" + path});
  } else {
    args.insert(args.end(), {option, path});
  }
  return args;
}

const char* const OutputOptions[] = {"--record", "--screenshot", "--trace-sound"};

// Through a link the link's target is written and the link kept; a link to nothing makes its
// target; a FIFO is written into and a device left a device; a folder is refused before the
// run. Each output holds what the same run writes onto a plain file.
TEST(Outputs, OntoALinkAFifoADeviceOrAFolder) {
  for (const std::string option : OutputOptions) {
    const TempDir dir;
    WriteFile(dir / "game.txt", GameScript);
    ASSERT_EQ(RunMukha(GameWith(dir, option, dir / "plain")).exitCode, 0) << option;
    const std::string expected = ReadFile(dir / "plain");
    ASSERT_FALSE(expected.empty()) << option;

    fs::create_directory(dir / "dotfiles");
    WriteFile(dir / "dotfiles/kept", "older");
    fs::create_symlink("dotfiles/kept", dir / "link");
    fs::create_symlink("dotfiles/made", dir / "dangling");
    for (const char* name : {"link", "dangling"}) {
      const RunResult run = RunMukha(GameWith(dir, option, dir / name));
      EXPECT_EQ(run.exitCode, 0) << option << " " << name << ": " << run.err;
      EXPECT_TRUE(fs::is_symlink(dir / name)) << option << " " << name;
    }
    EXPECT_EQ(ReadFile(dir / "dotfiles/kept"), expected) << option;
    EXPECT_EQ(ReadFile(dir / "dotfiles/made"), expected) << option;
    EXPECT_EQ(FileNames(dir / "dotfiles"), (std::vector<std::string>{"kept", "made"})) << option;

    const OutputNodes nodes(dir / "nodes");
    std::string fromFifo;
    std::thread reader([&] { fromFifo = ReadFile(nodes.fifo); });
    const RunResult fifo = RunMukha(GameWith(dir, option, nodes.fifo));
    reader.join();
    EXPECT_EQ(fifo.exitCode, 0) << option << ": " << fifo.err;
    EXPECT_EQ(fromFifo, expected) << option;
    EXPECT_TRUE(nodes.FifoStands()) << option;
    if (!nodes.null.empty()) {
      const RunResult null = RunMukha(GameWith(dir, option, nodes.null));
      EXPECT_EQ(null.exitCode, 0) << option << ": " << null.err;
      EXPECT_TRUE(nodes.NullStands()) << option;
    }

    const RunResult folder = RunMukha(GameWith(dir, option, nodes.folder));
    EXPECT_EQ(folder.exitCode, 2) << option;
    EXPECT_EQ(folder.err,
              "mukha: " + option + ": cannot write '" + nodes.folder + "': it is a folder\n");
    EXPECT_TRUE(fs::is_empty(nodes.folder)) << option;
  }
}

// A write that fails (a file past the size limit, as on a full disk, or a full device) ends
// with code 1 and one line naming the output, and leaves no empty or half file and no
// temporary file: an older file of the name stays whole.
TEST(Outputs, AFullDiskLeavesNoEmptyOrHalfFile) {
  for (const std::string option : OutputOptions) {
    const TempDir dir;
    // Keys every few ticks make the recording long enough to pass the limit.
    std::string keys = GameScript;
    for (int tick = 400; tick < 3000; tick += 4)
      keys += std::to_string(tick) + (tick % 8 ? " Left\n" : " Right\n");
    WriteFile(dir / "game.txt", keys);
    // The limit cuts the output in half, and leaves room for the banner on standard output.
    ASSERT_EQ(RunMukha(GameWith(dir, option, dir / "whole")).exitCode, 0);
    const std::size_t size = ReadFile(dir / "whole").size();
    ASSERT_GT(size, 2 * ExitBannerText().size()) << option;
    fs::remove(dir / "whole");
    WriteFile(dir / "older", "older");
    for (const char* name : {"older", "new"}) {
      RunResult run;
      {
        const FileSizeLimit full(size / 2);
        run = RunMukha(GameWith(dir, option, dir / name));
      }
      EXPECT_EQ(run.exitCode, 1) << option << " " << name;
      EXPECT_EQ(run.err.rfind("mukha: " + option + ": cannot write ", 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"game.txt", "older"})) << option;
    EXPECT_EQ(ReadFile(dir / "older"), "older") << option;

    const OutputNodes nodes(dir / "nodes");
    if (nodes.full.empty()) continue;
    const RunResult device = RunMukha(GameWith(dir, option, nodes.full));
    EXPECT_EQ(device.exitCode, 1) << option;
    EXPECT_NE(device.err.find("No space left on device"), std::string::npos) << device.err;
    EXPECT_EQ(std::count(device.err.begin(), device.err.end(), '\n'), 1) << device.err;
    EXPECT_TRUE(nodes.FullStands()) << option;
  }
}

// Two outputs onto one file, under whatever names, are refused before the run: the later
// would replace the earlier.
TEST(Outputs, TwoOntoOneFileAreRefused) {
  const TempDir dir;
  WriteFile(dir / "exit.txt", ExitScript);
  WriteFile(dir / "old.png", "older");
  fs::create_symlink("x.png", dir / "link.png");
  fs::create_hard_link(dir / "old.png", dir / "hard.png");
  fs::create_directory(dir / "sub");
  struct Case {
    std::vector<std::string> outputs;
    std::string message;
  } cases[] = {
      {{"--record", dir / "x.png", "--screenshot", "300:" + dir / "x.png"},
       "--record: cannot write '" + dir / "x.png" + "': it is the --screenshot file too"},
      {{"--trace-sound", dir / "sub/../x.png", "--record", dir / "link.png"},
       "--record: cannot write '" + dir / "link.png" + "': it is the --trace-sound file too"},
      {{"--screenshot", "10:" + dir / "old.png", "--screenshot", "20:" + dir / "hard.png"},
       "--screenshot: cannot write '" + dir / "hard.png" + "': it is the --screenshot file too"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--script", dir / "exit.txt"};
    args.insert(args.end(), c.outputs.begin(), c.outputs.end());
    const RunResult run = RunMukha(args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_EQ(run.err, "mukha: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    EXPECT_EQ(ReadFile(dir / "old.png"), "older");
  }
  // A device takes any number of outputs.
  const OutputNodes nodes(dir / "nodes");
  if (!nodes.null.empty()) {
    const RunResult run =
        RunMukha({"--headless", "--script", dir / "exit.txt", "--record", nodes.null,
                  "--trace-sound", nodes.null, "--screenshot", "300:" + nodes.null});
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

// A banner that cannot be written (standard output closed, or full) is said in one line, with
// exit code 1, and the recording is written all the same.
TEST(Outputs, ABannerThatCannotBeWrittenIsSaid) {
  const TempDir dir;
  WriteFile(dir / "exit.txt", ExitScript);
  const std::vector<std::string> args{"--headless", "--script", dir / "exit.txt", "--record",
                                      dir / "exit.rec"};
  const RunResult closed = RunMukha(args, {}, {}, {1});
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_EQ(closed.err,
            "mukha: cannot write the exit banner to standard output: Bad file descriptor\n");
  EXPECT_TRUE(fs::exists(dir / "exit.rec"));
  fs::remove(dir / "exit.rec");
  RunResult full;
  {
    // Standard output is a file, which cannot take the whole banner.
    const FileSizeLimit limit(100);
    full = RunMukha({"--headless", "--script", dir / "exit.txt"});
  }
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "mukha: cannot write the exit banner to standard output: File too large\n");
}

// Ctrl+C, SIGTERM and SIGHUP end a headless run as they end a window's: exit code 0, the
// banner, and the recording of the run so far, which plays back to the same end. The signal
// comes once the run is under way (the screenshot of tick 2 is there) and before it can pass
// tick 100, whose screenshot waits for a reader of its FIFO until the signal has been sent.
TEST(Outputs, SignalsEndAHeadlessRunWithTheBannerAndTheRecording) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const TempDir dir;
    const OutputNodes nodes(dir / "nodes");
    const std::string ready = dir / "ready.png", recording = dir / "run.rec";
    std::atomic<bool> ended = false;
    std::thread reader;
    const auto drain = [&] {
      reader = std::thread([&] {
        const int fd = open(nodes.fifo.c_str(), O_RDONLY | O_NONBLOCK);
        char buffer[4096];
        while (!ended) {
          if (read(fd, buffer, sizeof buffer) <= 0) usleep(1000);
        }
        close(fd);
      });
    };
    const RunResult run =
        RunMukha({"--headless", "--seed", "5", "--until", "5000", "--record", recording,
                  "--screenshot", "2:" + ready, "--screenshot", "100:" + nodes.fifo},
                 {}, {signal, ready, drain});
    ended = true;
    if (reader.joinable()) reader.join();
    EXPECT_EQ(run.exitCode, 0) << strsignal(signal) << ": " << run.err;
    EXPECT_EQ(run.out, ExitBannerText()) << strsignal(signal);
    EXPECT_TRUE(run.err.empty()) << run.err;
    const RunResult played = RunMukha({"--headless", "--play", recording});
    EXPECT_EQ(played.exitCode, 0) << strsignal(signal) << ": " << played.err;
    EXPECT_EQ(played.out, ExitBannerText()) << strsignal(signal);
  }
}

// Whatever bytes an error line quotes (a file's, a value typed), it stays one line and sends no
// control character to the terminal: they are shown as \xNN.
TEST(Outputs, ErrorLinesShowControlCharactersAsHex) {
  const TempDir dir;
  WriteFile(dir / "exit.txt", ExitScript);
  ASSERT_EQ(
      RunMukha({"--headless", "--script", dir / "exit.txt", "--record", dir / "exit.rec"}).exitCode,
      0);
  Recording recording;
  const std::string bytes = ReadFile(dir / "exit.rec");
  ASSERT_EQ(DecodeRecording({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                            &recording),
            std::nullopt);
  recording.logicOptions = {{"start\nkills\x1b[2J", 1}};
  const std::vector<std::uint8_t> odd = EncodeRecording(recording);
  WriteFile(dir / "odd.rec", std::string(odd.begin(), odd.end()));
  WriteFile(dir / "odd.txt", "10 \x1b]0;title\x07\n");
  const std::string newline = dir / "new\nline.txt";

  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--play", dir / "odd.rec"},
       dir / "odd.rec" + ": recorded with the option 'start\\x0akills\\x1b[2J', which this program "
                         "does not know"},
      {{"--script", dir / "odd.txt"}, dir / "odd.txt" + ":1: unknown key '\\x1b]0;title\\x07'"},
      {{"--script", newline}, dir / "new\\x0aline.txt: cannot open the script"},
      {{"--scale", "\n"}, "--scale: '\\x0a' is not in 1..12"},
      {{"--record", newline + "/x"}, "--record: cannot write '" + dir / "new\\x0aline.txt/x'"},
      {{"--no-such\x1b"}, "'--no-such\\x1b': no such option"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = RunMukha(args);
    EXPECT_EQ(run.exitCode, 2) << c.line;
    EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(),
                            [](char ch) { return ch != '\n' && (ch < ' ' || ch == 0x7F); }),
              0)
        << run.err;
  }
}

}  // namespace
}  // namespace mukha::testing
