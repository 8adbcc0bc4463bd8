// Puts every global the game logic keeps back as the program starts with it, so that no test
// sees what an earlier one left behind.
#pragma once

#include <gtest/gtest.h>

namespace mukha::testing {

// The platform's part (the Screen, the key queue, the speaker, the generator and its seeds,
// the palette) and every global of the logic's registry (program/logic_state.h: the game
// record, the save slots, the pictures, the menu's, the rules screen's and the practice's
// variables, the game's watcher): all as before start-up fills them. No host is left
// installed.
void ResetAllLogicState();

// A test that runs the logic: everything reset before it and again after it.
class LogicStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllLogicState(); }
  void TearDown() override { ResetAllLogicState(); }
};

}  // namespace mukha::testing
