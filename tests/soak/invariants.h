// What must hold after every game step, whatever keys the player pressed: the ranges the
// game's objects keep, the counters that move by at most a step's worth, the Screen's
// colours and the status bar's numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/state.h"

namespace mukha::soak {

class InvariantChecker {
 public:
  // A new game's play begins: the fly has flown in and Game holds its first state.
  void StartPlay();
  // After a game step: the first broken invariant, described in one line, or nothing.
  std::optional<std::string> CheckStep();

  // Steps since the kills, lives, ammunition or the frog last changed.
  std::uint64_t StepsWithoutProgress() const { return stepsWithoutProgress_; }
  // The frog fight (FrogState 2) has begun in this game.
  bool FrogFought() const { return frogFought_; }

 private:
  std::optional<std::string> CheckRanges() const;
  std::optional<std::string> CheckChanges() const;
  std::optional<std::string> CheckColours() const;
  std::optional<std::string> CheckStatusBar();
  // The extra life's block at (x, y) overlaps the counter's number.
  bool LifeDropCovers(int counter, int x, int y) const;

  GameState before_{};
  std::uint8_t startKills_ = 0;
  std::array<std::uint8_t, 256> colourStray_{};  // 1: no picture of the game uses it
  // A counter redrawn while the falling extra life covered it may show its old number until
  // it is drawn again: the life's saved background puts the old digits back (objects that
  // overlap restore pieces of each other, as the blitter's save slots work). Such a counter
  // is not compared until it has been drawn again with nothing over it.
  std::array<bool, 3> staleNumber_{};
  std::array<bool, 3> coveredBefore_{};
  std::uint64_t stepsWithoutProgress_ = 0;
  bool frogFought_ = false;
};

}  // namespace mukha::soak
