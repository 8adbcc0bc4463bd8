// A whole game played by the built binary, headless with a fixed seed: START GAME from the
// menu (straight away, or after a visit to the rules screen), then no key at all until the
// monsters have taken every life. The sound trace shows
// the sweeps of the hits and catches; the screenshots show the status bar at the start and
// at the end of the game and the GAME OVER banner once its letters rest.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/status_bar.h"
#include "platform/platform.h"
#include "program/main_loop.h"
#include "sprites/sprites.h"
#include "support/png_read.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

constexpr int StartGameTick = 240;  // the title has slid in and the menu is up

struct Tone {
  double time;
  int hz;
};

std::vector<Tone> ReadTrace(const std::string& path) {
  std::vector<Tone> tones;
  std::ifstream in(path);
  Tone t{};
  while (in >> t.time >> t.hz)
    tones.push_back(t);
  return tones;
}

// Sweeps found in a trace: runs of tones each followed by silence, that start with the
// given two frequencies. Returns the index of each sweep's first tone.
std::vector<std::size_t> FindSweeps(const std::vector<Tone>& tones, int first, int second) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + 2 < tones.size(); ++i) {
    if (tones[i].hz == first && tones[i + 1].hz == 0 && tones[i + 2].hz == second) {
      found.push_back(i);
    }
  }
  return found;
}

std::vector<int> SweepAt(const std::vector<Tone>& tones, std::size_t start) {
  std::vector<int> hz;
  for (std::size_t i = start; i < tones.size() && hz.size() < 11; i += 2)
    hz.push_back(tones[i].hz);
  return hz;
}

// The Screen with only the given drawing on it, for comparing with a screenshot.
template <typename Draw>
std::array<std::uint8_t, ScreenWidth * ScreenHeight> Reference(Draw draw) {
  LoadSprites();
  ClearScreen();
  draw();
  return Screen;
}

// Compares rows top..bottom, columns left..right of a screenshot with a reference picture.
int Differences(const IndexedImage& image, const std::array<std::uint8_t, 64000>& reference,
                int left, int top, int right, int bottom) {
  int differ = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x)
      differ += image.At(x, y) != reference[y * 320 + x];
  }
  return differ;
}

// START GAME at tick `startGame` after the keys `before`, then no key until GAME OVER.
void PlayToGameOver(const char* seed, const std::string& before, std::uint64_t startGame) {
  const TempDir dir;
  const std::string script = dir / "start.txt";
  WriteFile(script, before + std::to_string(startGame) + " Enter\n");
  const std::vector<std::string> base = {"--headless", "--seed", seed, "--script", script};

  // First run: find when the game ends from its sound.
  std::vector<std::string> args = base;
  args.insert(args.end(), {"--trace-sound", dir / "trace.txt", "--until", "40000"});
  const RunResult first = RunMukha(args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_TRUE(first.out.empty()) << "Enter on START GAME left the program instead of playing";
  const std::vector<Tone> tones = ReadTrace(dir / "trace.txt");
  const auto hits = FindSweeps(tones, 100, 99);
  const auto lives = FindSweeps(tones, 100, 101);
  const auto ammo = FindSweeps(tones, 127, 127);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.size(), 3 + lives.size()) << "every life lost";
  for (std::size_t i : hits) {
    EXPECT_EQ(SweepAt(tones, i), (std::vector<int>{100, 99, 99, 98, 97, 97, 96, 95, 95, 94, 93}));
  }
  for (std::size_t i : lives) {
    EXPECT_EQ(SweepAt(tones, i),
              (std::vector<int>{100, 101, 101, 102, 103, 103, 104, 105, 105, 106, 107}));
  }
  for (std::size_t i : ammo) {
    EXPECT_EQ(SweepAt(tones, i),
              (std::vector<int>{127, 127, 128, 129, 129, 130, 131, 131, 132, 133, 133}));
  }
  // Nothing sounds after the last hit's sweep: the banner and the wander are silent.
  ASSERT_EQ(hits.back() + 21, tones.size() - 1);
  const auto lastStep = static_cast<std::uint64_t>(std::floor(tones.back().time)) + 1;

  // Second run, the same game: the last picture of the play, the banner at rest, Enter to end
  // the wander, and back in the menu Down, Down, Enter to leave through EXIT.
  const std::uint64_t atStart = startGame + 80;  // menu animation and fly-in are over
  const std::uint64_t bannerDone = lastStep + 176 + 3;
  const std::uint64_t wanderEnd = bannerDone + 20;
  WriteFile(script, before + std::to_string(startGame) + " Enter\n" + std::to_string(wanderEnd) +
                        " Enter\n" + std::to_string(wanderEnd + 60) + " Down\n" +
                        std::to_string(wanderEnd + 70) + " Down\n" +
                        std::to_string(wanderEnd + 80) + " Enter\n");
  args = base;
  for (auto [tick, name] :
       {std::pair{atStart, "start"}, {lastStep, "end"}, {bannerDone, "banner"}}) {
    args.insert(args.end(), {"--screenshot", std::to_string(tick) + ":" + dir / name + ".png"});
  }
  const RunResult second = RunMukha(args);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out, ExitBannerText()) << "the game returned to the menu, and EXIT left";

  IndexedImage start, end, banner;
  ASSERT_TRUE(ReadIndexedPng(dir / "start.png", &start));
  ASSERT_TRUE(ReadIndexedPng(dir / "end.png", &end));
  ASSERT_TRUE(ReadIndexedPng(dir / "banner.png", &banner));

  // LIVES 3, WEAPONS 10, SCORES 0 along the top.
  const auto startBar = Reference([] {
    ShowLives(3);
    ShowKills(0);
    ShowAmmo(10);
  });
  EXPECT_EQ(Differences(start, startBar, 0, 0, 319, 19), 0);
  // At the end: no life left, one shot more for each ammunition caught, still no kill.
  const auto endBar = Reference([&] {
    ShowLives(0);
    ShowKills(0);
    ShowAmmo(static_cast<std::uint16_t>(10 + ammo.size()));
  });
  EXPECT_EQ(Differences(end, endBar, 0, 0, 319, 19), 0);

  // GAME OVER: eight letters at rest on black; the wandering fly is still above them.
  const auto letters = Reference([] {
    const int rest[][3] = {{27, 65, 81},  {28, 85, 80},  {29, 108, 79}, {30, 125, 80},
                           {31, 164, 81}, {32, 185, 78}, {30, 204, 80}, {33, 225, 78}};
    for (const auto& l : rest)
      DrawSprite(l[0], l[1], l[2]);
  });
  EXPECT_EQ(Differences(banner, letters, 0, 74, 319, 199), 0);
  EXPECT_EQ(Differences(banner, letters, 0, 0, 319, 49), 0);
}

TEST(GameEndToEnd, AGameWithoutKeysEndsInGameOver) {
  // Straight from the menu, and after a visit to the rules screen, whose wandering fly used
  // the save slot that the banner letters use next.
  struct Case {
    const char* name;
    const char* seed;
    std::string before;  // keys before START GAME
    std::uint64_t startGame;
  };
  const Case cases[] = {
      {"from the menu", "3", "", StartGameTick},
      {"after the rules", "1", "240 Down\n250 Enter\n400 Esc\n", 460},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayToGameOver(c.seed, c.before, c.startGame);
  }
}

}  // namespace
}  // namespace mukha::testing
