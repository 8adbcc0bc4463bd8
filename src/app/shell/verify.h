// Verifying recordings (--verify): each is played back headless at full speed with its
// checkpoints, while a watcher of the game (GameWatcher, game/game.h) counts what each game
// in it did. A verified run proves that those keys, typed at those polls and ticks, give that
// result in this game; it proves nothing about who typed them, or how fast.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mukha {

// How a game ended. A game beaten in the step that took the last life shows both banners,
// GAME OVER first: it is won, with every life lost.
enum class GameOutcome : std::uint8_t {
  Lost,         // the last life lost: GAME OVER
  LeftWithEsc,  // Esc during the play
  Won,          // the frog beaten: THE END
  WonOnLastLife,
  Unfinished,  // the run ended during the game (the window closed, --until)
};

// What one game of a recording did.
struct GameFacts {
  GameOutcome outcome = GameOutcome::Unfinished;
  std::uint64_t kills = 0;  // monsters shot (the status bar counts the hits on the frog too)
  std::uint64_t shots = 0;  // shots fired
  std::uint64_t livesLost = 0;
  std::uint64_t frogHits = 0;  // dissolves of the frog, each a hit on it
  // From START GAME (the game's start, once the button's press is over) to the step that
  // ended the game: for a won game, the step of the frog's last hit.
  std::uint64_t ticks = 0;
  int startKills = 0;  // the practice aid --start-kills; 0 without it

  bool Won() const { return outcome == GameOutcome::Won || outcome == GameOutcome::WonOnLastLife; }
  bool Practice() const { return startKills != 0; }
  auto operator<=>(const GameFacts&) const = default;
};

// What verifying one recording found.
struct Verdict {
  // 0 verified; 2 it cannot be read, or is of another logic or format; 3 the playback went
  // another way than the recorded run.
  int code = 0;
  std::string message;  // for 2 and 3: the one line that says why, naming the file
  std::vector<GameFacts> games;
};

// Plays the recording `bytes` (named `name` in the messages) back on a headless host of its
// own, from a fresh state of the whole program, and puts that state back as it starts when it
// is done. Writes nothing, prints nothing.
Verdict VerifyRecording(std::span<const std::uint8_t> bytes, const std::string& name);
// The same for the file at `path`.
Verdict VerifyRecordingFile(const std::string& path);

// "won", "lost", "left with Esc", "won on the last life", "unfinished".
std::string OutcomeName(GameOutcome outcome);
// `ticks` of the 18.2065 Hz PC tick as minutes, seconds and tenths: "2:47.5".
std::string ClockTime(std::uint64_t ticks);
// What a game did, as --verify prints it after "FILE: game N: ": "won, 100 kills, 263 shots,
// 1 life lost, 11 frog hits, 3050 ticks (2:47.5)", and ", practice --start-kills N" for a game
// with the practice aid.
std::string DescribeGame(const GameFacts& game);

// --verify: verifies each file in turn and prints "FILE: game N: ..." for each game in it
// ("FILE: no game played" for none), or the one line that says why it does not verify on
// stderr. Returns the exit code: 0 when every file verifies, else 2 when one could not be
// read or is of another logic, else 3 (a desync); 1 when the lines could not be written.
int VerifyFiles(const std::vector<std::string>& paths);

}  // namespace mukha
