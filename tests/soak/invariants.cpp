/*
 * Checks the global Game and Screen after each step of a play and describes the first thing found
 * wrong. StartPlay must come first: it takes the state that the first step is compared with and
 * builds the table of allowed colours. CheckStep then runs once a step, going from single values
 * to changes since the step before, the status bar and the colours, and keeps the state for the
 * next call. The checks read the game's state without changing it; the one for the status bar
 * draws on the Screen and puts it back.
 */
#include "soak/invariants.h"

#include <cstring>

#include "frog/frog.h"
#include "game/status_bar.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha::soak {

namespace {

std::string Str(long v) {
  return std::to_string(v);
}

// The number areas of the three counters, compared on rows 9..18 (row 19 is blanked too, but
// the frog's top row may stand there).
struct Counter {
  const char* name;
  // Both columns belong to the area: lives take 25..40, which is 16 columns.
  int left, right;
};
// The position in this table is the index c in CounterValue, LifeDropCovers and the per-counter
// flags, so a new order here needs the same order there.
constexpr Counter Counters[] = {{"lives", 25, 40}, {"ammunition", 150, 180}, {"kills", 270, 300}};
constexpr int CounterTop = 9, CounterBottom = 18;

unsigned CounterValue(const GameState& g, int c) {
  return c == 0 ? g.Lives : c == 1 ? g.Ammo : g.Kills;
}

}  // namespace

// Call it once Game holds the play's starting state: before_ and startKills_ are copied from it,
// and the flags of an earlier play are cleared.
void InvariantChecker::StartPlay() {
  before_ = Game;
  startKills_ = Game.Kills;
  stepsWithoutProgress_ = 0;
  frogFought_ = false;
  staleNumber_.fill(false);
  coveredBefore_.fill(false);
  // Every colour a picture of the game uses, and the black background.
  colourStray_.fill(1);
  // The table starts with every colour marked as stray, and those in use are cleared. Colour 0 has
  // to be cleared because CheckColours skips words of zeros without looking them up.
  colourStray_[0] = 0;
  for (const Sprite& sprite : SpriteBank) {
    for (std::uint8_t c : sprite)
      colourStray_[c] = 0;
  }
  for (std::uint8_t c : FrogBitmap)
    colourStray_[c] = 0;
  for (std::uint8_t c : MouthPiece)
    colourStray_[c] = 0;
  for (std::uint8_t c : SpitPiece)
    colourStray_[c] = 0;
}

// Returns the first fault, or nullopt. A later check does not run once an earlier one has failed,
// but the progress count and before_ are updated either way. Calling it less often than once a
// step would break the limits in CheckChanges, which allow for a single step.
std::optional<std::string> InvariantChecker::CheckStep() {
  std::optional<std::string> fault = CheckRanges();
  if (!fault) fault = CheckChanges();
  if (!fault) fault = CheckStatusBar();
  if (!fault) fault = CheckColours();
  const GameState& g = Game;
  // Movement alone is no progress: a fly or monster that only changes place lets
  // stepsWithoutProgress_ grow.
  const bool progress = g.Kills != before_.Kills || g.Lives != before_.Lives ||
                        g.Ammo != before_.Ammo || g.FrogState != before_.FrogState ||
                        g.FrogHits != before_.FrogHits;
  stepsWithoutProgress_ = progress ? 0 : stepsWithoutProgress_ + 1;
  if (g.FrogState >= 2) frogFought_ = true;
  // This has to stay last, since CheckChanges, CheckStatusBar and the progress test all need the
  // state of the step before.
  before_ = g;
  return fault;
}

