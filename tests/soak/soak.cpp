// The soak: the whole program, from start-up, played by random keys for millions of game
// steps on the headless host, with the game's invariants checked after every step.
//
//   mukha_soak --steps N [--seed S] [--jobs J] [--fault-dir DIR]
//   mukha_soak --replay SCRIPT --seed S [--start-kills K]
//
// The soak runs one session after another, each a fresh run of the program (a forked child,
// so each starts from the state a new process has) with a seed and a start-kills value of its
// own, until N game steps have run. A session's keys come from a seeded generator as the run
// goes: arrows, Space, Enter, Esc, H K M P, stray printable keys and keys without characters,
// bursts that overflow the keyboard buffer, long pauses, and stretches of aimed play that
// reach the frog and beat it. Each key is also a line of a key script, so a session is
// replayed exactly by `--replay` (with the checks) or by `mukha --headless --script` (to
// look at it). A broken invariant, a crash or sanitizer report, a game without progress for
// a million steps, or a session that gives another result when run again stops the soak
// with the seed, the step and the script that reproduces it.
//
// With --jobs J, J lanes of sessions share the steps, side by side; a lane's seed comes from
// the soak's seed and its number, so a soak is the same run for the same steps, seed and J.
//
// The last line is "soak: S steps, G games, F frog fights, E endings, N faults"; the exit
// code is 0 only when N is 0.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/practice.h"
#include "game/state.h"
#include "headless/headless_host.h"
#include "platform/host.h"
#include "platform/keystrokes.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/timeline.h"
#include "program/main_loop.h"
#include "shell/script.h"
#include "soak/invariants.h"

// Any sanitizer report ends the session that caused it, so that it counts as a fault. Leaks
// are not looked for: a session's process ends with _exit, its memory still in use.
extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

using namespace mukha;

constexpr std::uint64_t WatchdogSteps = 1'000'000;
// A session that has run this long ends before its next game.
constexpr std::uint64_t SessionTicks = MaxTick - 100'000;
// Every so many sessions one is run twice, and both runs must agree.
constexpr std::uint64_t RepeatEvery = 16;

// ---------------------------------------------------------------------------------------
// The record of a session, passed from the child to the parent through a pipe.

struct Totals {
  std::uint64_t steps = 0;
  std::uint64_t games = 0;
  std::uint64_t frogFights = 0;
  std::uint64_t endings = 0;
  std::uint64_t escapes = 0;
  std::uint64_t gamesLost = 0;
  std::uint64_t ticks = 0;
  std::uint64_t checksum = 0;
  std::uint64_t mostLives = 0;  // the most lives a game had at once
  bool fault = false;
};

struct SessionPlan {
  std::uint64_t index = 0;
  std::uint64_t gameSeed = 0;  // the program's --seed
  std::uint64_t keySeed = 0;
  std::uint8_t startKills = 0;
  std::uint64_t stepBudget = 0;  // the session ends (cut short) after this many steps
};

SessionPlan PlanSession(std::uint64_t seed, std::uint64_t index, std::uint64_t budget) {
  SessionPlan plan;
  plan.index = index;
  plan.gameSeed = SplitMix64(seed ^ SplitMix64(index));
  plan.keySeed = SplitMix64(plan.gameSeed + 1);
  // Half the sessions practise the frog fight from 99 kills, a few start elsewhere, the rest
  // play from no kills as the game is.
  const auto roll = SplitMix64(plan.keySeed) % 10;
  plan.startKills = roll < 5 ? 99 : roll < 6 ? static_cast<std::uint8_t>(plan.keySeed % 99) : 0;
  plan.stepBudget = budget;
  return plan;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  return SplitMix64(hash ^ value);
}

// ---------------------------------------------------------------------------------------
// Keys.

