// The runs folder: every run in the window is kept there as a recording, written when the run
// ends, named by the date and time it started (mukha-YYYYMMDD-HHMMSS.rec, with -2, -3... for
// a second one in the same second). It is bounded: the last KeptRuns runs stay, and every
// run that stands in a table of bests (shell/scores.h); older ones go.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/window_settings.h"

namespace mukha {

inline constexpr std::size_t KeptRuns = 50;

// mukha's state folder: $XDG_STATE_HOME/mukha, or ~/.local/state/mukha when XDG_STATE_HOME is
// unset or not an absolute path. Empty when neither can be found.
std::string StateFolder();
// The runs folder the settings name (the setting runs-folder, "~/" for the home folder), or
// the state folder's "runs". Empty when there is none.
std::string RunsFolder(const WindowSettings& settings);

// Makes the folder as needed and checks that files can be made in it. On failure returns a
// one-line reason.
std::optional<std::string> PrepareRunsFolder(const std::string& folder);

// Writes the recording `bytes` of the run that started at `started` into `folder` under a name
// no file has yet (platform/output_file.h: whole or not at all). Returns the path written, or
// the one-line reason it could not be in *error.
std::optional<std::string> WriteRun(const std::string& folder, std::time_t started,
                                    std::span<const std::uint8_t> bytes, std::string* error);

// The names of the runs this program kept in `folder` (its names, not any other file's),
// oldest first.
std::vector<std::string> ListRuns(const std::string& folder);

// The runs of ListRuns to remove so that the folder holds the last `keep` of them, and every
// other run whose name is in `inTables`, oldest first.
std::vector<std::string> RunsToPrune(const std::vector<std::string>& runs,
                                     const std::vector<std::string>& inTables,
                                     std::size_t keep = KeptRuns);

// Keeps the folder bounded: when it holds more than KeptRuns runs, the tables of bests are
// made (verifying what the cache does not hold yet) and the runs RunsToPrune names are
// removed. A run that cannot be removed is said on stderr.
void PruneRuns(const std::string& folder);

}  // namespace mukha
