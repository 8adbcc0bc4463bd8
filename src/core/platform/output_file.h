// Writing the program's output files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mukha {

// Writes `bytes` to `path` through a temporary file in the same folder, synced and renamed
// into place, so an older file of that name survives until the new one is whole. On failure
// returns a one-line reason.
std::optional<std::string> WriteFileAtomically(const std::string& path,
                                               std::span<const std::uint8_t> bytes);

}  // namespace mukha
