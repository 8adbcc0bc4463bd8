/*
 * Takes the host out first, then resets the platform, the Screen, the palette and the logic's
 * globals.
 */
#include "support/logic_state.h"

#include "platform/host.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "program/logic_state.h"

namespace mukha::testing {

void ResetAllLogicState() {
  SetHost(nullptr);
  ResetPlatformState();
  Screen.fill(0);
  ResetPalette();
  ResetLogicState();
}

}  // namespace mukha::testing
