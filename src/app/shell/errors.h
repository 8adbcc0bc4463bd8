// The program's messages: one line on stderr, "mukha: MESSAGE".
#pragma once

#include <string_view>

namespace mukha {

// The exit code for a refused command line or input file.
inline constexpr int BadInputExitCode = 2;

void PrintError(std::string_view message);

// Prints `message` and returns BadInputExitCode: a command line or a script refused before
// anything runs.
int RefuseInput(std::string_view message);

}  // namespace mukha
