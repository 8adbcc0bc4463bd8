#include "shell/verify.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/pickups.h"
#include "game/practice.h"
#include "game/state.h"
#include "headless/headless_host.h"
#include "platform/palette.h"
#include "platform/pit/pit.h"
#include "platform/platform.h"
#include "platform/recording.h"
#include "program/logic_state.h"
#include "program/main_loop.h"
#include "shell/errors.h"
#include "shell/recording_input.h"

namespace mukha {

namespace {

// The whole program's state as it starts: the platform's (the key queue, the generator, the
// recorder and player, the Screen, the DAC) and every global of the logic, the watcher too.
void ResetProgramState() {
  SetHost(nullptr);
  ResetPlatformState();
  Screen.fill(0);
  TilesWritten = AllTiles;
  ResetPalette();
  ResetLogicState();
}

// What the watcher counts during a playback. A step's changes are read off the game record
// after it: a fired shot stands as ShotFired until the next step places it, a life caught
// stands as LifeDropCaught until the next step resets the drop, and at most one life is lost
// and one kill made in a step (HitsOnFly, the one blast).
struct Tally {
  std::vector<GameFacts> games;
  bool inGame = false;
  std::uint64_t startTick = 0;
  std::uint8_t lives = 0, kills = 0;  // after the last step
};

Tally* tally = nullptr;

void WatchGame(GameEvent event) {
  Tally& t = *tally;
  const GameState& g = Game;
  const std::uint64_t now = CurrentHost().Ticks();
  switch (event) {
    case GameEvent::GameStarts:
      t.games.push_back({.startKills = PracticeStartKills});
      t.inGame = true;
      t.startTick = now;
      break;
    case GameEvent::PlayStarts:
      t.lives = g.Lives;
      t.kills = g.Kills;
      break;
    case GameEvent::StepDone: {
      GameFacts& game = t.games.back();
      if (g.ShotState == ShotFired) ++game.shots;
      // The frog's dissolve ends only in the fight, a monster's only out of it (sub-steps 27
      // and 30), so a kill made while the frog fights or is beaten is a hit on the frog.
      const auto killed = static_cast<std::uint8_t>(g.Kills - t.kills);
      (g.FrogState >= FrogFighting ? game.frogHits : game.kills) += killed;
      const int caught = g.LifeDropState == LifeDropCaught ? 1 : 0;
      const int lost = t.lives + caught - g.Lives;
      if (lost > 0) game.livesLost += static_cast<std::uint64_t>(lost);
      t.lives = g.Lives;
      t.kills = g.Kills;
      game.ticks = now - t.startTick;
      break;
    }
    case GameEvent::PlayEnds: {
      GameFacts& game = t.games.back();
      const bool lost = g.Lives == 0, won = g.FrogState == FrogBeaten;
      game.outcome = lost && won ? GameOutcome::WonOnLastLife
                     : won       ? GameOutcome::Won
                     : lost      ? GameOutcome::Lost
                                 : GameOutcome::LeftWithEsc;
      t.inGame = false;
      break;
    }
  }
}

// "1 kill", "2 kills".
std::string Count(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Verdict VerifyRecording(std::span<const std::uint8_t> bytes, const std::string& name) {
  Verdict verdict;
  Recording recording;
  if (auto error = CheckRecording(bytes, name, &recording)) {
    verdict.code = BadInputExitCode;
    verdict.message = *error;
    return verdict;
  }
  ResetProgramState();
  PracticeStartKills = static_cast<std::uint8_t>(RecordedStartKills(recording));
  SetStateDigest(&AddLogicState);
  Timeline timeline;
  HeadlessHost host(timeline, 0);
  SetHost(&host);
  Tally counted;
  tally = &counted;
  GameWatcher = &WatchGame;
  StartPlayback(std::move(recording), name, timeline);

  bool returned = false;
  std::string message;
  try {
    RunStartupAndMainLoop();
    returned = true;
  } catch (const ProgramExit& exit) {
    message = exit.message;
  }
  if (PlaybackDesynchronised()) {
    verdict.code = 3;
    verdict.message = message;
  } else if (auto desync = FinishPlayback(returned)) {
    verdict.code = 3;
    verdict.message = *desync;
  } else {
    // A run that ended during a game (the window closed in play): the game counts to there.
    if (counted.inGame) counted.games.back().ticks = host.Ticks() - counted.startTick;
    verdict.games = std::move(counted.games);
  }
  tally = nullptr;
  ResetProgramState();
  return verdict;
}

Verdict VerifyRecordingFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (auto error = ReadRecordingFile(path, &bytes)) return {BadInputExitCode, *error, {}};
  return VerifyRecording(bytes, path);
}

std::string OutcomeName(GameOutcome outcome) {
  switch (outcome) {
    case GameOutcome::Lost:
      return "lost";
    case GameOutcome::LeftWithEsc:
      return "left with Esc";
    case GameOutcome::Won:
      return "won";
    case GameOutcome::WonOnLastLife:
      return "won on the last life";
    case GameOutcome::Unfinished:
      break;
  }
  return "unfinished";
}

std::string ClockTime(std::uint64_t ticks) {
  // Tenths of a second, rounded: ticks * 10 * 65536 / 1193182.
  const std::uint64_t tenths =
      (ticks * 10 * PitTickDivisor * 2 + PitClockHz) / (std::uint64_t{PitClockHz} * 2);
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu.%llu",
                static_cast<unsigned long long>(tenths / 600),
                static_cast<unsigned long long>(tenths % 600 / 10),
                static_cast<unsigned long long>(tenths % 10));
  return text;
}

std::string DescribeGame(const GameFacts& game) {
  std::string line = OutcomeName(game.outcome) + ", " + Count(game.kills, "kill", "kills") + ", " +
                     Count(game.shots, "shot", "shots") + ", " +
                     Count(game.livesLost, "life lost", "lives lost") + ", " +
                     Count(game.frogHits, "frog hit", "frog hits") + ", " +
                     Count(game.ticks, "tick", "ticks") + " (" + ClockTime(game.ticks) + ")";
  if (game.Practice()) line += ", practice --start-kills " + std::to_string(game.startKills);
  return line;
}

int VerifyFiles(const std::vector<std::string>& paths) {
  bool unreadable = false, desynchronised = false;
  for (const std::string& path : paths) {
    const Verdict verdict = VerifyRecordingFile(path);
    if (verdict.code != 0) {
      PrintError(verdict.message);
      (verdict.code == 3 ? desynchronised : unreadable) = true;
      continue;
    }
    const std::string name = OneLine(path);
    if (verdict.games.empty()) std::printf("%s: no game played\n", name.c_str());
    for (std::size_t i = 0; i < verdict.games.size(); ++i) {
      std::printf("%s: game %zu: %s\n", name.c_str(), i + 1,
                  DescribeGame(verdict.games[i]).c_str());
    }
  }
  if (!FlushStandardOutput()) return 1;
  return unreadable ? BadInputExitCode : desynchronised ? 3 : 0;
}

}  // namespace mukha