// Looks at the current state alone. The bounds are inclusive and hold after a finished step, not
// in the middle of one.
std::optional<std::string> InvariantChecker::CheckRanges() const {
  const GameState& g = Game;
  if (g.Lives > 9) return "Lives is " + Str(g.Lives) + ", more than the status bar's digit shows";
  if (g.FlyX < 3 || g.FlyX > 302 || g.FlyY < 98 || g.FlyY > 182) {
    return "the fly at (" + Str(g.FlyX) + ", " + Str(g.FlyY) + ") left x 3..302, y 98..182";
  }
  if (g.ShotState < 0 || g.ShotState > 2) return "ShotState is " + Str(g.ShotState);
  // The place of a shot matters only in state 2; in states 0 and 1 its coordinates may hold
  // anything.
  if (g.ShotState == 2 && (g.ShotX < 10 || g.ShotX > 309 || g.ShotY < 21 || g.ShotY > 175)) {
    return "a flying shot at (" + Str(g.ShotX) + ", " + Str(g.ShotY) +
           ") outside x 10..309, y 21..175";
  }
  // Monsters count from 1, which leaves BlastIndex 0 free to mean that none is dissolving.
  for (int k = 1; k <= MonsterCount; ++k) {
    const std::string monster = "monster " + Str(k) + " (state " + Str(g.MonsterState[k]) +
                                ") at (" + Str(g.MonsterX[k]) + ", " + Str(g.MonsterY[k]) + ")";
    if (g.MonsterX[k] > 304) return monster + ": x beyond 304";
    // State 2 is an active monster. The other values from 0 to 49 are rolls of one that waits, and
    // its y must then be exactly 20 or 200.
    if (g.MonsterState[k] == 2) {
      if (g.MonsterY[k] < 20 || g.MonsterY[k] > 189) return monster + ": active outside y 20..189";
    } else {
      if (g.MonsterState[k] < 0 || g.MonsterState[k] > 49) return monster + ": not a roll 0..49";
      if (g.MonsterY[k] != 20 && g.MonsterY[k] != 200) {
        return monster + ": waiting elsewhere than at the top (20) or parked (200)";
      }
    }
  }
  if (g.BlastState != 0 && g.BlastState != 1) return "BlastState is " + Str(g.BlastState);
  if (g.BlastIndex < 0 || g.BlastIndex > MonsterCount) return "BlastIndex is " + Str(g.BlastIndex);
  if (g.BlastState == 1 && (g.BlastTimer < 1 || g.BlastTimer > 4)) {
    return "a dissolve with " + Str(g.BlastTimer) + " steps left after its step (1..4)";
  }
  // The end of a dissolve must clear the timer and the index along with the state.
  if (g.BlastState == 0 && (g.BlastTimer != 0 || g.BlastIndex != 0)) {
    return "no dissolve, but BlastTimer " + Str(g.BlastTimer) + ", BlastIndex " + Str(g.BlastIndex);
  }
  if (g.HitCooldown > 25) return "HitCooldown is " + Str(g.HitCooldown);

  const std::string life = "the extra life (state " + Str(g.LifeDropState) + ") at (" +
                           Str(g.LifeDropX) + ", " + Str(g.LifeDropY) + ")";
  // States 0..198 and 200 pass, so 199 and anything above 200 are faults. The ammunition below
  // follows the same pattern with 0..98 and 100.
  if (g.LifeDropState > 198 && g.LifeDropState != 200) return life + ": unknown state";
  if (g.LifeDropX < 0 || g.LifeDropX > 304) return life + ": x outside 0..304";
  if (g.LifeDropState == 2 && g.LifeDropY > 192) return life + ": falling below y 192";
  const std::string ammo = "the ammunition (state " + Str(g.AmmoDropState) + ") at (" +
                           Str(g.AmmoDropX) + ", " + Str(g.AmmoDropY) + ")";
  if (g.AmmoDropState > 98 && g.AmmoDropState != 100) return ammo + ": unknown state";
  if (g.AmmoDropX < 0 || g.AmmoDropX > 304) return ammo + ": x outside 0..304";
  // Unlike the extra life, whose y is checked only while it falls, the ammunition has a required y
  // in every state: 26..190 in states 2 and 100, otherwise exactly 25.
  if (g.AmmoDropState == 2 || g.AmmoDropState == 100) {
    if (g.AmmoDropY < 26 || g.AmmoDropY > 190) return ammo + ": falling outside y 26..190";
  } else if (g.AmmoDropY != 25) {
    return ammo + ": waiting elsewhere than at y 25";
  }

  const std::string frog = "the frog (state " + Str(g.FrogState) + ", hits " + Str(g.FrogHits) +
                           ") at (" + Str(g.FrogX) + ", " + Str(g.FrogY) + "), spit (" +
                           Str(g.SpitX) + ", " + Str(g.SpitY) + ") active " + Str(g.SpitActive) +
                           " roll " + Str(g.SpitRoll);
  if (g.FrogState > 3) return frog + ": unknown state";
  if (g.FrogState <= 1) {
    // SpitX is missing from this list because in state 1 it counts the steps of the emergence,
    // 0..31. State 0 wants it at 0 as well.
    if (g.FrogX != 130 || g.FrogY != 20 || g.FrogHits != 0 || g.SpitActive != 0 ||
        g.SpitRoll != 0 || g.SpitY != 0) {
      return frog + ": moved or spat before the fight";
    }
    if (g.FrogState == 0 && (g.SpitX != 0 || g.Kills > 99)) return frog + ": before the frog";
    // The emergence begins in the step after the kill that calls the frog.
    if (g.FrogState == 1 && (g.SpitX < 0 || g.SpitX > 31)) return frog + ": emerging step";
  } else {
    if (g.FrogX < 2 || g.FrogX > 303 || g.FrogY < 19 || g.FrogY > 101) {
      return frog + ": outside x 2..303, y 19..101";
    }
    if (g.SpitActive != 0 && g.SpitActive != 2) return frog + ": SpitActive";
    if (g.SpitRoll < 0 || g.SpitRoll > 9 || g.SpitRoll == 2) return frog + ": SpitRoll";
    // A drop's y is 29 plus a multiple of 3, from 32 (one step) to 158 (43 steps). So 35 passes,
    // while 36 leaves a remainder of 1 and is a fault.
    if (g.SpitActive == 2 && (g.SpitY < 32 || g.SpitY > 158 || (g.SpitY - 29) % 3 != 0 ||
                              g.SpitX < 6 || g.SpitX > 307)) {
      return frog + ": a falling drop off its way (x 6..307, y 32..158 in steps of 3)";
    }
    if (g.FrogState == 3 && g.FrogHits != 10) return frog + ": beaten without 10 net hits";
  }
  return std::nullopt;
}

