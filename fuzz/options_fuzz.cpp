// Fuzzes the command line: an input is a list of arguments separated by NUL bytes, given to
// ParseCommandLine after the program name. It must never crash; it either ends the program
// at once (0 after --help or --version, 2 after a bad option) or leaves options that are all
// within their ranges. What it prints goes to /dev/null, so the fuzzer's own output stays
// readable; a sanitizer report still reaches the fuzzer's log.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/options.h"
#include "shell/script.h"
#include "shell/setting_table.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Standard output only ever carries the help and the version text.
  const int null = open("/dev/null", O_WRONLY);
  Check(null >= 0 && dup2(null, STDOUT_FILENO) >= 0);
  close(null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"mukha"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  mukha::Options options;
  const auto code = mukha::ParseCommandLine(static_cast<int>(args.size()), argv.data(), &options);
  if (code) {
    Check(*code == 0 || *code == 2);
    return 0;
  }
  Check(options.startKills >= 0 && options.startKills <= 99);
  // Every setting holds one of its values, as the settings file would read it back.
  for (const mukha::Setting& setting : mukha::AllSettings()) {
    const std::string value = mukha::Show(setting, options.window);
    mukha::WindowSettings again;
    Check(value.empty() ||
          (mukha::Read(setting, value, &again) && mukha::Show(setting, again) == value));
  }
  Check(!options.until || *options.until <= mukha::MaxTick);
  for (const auto& [tick, file] : options.screenshots)
    Check(tick <= mukha::MaxTick && !file.empty());
  return 0;
}
