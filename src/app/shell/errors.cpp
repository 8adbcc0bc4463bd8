#include "shell/errors.h"

#include <cstdio>

namespace mukha {

void PrintError(std::string_view message) {
  std::fprintf(stderr, "mukha: %.*s\n", static_cast<int>(message.size()), message.data());
}

int RefuseInput(std::string_view message) {
  PrintError(message);
  return BadInputExitCode;
}

}  // namespace mukha
