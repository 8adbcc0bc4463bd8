#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "game/game.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha::testing {
namespace {

// Runs the logic on a TickHost that looks at the Screen at every tick waited for.
class GameRun : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetHost(&ticks);
  }

  TickHost ticks;
};

struct Letter {
  int sprite, x, y;
  auto operator<=>(const Letter&) const = default;
};

constexpr int FirstLetter = 27, LastLetter = 37;

// Every banner letter whose marker stands whole on the Screen.
std::vector<Letter> LettersOnScreen() {
  std::vector<Letter> found;
  for (int y = -1; y < 200; ++y) {
    for (int x = -3; x < 320; ++x) {
      const std::uint8_t p = GetPixel(x + MarkerU, y + MarkerV);
      if (p < MarkerColour(FirstLetter) || p > MarkerColour(LastLetter)) continue;
      const int s = p - 1;
      if (GetPixel(x + MarkerU - 1, y + MarkerV) == p ||
          GetPixel(x + MarkerU, y + MarkerV - 1) == p)
        continue;
      if (MarkerAt(s, x, y)) found.push_back({s, x, y});
    }
  }
  return found;
}

struct Path {
  int sprite;
  int startX, startY;
  int dx, dy;
  int steps;
  int restX, restY;
};

// Follows a banner tick by tick: in each tick exactly one letter is away from its resting
// place, the one sliding.
std::vector<Path> FollowBanner(TickHost& ticks, void (*show)(int)) {
  std::vector<std::vector<Letter>> frames;
  ticks.onTick = [&] { frames.push_back(LettersOnScreen()); };
  ClearScreen();
  show(45);
  ticks.onTick = nullptr;
  const std::vector<Letter> rest = LettersOnScreen();
  // The sliding letter of each tick, then runs of one letter moving 4 pixels a tick.
  std::vector<Letter> sliding;
  for (const auto& frame : frames) {
    std::vector<Letter> moving;
    for (const Letter& l : frame) {
      if (std::find(rest.begin(), rest.end(), l) == rest.end()) moving.push_back(l);
    }
    EXPECT_EQ(moving.size(), 1u);
    if (!moving.empty()) sliding.push_back(moving[0]);
  }
  std::vector<Path> paths;
  for (std::size_t i = 0; i < sliding.size(); ++i) {
    const Letter& l = sliding[i];
    if (i > 0) {
      const Letter& prev = sliding[i - 1];
      const int dx = l.x - prev.x, dy = l.y - prev.y;
      if (l.sprite == prev.sprite && std::abs(dx) + std::abs(dy) == 4) {
        Path& p = paths.back();
        if (p.steps == 1) {
          p.dx = dx;
          p.dy = dy;
        }
        EXPECT_EQ(dx, p.dx);
        EXPECT_EQ(dy, p.dy);
        ++p.steps;
        p.restX = l.x + dx;
        p.restY = l.y + dy;
        continue;
      }
    }
    paths.push_back({l.sprite, l.x, l.y, 0, 0, 1, 0, 0});
  }
  EXPECT_EQ(rest.size(), paths.size());
  return paths;
}

// Each banner slides its letters in one after another, each letter 4 pixels a tick along one
// axis from its start to its resting place; the banner takes as many ticks as its letters'
// steps together.
TEST_F(GameRun, EachBannerSlidesItsLettersIntoPlace) {
  struct Expected {
    int sprite, startX, startY, dx, dy, steps, restX, restY;
  };
  struct Banner {
    const char* name;
    void (*show)(int);
    std::vector<Expected> letters;
    std::uint64_t ticks;
  };
  const Banner banners[] = {
      {"GAME OVER",
       ShowGameOver,
       {{27, 45, 81, 4, 0, 5, 65, 81},
        {28, 85, 0, 0, 4, 20, 85, 80},
        {29, 0, 79, 4, 0, 27, 108, 79},
        {30, 125, 0, 0, 4, 20, 125, 80},
        {31, 280, 81, -4, 0, 29, 164, 81},
        {32, 185, 190, 0, -4, 28, 185, 78},
        {30, 280, 80, -4, 0, 19, 204, 80},
        {33, 225, 190, 0, -4, 28, 225, 78}},
       176},
      {"THE END",
       ShowTheEnd,
       {{34, 85, 0, 0, 4, 20, 85, 80},
        {35, 0, 78, 4, 0, 27, 108, 78},
        {30, 125, 0, 0, 4, 20, 125, 80},
        {30, 280, 80, -4, 0, 29, 164, 80},
        {36, 185, 190, 0, -4, 28, 185, 78},
        {37, 280, 80, -4, 0, 19, 204, 80}},
       143},
  };
  for (const Banner& banner : banners) {
    SCOPED_TRACE(banner.name);
    ticks.time = 0;
    const std::vector<Path> paths = FollowBanner(ticks, banner.show);
    ASSERT_EQ(paths.size(), banner.letters.size());
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const Path& p = paths[i];
      const Expected& e = banner.letters[i];
      EXPECT_EQ(std::tie(p.sprite, p.startX, p.startY, p.dx, p.dy, p.steps, p.restX, p.restY),
                std::tie(e.sprite, e.startX, e.startY, e.dx, e.dy, e.steps, e.restX, e.restY))
          << "letter " << i + 1;
      // A letter's steps are its distance over 4.
      EXPECT_EQ(e.steps * 4, std::abs(e.restX - e.startX) + std::abs(e.restY - e.startY))
          << "letter " << i + 1;
      total += static_cast<std::uint64_t>(p.steps);
    }
    EXPECT_EQ(total, banner.ticks);
    EXPECT_EQ(ticks.time, banner.ticks);
  }
}