// A key as a script line names it: Up, Enter, a character, char:N or scan:N.
std::string KeyName(Keystroke key) {
  constexpr struct {
    const char* name;
    Keystroke key;
  } Named[] = {{"Up", keys::Up},       {"Down", keys::Down},   {"Left", keys::Left},
               {"Right", keys::Right}, {"Enter", keys::Enter}, {"Esc", keys::Esc},
               {"Space", keys::Space}};
  for (const auto& n : Named) {
    if (n.key.charCode == key.charCode && n.key.scanCode == key.scanCode) return n.name;
  }
  if (key.charCode == 0) return "scan:" + std::to_string(key.scanCode);
  if (key.charCode > ' ' && key.charCode < 0x7F && key.charCode != '#') {
    return std::string(1, static_cast<char>(key.charCode));
  }
  return "char:" + std::to_string(key.charCode);
}

using keys::Down, keys::Enter, keys::Esc, keys::Left, keys::Right, keys::Space, keys::Up;

// Writes the keys to the script file as they are made, so that a session that crashes
// leaves its script up to the crash.
class ScriptWriter {
 public:
  ScriptWriter(const std::string& path, const SessionPlan& plan) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return;
    std::fprintf(file_,
                 "# mukha soak, session %llu: --seed %llu --start-kills %u\n"
                 "# replay: mukha_soak --replay THIS --seed %llu --start-kills %u\n",
                 static_cast<unsigned long long>(plan.index),
                 static_cast<unsigned long long>(plan.gameSeed), plan.startKills,
                 static_cast<unsigned long long>(plan.gameSeed), plan.startKills);
    std::fflush(file_);
  }
  ~ScriptWriter() {
    if (file_) std::fclose(file_);
  }
  void Add(std::uint64_t tick, Keystroke key) {
    if (!file_) return;
    std::fprintf(file_, "%llu %s\n", static_cast<unsigned long long>(tick), KeyName(key).c_str());
    std::fflush(file_);
  }

 private:
  std::FILE* file_ = nullptr;
};

// Makes the keys of a session, a few at a time, always ahead of the clock: the next key is
// chosen when the previous one has been queued, so aimed play sees the game as it is.
class KeyMaker {
 public:
  KeyMaker(std::uint64_t seed, Timeline& timeline) : timeline_(timeline) { random_.Seed(seed); }

  bool inPlay = false;
  ScriptWriter* writer = nullptr;

  // Makes the next keys unless some are still to come. They are due after `now`, so none
  // falls into a tick whose keys have been queued already.
  void TopUp(std::uint64_t now) {
    if (timeline_.NextKeyTick()) return;
    if (left_ == 0) ChooseMode();
    --left_;
    switch (mode_) {
      case Mode::Aimed:
        if (inPlay) {
          Add(now + 1, AimedKey());
          break;
        }
        [[fallthrough]];
      case Mode::Random:
        Add(now + 1 + Below(6), RandomKey());
        break;
      case Mode::Burst: {
        const std::uint64_t tick = now + 1 + Below(3);
        for (std::uint32_t n = 20 + Below(30); n > 0; --n)
          Add(tick, RandomKey());
        break;
      }
      case Mode::Pause:
        Add(now + 40 + Below(inPlay ? 1500 : 300), RandomKey());
        break;
    }
  }

 private:
  enum class Mode { Aimed, Random, Burst, Pause };

  std::uint32_t Below(std::uint32_t n) { return random_.Below(n); }

  void Add(std::uint64_t tick, Keystroke key) {
    timeline_.AddKey(tick, key);
    if (writer) writer->Add(tick, key);
  }

  void ChooseMode() {
    // Mostly aimed play, and more of it once the frog has come, so that fights are won too.
    const std::uint32_t roll = Below(100);
    if (roll < (inPlay && Game.FrogState >= 1 ? 85u : 60u)) {
      mode_ = Mode::Aimed;
      left_ = 50 + Below(400);
    } else if (roll < 92) {
      mode_ = Mode::Random;
      left_ = 5 + Below(60);
    } else if (roll < 97) {
      mode_ = Mode::Burst;
      left_ = 1;
    } else {
      mode_ = Mode::Pause;
      left_ = 1;
    }
  }

