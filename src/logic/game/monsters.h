// The five falling monsters, hits on the fly and the monsters' dissolve: sub-steps 1, 13 to
// 19, 22 and 28 to 30 of the game tick. Monster k falls k pixels per step, is drawn with
// sprite k + 1 and keeps its background in save slot k.
#pragma once

namespace mukha {

void EraseMonsters();         // 1
void RollMonstersIntoPlay();  // 13
void MonstersFall();          // 14
void MonstersAtBottomWait();  // 15
void SaveUnderMonsters();     // 16
void DrawMonsters();          // 17
void ParkWaitingMonsters();   // 18
void CountHitCooldown();      // 19
void HitsOnFly();             // 22
void ShotHitsMonster();       // 28
void MonsterDissolveStep();   // 29
void MonsterDissolveEnd();    // 30

// The draw bound a waiting monster rolls against with this many kills: 50 - Kills / 2,
// the half rounded up; 0 from 90 kills on, where no roll is made.
int MonsterRollBound(int kills);

// The collision tests of sub-steps 22 and 28.
bool MonsterTouchesFly(int k);
bool SpitTouchesFly();
bool ShotReachesMonster(int k);

}  // namespace mukha
