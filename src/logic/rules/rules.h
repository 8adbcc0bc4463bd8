// The rules-and-about screen: the story and goal of the game and three credit lines in
// Russian capitals, with a fly wandering over them until Enter, Esc or Space.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mukha {

// The fly's top-left corner on this screen; set to (150, 160) on every entry.
struct RulesFlyPosition {
  std::int16_t x = 0, y = 0;
};
extern RulesFlyPosition RulesFly;

// The save slot that holds the background under the rules screen's fly.
constexpr int RulesFlySlot = 27;

// One line of the screen, drawn with DrawText(x, y, pitch, text); text in code page 866.
struct RulesLine {
  std::int16_t x, y, pitch;
  std::string_view text;
};
// The thirteen lines in the order they are drawn: the rules heading and eight lines, the
// about heading and three credit lines.
extern const std::array<RulesLine, 13> RulesText;

// Shows the rules and the about text until Enter, Esc or Space.
void ShowRules();

// Moves RulesFly one random step: up to 4 pixels across and 2 up or down, kept within
// x 2..303 and y 99..181.
void WanderFly();

}  // namespace mukha