// The banner slot comes from its last user (the rules screen's fly, the wander after the
// other banner) holding a block of somewhere else; none of it shows while a banner slides in.
TEST_F(GameRun, ABannerPaintsNothingItsSlotHeldBefore) {
  constexpr std::uint8_t Stale = 200;
  for (void (*show)(int) : {ShowGameOver, ShowTheEnd}) {
    SaveSlot[BannerSlot].fill(Stale);
    ClearScreen();
    int seen = 0;
    ticks.onTick = [&] { seen += CountColour(Stale); };
    show(45);
    ticks.onTick = nullptr;
    EXPECT_EQ(seen + CountColour(Stale), 0) << (show == ShowGameOver ? "GAME OVER" : "THE END");
  }
}

// After a banner the fly starts above the letters, sinks past them without spoiling them
// and trembles in the band of play until Enter or Esc.
TEST_F(GameRun, ClosingWanderSinksPastTheLettersUntilEnterOrEsc) {
  ClearScreen();
  ShowGameOver(45);
  const std::vector<Letter> letters = LettersOnScreen();
  Game.LastKey = 0;
  Game.FlyX = 150;
  Game.FlyY = 50;
  std::vector<std::pair<int, int>> flight;
  ticks.onTick = [&] { flight.emplace_back(Game.FlyX, Game.FlyY); };
  ticks.timeline.AddKey(ticks.time + 400, {'x', 45});
  ticks.timeline.AddKey(ticks.time + 600, keys::Enter);
  const std::uint64_t start = ticks.time;
  ClosingWander();
  EXPECT_EQ(ticks.time - start, 600u);
  ASSERT_EQ(flight.size(), 600u);
  EXPECT_GE(flight[0].first, 148);
  EXPECT_LE(flight[0].first, 152);
  EXPECT_GE(flight[0].second, 50);
  EXPECT_LE(flight[0].second, 52);
  for (std::size_t i = 1; i < flight.size(); ++i) {
    if (flight[i - 1].second < 100) {
      EXPECT_GE(flight[i].second, flight[i - 1].second) << "sinks only, step " << i;
    }
    EXPECT_LE(flight[i].second, 182);
  }
  EXPECT_GE(flight.back().second, 98);
  // Every letter is whole once the fly has left them behind.
  EXPECT_EQ(LettersOnScreen(), letters);
}

TEST_F(GameRun, KeysWaitingWhenTheWanderStartsEndItAfterOneStep) {
  for (Keystroke key : {keys::Enter, keys::Esc}) {
    Game.LastKey = 0;
    Game.FlyX = 150;
    Game.FlyY = 50;
    PushKeystroke(keys::Up);
    PushKeystroke(key);
    const std::uint64_t start = ticks.time;
    ClosingWander();
    EXPECT_EQ(ticks.time - start, 1u);
  }
  // Only the last key read counts: Enter followed by another key goes on.
  Game.LastKey = 0;
  PushKeystroke(keys::Enter);
  PushKeystroke(keys::Space);
  ticks.timeline.AddKey(ticks.time + 5, keys::Esc);
  const std::uint64_t start = ticks.time;
  ClosingWander();
  EXPECT_EQ(ticks.time - start, 5u);
}

