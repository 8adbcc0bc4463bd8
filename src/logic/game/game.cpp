#include "game/game.h"

#include <span>

#include "frog/frog.h"
#include "game/fly_and_shot.h"
#include "game/game_tick.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "platform/platform.h"
#include "sprites/glide.h"
#include "sprites/sprites.h"

namespace mukha {

namespace {

constexpr int BannerLeft = 45;

// Sprites of the banner letters.
constexpr int G = 27, A = 28, M = 29, E = 30, O = 31, V = 32, R = 33, T = 34, H = 35, N = 36,
              D = 37;

// One letter of a banner: its sprite, the axis it slides along with the other coordinate
// held at `fixed`, and where it starts, its step and its bound.
struct BannerLetter {
  int sprite;
  GlideAxis axis;
  int fixed, start, step, bound;
};

// Slides the letters into place one after another, each finished before the next starts.
// The banner slot still holds what its last user left there (the rules screen's fly, or the
// wander after the other banner), and a glide's first step puts the slot back at its start:
// so the block at the first letter's start is saved before it moves. Each later letter's
// first step puts back the block saved where the letter before it came to rest.
void SlideInBanner(std::span<const BannerLetter> letters) {
  const BannerLetter& first = letters.front();
  if (first.axis == GlideAxis::X) {
    SaveUnder(BannerSlot, first.start, first.fixed);
  } else {
    SaveUnder(BannerSlot, first.fixed, first.start);
  }
  for (const BannerLetter& l : letters) {
    GlideLetter(SpriteGlide, l.sprite, BannerSlot, l.axis, l.fixed, l.start, l.step, l.bound);
  }
}

void Tell(GameEvent event) {
  if (GameWatcher) GameWatcher(event);
}

void Play() {
  GameState& g = Game;
  do {
    GameTick();
    Tell(GameEvent::StepDone);
    // While something dissolves the steps come faster.
    WaitTicks(g.BlastState == BlastDissolving ? Random(2) : 1);
  } while (g.LastKey != KeyCodeEsc && g.Lives != 0 && g.FrogState != FrogBeaten);
}

}  // namespace

void FlyIn() {
  GameState& g = Game;
  do {
    RestoreUnder(FlySlot, g.FlyX, g.FlyY);
    g.FlyY = static_cast<std::int16_t>(g.FlyY - 3);
    DriftFly();
    SaveUnder(FlySlot, g.FlyX, g.FlyY);
    DrawFly(g.FlyX, g.FlyY);
    WaitTicks(1);
  } while (g.FlyY > 120);
}

// The letters stand at slightly different heights and distances; the start positions 0, 280
// and 190 do not move with the left edge.
void ShowGameOver(int left) {
  constexpr GlideAxis X = GlideAxis::X, Y = GlideAxis::Y;
  const BannerLetter letters[] = {
      {G, X, 81, left, 4, left + 20},  {A, Y, left + 40, 0, 4, 80},
      {M, X, 79, 0, 4, left + 60},     {E, Y, left + 80, 0, 4, 80},
      {O, X, 81, 280, -4, left + 120}, {V, Y, left + 140, 190, -4, 80},
      {E, X, 80, 280, -4, left + 160}, {R, Y, left + 180, 190, -4, 80},
  };
  SlideInBanner(letters);
}

void ShowTheEnd(int left) {
  constexpr GlideAxis X = GlideAxis::X, Y = GlideAxis::Y;
  const BannerLetter letters[] = {
      {T, Y, left + 40, 0, 4, 80},     {H, X, 78, 0, 4, left + 60},
      {E, Y, left + 80, 0, 4, 80},     {E, X, 80, 280, -4, left + 120},
      {N, Y, left + 140, 190, -4, 80}, {D, X, 80, 280, -4, left + 160},
  };
  SlideInBanner(letters);
}

void ClosingWander() {
  GameState& g = Game;
  do {
    RestoreUnder(BannerSlot, g.FlyX, g.FlyY);
    DriftFly();
    SaveUnder(BannerSlot, g.FlyX, g.FlyY);
    DrawFly(g.FlyX, g.FlyY);
    WaitTicks(1);
    ReadLastKey();
  } while (g.LastKey != KeyCodeEsc && g.LastKey != KeyCodeEnter);
}

void ShowEndOfGame() {
  GameState& g = Game;
  // Two separate tests: a game lost in the step that beats the frog shows both banners.
  if (g.Lives == 0) {
    ClearScreen();
    ShowGameOver(BannerLeft);
    g.LastKey = 0;
    g.FlyX = 150;
    g.FlyY = 50;
    ClosingWander();
  }
  if (g.FrogState == FrogBeaten) {
    ClearScreen();
    ShowTheEnd(BannerLeft);
    g.LastKey = 0;
    g.FlyX = 150;
    g.FlyY = 50;
    // Only the won game seeds before its wander; after GAME OVER the wander goes on with
    // the play's draws. That is how the game's rules have it, and it is kept exactly: a run
    // with --seed takes one fixed seed per Randomize, so a seed added or left out here would
    // change every draw after it, up to the end of the run. A player sees no difference.
    Randomize();
    ClosingWander();
  }
}

void PlayGame() {
  GameState& g = Game;
  Tell(GameEvent::GameStarts);
  Randomize();
  LoadFrog();
  ResetGame();
  ShowLives(g.Lives);
  ShowKills(g.Kills);
  ShowAmmo(g.Ammo);
  FlyIn();
  // Seeded a second time once the fly is up: the play starts from a seed of its own, not
  // from wherever the fly-in's drifts left the generator. With --seed that is the next fixed
  // seed, so the play's draws stay the same if the set-up or the fly-in draws more or less.
  Randomize();
  Tell(GameEvent::PlayStarts);
  Play();
  Tell(GameEvent::PlayEnds);
  ShowEndOfGame();
}

}  // namespace mukha
