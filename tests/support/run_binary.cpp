/*
 * Starts the binary as a child process with its own arguments, environment and descriptors, polls
 * it until it ends, and returns its exit code and output. The output goes to files in a temporary
 * folder instead of pipes, so a child that prints a lot cannot block on a reader. The scoped
 * helpers undo what they set up in their destructors, and the dummy desktop's folders last as long
 * as the test process.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "program/main_loop.h"

extern char** environ;

namespace mukha::testing {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::string>& DummyDesktop() {
  // Made once and shared by the runs that use this environment, so what one run stores there is
  // still there for the next. The folders come first because the strings below hold their paths.
  static const TempDir configHome, stateHome;
  static const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                               "XDG_CONFIG_HOME=" + configHome.Path(),
                                               "XDG_STATE_HOME=" + stateHome.Path()};
  return env;
}

std::string ExitBannerText() {
  std::string text;
  for (std::string_view line : ExitBanner)
    text += std::string(line) + "\n";
  return text;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TempDir::TempDir() {
  std::string pattern = "/tmp/mukha-test-XXXXXX";
  // mkdtemp writes the name it chose over the X's in place, so `pattern` is the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied before the change, since setenv or unsetenv may invalidate the pointer getenv gave. An
  // unset variable leaves old_ empty, which differs from one set to an empty string.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

std::vector<std::string> MergeEnvironment(const std::vector<std::string>& inherited,
                                          const std::vector<std::string>& changes) {
  // Without a '=' find gives npos and substr returns the whole entry, so a bare NAME is its own
  // name.
  const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> merged;
  for (const std::string& entry : inherited) {
    const std::string name = nameOf(entry);
    const bool changed = std::any_of(changes.begin(), changes.end(),
                                     [&](const std::string& c) { return nameOf(c) == name; });
    if (!changed) merged.push_back(entry);
  }
  for (const std::string& change : changes) {
    // A bare NAME has already done its work by keeping the inherited entry out. A=1 and B=2
    // changed by A=3 and B leave just A=3.
    if (change.find('=') != std::string::npos) merged.push_back(change);
  }
  return merged;
}

RunResult RunMukha(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const SignalWhenReady& interrupt, const std::vector<int>& closed) {
  // Lives until the function returns, after both output files have been read.
  const TempDir dir;
  const std::string outPath = dir / "stdout", errPath = dir / "stderr";

  std::vector<std::string> argvStrings{MUKHA_BINARY};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  // These pointers lead into the strings of argvStrings, which must not grow or change from here
  // until the spawn.
  std::vector<char*> argv;
  for (auto& s : argvStrings)
    argv.push_back(s.data());
  argv.push_back(nullptr);

  std::vector<std::string> inherited;
  for (char** e = environ; *e; ++e)
    inherited.emplace_back(*e);
  std::vector<std::string> envStrings = MergeEnvironment(inherited, env);
  std::vector<char*> envp;
  for (auto& s : envStrings)
    envp.push_back(s.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) {
    // A closed stdout or stderr gets no file, so its text reads back as empty.
    if (std::find(closed.begin(), closed.end(), fd) != closed.end()) {
      posix_spawn_file_actions_addclose(&actions, fd);
    } else if (fd == 0) {
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, fd, (fd == 1 ? outPath : errPath).c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
  }
  pid_t pid = 0;
  RunResult result;
  // If the spawn fails, exitCode keeps its -1.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    // A run that has not ended after a minute hangs; it is killed so the test reports it.
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    // With no signal to send, both flags start true and the loop only waits; a signal other than
    // SIGSTOP needs no resuming.
    bool signalled = interrupt.signal == 0;
    bool resumed = interrupt.signal != SIGSTOP;
    auto stopped = start;
    // WNOHANG makes waitpid return 0 while the child runs. A stopped child also gives 0, as
    // WUNTRACED is not set, so the loop goes on to resume it.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      // The file must not exist before the run, or the signal goes out on the first pass.
      if (!signalled && std::filesystem::exists(interrupt.readyFile)) {
        // A stop lands half a tick after the program showed it was ready, while it sleeps
        // between two steps, as a machine holding it up mostly finds it.
        if (interrupt.signal == SIGSTOP) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        kill(pid, interrupt.signal);
        signalled = true;
        stopped = std::chrono::steady_clock::now();
        if (interrupt.afterSignal) interrupt.afterSignal();
      }
      if (signalled && !resumed &&
          std::chrono::steady_clock::now() >
              stopped + std::chrono::milliseconds(interrupt.resumeAfterMs)) {
        kill(pid, SIGCONT);
        resumed = true;
      }
      if (std::chrono::steady_clock::now() > start + std::chrono::seconds(60)) {
        kill(pid, SIGKILL);
        // Waits for the killed child to be reaped, which also fills `status` for the exit code
        // below.
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Follows the shell's convention: a child ended by SIGTERM (15) gives 143.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

}  // namespace mukha::testing
