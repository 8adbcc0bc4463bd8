// Practice aid set from the command line: the kill count every game starts with (0..99).
// Zero, the default, is the game as it is.
#pragma once

#include <cstdint>

namespace mukha {

inline std::uint8_t PracticeStartKills = 0;

}  // namespace mukha