TEST_F(GameRun, ALostGameShowsGameOverAndAWonOneTheEnd) {
  struct Case {
    std::uint8_t lives, frog;
    bool gameOver, theEnd;
  };
  const Case cases[] = {
      {0, 0, true, false}, {2, 3, false, true}, {0, 3, true, true}, {2, 2, false, false}};
  for (const Case& c : cases) {
    ClearScreen();
    ShowLives(2);
    Game.Lives = c.lives;
    Game.FrogState = c.frog;
    Game.LastKey = KeyCodeEsc;
    bool sawG = false, sawT = false;
    std::vector<std::pair<int, int>> fly;  // the fly's place in each tick
    ticks.onTick = [&] {
      fly.emplace_back(Game.FlyX, Game.FlyY);
      sawG |= CountColour(MarkerColour(27)) > 0;
      sawT |= CountColour(MarkerColour(34)) > 0;
      EXPECT_FALSE(sawT && CountColour(MarkerColour(27)) > 0) << "one banner at a time";
    };
    // One Enter for each wander; each banner takes under 200 ticks.
    const std::uint64_t start = ticks.time;
    ticks.timeline.AddKey(start + 200, keys::Enter);
    ticks.timeline.AddKey(start + 400, keys::Enter);
    ShowEndOfGame();
    ticks.onTick = nullptr;
    EXPECT_EQ(sawG, c.gameOver);
    EXPECT_EQ(sawT, c.theEnd);
    const int wanders = c.gameOver + c.theEnd;
    EXPECT_EQ(ticks.time - start, wanders * 200u);
    if (wanders == 0) {
      EXPECT_TRUE(MarkerAt(25, 10, 10)) << "the last picture of the game stays";
      EXPECT_EQ(Game.LastKey, KeyCodeEsc);
    } else {
      EXPECT_EQ(Game.LastKey, KeyCodeEnter);
      // The last wander put the fly at (150, 50) as its banner came to rest, then drifted it
      // once a tick, at most 2 rows, and never up while at row 100 or higher: its banner takes
      // 176 ticks (GAME OVER) or 143 (THE END) of the wander's 200.
      const std::size_t steps = c.theEnd ? 200 - 143 : 200 - 176;
      ASSERT_GE(fly.size(), steps);
      const auto [x0, y0] = fly[fly.size() - steps];
      EXPECT_TRUE(std::abs(x0 - 150) <= 2 && y0 >= 50 && y0 <= 52) << x0 << ", " << y0;
      for (std::size_t i = fly.size() - steps + 1; i < fly.size(); ++i) {
        const int dy = fly[i].second - fly[i - 1].second;
        EXPECT_TRUE(dy >= (fly[i - 1].second <= 100 ? 0 : -2) && dy <= 2)
            << "step " << i << ": " << fly[i - 1].second << " to " << fly[i].second;
      }
    }
    // Leave no key behind for the next case.
    ticks.time = start + 400;
    ticks.timeline.Reach(ticks.time);
    while (KeyPressed())
      ReadKey();
  }
}

// Esc pressed while the fly rises is read by the first game step, which is then the only one.
TEST_F(GameRun, EscDuringTheFlyInEndsTheGameAfterOneStepWithoutABanner) {
  std::vector<std::pair<int, std::uint8_t>> frames;
  ticks.onTick = [&] { frames.emplace_back(Game.FlyY, Game.LastKey); };
  ticks.timeline.AddKey(3, keys::Esc);
  PlayGame();
  ticks.onTick = nullptr;
  ASSERT_GE(frames.size(), 2u);
  // The fly-in: 3 pixels up a step plus the drift, from 195 until it is at 120 or above.
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    EXPECT_EQ(frames[i].second, 0) << "no key is read while the fly rises";
    if (i + 2 < frames.size()) {
      EXPECT_GT(frames[i].first, 120);
    }
  }
  EXPECT_LE(frames[frames.size() - 2].first, 120);
  EXPECT_EQ(frames.back().second, KeyCodeEsc);
  EXPECT_EQ(Game.Lives, 3);
  // No banner: the status bar of the game is still there.
  EXPECT_TRUE(MarkerAt(25, 10, 10));
  EXPECT_TRUE(MarkerAt(15 + 3, 25, 9));
  EXPECT_TRUE(MarkerAt(15 + 1, 152, 9) && MarkerAt(15 + 0, 159, 9));
  EXPECT_TRUE(MarkerAt(15 + 0, 272, 9));
}

TEST_F(GameRun, EscDuringPlayEndsTheGameAfterThatStep) {
  std::uint64_t escTick = 0;
  int stepsAfterEsc = -1;
  ticks.onTick = [&] {
    if (escTick == 0 && Game.LastKey == KeyCodeEsc) escTick = ticks.time;
    if (escTick != 0) ++stepsAfterEsc;
  };
  ticks.timeline.AddKey(100, keys::Esc);
  PlayGame();
  ticks.onTick = nullptr;
  EXPECT_EQ(Game.LastKey, KeyCodeEsc);
  EXPECT_EQ(stepsAfterEsc, 0) << "the step that read Esc was the last";
  EXPECT_GE(escTick, 100u);
}

}  // namespace
}  // namespace mukha::testing