  Keystroke RandomKey() {
    const std::uint32_t roll = Below(inPlay ? 120 : 100);
    if (roll < 10) return Up;
    if (roll < 20) return Down;
    if (roll < 28) return Left;
    if (roll < 36) return Right;
    if (roll < 52) return Space;
    if (roll < 64) return Enter;
    if (roll < 66) return Esc;
    if (roll < 78) {
      constexpr std::uint8_t Letters[] = {'H', 'K', 'M', 'P'};
      return {Letters[Below(4)], 0};
    }
    if (roll < 86) return {static_cast<std::uint8_t>(33 + Below(94)), 0};  // a stray character
    if (roll < 92) return {0, static_cast<std::uint8_t>(Below(256))};      // no character
    if (roll < 96) return {static_cast<std::uint8_t>(1 + Below(255)), 0};  // any code
    // In play, more steering and firing, so that a stretch of random keys is still a game.
    const std::uint32_t steer = Below(5);
    return steer == 0 ? Left : steer == 1 ? Right : steer == 2 ? Up : steer == 3 ? Down : Space;
  }

  // A player of sorts: under the frog or a monster, fire; after extra lives, and after
  // ammunition when short of it; away from a monster or a drop of spit about to hit.
  Keystroke AimedKey() {
    const GameState& g = Game;
    // Out of the way of a monster about to fall on the fly.
    for (int k = 1; k <= MonsterCount; ++k) {
      if (g.MonsterState[k] == 2 && k != g.BlastIndex && g.MonsterX[k] >= 12 &&
          g.FlyX + 16 >= g.MonsterX[k] && g.FlyX <= g.MonsterX[k] + 16 &&
          g.MonsterY[k] + 3 * k + 16 >= g.FlyY && g.MonsterY[k] <= g.FlyY + 16) {
        return g.FlyX > g.MonsterX[k] ? (g.FlyX < 296 ? Right : Left) : (g.FlyX > 8 ? Left : Right);
      }
    }
    int target = -1;
    if (g.FrogState >= 1) {
      // Out of the spit's box: the falling drop's, and the one left where the last drop
      // vanished, which still hits low down.
      const bool underSpit = g.FlyX + 9 >= g.SpitX && g.FlyX <= g.SpitX + 22;
      if (underSpit && g.SpitActive == 2 && g.SpitY + 36 >= g.FlyY && g.SpitY <= g.FlyY + 6) {
        return g.FlyX > g.SpitX + 6 ? (g.FlyX < 296 ? Right : Left) : (g.FlyX > 8 ? Left : Right);
      }
      // Below the frog's band, far enough for the shot to pass through it, above that box.
      const int wantY = std::clamp(g.FrogY + 45, 100, 150);
      if (g.FlyY > wantY + 8 || (underSpit && g.FlyY >= 150)) return Up;
      if (g.FlyY < wantY - 8) return Down;
      // The shot's column inside the frog's band (the fly at FrogX - 19 .. FrogX + 32), and
      // clear of a falling drop's column, the fly's own trembling allowed for.
      target = g.FrogX + 24;
      if (g.SpitActive == 2 && target + 11 >= g.SpitX && target <= g.SpitX + 24) {
        target = g.SpitX + 27 <= g.FrogX + 32 ? g.SpitX + 27 : g.SpitX - 13;
      }
    }
    if (g.AmmoDropState == 2 && g.Ammo < 4 && g.AmmoDropY < g.FlyY + 10) target = g.AmmoDropX;
    // Extra lives are worth the detour, so that games reach the most lives there are.
    if (g.LifeDropState == 2 && g.LifeDropY > 40 && g.LifeDropY < g.FlyY + 10) {
      target = g.LifeDropX;
    }
    if (target < 0) {
      int lowest = -1;
      for (int k = 1; k <= MonsterCount; ++k) {
        if (g.MonsterState[k] == 2 && g.MonsterY[k] + 20 < g.FlyY && g.MonsterX[k] >= 12 &&
            (lowest < 0 || g.MonsterY[k] > g.MonsterY[lowest])) {
          lowest = k;
        }
      }
      if (lowest > 0) target = g.MonsterX[lowest] - 7;
    }
    if (target < 0) return Below(3) == 0 ? Space : Below(2) ? Left : Right;
    if (g.FlyX < target - 2) return Right;
    if (g.FlyX > target + 2) return Left;
    if (g.ShotState == 0 && g.Ammo > 0) return Space;
    return g.FlyY > 110 && g.FrogState >= 1 ? Up : Below(2) ? Up : Down;
  }

