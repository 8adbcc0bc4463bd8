// Placeholder until the desktop host is written.
#include "platform/sdl/sdl_host.h"

namespace mukha {

std::unique_ptr<Host> MakeSdlHost(const Options&, Timeline&, std::string* error) {
  *error = "the desktop host is not built yet; run with --headless";
  return nullptr;
}

}  // namespace mukha
