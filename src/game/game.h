// One whole game, from the fly's rise into view to the end banner.
#pragma once

namespace mukha {

void PlayGame();

}  // namespace mukha