// Compares Game with before_, so each limit is the most that one step may change.
std::optional<std::string> InvariantChecker::CheckChanges() const {
  const GameState& g = Game;
  const GameState& b = before_;
  // Adding 1 to the new value avoids a subtraction below zero. From 3 to 2 lives, 3 < 3 is false
  // and passes; from 3 to 1, 2 < 3 is a fault.
  if (g.Lives + 1 < b.Lives) {
    return "Lives fell from " + Str(b.Lives) + " to " + Str(g.Lives) + " in one step";
  }
  if (g.Lives > b.Lives + 1) {
    return "Lives rose from " + Str(b.Lives) + " to " + Str(g.Lives) + " in one step";
  }
  // One shot fired, or a bonus of at most 10 and one pack caught.
  if (g.Ammo + 1 < b.Ammo || g.Ammo > b.Ammo + 11) {
    return "Ammo went from " + Str(b.Ammo) + " to " + Str(g.Ammo) + " in one step";
  }
  if (g.Kills != b.Kills && g.Kills != b.Kills + 1) {
    return "Kills went from " + Str(b.Kills) + " to " + Str(g.Kills) + " in one step";
  }
  if (g.Kills < startKills_) return "Kills fell below the start, to " + Str(g.Kills);
  if (g.FrogState != b.FrogState && g.FrogState != b.FrogState + 1) {
    return "FrogState went from " + Str(b.FrogState) + " to " + Str(g.FrogState);
  }
  // The cast takes the difference modulo 256, so a fall from 4 to 3 gives 255. One hit more, one
  // less or no change passes.
  const auto hits = static_cast<std::uint8_t>(g.FrogHits - b.FrogHits);
  if (hits != 0 && hits != 1 && hits != 255) {
    return "FrogHits went from " + Str(b.FrogHits) + " to " + Str(g.FrogHits) + " in one step";
  }
  return std::nullopt;
}

