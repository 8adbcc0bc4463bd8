#include "support/logic_state.h"

#include "frog/frog.h"
#include "game/practice.h"
#include "game/state.h"
#include "menu/menu.h"
#include "platform/host.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "program/main_loop.h"
#include "rules/font.h"
#include "rules/rules.h"
#include "sprites/sprites.h"
#include "title/title.h"

namespace mukha::testing {

void ResetAllLogicState() {
  SetHost(nullptr);
  ResetPlatformState();
  Screen.fill(0);
  ResetPalette();
  SpriteBank = {};
  SaveSlot = {};
  WingFrame = 0;
  Game = GameState{};
  FrogBitmap = {};
  MouthPiece = {};
  SpitPiece = {};
  BlankPiece = {};
  FrogSave = {};
  TitleLetter = {};
  TitleSaveSlot = {};
  MenuLabel = {};
  MenuSelection = 0;
  MenuChoice = 0;
  GlyphFont = {};
  RulesFly = {};
  PracticeStartKills = 0;
}

}  // namespace mukha::testing