  Timeline& timeline_;
  Pcg32 random_;
  Mode mode_ = Mode::Random;
  std::uint32_t left_ = 0;
};

// Ends the session as a fault.
[[noreturn]] void Fail(std::string what);

// The headless host, with the keys made as the run goes (or none made, when replaying a
// script): every call goes to the headless host, and the key maker tops up afterwards.
class SoakHost final : public Host {
 public:
  SoakHost(Timeline& timeline, KeyMaker* keys)
      : headless_(timeline, 0), keys_(keys), shown_(Screen) {
    TopUp();
  }

  std::uint64_t Ticks() override { return headless_.Ticks(); }
  double Time() override { return headless_.Time(); }
  void SleepUntil(std::uint64_t tick) override {
    CheckWrittenTiles();
    headless_.SleepUntil(tick);
    TopUp();
  }
  void Idle() override {
    headless_.Idle();
    TopUp();
  }
  void WaitForKey() override {
    CheckWrittenTiles();
    headless_.WaitForKey();
    TopUp();
  }
  void Pump() override {
    headless_.Pump();
    TopUp();
  }
  void SetTone(std::uint16_t hz) override { headless_.SetTone(hz); }
  void SetDisplay(DisplayKind kind) override { headless_.SetDisplay(kind); }
  std::uint64_t ClockSeed() override { return headless_.ClockSeed(); }

 private:
  void TopUp() {
    if (headless_.Ticks() > MaxTick) {
      Fail("the session ran past tick " + std::to_string(MaxTick) +
           " (the last a script can name) without a new game");
    }
    if (keys_) keys_->TopUp(headless_.Ticks());
  }

  // Where the logic waits and a host shows the Screen, every tile that changed since the
  // last such moment must be marked as written: the desktop host compares and draws only
  // those. (The marks add up, so a change is caught at the next wait, whichever it is.)
  void CheckWrittenTiles() {
    for (int ty = 0; ty < TilesDown; ++ty) {
      const std::size_t row = static_cast<std::size_t>(ty) * TileHeight * ScreenWidth;
      const std::size_t bytes = std::size_t{TileHeight} * ScreenWidth;
      if (std::memcmp(&Screen[row], &shown_[row], bytes) == 0) continue;
      for (int tx = 0; tx < TilesAcross; ++tx) {
        if (TilesWritten[static_cast<std::size_t>(ty)] >> tx & 1) continue;
        for (int v = 0; v < TileHeight; ++v) {
          const std::size_t at = row + static_cast<std::size_t>(v * ScreenWidth + tx * TileWidth);
          if (std::memcmp(&Screen[at], &shown_[at], TileWidth) != 0) {
            Fail("the Screen's tile (" + std::to_string(tx) + ", " + std::to_string(ty) +
                 ") changed without being marked as written");
          }
        }
      }
      std::memcpy(&shown_[row], &Screen[row], bytes);
    }
    TilesWritten = {};
  }

  HeadlessHost headless_;
  KeyMaker* keys_;
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> shown_{};
};

// ---------------------------------------------------------------------------------------
// One session, in the process that runs it.

struct SessionEnd {};  // the step budget or the session's time is used up

// Test aid for the soak itself: the session's step with this number counts as a broken
// invariant, so that the fault report and its replay can be tested (0: never).
std::uint64_t failAtStep = 0;

