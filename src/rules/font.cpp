// Stand-in until the font is drawn.
#include "rules/font.h"

namespace mukha {

void LoadFont() {}

}  // namespace mukha
