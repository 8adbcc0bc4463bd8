// Whether a gamepad may be connected, told by the input devices that this user may read.
// SDL's gamepad support costs a running game about 0.6 MB of memory (its code, libudev, its
// table of known pads), so the window host takes it up only once a gamepad may be there:
// until then the device folder is watched (inotify) and read again when something in it
// changed, which a pad plugged in (or given to the desktop's user) does.
#pragma once

#include <string>

namespace mukha {

class PadWatch {
 public:
  // `folder`: where the device nodes are (/dev/input).
  explicit PadWatch(std::string folder);
  ~PadWatch();
  PadWatch(const PadWatch&) = delete;
  PadWatch& operator=(const PadWatch&) = delete;

  // Whether a joystick or event device that this user may read is in the folder now. The
  // folder is read at the first call and then only after it changed (every call where it
  // cannot be watched, as when it is not there).
  bool MayHavePad();

 private:
  bool Scan() const;

  std::string folder_;
  int notify_ = -1;
  bool scanned_ = false, found_ = false;
};

}  // namespace mukha
