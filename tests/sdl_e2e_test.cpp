// End-to-end runs of the built binary with the desktop host, on SDL's dummy drivers.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "program/main_loop.h"
#include "support/png_read.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

const std::vector<std::string>& Dummy = DummyDesktop();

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

// SIGTERM, Ctrl+C and SIGHUP (the terminal closed) leave the way closing the window does:
// text console, banner, exit code 0, and the recording written. The signal comes once the
// window is up and the title runs, which the screenshot at tick 2 shows.
TEST(SdlEndToEnd, InterruptLeavesWithTheBanner) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const TempDir dir;
    const std::string ready = dir / "ready.png";
    const RunResult run =
        RunMukha({"--until", "400", "--screenshot", "2:" + ready, "--record", dir / "run.rec"},
                 Dummy, {signal, ready});
    EXPECT_EQ(run.exitCode, 0) << strsignal(signal) << ": " << run.err;
    EXPECT_EQ(run.out, ExitBannerText()) << strsignal(signal);
    EXPECT_FALSE(ReadFile(dir / "run.rec").empty()) << strsignal(signal);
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

// A mistake in the settings file is one warning naming the file and line, and the game runs
// on; with --no-config, or when nothing changed in the window, nothing is written.
TEST(SdlEndToEnd, SettingsFileWarnsOnceAndWritesNothingUnchanged) {
  namespace fs = std::filesystem;
  const TempDir dirDir;
  const std::string dir = dirDir.Path();
  // The Esc skips the title, so the run takes about two seconds, not fifteen.
  WriteFile(dir + "/exit.txt", "5 Esc\n230 Down\n231 Down\n232 Enter\n");
  WriteFile(dir + "/bad.conf", "volume = loud\n");
  RunResult run = RunMukha({"--config", dir + "/bad.conf", "--script", dir + "/exit.txt"}, Dummy);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, ExitBannerText());
  EXPECT_EQ(run.err, "mukha: " + dir + "/bad.conf:1: 'volume' wants 0 to 100, not 'loud'\n");
  EXPECT_EQ(ReadFile(dir + "/bad.conf"), "volume = loud\n");

  const TempDir homeDir, stateDir;
  const std::string home = homeDir.Path();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-config", "--until", "30"}, {"--until", "30"}}) {
    run =
        RunMukha(args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + home,
                        "HOME=" + home, "XDG_STATE_HOME=" + stateDir.Path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_empty(home)) << args.front();
  }
  // The headless host never reads it.
  run = RunMukha({"--headless", "--config", dir + "/bad.conf", "--until", "5"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.err.empty()) << run.err;
}

// A scripted Esc during the slide-in skips it on the window host: the title is finished at
// once and the picture at a tick after it is the headless host's, where the Esc only waits
// for the menu, which ignores it.
TEST(SdlEndToEnd, AScriptedEscSkipsTheTitleAndLeavesThePictureAsItIs) {
  const TempDir dirDir;
  const std::string dir = dirDir.Path();
  WriteFile(dir + "/esc.txt", "5 Esc\n");
  const RunResult window = RunMukha({"--seed", "1", "--script", dir + "/esc.txt", "--screenshot",
                                     "240:" + dir + "/w.png", "--until", "240"},
                                    Dummy);
  ASSERT_EQ(window.exitCode, 0) << window.err;
  const RunResult headless = RunMukha({"--headless", "--seed", "1", "--script", dir + "/esc.txt",
                                       "--screenshot", "240:" + dir + "/h.png", "--until", "240"});
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  IndexedImage w, h;
  ASSERT_TRUE(ReadIndexedPng(dir + "/w.png", &w));
  ASSERT_TRUE(ReadIndexedPng(dir + "/h.png", &h));
  EXPECT_EQ(w.pixels, h.pixels);
}

}  // namespace
}  // namespace mukha::testing
