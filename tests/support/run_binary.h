// Runs the built mukha binary and collects what it printed, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace mukha::testing {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A signal sent to the running binary after a delay, as a user pressing Ctrl+C would.
struct SignalAfter {
  int signal = 0;  // 0: none
  int afterMs = 0;
};

// Runs MUKHA_BINARY with `args`; `env` entries ("NAME=value") are added to the environment.
// The descriptors in `closed` (0, 1 or 2) start closed, as after `>&-`; otherwise stdin is
// /dev/null and stdout and stderr are collected. A run still going after a minute is killed
// and reports exit code 137.
RunResult RunMukha(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   SignalAfter interrupt = {}, const std::vector<int>& closed = {});

// A fresh empty directory for one test's files.
std::string TempDir();

// The whole of the file at `path` (empty if there is none).
std::string ReadFile(const std::string& path);

// Writes `text` to `path`.
void WriteFile(const std::string& path, const std::string& text);

}  // namespace mukha::testing
