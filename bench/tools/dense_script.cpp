// Writes bench/dense_script.txt: a key script for a game in which the speaker sounds in most
// ticks. It plays the game itself on the headless host (seed 1, as bench/measure_cpu.sh runs
// it) and writes down the key it chose for each tick: fire whenever no shot is in the air,
// chase every falling pack of ammunition and extra life (each catch plays a sweep of tones),
// and otherwise stand under the lowest monster, so that shots hit and dissolves play their
// noise. The game is the same in a window, where scripted keys fall on the same ticks, so
// the script replays this game there.
//   bench/make_dense_script.sh builds and runs it; usage: dense-script OUT [LAST_TICK]
// It is built from the libraries of build/, not by the project's build.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "game/pickups.h"
#include "game/state.h"
#include "headless/headless_host.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/timeline.h"
#include "program/main_loop.h"

namespace mukha {
namespace {

constexpr std::uint64_t StartTick = 240;  // START GAME, once the title has slid in

// The headless host, with a player who decides each tick's key just before the tick comes.
class BotHost final : public Host {
 public:
  BotHost(Timeline& timeline, std::uint64_t last)
      : timeline_(timeline), inner_(timeline, 0), last_(last) {
    Plan(StartTick, "Enter", {13, 28});
  }

  std::uint64_t Ticks() override { return inner_.Ticks(); }
  double Time() override { return inner_.Time(); }
  void SleepUntil(std::uint64_t tick) override {
    Decide(tick);
    inner_.SleepUntil(tick);
  }
  void Idle() override {
    // The menu after a lost game: START GAME again.
    if (playing_ && Game.Lives == 0 && planned_ <= Ticks()) Plan(Ticks() + 20, "Enter", {13, 28});
    inner_.Idle();
  }
  void WaitForKey() override { inner_.WaitForKey(); }
  void Pump() override { inner_.Pump(); }
  void SetTone(std::uint16_t hz) override { inner_.SetTone(hz); }
  void SetDisplay(DisplayKind kind) override { inner_.SetDisplay(kind); }
  std::uint64_t ClockSeed() override { return inner_.ClockSeed(); }

  const std::map<std::uint64_t, std::string>& Keys() const { return keys_; }

 private:
  void Plan(std::uint64_t tick, const char* name, Keystroke key) {
    if (tick > last_ || keys_.contains(tick)) return;
    keys_[tick] = name;
    timeline_.AddKey(tick, key);
    planned_ = tick;
  }

  // The key for `tick`, from the game as the step before it left it.
  void Decide(std::uint64_t tick) {
    if (tick <= StartTick + 10 || tick <= planned_) return;
    const GameState& g = Game;
    playing_ = true;
    if (std::getenv("DENSE_SCRIPT_TRACE"))
      std::fprintf(stderr,
                   "%llu lives %d ammo %d kills %d shot %d,%d fly %d,%d ammo drop %d %d,%d life "
                   "drop %d blast %d\n",
                   static_cast<unsigned long long>(tick), g.Lives, g.Ammo, g.Kills, g.ShotState,
                   g.ShotY, g.FlyX, g.FlyY, g.AmmoDropState, g.AmmoDropX, g.AmmoDropY,
                   g.LifeDropState, g.BlastState);
    if (g.Lives == 0) {  // GAME OVER: end the wander
      if (tick >= planned_ + 40) Plan(tick, "Enter", {13, 28});
      return;
    }
    int target = -1;
    if (g.AmmoDropState == DropFalling) {
      target = g.AmmoDropX;
    } else if (g.LifeDropState == DropFalling) {
      target = g.LifeDropX;
    } else {
      // A monster waiting at the top is hit for sure by a shot that reaches the top under it;
      // failing one, the lowest monster that falls.
      int best = -1;
      for (int k = 1; k <= MonsterCount; ++k) {
        const bool waiting = g.MonsterState[k] != MonsterActive;
        if (waiting && (best < 0 || std::abs(g.MonsterX[k] - 7 - g.FlyX) <
                                        std::abs(g.MonsterX[best] - 7 - g.FlyX)))
          best = k;
      }
      for (int k = 1; k <= MonsterCount && best < 0; ++k) {
        if (g.MonsterY[k] < g.FlyY - 20 && (best < 0 || g.MonsterY[k] > g.MonsterY[best])) best = k;
      }
      if (best > 0) target = g.MonsterX[best] - 7;  // the shot leaves at FlyX + 7
    }
    // Fire when lined up (or with nothing to line up with); otherwise move.
    // While a pickup falls, a shot only when the pickup is still far above.
    const bool chasing = g.AmmoDropState == DropFalling || g.LifeDropState == DropFalling;
    const int dropY = g.AmmoDropState == DropFalling ? g.AmmoDropY : g.LifeDropY;
    const bool lined = target < 0 || std::abs(g.FlyX - target) <= 4;
    if (g.ShotState == ShotNone && g.Ammo > 0 &&
        (chasing ? std::abs(g.FlyX - target) / 3 + 2 < g.FlyY - 15 - dropY : lined)) {
      Plan(tick, "Space", {32, 57});
      return;
    }
    if (target < 0) return;
    if (g.FlyX + 1 < target) {
      Plan(tick, "Right", {0, 77});
    } else if (g.FlyX - 1 > target) {
      Plan(tick, "Left", {0, 75});
    }
  }

  Timeline& timeline_;
  HeadlessHost inner_;
  std::uint64_t last_;
  std::uint64_t planned_ = 0;
  bool playing_ = false;
  std::map<std::uint64_t, std::string> keys_;
};

}  // namespace
}  // namespace mukha

int main(int argc, char** argv) {
  using namespace mukha;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: dense-script OUT [LAST_TICK]\n");
    return 2;
  }
  const std::uint64_t last = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1400;
  Timeline timeline;
  timeline.SetUntil(last + 1);
  BotHost host(timeline, last);
  SetHost(&host);
  SetFixedSeed(1);
  try {
    RunStartupAndMainLoop();
  } catch (const ProgramExit&) {
  }
  SetHost(nullptr);
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(
      out,
      "# A scripted game in which the speaker sounds in most ticks, for bench/measure_cpu.sh\n"
      "# (seed 1): written by bench/dense_script.cpp, which plays the game headless, fires\n"
      "# whenever it can, chases every falling pickup and stands under the lowest monster.\n");
  for (const auto& [tick, name] : host.Keys())
    std::fprintf(out, "%llu %s\n", static_cast<unsigned long long>(tick), name.c_str());
  return std::fclose(out) == 0 ? 0 : 1;
}
