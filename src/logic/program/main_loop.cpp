#include "program/main_loop.h"

#include "frog/frog.h"
#include "game/game.h"
#include "game/practice.h"
#include "game/state.h"
#include "menu/menu.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/recording.h"
#include "rules/font.h"
#include "rules/rules.h"
#include "sprites/sprites.h"
#include "title/title.h"

namespace mukha {

std::uint8_t MenuChoice = 0;

const std::array<std::string_view, 6> ExitBanner = {
    " --------------------- ",  //
    "| FREE SOFTWARE (MIT) |",  //
    "|  BY THE MUKHA TEAM  |",  //
    "|      15.11.96       |",  //
    "|    VERSION  2.0     |",  //
    " --------------------- ",
};

void RunStartupAndMainLoop() {
  LoadSprites();
  LoadFont();
  Randomize();
  SetVideoMode(GraphicsMode);
  BuildPalette();
  ShowTitle(false);

  do {
    RunMainMenu(MenuChoice);
    if (MenuChoice == 0) {
      ClearScreen();
      PlayGame();
      ShowTitle(true);
    } else if (MenuChoice == 1) {
      ClearScreen();
      ShowRules();
      ShowTitle(true);
    }
  } while (MenuChoice != 2);
}

void AddLogicState(Digest& digest) {
  const GameState& g = Game;
  for (std::uint8_t v : {g.FrogHits, g.FrogState, g.ShotKills, g.AmmoDropState, g.Kills,
                         g.LifeDropState, g.Lives, g.HitCooldown, g.LastKey}) {
    digest.AddValue(v);
  }
  for (int k = 0; k <= MonsterCount; ++k) {
    digest.AddValue(g.MonsterState[k]);
    digest.AddValue(g.MonsterY[k]);
    digest.AddValue(g.MonsterX[k]);
  }
  for (std::int16_t v :
       {g.SpitX, g.SpitY, g.SpitRoll, g.SpitActive, g.FrogX, g.FrogY, g.AmmoDropX, g.AmmoDropY,
        g.LifeDropX, g.LifeDropY, g.FlyX, g.FlyY, g.BlastIndex, g.BlastState, g.ShotState}) {
    digest.AddValue(v);
  }
  for (std::uint16_t v : {g.Ammo, g.BlastTimer, g.ShotX, g.ShotY})
    digest.AddValue(v);
  for (const Sprite& slot : SaveSlot)
    digest.Add(slot.data(), slot.size());
  for (const TitleBitmap& slot : TitleSaveSlot)
    digest.Add(slot.data(), slot.size());
  digest.Add(FrogSave.data(), FrogSave.size());
  digest.AddValue(WingFrame);
  digest.AddValue(MenuChoice);
  digest.AddValue(MenuSelection);
  digest.AddValue(RulesFly.x);
  digest.AddValue(RulesFly.y);
  digest.AddValue(PracticeStartKills);
}

int ExitToConsole(std::FILE* out) {
  SetVideoMode(TextMode);
  for (std::string_view line : ExitBanner) {
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() ||
        std::fputc('\n', out) == EOF || std::fflush(out) != 0) {
      return 1;
    }
  }
  return 0;
}

}  // namespace mukha
