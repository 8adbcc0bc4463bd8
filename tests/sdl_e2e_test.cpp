// End-to-end runs of the built binary with the desktop host, on SDL's dummy drivers.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "shell/shell.h"
#include "support/png_read.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

const std::vector<std::string> Dummy = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

TEST(SdlEndToEnd, StartsRunsAndEndsCleanlyWithScreenshotsAtRealTime) {
  const TempDir dir;
  const RunResult run =
      RunMukha({"--until", "20", "--screenshot", "10:" + dir / "shot.png"}, Dummy);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_TRUE(run.err.empty()) << run.err;
  IndexedImage image;
  ASSERT_TRUE(ReadIndexedPng(dir / "shot.png", &image));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
}

// SIGTERM and Ctrl+C in the terminal leave the way closing the window does: text console,
// banner, exit code 0. The signal comes once the window is up and the title runs, which the
// screenshot at tick 2 shows.
TEST(SdlEndToEnd, InterruptLeavesWithTheBanner) {
  for (int signal : {SIGINT, SIGTERM}) {
    const TempDir dir;
    const std::string ready = dir / "ready.png";
    const RunResult run =
        RunMukha({"--until", "400", "--screenshot", "2:" + ready}, Dummy, {signal, ready});
    EXPECT_EQ(run.exitCode, 0) << strsignal(signal) << ": " << run.err;
    EXPECT_EQ(run.out, ExitBannerText()) << strsignal(signal);
  }
}

// No display to be had: no X or Wayland server named, no driver asked for, and the console's
// graphics device out of reach (a device index that does not exist, and the device's master
// role required), so this holds on a machine with a GPU as well.
TEST(SdlEndToEnd, NoDisplayFailsWithOneLine) {
  const RunResult run = RunMukha(
      {"--until", "5"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER",
                         "SDL_KMSDRM_DEVICE_INDEX=999", "SDL_KMSDRM_REQUIRE_DRM_MASTER=1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
}  // namespace mukha::testing
