// Stand-in until the rules screen is built: returns at once.
#include "rules/rules.h"

namespace mukha {

void ShowRules() {}

}  // namespace mukha
