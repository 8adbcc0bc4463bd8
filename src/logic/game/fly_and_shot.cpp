#include "game/fly_and_shot.h"

#include "game/state.h"
#include "game/status_bar.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha {

namespace {

// The ammunition a shot earns by the number of kills it took on its way up.
std::uint16_t MultiKillBonus(std::uint8_t kills) {
  switch (kills) {
    case 2:
      return 3;
    case 3:
      return 5;
    case 4:
      return 7;
    case 5:
      return 10;
    default:
      return 0;
  }
}

}  // namespace

void EraseFly() {
  RestoreUnder(FlySlot, Game.FlyX, Game.FlyY);
}

void PlaceFiredShot() {
  GameState& g = Game;
  if (g.ShotState != ShotFired) return;
  // Above the fly as it was drawn at the end of the previous step.
  g.ShotX = static_cast<std::uint16_t>(g.FlyX + 7);
  g.ShotY = static_cast<std::uint16_t>(g.FlyY - 3);
  // The shot is not on the screen yet, so its place is only saved: putting the slot back
  // first would paint the block where the previous shot ended.
  SaveUnder(ShotSlot, g.ShotX, g.ShotY);
  g.ShotState = ShotFlying;
}

void MoveShot() {
  GameState& g = Game;
  if (g.ShotState != ShotFlying) return;
  RestoreUnder(ShotSlot, g.ShotX, g.ShotY);
  g.ShotY = static_cast<std::uint16_t>(g.ShotY - 4);
  SaveUnder(ShotSlot, g.ShotX, g.ShotY);
  DrawSprite(ShotSprite, g.ShotX, g.ShotY);
  if (g.ShotY <= 20) {
    // At the top: gone in the same step, and the kills on the way pay out.
    RestoreUnder(ShotSlot, g.ShotX, g.ShotY);
    g.ShotState = ShotNone;
    if (const std::uint16_t bonus = MultiKillBonus(g.ShotKills); bonus != 0) {
      g.Ammo = static_cast<std::uint16_t>(g.Ammo + bonus);
      ShowAmmo(g.Ammo);
    }
    g.ShotKills = 0;
  }
}

void DriftFlyAndLifeDrop() {
  DriftFly();
  DriftLifeDrop();
}

bool ReadLastKey() {
  if (!KeyPressed()) return false;
  while (KeyPressed())
    Game.LastKey = ReadKey();
  return true;
}

void ReadKeysAndAct() {
  GameState& g = Game;
  // A step in which no key arrived moves nothing, whatever LastKey still holds.
  if (!ReadLastKey()) return;
  switch (g.LastKey) {
    case KeyCodeRight:
      if (g.FlyX < 300) g.FlyX = static_cast<std::int16_t>(g.FlyX + 3);
      break;
    case KeyCodeLeft:
      if (g.FlyX > 5) g.FlyX = static_cast<std::int16_t>(g.FlyX - 3);
      break;
    case KeyCodeUp:
      if (g.FlyY > 100) g.FlyY = static_cast<std::int16_t>(g.FlyY - 3);
      break;
    case KeyCodeDown:
      if (g.FlyY < 180) g.FlyY = static_cast<std::int16_t>(g.FlyY + 3);
      break;
    case KeyCodeSpace:
      if (g.ShotState == ShotNone && g.Ammo > 0) {
        g.ShotState = ShotFired;
        g.Ammo = static_cast<std::uint16_t>(g.Ammo - 1);
        ShowAmmo(g.Ammo);
      }
      break;
    default:
      break;  // Esc ends the game after this step; other keys do nothing
  }
}

void SaveAndDrawFly() {
  SaveUnder(FlySlot, Game.FlyX, Game.FlyY);
  DrawFly(Game.FlyX, Game.FlyY);
}

}  // namespace mukha
