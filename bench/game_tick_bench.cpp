// The cost of one game step in a busy state: five monsters falling, a shot on its way up and
// both pickups falling. The host's waits return at once, so the sound effects' waits inside
// a step take no time and only the step's own work is measured.
#include <benchmark/benchmark.h>

#include "game/game_tick.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace {

using namespace mukha;

class InstantHost final : public Host {
 public:
  std::uint64_t Ticks() override { return tick_; }
  double Time() override { return static_cast<double>(tick_); }
  void SleepUntil(std::uint64_t tick) override { tick_ = tick; }
  void Idle() override {}
  void WaitForKey() override {}
  void Pump() override {}
  void SetTone(std::uint16_t) override {}
  void SetDisplay(DisplayKind) override {}
  std::uint64_t ClockSeed() override { return 7; }

 private:
  std::uint64_t tick_ = 0;
};

// A game in full swing, nothing touching the fly. With `dissolving`, the shot has just met
// monster 3, which dissolves in the measured step.
GameState BusyState(bool dissolving) {
  LoadSprites();
  ClearScreen();
  Game = GameState{};
  ResetGame();
  ShowLives(Game.Lives);
  ShowKills(Game.Kills);
  ShowAmmo(Game.Ammo);
  Game.FlyX = 150;
  Game.FlyY = 160;
  Game.Kills = 40;
  const int xs[] = {0, 20, 70, 120, 220, 280};
  for (int k = 1; k <= MonsterCount; ++k) {
    Game.MonsterState[k] = MonsterActive;
    Game.MonsterX[k] = static_cast<std::uint16_t>(xs[k]);
    Game.MonsterY[k] = static_cast<std::uint16_t>(40 + 10 * k);
  }
  Game.ShotState = ShotFlying;
  Game.ShotX = dissolving ? 120 : 180;
  Game.ShotY = dissolving ? 78 : 100;
  Game.LifeDropState = 2;
  Game.LifeDropX = 40;
  Game.LifeDropY = 90;
  Game.AmmoDropState = 2;
  Game.AmmoDropX = 250;
  Game.AmmoDropY = 120;
  return Game;
}

void RunBusySteps(benchmark::State& state, bool dissolving) {
  InstantHost host;
  SetHost(&host);
  const GameState busy = BusyState(dissolving);
  for (auto _ : state) {
    Game = busy;
    GameTick();
    benchmark::DoNotOptimize(Screen.data());
  }
  if (dissolving && Game.BlastState != BlastDissolving)
    state.SkipWithError("no dissolve in the step");
  SetHost(nullptr);
}

void BM_GameTickBusy(benchmark::State& state) {
  RunBusySteps(state, false);
}
void BM_GameTickBusyWithDissolve(benchmark::State& state) {
  RunBusySteps(state, true);
}

BENCHMARK(BM_GameTickBusy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameTickBusyWithDissolve)->Unit(benchmark::kMicrosecond);

}  // namespace
