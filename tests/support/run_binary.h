// Runs the built mukha binary and collects what it printed, for end-to-end tests; and the
// scratch folders and environment the tests give it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mukha::testing {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A signal sent to the running binary once it has shown it is ready (the file `readyFile`
// exists, say a screenshot it writes once its window is up), as a user pressing Ctrl+C would.
struct SignalWhenReady {
  int signal = 0;  // 0: none
  std::string readyFile;
  std::function<void()> afterSignal = {};  // called once the signal is sent
  // With SIGSTOP (sent half a tick after the file appears): SIGCONT this many milliseconds
  // later, as a busy or suspended machine would hold the program up.
  int resumeAfterMs = 0;
};

// Runs MUKHA_BINARY with `args` in the environment the tests run in, changed by `env`: an
// entry "NAME=value" sets NAME (over an inherited value), an entry "NAME" removes it. The
// descriptors in `closed` (0, 1 or 2) start closed, as after `>&-`; otherwise stdin is
// /dev/null and stdout and stderr are collected. A run still going after a minute is killed
// and reports exit code 137.
RunResult RunMukha(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   const SignalWhenReady& interrupt = {}, const std::vector<int>& closed = {});

// The environment `inherited` changed by `changes`, entries as RunMukha takes them.
std::vector<std::string> MergeEnvironment(const std::vector<std::string>& inherited,
                                          const std::vector<std::string>& changes);

// A fresh empty folder for one test's files, removed with everything in it when the test
// ends, pass or fail.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Sets (or with no value, removes) one variable of this process's environment and puts the
// old state back when it goes out of scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The environment of a run of the binary with the window: SDL's dummy video and audio
// drivers, and a settings folder and a state folder of the test program's own (removed when it
// ends), so that no settings file or kept run of the machine's user is read or written.
const std::vector<std::string>& DummyDesktop();

// The exit banner as the program prints it on leaving by EXIT: each line and a newline.
std::string ExitBannerText();

// The whole of the file at `path` (empty if there is none).
std::string ReadFile(const std::string& path);

// Writes `text` to `path`.
void WriteFile(const std::string& path, const std::string& text);

}  // namespace mukha::testing
