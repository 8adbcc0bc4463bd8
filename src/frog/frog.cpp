// Stand-in until the frog is drawn.
#include "frog/frog.h"

namespace mukha {

void LoadFrog() {}

}  // namespace mukha
