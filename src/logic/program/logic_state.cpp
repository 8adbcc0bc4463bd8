#include "program/logic_state.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "frog/frog.h"
#include "game/game.h"
#include "game/practice.h"
#include "game/state.h"
#include "menu/menu.h"
#include "platform/recording.h"
#include "program/main_loop.h"
#include "rules/font.h"
#include "rules/rules.h"
#include "sprites/sprites.h"
#include "title/title.h"

namespace mukha {

namespace {

using enum LogicGlobalKind;

// A checkpoint hashes the bytes of each field as they lie in memory, which is what
// Digest::AddValue makes of an integer (its bytes from the lowest up) only on a machine that
// stores integers that way round; every machine the game is built for does.
static_assert(std::endian::native == std::endian::little);

template <typename T>
constexpr LogicStateBytes Field(const T& field) {
  return {&field, sizeof field};
}

// The game record field by field: its bytes but the padding byte after LastKey. First the
// 8-bit fields, then each monster's state, y and x, then the signed and the unsigned 16-bit
// fields. A field added to GameState changes its size: add the field here as well.
static_assert(sizeof(GameState) == 84, "every field of GameState is listed in GameFields");
static_assert(MonsterCount == 5, "GameFields lists monsters 0 to 5");
// clang-format off
constexpr LogicStateBytes GameFields[] = {
    Field(Game.FrogHits), Field(Game.FrogState), Field(Game.ShotKills), Field(Game.AmmoDropState),
    Field(Game.Kills), Field(Game.LifeDropState), Field(Game.Lives), Field(Game.HitCooldown),
    Field(Game.LastKey),
    Field(Game.MonsterState[0]), Field(Game.MonsterY[0]), Field(Game.MonsterX[0]),
    Field(Game.MonsterState[1]), Field(Game.MonsterY[1]), Field(Game.MonsterX[1]),
    Field(Game.MonsterState[2]), Field(Game.MonsterY[2]), Field(Game.MonsterX[2]),
    Field(Game.MonsterState[3]), Field(Game.MonsterY[3]), Field(Game.MonsterX[3]),
    Field(Game.MonsterState[4]), Field(Game.MonsterY[4]), Field(Game.MonsterX[4]),
    Field(Game.MonsterState[5]), Field(Game.MonsterY[5]), Field(Game.MonsterX[5]),
    Field(Game.SpitX), Field(Game.SpitY), Field(Game.SpitRoll), Field(Game.SpitActive),
    Field(Game.FrogX), Field(Game.FrogY), Field(Game.AmmoDropX), Field(Game.AmmoDropY),
    Field(Game.LifeDropX), Field(Game.LifeDropY), Field(Game.FlyX), Field(Game.FlyY),
    Field(Game.BlastIndex), Field(Game.BlastState), Field(Game.ShotState),
    Field(Game.Ammo), Field(Game.BlastTimer), Field(Game.ShotX), Field(Game.ShotY),
};
// clang-format on

// A global, which the reset fills with 0 bytes. One that is hashed whole must have no
// padding, whose bytes are no part of its value and may differ between two equal runs.
template <typename T>
consteval LogicGlobal Global(std::string_view name, T& object, LogicGlobalKind kind,
                             std::span<const LogicStateBytes> fields = {}) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (kind == State && fields.empty() && !std::has_unique_object_representations_v<T>)
    throw "a global with padding is hashed by its fields";
  return {name, &object, sizeof object, kind, fields};
}

constexpr LogicGlobal Globals[] = {
    Global("Game", Game, State, GameFields),
    Global("SaveSlot", SaveSlot, State),
    Global("TitleSaveSlot", TitleSaveSlot, State),
    Global("FrogSave", FrogSave, State),
    Global("WingFrame", WingFrame, State),
    Global("MenuChoice", MenuChoice, State),
    Global("MenuSelection", MenuSelection, State),
    Global("RulesFly", RulesFly, State),  // x, then y
    Global("PracticeStartKills", PracticeStartKills, State),

    Global("SpriteBank", SpriteBank, Picture),
    Global("FrogBitmap", FrogBitmap, Picture),
    Global("MouthPiece", MouthPiece, Picture),
    Global("SpitPiece", SpitPiece, Picture),
    Global("BlankPiece", BlankPiece, Picture),
    Global("TitleLetter", TitleLetter, Picture),
    Global("MenuLabel", MenuLabel, Picture),
    Global("GlyphFont", GlyphFont, Picture),

    Global("GameWatcher", GameWatcher, TestAid),
};

}  // namespace

std::span<const LogicGlobal> LogicGlobals() {
  return Globals;
}

void AddLogicState(Digest& digest) {
  for (const LogicGlobal& global : Globals) {
    if (global.kind != State) continue;
    if (global.fields.empty()) digest.Add(global.data, global.size);
    for (const LogicStateBytes& field : global.fields)
      digest.Add(field.data, field.size);
  }
}

void ResetLogicState() {
  for (const LogicGlobal& global : Globals)
    std::memset(global.data, 0, global.size);
}

}  // namespace mukha
