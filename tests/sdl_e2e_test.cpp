// End-to-end runs of the built binary with the desktop host, on SDL's dummy drivers.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "shell/shell.h"
#include "support/png_read.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

const std::vector<std::string> Dummy = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

std::string BannerText() {
  std::string text;
  for (std::string_view line : ExitBanner)
    text += std::string(line) + "\n";
  return text;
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
    const RunResult run = RunMukha({"--until", "400"}, Dummy, {signal, 700});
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
