// Puts every global the game logic keeps back as the program starts with it, so that no test
// sees what an earlier one left behind.
#pragma once

#include <gtest/gtest.h>

namespace mukha::testing {

// The Screen, the key queue, the speaker, the generator and its seeds, the palette, the sprite
// bank and the save slots, the game record, the frog's pictures, the title letters and their
// slots, the menu's captions, selection and choice, the font, the rules screen's fly and the
// practice kills: all as before start-up fills them. No host is left installed.
void ResetAllLogicState();

// A test that runs the logic: everything reset before it and again after it.
class LogicStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllLogicState(); }
  void TearDown() override { ResetAllLogicState(); }
};

}  // namespace mukha::testing
