#include "support/frog_autopilot.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "frog/frog.h"
#include "game/practice.h"
#include "game/state.h"
#include "headless/headless_host.h"
#include "platform/host.h"
#include "platform/timeline.h"
#include "program/main_loop.h"
#include "sprites/sprites.h"
#include "support/fake_host.h"
#include "support/forwarding_host.h"
#include "support/logic_state.h"

namespace mukha::testing {
namespace {

constexpr std::uint64_t MenuEnterTick = 260;  // the title has slid in, START GAME is lit
constexpr std::uint64_t GiveUpTick = 20000;

// Thrown from the autopilot to stop the in-process run when the game is lost.
struct AutopilotLost {
  std::string why;
};

// The headless host with a player at its side: before each wait the autopilot looks at the
// game and may queue one key for the tick the wait runs to.
class AutopilotHost final : public ForwardingHost {
 public:
  explicit AutopilotHost(Timeline& timeline)
      : ForwardingHost(headless_), timeline_(timeline), headless_(timeline, 1) {
    Press(MenuEnterTick, keys::Enter, "Enter");
  }

  void SleepUntil(std::uint64_t tick) override {
    Look(tick);
    inner_.SleepUntil(tick);
  }

  std::string script;  // "TICK KEY" lines
  std::optional<std::uint64_t> emergedTick, theEndTick;
  ScreenCopy emergedScreen{}, theEndScreen{};
  std::int16_t theEndFlyX = 0, theEndFlyY = 0;
  bool sawTheEnd = false;

 private:
  enum class Phase { Menu, Play, Won };

  void Press(std::uint64_t tick, Keystroke key, const char* name) {
    timeline_.AddKey(tick, key);
    script += std::to_string(tick) + " " + name + "\n";
  }

  // Called as the logic waits for `tick`: the Screen holds the picture of the tick before.
  void Look(std::uint64_t tick) {
    const GameState& g = Game;
    if (tick > GiveUpTick) throw AutopilotLost{"the game ran too long"};
    switch (phase_) {
      case Phase::Menu:
        if (g.Lives == 3 && g.Kills == 99) phase_ = Phase::Play;
        return;
      case Phase::Play:
        if (g.Lives == 0) throw AutopilotLost{"the last life was lost"};
        if (g.FrogState == 2 && !emergedTick) {
          emergedTick = tick;
          emergedScreen = Screen;
        }
        if (g.FrogState == 3) {
          // THE END, the fly's wander ended with Enter, and at the menu down twice to EXIT.
          phase_ = Phase::Won;
          theEndTick = tick + TheEndShownAfter;
          Press(*theEndTick + 10, keys::Enter, "Enter");
          Press(*theEndTick + 60, keys::Down, "Down");
          Press(*theEndTick + 70, keys::Down, "Down");
          Press(*theEndTick + 80, keys::Enter, "Enter");
          return;
        }
        Steer(tick);
        return;
      case Phase::Won:
        if (tick == *theEndTick) {
          theEndScreen = Screen;
          theEndFlyX = g.FlyX;
          theEndFlyY = g.FlyY;
          sawTheEnd = true;
        }
        return;
    }
  }

