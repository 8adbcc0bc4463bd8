// The game's test fixture: a new game set up by ResetGame on the scripted fake host, with a
// bank of marker pictures in place of the real ones, so that every object drawn can be
// found on the Screen by its colour whatever the pictures look like.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "game/state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/timeline.h"
#include "sprites/sprites.h"
#include "support/fake_host.h"

namespace mukha::testing {

// Sprite s of the marker bank is a 3x3 square of colour s + 1 in columns 3..5, rows 1..3:
// inside every digit's box, so digits 7 pixels apart stay apart.
constexpr std::uint8_t MarkerColour(int sprite) {
  return static_cast<std::uint8_t>(sprite + 1);
}
constexpr int MarkerU = 3, MarkerV = 1;

// True if sprite s's marker stands whole at block (x, y); flipped for an upside-down draw.
inline bool MarkerAt(int sprite, int x, int y, bool flipped = false) {
  const int top = flipped ? y + 15 - MarkerV - 2 : y + MarkerV;
  for (int v = 0; v < 3; ++v) {
    for (int u = 0; u < 3; ++u) {
      if (GetPixel(x + MarkerU + u, top + v) != MarkerColour(sprite)) return false;
    }
  }
  return true;
}

inline int CountColour(std::uint8_t colour) {
  int n = 0;
  for (std::uint8_t p : Screen)
    n += p == colour;
  return n;
}

class GameTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    for (int s = 0; s < SpriteCount; ++s) {
      SpriteBank[s].fill(0);
      for (int u = 0; u < 3; ++u) {
        for (int v = 0; v < 3; ++v) {
          SpriteBank[s][(MarkerU + u) * 16 + MarkerV + v] = MarkerColour(s);
        }
      }
    }
    ResetGame();
  }

  // Queues keys as if they had been typed since the last step.
  static void Type(std::initializer_list<Keystroke> keys) {
    for (Keystroke k : keys)
      PushKeystroke(k);
  }

  // The frequencies the speaker played, silences left out.
  std::vector<std::uint16_t> Tones() const {
    std::vector<std::uint16_t> hz;
    for (const auto& t : host.tones) {
      if (t.hz != 0) hz.push_back(t.hz);
    }
    return hz;
  }

  // No monster, pickup or roll gets in the way: all five monsters waiting far below the
  // screen, out of reach of the fly and the shot.
  static void ClearTheField() {
    for (int k = 1; k <= MonsterCount; ++k) {
      Game.MonsterState[k] = 0;
      Game.MonsterY[k] = 250;
    }
  }
};

// A host in virtual time, one tick per sleep, that calls `onTick` at every tick the logic
// waits for, before time moves on: the Screen then holds the picture shown during that tick.
class TickHost final : public Host {
 public:
  std::uint64_t Ticks() override { return time; }
  double Time() override { return static_cast<double>(time); }
  void SleepUntil(std::uint64_t tick) override {
    if (onTick) onTick();
    time = tick;
    timeline.Reach(time);
    if (time > 1'000'000) throw ProgramExit{1, false, "tick host: test ran too long"};
  }
  void Idle() override {}
  void WaitForKey() override { throw ProgramExit{1, false, "tick host: ReadKey would wait"}; }
  void Pump() override { timeline.Reach(time); }
  void SetTone(std::uint16_t) override {}
  void SetDisplay(DisplayKind) override {}
  std::uint64_t ClockSeed() override { return 1; }

  std::uint64_t time = 0;
  Timeline timeline;
  std::function<void()> onTick;
};

}  // namespace mukha::testing
