// Stand-in until the title screen is drawn: it clears the Screen and shows nothing more.
#include "title/title.h"

#include "platform/platform.h"

namespace mukha {

void ShowTitle(bool /*atOnce*/) { ClearScreen(); }

}  // namespace mukha
