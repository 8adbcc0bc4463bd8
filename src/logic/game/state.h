// Every variable of a game in progress, in one static record. All fields are 0 when the
// program starts; ResetGame sets up each new game. The widths and signedness are part of the
// game's rules: the collision tests compare some coordinates as unsigned values.
#pragma once

#include <array>
#include <cstdint>

namespace mukha {

constexpr int MonsterCount = 5;

// Monster arrays are indexed 1..5, as the monsters are numbered; entry 0 is unused.
template <typename T>
using PerMonster = std::array<T, MonsterCount + 1>;

struct GameState {
  std::uint8_t FrogHits;       // net hits on the frog, modulo 256; 10 beats it
  std::uint8_t FrogState;      // 0 monsters, 1 frog emerging, 2 frog fight, 3 frog beaten
  std::uint8_t ShotKills;      // dissolves finished since a shot last reached the top
  std::uint8_t AmmoDropState;  // 2 falling, 100 just caught, otherwise a waiting roll
  std::uint8_t Kills;          // monsters killed plus hits on the frog
  std::uint8_t LifeDropState;  // 2 falling, 200 just caught, otherwise a waiting roll
  std::uint8_t Lives;          // 0..9
  std::uint8_t HitCooldown;    // ticks during which the fly cannot be hit again
  // The fly's wing frame belongs to the blitter: see WingFrame in sprites/sprites.h.
  std::uint8_t LastKey;                   // the last key code read during play
  PerMonster<std::int16_t> MonsterState;  // 2 active, otherwise a waiting roll
  PerMonster<std::uint16_t> MonsterY;
  PerMonster<std::uint16_t> MonsterX;
  std::int16_t SpitX, SpitY;  // the spit's frame corner; SpitX counts emerging steps
  std::int16_t SpitRoll;      // the frog's last roll for a new spit; 2 spits now
  std::int16_t SpitActive;    // 2 while a drop falls, 0 otherwise
  std::int16_t FrogX, FrogY;  // corner of the frog's 41x33 frame
  std::int16_t AmmoDropX, AmmoDropY;
  std::int16_t LifeDropX, LifeDropY;
  std::int16_t FlyX, FlyY;
  std::uint16_t Ammo;        // shots left
  std::int16_t BlastIndex;   // monster 1..5 being dissolved; 0 none
  std::uint16_t BlastTimer;  // dissolve steps left
  std::int16_t BlastState;   // 0 nothing, 1 dissolving, 2 dissolve finished this step
  std::uint16_t ShotX, ShotY;
  std::int16_t ShotState;  // 0 none, 1 fired (placed at the next step), 2 flying

  bool operator==(const GameState&) const = default;
};

// The game in progress.
extern GameState Game;

// FrogState: the part of the game being played.
constexpr std::uint8_t FrogAway = 0;  // the monsters fall; the frog has not come
constexpr std::uint8_t FrogEmerging = 1;
constexpr std::uint8_t FrogFighting = 2;
constexpr std::uint8_t FrogBeaten = 3;  // the game ends with THE END

// BlastState: the dissolve of a monster, or of the frog, hit by the shot.
constexpr std::int16_t BlastNone = 0;
constexpr std::int16_t BlastDissolving = 1;
constexpr std::int16_t BlastFinished = 2;  // the last dissolve step ran in this game step

// ShotState.
constexpr std::int16_t ShotNone = 0;
constexpr std::int16_t ShotFired = 1;  // placed above the fly at the next step
constexpr std::int16_t ShotFlying = 2;

// MonsterState: any other value is the last waiting roll; 0 before the first.
constexpr std::int16_t MonsterWaiting = 0;
constexpr std::int16_t MonsterActive = 2;

// SpitActive.
constexpr std::int16_t SpitNone = 0;
constexpr std::int16_t SpitFalling = 2;

// Save slots and sprites of the game's objects (monster k uses slot k and sprite k + 1).
constexpr int FlySlot = 0;
constexpr int AmmoDropSlot = 9;
constexpr int ShotSlot = 10;
constexpr int LifeDropSlot = 26;
constexpr int BannerSlot = 27;  // each sliding banner letter, then the wandering fly
constexpr int AmmoDropSprite = 9;
constexpr int ShotSprite = 10;

// Sets up Game and save slots 0..10 for a new game, on a screen that has just been cleared.
// MonsterState, ShotKills and the wing frame carry over from the previous game.
void ResetGame();

// One random jitter of the fly, of the frog and of the extra life. Each coordinate gets a
// draw one way and a draw the other way; near a bound the outward draw is skipped.
void DriftFly();
void DriftFrog();
void DriftLifeDrop();

}  // namespace mukha
