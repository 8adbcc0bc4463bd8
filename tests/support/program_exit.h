// The end of the program that a host or the timeline throws from deep inside a run
// (ProgramExit), caught for a test to look at.
#pragma once

#include <optional>
#include <utility>

#include "platform/host.h"

namespace mukha::testing {

// Runs `body`: the ProgramExit that ended it, or nothing if it returned.
template <typename Body>
std::optional<ProgramExit> CatchProgramExit(Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  return std::nullopt;
}

}  // namespace mukha::testing