  // One key for the next game step: get out of the way of what falls, catch ammunition,
  // line the shot up with the target and fire.
  void Steer(std::uint64_t tick) {
    const GameState& g = Game;
    const int flyX = g.FlyX, flyY = g.FlyY;

    // Fly positions to keep clear of: the columns of whatever will reach the fly's height
    // within the next few steps, widened by what the fly's jitter can add.
    constexpr int Horizon = 14, Margin = 4;
    struct Span {
      int lo, hi;
    };
    Span danger[MonsterCount + 1];
    int spans = 0;
    for (int k = 1; k <= MonsterCount; ++k) {
      const int mx = g.MonsterX[k], my = g.MonsterY[k];
      if (g.MonsterState[k] != 2 || k == g.BlastIndex || mx < 12) continue;
      if (my <= flyY + 15 && my + k * Horizon >= flyY - 15) {
        danger[spans++] = {mx - 12 - Margin, mx + 12 + Margin};
      }
    }
    if (g.SpitActive == 2 && g.SpitY <= flyY + 3 && g.SpitY + 3 * Horizon >= flyY - 27) {
      danger[spans++] = {g.SpitX - 5 - Margin, g.SpitX + 18 + Margin};
    }
    const auto safe = [&](int x) {
      if (x < 5 || x > 300) return false;
      for (int i = 0; i < spans; ++i) {
        if (x >= danger[i].lo && x <= danger[i].hi) return false;
      }
      return true;
    };
    const auto nearestSafe = [&](int x) {
      for (int d = 0; d < 320; ++d) {
        if (safe(x - d)) return x - d;
        if (safe(x + d)) return x + d;
      }
      return x;
    };

    if (!safe(flyX)) {
      const bool left = nearestSafe(flyX) < flyX;
      Press(tick, left ? keys::Left : keys::Right, left ? "Left" : "Right");
      return;
    }

    // Where to stand: under the frog's band, under a monster while the frog is not in (13 to
    // 19 columns left of it: in the shot's reach, out of the monster's), or under falling
    // ammunition while shots are few.
    std::optional<int> aim;
    bool fire = false;
    if (g.AmmoDropState == 2 && g.Ammo < 12 && g.AmmoDropY < flyY + 10 &&
        std::abs(g.AmmoDropX - flyX) / 3 <= flyY + 10 - g.AmmoDropY) {
      aim = g.AmmoDropX;
    } else if (g.FrogState == 2) {
      aim = g.FrogX + 6;
      fire = flyX >= g.FrogX - 8 && flyX <= g.FrogX + 22;
    } else if (g.FrogState == 0) {
      for (int k = 1; k <= MonsterCount; ++k) {
        const int mx = g.MonsterX[k], my = g.MonsterY[k];
        if (g.MonsterState[k] != 2 || k == g.BlastIndex || mx < 12 || my > flyY - 40) continue;
        if (!aim || std::abs(mx - 16 - flyX) < std::abs(*aim - flyX)) aim = mx - 16;
      }
      fire = aim && flyX >= *aim - 3 && flyX <= *aim + 3;
    } else {
      aim = 136;  // under where the frog comes in
    }
    if (fire && g.ShotState == 0 && g.Ammo > 0 && g.BlastState != 1) {
      Press(tick, keys::Space, "Space");
      return;
    }
    if (aim) {
      const int target = nearestSafe(std::clamp(*aim, 8, 297));
      const int step = target > flyX + 2 ? 3 : target < flyX - 2 ? -3 : 0;
      if (step != 0 && safe(flyX + step) && safe(flyX + 2 * step)) {
        Press(tick, step > 0 ? keys::Right : keys::Left, step > 0 ? "Right" : "Left");
        return;
      }
    }
    // Low on the screen there is more time to see what comes.
    if (flyY < 168) Press(tick, keys::Down, "Down");
  }

  Timeline& timeline_;
  HeadlessHost headless_;  // what ForwardingHost hands the calls to
  Phase phase_ = Phase::Menu;
};

}  // namespace

FrogAutopilotRun PlayFrogFightWithAutopilot() {
  // The program's start: everything a run begins with at 0.
  ResetAllLogicState();
  SetFixedSeed(FrogAutopilotSeed);
  PracticeStartKills = 99;

  Timeline timeline;
  AutopilotHost host(timeline);
  SetHost(&host);
  FrogAutopilotRun run;
  try {
    RunStartupAndMainLoop();
  } catch (const AutopilotLost& lost) {
    run.failure = lost.why;
  } catch (const ProgramExit& exit) {
    run.failure = exit.message;
  }
  ResetAllLogicState();
  run.script = host.script;
  run.emergedTick = host.emergedTick;
  run.theEndTick = host.theEndTick;
  run.emergedScreen = host.emergedScreen;
  run.theEndScreen = host.theEndScreen;
  run.theEndFlyX = host.theEndFlyX;
  run.theEndFlyY = host.theEndFlyY;
  run.sawTheEnd = host.sawTheEnd;
  if (run.failure.empty() && !(run.emergedTick && run.sawTheEnd)) {
    run.failure = "the frog never emerged or THE END was never seen";
  }
  return run;
}

}  // namespace mukha::testing
