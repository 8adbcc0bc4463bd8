// The frog boss's pictures and drawing operations.
#pragma once

namespace mukha {

// Fills the frog's bitmap and its mouth and spit pieces; called at the start of every game.
void LoadFrog();

}  // namespace mukha
