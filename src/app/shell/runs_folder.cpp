/*
 * Finds the folder where runs are kept, writes recordings into it under dated names, and removes
 * old ones. The file name is the only index: WriteRun makes it, ParseRunName reads it back and
 * ListRuns sorts by it, so a change to the format must be made in both places. PruneRuns joins the
 * list with the tables of bests to choose what goes.
 */
#include "shell/runs_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <tuple>

#include "platform/output_file.h"
#include "shell/desktop.h"
#include "shell/errors.h"
#include "shell/scores.h"

namespace mukha {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Prefix = "mukha-", Suffix = ".rec";

// A run's name, as the folder sorts it: its date and time, then its number (1 without one).
struct RunName {
  std::string stamp;
  unsigned number = 1;
  // The number compares as an integer, so run 10 of a second sorts after run 2, which text order
  // would reverse. The stamp has a fixed width, so its text order is its time order.
  bool operator<(const RunName& other) const {
    return std::tie(stamp, number) < std::tie(other.stamp, other.number);
  }
};

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// mukha-YYYYMMDD-HHMMSS.rec or mukha-YYYYMMDD-HHMMSS-N.rec, N from 2.
std::optional<RunName> ParseRunName(std::string_view name) {
  if (!name.starts_with(Prefix) || !name.ends_with(Suffix)) return std::nullopt;
  // The prefix and the suffix cannot overlap in a name that has both, so the length left never
  // goes below zero.
  name = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
  // The length is tested first because name[8] and the six digits from 9 need a stamp of 15
  // characters. Only digits are checked, not whether they make a real date.
  if (name.size() < 15 || !AllDigits(name.substr(0, 8)) || name[8] != '-' ||
      !AllDigits(name.substr(9, 6))) {
    return std::nullopt;
  }
  RunName run{std::string(name.substr(0, 15))};
  if (name.size() == 15) return run;
  // With 16 characters this is empty, not out of range, and AllDigits refuses it before number[0]
  // is read.
  const std::string_view number = name.substr(16);
  if (name[15] != '-' || !AllDigits(number) || number.size() > 4 || number[0] == '0') {
    return std::nullopt;
  }
  // At most four digits get here, so stoul cannot overflow.
  run.number = static_cast<unsigned>(std::stoul(std::string(number)));
  // WriteRun leaves the number out for the first run, so a "-1" is not one of its names.
  if (run.number < 2) return std::nullopt;
  return run;
}

}  // namespace

std::string StateFolder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
    return std::string(state) + "/mukha";
  }
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return {};
  return std::string(home) + "/.local/state/mukha";
}

std::string RunsFolder(const WindowSettings& settings) {
  if (!settings.runsFolder.empty()) return ExpandHome(settings.runsFolder);
  const std::string state = StateFolder();
  return state.empty() ? std::string() : state + "/runs";
}

std::optional<std::string> PrepareRunsFolder(const std::string& folder) {
  if (folder.empty()) return "no home folder to keep the runs in (HOME is not set)";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Whether the folder is there decides the result; ec only supplies the reason.
  if (!fs::is_directory(folder)) {
    return "cannot make the folder " + folder + (ec ? ": " + ec.message() : std::string());
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return "cannot write into " + folder + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

std::optional<std::string> WriteRun(const std::string& folder, std::time_t started,
                                    std::span<const std::uint8_t> bytes, std::string* error) {
  char stamp[32];
  std::tm local{};
  // Local time: when the clock is set back, a later run can sort before an earlier one.
  localtime_r(&started, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // Ends at 999, within the four digits ParseRunName accepts.
  for (int n = 1; n < 1000; ++n) {
    const std::string path = folder + "/" + std::string(Prefix) + stamp +
                             (n == 1 ? "" : "-" + std::to_string(n)) + std::string(Suffix);
    auto failed = WriteOutputFile(path, bytes, OutputFile::Existing::Keep);
    if (!failed) return path;
    // Only a taken name is worth another number; other failures end the search. errno has to be
    // read before another call can change it.
    if (errno != EEXIST) {
      *error = *failed;
      return std::nullopt;
    }
  }
  *error = "every name for this run in " + folder + " is taken";
  return std::nullopt;
}

std::vector<std::string> ListRuns(const std::string& folder) {
  std::vector<std::pair<RunName, std::string>> runs;
  // A folder that cannot be opened gives an empty list, and an error partway ends the walk with
  // the names found so far.
  std::error_code ec;
  // (Stepped by hand: a range-for's step throws on an error.)
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto run = ParseRunName(name);
    // Kept apart from ec, so that an entry whose type cannot be read is skipped without ending the
    // loop.
    std::error_code type;
    if (run && it->is_regular_file(type)) runs.emplace_back(*run, name);
  }
  std::sort(runs.begin(), runs.end());
  std::vector<std::string> names;
  for (auto& [run, name] : runs)
    names.push_back(std::move(name));
  return names;
}

std::vector<std::string> RunsToPrune(const std::vector<std::string>& runs,
                                     const std::vector<std::string>& inTables, std::size_t keep) {
  if (runs.size() <= keep) return {};
  const std::set<std::string> standing(inTables.begin(), inTables.end());
  std::vector<std::string> prune;
  // With 53 runs and keep at 50, only indexes 0 to 2 are candidates. If run 1 stands in a table, 0
  // and 2 go and 51 stay.
  for (std::size_t i = 0; i + keep < runs.size(); ++i) {
    if (!standing.contains(runs[i])) prune.push_back(runs[i]);
  }
  return prune;
}

void PruneRuns(const std::string& folder) {
  const std::vector<std::string> runs = ListRuns(folder);
  // Leaves before VerifyFolder, whose work is needed only when something may go.
  if (runs.size() <= KeptRuns) return;
  std::vector<std::string> warnings;
  const auto tables = MakeTables(VerifyFolder(folder, &warnings));
  std::vector<std::string> inTables;
  // The tables give paths while ListRuns gives bare names, so the folder is taken off for the two
  // to match.
  for (const std::string& path : FilesInTables(tables))
    inTables.push_back(fs::path(path).filename().string());
  for (const std::string& name : RunsToPrune(runs, inTables)) {
    const std::string path = folder + "/" + name;
    // A run that is already gone counts as removed; after any other failure the loop still tries
    // the rest.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      PrintError("cannot remove the old run " + path + ": " + std::strerror(errno));
    }
  }
}

}  // namespace mukha