// Tells whether the drop's 16 by 16 square touches counter c's number area. For lives, columns
// 25..40, x = 10 still touches (10 + 15 = 25) and x = 9 does not.
bool InvariantChecker::LifeDropCovers(int c, int x, int y) const {
  return x <= Counters[c].right && x + 15 >= Counters[c].left && y <= CounterBottom &&
         y + 15 >= CounterTop;
}

// Compares the numbers on the Screen with freshly drawn ones, leaving out a counter that the
// falling extra life covers or may have spoilt.
std::optional<std::string> InvariantChecker::CheckStatusBar() {
  const GameState& g = Game;
  std::array<bool, 3> check{};
  for (int c = 0; c < 3; ++c) {
    const bool covered = g.LifeDropState == 2 && LifeDropCovers(c, g.LifeDropX, g.LifeDropY);
    if (CounterValue(g, c) != CounterValue(before_, c)) {
      // The flag is set anew only when the value changes. If kills go from 41 to 42 under the
      // drop, the area stays unchecked after the drop has passed, until a change comes with the
      // drop clear of it in both that step and the one before.
      staleNumber_[c] = covered || coveredBefore_[c];
    }
    coveredBefore_[c] = covered;
    check[c] = !covered && !staleNumber_[c];
  }
  // Draw the counters afresh over what the Screen shows: a status bar that tells the truth
  // does not change. The top rows are put back as they were afterwards.
  constexpr std::size_t Rows = 30 * ScreenWidth;
  // Only rows 0..29 are saved, so whatever the three Show calls draw must stay within them to be
  // undone.
  std::array<std::uint8_t, Rows> shown;
  std::memcpy(shown.data(), Screen.data(), Rows);
  ShowLives(g.Lives);
  ShowAmmo(g.Ammo);
  ShowKills(g.Kills);
  std::optional<std::string> fault;
  for (int c = 0; c < 3 && !fault; ++c) {
    if (!check[c]) continue;
    for (int y = CounterTop; y <= CounterBottom && !fault; ++y) {
      for (int x = Counters[c].left; x <= Counters[c].right; ++x) {
        // By now Screen holds the number as it should be and shown what the game had drawn, which
        // is why the message takes the wrong colour from shown.
        if (Screen[y * ScreenWidth + x] != shown[y * ScreenWidth + x]) {
          fault = std::string("the status bar's ") + Counters[c].name + " differ from " +
                  Str(CounterValue(g, c)) + " at (" + Str(x) + ", " + Str(y) + "): colour " +
                  Str(shown[y * ScreenWidth + x]) + " where " + Str(Screen[y * ScreenWidth + x]) +
                  " belongs";
          break;
        }
      }
    }
  }
  // The loops record a fault and stop instead of returning, so this line is reached in both cases
  // and the game goes on with its own picture.
  std::memcpy(Screen.data(), shown.data(), Rows);
  return fault;
}

// Reads only the Screen array, within its bounds, and is left unchecked by ASan so that the
// scan of 64,000 pixels after every step stays cheap: most of the Screen is black, and eight
// black pixels are one zero word.
__attribute__((no_sanitize("address"))) std::optional<std::string> InvariantChecker::CheckColours()
    const {
  const std::uint8_t* screen = Screen.data();
  // 64,000 pixels make 8,000 whole words, so the last read ends with the array. A size that is not
  // a multiple of 8 would be read past its end.
  for (std::size_t i = 0; i < Screen.size(); i += 8) {
    std::uint64_t word;
    // memcpy reads the eight bytes as one word without asking for alignment or breaking the
    // aliasing rules.
    std::memcpy(&word, screen + i, 8);
    if (word == 0) continue;
    for (std::size_t j = i; j < i + 8; ++j) {
      if (colourStray_[screen[j]]) {
        return "pixel (" + Str(static_cast<long>(j % ScreenWidth)) + ", " +
               Str(static_cast<long>(j / ScreenWidth)) + ") has colour " + Str(screen[j]) +
               ", which no picture of the game uses";
      }
    }
  }
  return std::nullopt;
}

}  // namespace mukha::soak
