// End-to-end runs of the built binary with the desktop host, on SDL's dummy drivers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "shell/shell.h"
#include "support/png_read.h"
#include "support/run_binary.h"

extern char** environ;

namespace mukha::testing {
namespace {

const std::vector<std::string> Dummy = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

std::string BannerText() {
  std::string text;
  for (std::string_view line : ExitBanner)
    text += std::string(line) + "\n";
  return text;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts the binary, sends it `signal` after `afterMs`, and waits for it.
RunResult RunAndSignal(const std::vector<std::string>& args, int signal, int afterMs) {
  const std::string dir = TempDir();
  std::vector<std::string> argvStrings{MUKHA_BINARY};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argvStrings)
    argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e)
    envStrings.emplace_back(*e);
  envStrings.insert(envStrings.end(), Dummy.begin(), Dummy.end());
  std::vector<char*> envp;
  for (auto& s : envStrings)
    envp.push_back(s.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (dir + "/out").c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir + "/err").c_str(), O_WRONLY | O_CREAT, 0644);
  RunResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    usleep(static_cast<useconds_t>(afterMs) * 1000);
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadAll(dir + "/out");
  result.err = ReadAll(dir + "/err");
  return result;
}

TEST(SdlEndToEnd, StartsRunsAndEndsCleanlyWithScreenshotsAtRealTime) {
  const std::string dir = TempDir();
  const RunResult run =
      RunMukha({"--until", "20", "--screenshot", "10:" + dir + "/shot.png"}, Dummy);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_TRUE(run.err.empty()) << run.err;
  IndexedImage image;
  ASSERT_TRUE(ReadIndexedPng(dir + "/shot.png", &image));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
}

// SIGTERM and Ctrl+C in the terminal leave the way closing the window does: text console,
// banner, exit code 0.
TEST(SdlEndToEnd, InterruptLeavesWithTheBanner) {
  for (int signal : {SIGINT, SIGTERM}) {
    const RunResult run = RunAndSignal({"--until", "400"}, signal, 700);
    EXPECT_EQ(run.exitCode, 0) << strsignal(signal) << ": " << run.err;
    EXPECT_EQ(run.out, BannerText()) << strsignal(signal);
  }
}

TEST(SdlEndToEnd, NoDisplayFailsWithOneLine) {
  if (access("/dev/dri/card0", R_OK | W_OK) == 0) GTEST_SKIP() << "a console GPU could serve";
  const RunResult run =
      RunMukha({"--until", "5"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
}  // namespace mukha::testing