struct Watch {
  const SessionPlan* plan = nullptr;
  Host* host = nullptr;
  KeyMaker* keys = nullptr;
  soak::InvariantChecker checker;
  Totals totals;
  std::uint64_t gameSteps = 0;
  std::string fault;
};
Watch* watch = nullptr;

std::uint64_t HashGame(std::uint64_t hash) {
  const GameState& g = Game;
  const auto add = [&hash](long value) { hash = Mix(hash, static_cast<std::uint64_t>(value)); };
  for (long v :
       {long{g.FrogHits},   long{g.FrogState},     long{g.ShotKills},  long{g.AmmoDropState},
        long{g.Kills},      long{g.LifeDropState}, long{g.Lives},      long{g.HitCooldown},
        long{g.LastKey},    long{g.SpitX},         long{g.SpitY},      long{g.SpitRoll},
        long{g.SpitActive}, long{g.FrogX},         long{g.FrogY},      long{g.AmmoDropX},
        long{g.AmmoDropY},  long{g.LifeDropX},     long{g.LifeDropY},  long{g.FlyX},
        long{g.FlyY},       long{g.Ammo},          long{g.BlastIndex}, long{g.BlastTimer},
        long{g.BlastState}, long{g.ShotX},         long{g.ShotY},      long{g.ShotState}})
    add(v);
  for (int k = 1; k <= MonsterCount; ++k) {
    add(g.MonsterState[k]);
    add(g.MonsterX[k]);
    add(g.MonsterY[k]);
  }
  return hash;
}

std::uint64_t HashScreen(std::uint64_t hash) {
  for (std::size_t i = 0; i < Screen.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, Screen.data() + i, 8);
    hash = Mix(hash, word);
  }
  return hash;
}

[[noreturn]] void Fail(std::string what) {
  watch->fault = std::move(what);
  throw SessionEnd{};
}

void OnGameEvent(GameEvent event) {
  Watch& w = *watch;
  switch (event) {
    case GameEvent::GameStarts:
      break;
    case GameEvent::PlayStarts:
      // A session that has run long ends here, between games, so that its script stays
      // within the ticks a script may name.
      if (w.host->Ticks() > SessionTicks) throw SessionEnd{};
      ++w.totals.games;
      w.gameSteps = 0;
      w.checker.StartPlay();
      if (w.keys) w.keys->inPlay = true;
      break;
    case GameEvent::StepDone: {
      ++w.totals.steps;
      ++w.gameSteps;
      w.totals.mostLives = std::max<std::uint64_t>(w.totals.mostLives, Game.Lives);
      if (auto fault = w.checker.CheckStep()) Fail(*fault);
      if (w.totals.steps == failAtStep) Fail("the step asked for by --fail-at-step");
      if (w.checker.StepsWithoutProgress() >= WatchdogSteps) {
        Fail("no kill, life, shot or frog change for " + std::to_string(WatchdogSteps) + " steps");
      }
      w.totals.checksum = HashGame(w.totals.checksum);
      if (w.totals.steps >= w.plan->stepBudget) throw SessionEnd{};
      break;
    }
    case GameEvent::PlayEnds:
      if (w.keys) w.keys->inPlay = false;
      if (w.checker.FrogFought()) ++w.totals.frogFights;
      if (Game.FrogState == 3) ++w.totals.endings;
      if (Game.Lives == 0) ++w.totals.gamesLost;
      if (Game.Lives != 0 && Game.FrogState != 3) ++w.totals.escapes;
      w.totals.checksum = HashScreen(w.totals.checksum);
      break;
  }
}

std::string Describe(const SessionPlan& plan, const Watch& w) {
  return "session " + std::to_string(plan.index) + " (--seed " + std::to_string(plan.gameSeed) +
         " --start-kills " + std::to_string(plan.startKills) + "), game " +
         std::to_string(w.totals.games) + ", step " + std::to_string(w.gameSteps) +
         " of the game (" + std::to_string(w.totals.steps) + " of the session), tick " +
         std::to_string(w.host->Ticks());
}

