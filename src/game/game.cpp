#include "game/game.h"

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

// Slides one letter along x at height y, from x = start by step while short of bound.
void AlongX(int letter, int y, int start, int step, int bound) {
  GlideLetter(SpriteGlide, letter, BannerSlot, GlideAxis::X, y, start, step, bound);
}

// Slides one letter along y at column x, from y = start by step while short of bound.
void AlongY(int letter, int x, int start, int step, int bound) {
  GlideLetter(SpriteGlide, letter, BannerSlot, GlideAxis::Y, x, start, step, bound);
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
    WaitTicks(g.BlastState == 1 ? Random(2) : 1);
  } while (g.LastKey != KeyCodeEsc && g.Lives != 0 && g.FrogState != 3);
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

// The letters stand at slightly different heights and distances, and each one is finished
// before the next starts; the start positions 0, 280 and 190 do not move with the left edge.
void ShowGameOver(int left) {
  AlongX(G, 81, left, 4, left + 20);
  AlongY(A, left + 40, 0, 4, 80);
  AlongX(M, 79, 0, 4, left + 60);
  AlongY(E, left + 80, 0, 4, 80);
  AlongX(O, 81, 280, -4, left + 120);
  AlongY(V, left + 140, 190, -4, 80);
  AlongX(E, 80, 280, -4, left + 160);
  AlongY(R, left + 180, 190, -4, 80);
}

void ShowTheEnd(int left) {
  AlongY(T, left + 40, 0, 4, 80);
  AlongX(H, 78, 0, 4, left + 60);
  AlongY(E, left + 80, 0, 4, 80);
  AlongX(E, 80, 280, -4, left + 120);
  AlongY(N, left + 140, 190, -4, 80);
  AlongX(D, 80, 280, -4, left + 160);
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
  if (g.FrogState == 3) {
    ClearScreen();
    ShowTheEnd(BannerLeft);
    g.LastKey = 0;
    g.FlyX = 150;
    g.FlyY = 50;
    Randomize();
    ClosingWander();
  }
}

void PlayGame() {
  GameState& g = Game;
  Randomize();
  LoadFrog();
  ResetGame();
  ShowLives(g.Lives);
  ShowKills(g.Kills);
  ShowAmmo(g.Ammo);
  FlyIn();
  Randomize();
  Tell(GameEvent::PlayStarts);
  Play();
  Tell(GameEvent::PlayEnds);
  ShowEndOfGame();
}

}  // namespace mukha
