#include "sdl/pad_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace mukha {

PadWatch::PadWatch(std::string folder) : folder_(std::move(folder)) {
  notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // A new node, and a node whose permissions change (the desktop gives its user a pad's
  // node after creating it).
  if (notify_ >= 0 &&
      inotify_add_watch(notify_, folder_.c_str(), IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0) {
    close(notify_);
    notify_ = -1;
  }
}

PadWatch::~PadWatch() {
  if (notify_ >= 0) close(notify_);
}

bool PadWatch::MayHavePad() {
  bool changed = !scanned_ || notify_ < 0;
  if (notify_ >= 0) {
    alignas(inotify_event) char events[4096];
    while (read(notify_, events, sizeof events) > 0)
      changed = true;
  }
  if (changed) {
    found_ = Scan();
    scanned_ = true;
  }
  return found_;
}

bool PadWatch::Scan() const {
  DIR* dir = opendir(folder_.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    // Gamepads are read through their event devices (and the older joystick devices).
    if (std::strncmp(name, "event", 5) != 0 && std::strncmp(name, "js", 2) != 0) continue;
    if (faccessat(dirfd(dir), name, R_OK, 0) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace mukha
