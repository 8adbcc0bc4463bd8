// What the tests point outputs at besides plain files, each made in a folder of the test's
// own (never a system path: an output that replaced /dev/null would break the machine), and
// a limit on the size of files that makes writes fail as on a full disk.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <string>

namespace mukha::testing {

// In `dir` (made if needed): a FIFO, an empty folder, and where the tests run as root, two
// character devices made with mknod that act as /dev/null (1, 3) and /dev/full (1, 7); their
// paths are empty otherwise.
struct OutputNodes {
  explicit OutputNodes(const std::string& dir);
  std::string fifo, folder, null, full;
  // Whether each is still what it was made as.
  bool FifoStands() const;
  bool NullStands() const;
  bool FullStands() const;
};

// While it lives, a file of this process or of one it starts cannot grow past `bytes`:
// a write past it fails (EFBIG) as one onto a full disk does, with SIGXFSZ ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace mukha::testing
