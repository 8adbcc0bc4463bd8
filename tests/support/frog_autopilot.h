// An autopilot that wins the frog fight: it plays one game in this process, on the same
// headless host and key timeline the binary uses, with every game starting at 99 kills, and
// writes down each key it presses at the tick it presses it, as a script the binary can replay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace mukha::testing {

using ScreenCopy = decltype(Screen);

// The seed the autopilot's run uses (the script replays with --seed this).
constexpr std::uint64_t FrogAutopilotSeed = 3;
// THE END takes 143 ticks to spell: it is complete this long after the frog is beaten.
constexpr std::uint64_t TheEndShownAfter = 150;

struct FrogAutopilotRun {
  std::string failure;  // empty when the frog was beaten
  std::string script;   // "TICK KEY" lines: the title, the menu, the game and EXIT
  std::optional<std::uint64_t> emergedTick, theEndTick;
  ScreenCopy emergedScreen{}, theEndScreen{};
  std::int16_t theEndFlyX = 0, theEndFlyY = 0;
  bool sawTheEnd = false;
};

// Runs the program's start-up and main loop in this process with the autopilot at the keys;
// resets every piece of global state first and leaves the practice setting at 0 afterwards.
FrogAutopilotRun PlayFrogFightWithAutopilot();

}  // namespace mukha::testing
