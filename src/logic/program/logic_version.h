// The version of the game's logic. A recording keeps the version that made it, and a program
// plays only recordings of its own: the same keys at the same polls give the same game only
// under the same rules. It goes up by one with every change to the logic that can change what
// a recording does, which is every change that makes the golden recordings (tests/golden/)
// give something else; a change that leaves them as they are leaves it alone.
#pragma once

#include <cstdint>

namespace mukha {

// 1: the logic as the first recordings (format 1, which kept no version) played it.
inline constexpr std::uint32_t LogicVersion = 1;

}  // namespace mukha
