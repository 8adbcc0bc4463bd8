#include "menu/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/platform.h"
#include "support/fake_host.h"
#include "support/forwarding_host.h"
#include "support/pictures.h"

namespace mukha::testing {
namespace {

// The fake host, with a hook that runs whenever the platform pumps events: a test can look
// at the Screen, or scribble on it, while the menu is running.
class WatchedHost final : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  void Pump() override {
    inner_.Pump();
    if (onPump) onPump(inner_.Ticks());
  }

  std::function<void(std::uint64_t tick)> onPump;
};

constexpr Keystroke KeyP{'P', 25}, KeyH{'H', 35}, KeyX{'x', 45};

class Menu : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    SetHost(&watched);
  }

  // Queues the keys one tick apart from tick 1 on (a key of a burst shares the tick of the
  // one before it) and runs the menu.
  std::uint8_t Run(const std::vector<std::vector<Keystroke>>& ticks) {
    std::uint64_t tick = host.Ticks();
    for (const auto& burst : ticks) {
      ++tick;
      for (const Keystroke& key : burst)
        host.KeyAt(tick, key);
    }
    std::uint8_t choice = 99;
    RunMainMenu(choice);
    return choice;
  }

  // A pixel of each caption that shows its yellow (80 before shading).
  static int LetterX(int entry) { return MenuPlaces[entry].labelX + 1; }
  static int LetterY(int entry) { return MenuPlaces[entry].labelY; }

  WatchedHost watched{host};
};

TEST_F(Menu, KeySequencesAndTheirChoices) {
  struct Case {
    const char* what;
    std::vector<std::vector<Keystroke>> keys;
    std::uint8_t choice;
  };
  const Case cases[] = {
      {"Enter at once", {{keys::Enter}}, 0},
      {"Down", {{keys::Down}, {keys::Enter}}, 1},
      {"Down Down", {{keys::Down}, {keys::Down}, {keys::Enter}}, 2},
      {"no wrap at the end", {{keys::Down}, {keys::Down}, {keys::Down}, {keys::Enter}}, 2},
      {"no wrap at the start", {{keys::Up}, {keys::Enter}}, 0},
      {"back up", {{keys::Down}, {keys::Down}, {keys::Up}, {keys::Enter}}, 1},
      {"P steers down, H up", {{KeyP}, {KeyP}, {KeyH}, {keys::Enter}}, 1},
      {"Esc and Left do nothing", {{keys::Esc}, {keys::Left}, {keys::Right}, {keys::Enter}}, 0},
      {"a burst counts its last key only", {{keys::Down, KeyX}, {keys::Enter}}, 0},
      {"two Downs in one burst move once", {{keys::Down, keys::Down}, {keys::Enter}}, 1},
      {"a burst ending in Enter", {{keys::Down, keys::Enter}}, 0},
  };
  // One call after another: each starts again at entry 0 whatever the one before chose.
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.keys), c.choice) << c.what;
    EXPECT_EQ(MenuSelection, c.choice) << c.what;
  }
}

// The whole picture: three red buttons, START GAME highlighted, nothing else; also after a
// press, which ends as it began.
TEST_F(Menu, DrawsThreeRedButtonsWithTheFirstCaptionHighlighted) {
  Run({{keys::Enter}});
  EXPECT_EQ(Screen, ComposeMenu(0));
  // START GAME's first letter and its shadow, shaded as the highlight.
  EXPECT_EQ(GetPixel(125, 116), 42);
  EXPECT_EQ(GetPixel(126, 116), 76);
}