// Runs one session in this process: with `script` the keys come from that file, otherwise
// from the key maker, written to `scriptOut`.
Totals RunSession(const SessionPlan& plan, const std::string* script,
                  const std::string& scriptOut) {
  Timeline timeline;
  if (script) {
    if (auto error = LoadScript(*script, timeline)) {
      std::fprintf(stderr, "soak: %s\n", error->c_str());
      std::exit(2);
    }
  }
  std::unique_ptr<ScriptWriter> writer;
  std::unique_ptr<KeyMaker> keys;
  if (!script) {
    writer = std::make_unique<ScriptWriter>(scriptOut, plan);
    keys = std::make_unique<KeyMaker>(plan.keySeed, timeline);
    keys->writer = writer.get();
  }
  SetFixedSeed(plan.gameSeed);
  PracticeStartKills = plan.startKills;
  SoakHost host(timeline, keys.get());
  SetHost(&host);
  Watch w;
  w.plan = &plan;
  w.host = &host;
  w.keys = keys.get();
  watch = &w;
  GameWatcher = &OnGameEvent;
  try {
    RunStartupAndMainLoop();  // returns when the keys chose EXIT
  } catch (const SessionEnd&) {
  } catch (const ProgramExit& exit) {
    if (!script) w.fault = "the program ended by itself: " + exit.message;
  }
  GameWatcher = nullptr;
  SetHost(nullptr);
  w.totals.ticks = host.Ticks();
  w.totals.checksum = Mix(w.totals.checksum, w.totals.steps);
  if (!w.fault.empty()) {
    w.totals.fault = true;
    std::fprintf(stderr, "soak: FAULT in %s:\nsoak:   %s\n", Describe(plan, w).c_str(),
                 w.fault.c_str());
  }
  return w.totals;
}

// ---------------------------------------------------------------------------------------
// The parent: sessions in forked children.

std::string ScriptPath(const std::string& dir, std::uint64_t seed, const SessionPlan& plan) {
  return dir + "/soak-" + std::to_string(seed) + "-session-" + std::to_string(plan.index) + ".txt";
}

// Runs a session in a child process. Nothing when the child did not report (it crashed, or
// a sanitizer stopped it).
std::optional<Totals> ForkSession(const SessionPlan& plan, const std::string& scriptOut) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    std::perror("soak: pipe");
    std::exit(1);
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("soak: fork");
    std::exit(1);
  }
  if (child == 0) {
    close(pipeFds[0]);
    // A session takes a second or so; one still running after a quarter of an hour hangs.
    alarm(900);
    const Totals totals = RunSession(plan, nullptr, scriptOut);
    const bool written = write(pipeFds[1], &totals, sizeof totals) == sizeof totals;
    std::fflush(nullptr);
    _exit(written ? 0 : 1);
  }
  close(pipeFds[1]);
  Totals totals;
  std::size_t got = 0;
  while (got < sizeof totals) {
    const ssize_t n = read(pipeFds[0], reinterpret_cast<char*>(&totals) + got, sizeof totals - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got != sizeof totals || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (WIFSIGNALED(status)) {
      std::fprintf(stderr, "soak: session %llu died of signal %d\n",
                   static_cast<unsigned long long>(plan.index), WTERMSIG(status));
    } else {
      std::fprintf(stderr, "soak: session %llu ended with exit code %d and no report\n",
                   static_cast<unsigned long long>(plan.index),
                   WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return std::nullopt;
  }
  return totals;
}

struct Arguments {
  std::uint64_t steps = 0;
  std::uint64_t seed = 1;
  std::uint64_t jobs = 1;
  std::string faultDir = ".";
  std::string replay;
  std::uint8_t startKills = 0;
};

[[noreturn]] void Usage() {
  std::fputs(
      "usage: mukha_soak --steps N [--seed S] [--jobs J] [--fault-dir DIR] [--fail-at-step K]\n"
      "       mukha_soak --replay SCRIPT --seed S [--start-kills K] [--fail-at-step K]\n",
      stderr);
  std::exit(2);
}

std::uint64_t Number(const char* text, std::uint64_t max = UINT64_MAX) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long n = std::strtoull(text, &end, 10);
  if (!*text || *end || errno || n > max || *text == '-') Usage();
  return n;
}

Arguments Parse(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) Usage();
    const char* value = argv[++i];
    if (arg == "--steps") {
      a.steps = Number(value);
    } else if (arg == "--seed") {
      a.seed = Number(value);
    } else if (arg == "--jobs") {
      a.jobs = Number(value, 64);
    } else if (arg == "--fault-dir") {
      a.faultDir = value;
    } else if (arg == "--replay") {
      a.replay = value;
    } else if (arg == "--start-kills") {
      a.startKills = static_cast<std::uint8_t>(Number(value, 99));
    } else if (arg == "--fail-at-step") {
      failAtStep = Number(value);
    } else {
      Usage();
    }
  }
  if (a.replay.empty() == (a.steps == 0) || a.jobs == 0) Usage();
  return a;
}

