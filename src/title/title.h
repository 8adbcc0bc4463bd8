// The title screen: its letters slide in at start-up, or are drawn at once afterwards.
#pragma once

namespace mukha {

// Clears the Screen and shows the title; atOnce selects the short redraw.
void ShowTitle(bool atOnce);

}  // namespace mukha