TEST_F(Menu, UpAtTheFirstAndDownAtTheLastRedrawNothing) {
  // Marks placed on the captions after the menu is drawn survive a move that is refused but
  // not one that is made. The press afterwards touches only the chosen entry.
  struct Case {
    const char* what;
    std::vector<std::vector<Keystroke>> keys;  // the last is Enter, pressed at tick 10
    int markedEntry;
    bool survives;
  };
  const Case cases[] = {
      {"Up at entry 0", {{}, {}, {}, {}, {keys::Up}}, 2, true},
      {"Down at entry 2", {{keys::Down}, {keys::Down}, {}, {}, {keys::Down}}, 0, true},
      {"a real move redraws", {{}, {}, {}, {}, {keys::Down}}, 2, false},
  };
  for (const Case& c : cases) {
    const std::uint64_t base = host.Ticks();
    watched.onPump = [&](std::uint64_t tick) {
      if (tick == base + 4) PutPixel(LetterX(c.markedEntry), LetterY(c.markedEntry), 200);
    };
    auto keys = c.keys;
    while (keys.size() < 9)
      keys.push_back({});
    keys.push_back({keys::Enter});
    Run(keys);
    watched.onPump = nullptr;
    EXPECT_EQ(GetPixel(LetterX(c.markedEntry), LetterY(c.markedEntry)) == 200, c.survives)
        << c.what;
  }
}

TEST_F(Menu, PressDarkensToTheBottomOfTheRampAndComesBackAsItWas) {
  // Outer ring, inner ring, fill, a letter pixel and a shadow pixel of INFO.
  std::vector<std::array<std::uint8_t, 5>> frames;
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> beforeEnter{};
  constexpr std::uint64_t EnterTick = 20;
  watched.onPump = [&](std::uint64_t tick) {
    if (tick == EnterTick - 1) beforeEnter = Screen;
    if (tick >= EnterTick) {
      frames.push_back({GetPixel(120, 130), GetPixel(121, 131), GetPixel(122, 132),
                        GetPixel(LetterX(1), LetterY(1)), GetPixel(138, 136)});
    }
  };
  host.KeyAt(1, keys::Down);
  host.KeyAt(EnterTick, keys::Enter);
  std::uint8_t choice = 99;
  RunMainMenu(choice);
  EXPECT_EQ(choice, 1);
  // Twelve steps down, two ticks held, twelve steps back.
  EXPECT_EQ(host.Ticks(), EnterTick + 26);

  // Every frame shows the whole button at one shade and the caption shaded with it; the
  // darkest reaches index 0 on the outer ring, 65 on the letters and 31 on their shadow.
  bool darkest = false;
  for (const auto& f : frames) {
    EXPECT_EQ(f[1], f[0] + 2);
    EXPECT_EQ(f[2], f[0] + 4);
    EXPECT_EQ(f[3], 65 + f[0]);
    EXPECT_EQ(f[4], 31 + f[0]);
    if (f[0] == 0) darkest = true;
  }
  EXPECT_TRUE(darkest);
  EXPECT_EQ(Screen, beforeEnter);
}

TEST_F(Menu, ShadingStepsAndShifts) {
  LoadMenuLabels();
  ClearScreen();
  DrawMenuButton(11, 40);
  EXPECT_EQ(GetPixel(120, 150), 0);
  EXPECT_EQ(GetPixel(121, 151), 2);
  EXPECT_EQ(GetPixel(122, 152), 4);
  // The darkest caption: shift 15 takes 46 to 31 and 80 to 65.
  ShadeMenuLabel(2, 11);
  EXPECT_EQ(GetPixel(138, 156), 31);
  EXPECT_EQ(GetPixel(139, 155), 65);
  // Colour 0 of a caption leaves the screen alone; any other selection draws nothing.
  EXPECT_EQ(GetPixel(138, 155), 15 - 11);
  const auto before = Screen;
  ShowMenuSelection(3);
  ShadeMenuLabel(7, 0);
  EXPECT_EQ(Screen, before);
  // Filling the captions again changes nothing.
  const auto labels = MenuLabel;
  LoadMenuLabels();
  EXPECT_EQ(MenuLabel, labels);
}

}  // namespace
}  // namespace mukha::testing
