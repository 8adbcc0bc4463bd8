#include "sdl/display_events.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <cstring>

namespace mukha {

DisplayEvents::DisplayEvents(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      !info.info.x11.display)
    return;
  // Xlib's own macros for these read the Display's public fields: no call into Xlib.
  auto* display = reinterpret_cast<_XPrivDisplay>(info.info.x11.display);
  queueLength_ = &display->qlen;
  fd_ = display->fd;
#else
  (void)window;
#endif
}

bool DisplayEvents::MayHaveEvents() const {
  if (fd_ < 0) return true;
  if (*queueLength_ > 0) return true;
  pollfd connection{fd_, POLLIN, 0};
  // An error or a hang-up is for the pump to find and report.
  return poll(&connection, 1, 0) != 0;
}

}  // namespace mukha