void PrintSummary(const Totals& t, std::uint64_t faults) {
  std::printf("soak: %llu steps, %llu games, %llu frog fights, %llu endings, %llu faults\n",
              static_cast<unsigned long long>(t.steps), static_cast<unsigned long long>(t.games),
              static_cast<unsigned long long>(t.frogFights),
              static_cast<unsigned long long>(t.endings), static_cast<unsigned long long>(faults));
}

int Replay(const Arguments& a) {
  SessionPlan plan;
  plan.gameSeed = a.seed;
  plan.startKills = a.startKills;
  plan.stepBudget = UINT64_MAX;
  const Totals t = RunSession(plan, &a.replay, {});
  std::printf("soak: replayed %s: %llu steps, %llu games, checksum %016llx\n", a.replay.c_str(),
              static_cast<unsigned long long>(t.steps), static_cast<unsigned long long>(t.games),
              static_cast<unsigned long long>(t.checksum));
  PrintSummary(t, t.fault ? 1 : 0);
  return t.fault ? 1 : 0;
}

// What a lane of sessions adds up to.
struct LaneTotals {
  Totals all;
  std::uint64_t faults = 0;
  std::uint64_t sessions = 0;
  std::uint64_t repeats = 0;
};

void Add(Totals& all, const Totals& t) {
  all.steps += t.steps;
  all.games += t.games;
  all.frogFights += t.frogFights;
  all.endings += t.endings;
  all.escapes += t.escapes;
  all.gamesLost += t.gamesLost;
  all.ticks += t.ticks;
  all.mostLives = std::max(all.mostLives, t.mostLives);
  all.checksum = Mix(all.checksum, t.checksum);
}

