// The rules-and-about screen.
#pragma once

namespace mukha {

// Shows the rules and the about text until Enter, Esc or Space.
void ShowRules();

}  // namespace mukha
