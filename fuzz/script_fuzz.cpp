// Fuzzes the --script reader: every input is a script file. The reader must never crash or
// read out of bounds, and it either takes the whole script (ticks in order, none past MaxTick)
// or takes nothing and explains itself in one line that names the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "platform/timeline.h"
#include "shell/script.h"

namespace {

// One in-memory file, rewritten for every input and read back through its /proc path, as
// LoadScript reads any other file.
int file = -1;
std::string path;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  file = memfd_create("script", 0);
  Check(file >= 0);
  path = "/proc/self/fd/" + std::to_string(file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(ftruncate(file, 0) == 0);
  Check(pwrite(file, data, size, 0) == static_cast<ssize_t>(size));

  mukha::Timeline timeline;
  const auto error = mukha::LoadScript(path, timeline);
  if (error) {
    Check(error->starts_with(path + ":"));
    Check(error->find('\n') == std::string::npos);
    Check(!timeline.LastTick());
    return 0;
  }
  // Keys come out in tick order, and no tick lies beyond the furthest one a script may name.
  std::uint64_t previous = 0;
  if (const auto last = timeline.LastTick()) Check(*last <= mukha::MaxTick);
  mukha::ResetPlatformState();  // Reach queues the keys; the queue's earlier keys are dropped
  while (const auto next = timeline.NextKeyTick()) {
    Check(*next >= previous && *next <= mukha::MaxTick);
    previous = *next;
    timeline.Reach(*next);
  }
  return 0;
}
