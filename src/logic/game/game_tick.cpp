// The game step as one fixed list of 30 sub-steps. The order is part of the picture: each
// object is erased, moved, saved and drawn in its turn, and where objects overlap a later
// one covers an earlier one. Each sub-step sees what the ones before it left in the same
// step, and each tests for itself whether it applies (the frog's phase, a falling pickup).
#include "game/game_tick.h"

#include "frog/fight.h"
#include "game/fly_and_shot.h"
#include "game/monsters.h"
#include "game/pickups.h"

namespace mukha {

void GameTick() {
  EraseMonsters();         //  1 erase every active monster
  FrogSpitAndErase();      //  2 frog fight: roll and launch a spit; erase frog and spit
  LifeDropRollAndErase();  //  3 extra life: roll; erase a falling or caught one; reset it
  AmmoDropRollAndErase();  //  4 ammunition: the same
  EraseFly();              //  5 erase the fly
  PlaceFiredShot();        //  6 place a fired shot above the fly
  MoveShot();              //  7 move a flying shot; end it at the top; multi-kill bonus
  DriftFlyAndLifeDrop();   //  8 the fly and the extra life tremble
  ReadKeysAndAct();        //  9 read the keys and act on the last one
  SaveAndDrawFly();        // 10 save and draw the fly
  LifeDropFall();          // 11 extra life: fall one pixel, save, draw
  AmmoDropFall();          // 12 ammunition: fall one pixel, save, draw
  RollMonstersIntoPlay();  // 13 monster phase: roll waiting monsters into play
  MonstersFall();          // 14 active monsters fall
  MonstersAtBottomWait();  // 15 monsters at the bottom go back to the top and wait
  SaveUnderMonsters();     // 16 save the background of every active monster
  DrawMonsters();          // 17 draw every active monster
  ParkWaitingMonsters();   // 18 frog fight: park the monsters waiting at the top
  CountHitCooldown();      // 19 count the hit cooldown down
  FrogSpitFallAndDraw();   // 20 frog fight: move and draw the spit; drift and draw the frog
  FrogEmerge();            // 21 frog emerging: the next emerging step; the last starts the fight
  HitsOnFly();             // 22 hits on the fly by monsters and by the spit
  CatchLifeDrop();         // 23 catch the extra life
  CatchAmmoDrop();         // 24 catch the ammunition
  FrogShotHit();           // 25 frog fight: the shot hits the frog
  FrogDissolveStep();      // 26 frog fight: one dissolve step of the frog
  FrogDissolveEnd();       // 27 frog fight: end of the frog's dissolve
  ShotHitsMonster();       // 28 not in the frog fight: the shot hits a monster
  MonsterDissolveStep();   // 29 not in the frog fight: one dissolve step of a monster
  MonsterDissolveEnd();    // 30 not in the frog fight: end of the monster's dissolve
}

}  // namespace mukha