// One lane: sessions one after another until `steps` steps have run or one fails.
LaneTotals RunLane(std::uint64_t seed, std::uint64_t steps, const std::string& faultDir) {
  LaneTotals lane;
  Totals& all = lane.all;
  const std::string scratch = faultDir + "/soak-" + std::to_string(seed) + "-running.txt";
  std::uint64_t nextReport = steps / 4;
  while (all.steps < steps) {
    const SessionPlan plan = PlanSession(seed, lane.sessions, steps - all.steps);
    const std::string keep = ScriptPath(faultDir, seed, plan);
    auto totals = ForkSession(plan, scratch);
    if (totals) Add(all, *totals);
    ++lane.sessions;
    if (!totals || totals->fault) {
      ++lane.faults;
      std::rename(scratch.c_str(), keep.c_str());
      std::fprintf(stderr,
                   "soak: seed %llu, the keys of the session are in %s; replay it with\n"
                   "soak:   mukha_soak --replay %s --seed %llu --start-kills %u%s\n"
                   "soak: or watch it with mukha --headless --seed %llu --start-kills %u "
                   "--script %s --screenshot TICK:FILE.png\n",
                   static_cast<unsigned long long>(seed), keep.c_str(), keep.c_str(),
                   static_cast<unsigned long long>(plan.gameSeed), plan.startKills,
                   failAtStep ? (" --fail-at-step " + std::to_string(failAtStep)).c_str() : "",
                   static_cast<unsigned long long>(plan.gameSeed), plan.startKills, keep.c_str());
      break;
    }
    if (plan.index % RepeatEvery == 0) {
      ++lane.repeats;
      const auto again = ForkSession(plan, scratch);
      if (!again || again->checksum != totals->checksum || again->steps != totals->steps) {
        ++lane.faults;
        std::rename(scratch.c_str(), keep.c_str());
        std::fprintf(stderr,
                     "soak: seed %llu, session %llu gave another result when run again (%s)\n",
                     static_cast<unsigned long long>(seed),
                     static_cast<unsigned long long>(plan.index), keep.c_str());
        break;
      }
    }
    if (all.steps >= nextReport && all.steps < steps) {
      std::fprintf(
          stderr, "soak: seed %llu: %llu of %llu steps, %llu games\n",
          static_cast<unsigned long long>(seed), static_cast<unsigned long long>(all.steps),
          static_cast<unsigned long long>(steps), static_cast<unsigned long long>(all.games));
      nextReport += steps / 4;
    }
  }
  std::remove(scratch.c_str());
  return lane;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments a = Parse(argc, argv);
  if (!a.replay.empty()) return Replay(a);

  // The steps are shared among lanes that run side by side, each with a seed of its own
  // (the first lane's is the soak's seed), in processes of their own.
  LaneTotals sum;
  std::vector<std::pair<pid_t, int>> lanes;
  for (std::uint64_t j = 0; j < a.jobs; ++j) {
    const std::uint64_t seed = j == 0 ? a.seed : SplitMix64(a.seed + j);
    const std::uint64_t steps = a.steps / a.jobs + (j < a.steps % a.jobs ? 1 : 0);
    if (a.jobs == 1) {
      sum = RunLane(seed, steps, a.faultDir);
      break;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      std::perror("soak: pipe");
      return 1;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const LaneTotals lane = RunLane(seed, steps, a.faultDir);
      const bool written = write(fds[1], &lane, sizeof lane) == sizeof lane;
      std::fflush(nullptr);
      _exit(written ? 0 : 1);
    }
    close(fds[1]);
    lanes.emplace_back(pid, fds[0]);
  }
  for (const auto& [pid, fd] : lanes) {
    LaneTotals lane;
    std::size_t got = 0;
    while (got < sizeof lane) {
      const ssize_t n = read(fd, reinterpret_cast<char*>(&lane) + got, sizeof lane - got);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    close(fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (got != sizeof lane) {
      std::fprintf(stderr, "soak: a lane of sessions ended without a report\n");
      ++sum.faults;
      continue;
    }
    Add(sum.all, lane.all);
    sum.faults += lane.faults;
    sum.sessions += lane.sessions;
    sum.repeats += lane.repeats;
  }
  const Totals& all = sum.all;
  std::printf(
      "soak: seed %llu, %llu lanes: %llu sessions (%llu run twice, alike), %llu ticks; games: "
      "%llu lost, %llu left with Esc, %llu won, the rest cut short; at most %llu lives; "
      "checksum %016llx\n",
      static_cast<unsigned long long>(a.seed), static_cast<unsigned long long>(a.jobs),
      static_cast<unsigned long long>(sum.sessions), static_cast<unsigned long long>(sum.repeats),
      static_cast<unsigned long long>(all.ticks), static_cast<unsigned long long>(all.gamesLost),
      static_cast<unsigned long long>(all.escapes), static_cast<unsigned long long>(all.endings),
      static_cast<unsigned long long>(all.mostLives),
      static_cast<unsigned long long>(all.checksum));
  PrintSummary(all, sum.faults);
  return sum.faults == 0 ? 0 : 1;
}
