/*
 * Makes the special files tests write to and checks by file type and device number that they still
 * stand; a scoped limit on file size makes writes fail.
 */
#include "support/output_nodes.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

namespace mukha::testing {

namespace {

bool IsCharDevice(const std::string& path, unsigned minor) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link to the right device does not count as the
  // device.
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
         major(st.st_rdev) == 1 && ::minor(st.st_rdev) == minor;
}

std::string MakeDevice(const std::string& path, unsigned minor) {
  if (geteuid() != 0 || mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return {};
  return path;
}

}  // namespace

OutputNodes::OutputNodes(const std::string& dir) {
  std::filesystem::create_directories(dir);
  fifo = dir + "/fifo";
  mkfifo(fifo.c_str(), 0666);
  folder = dir + "/folder";
  std::filesystem::create_directory(folder);
  null = MakeDevice(dir + "/null", 3);
  full = MakeDevice(dir + "/full", 7);
}

bool OutputNodes::FifoStands() const {
  struct stat st {};
  return lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool OutputNodes::NullStands() const {
  return IsCharDevice(null, 3);
}

bool OutputNodes::FullStands() const {
  return IsCharDevice(full, 7);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_);
  // The default action of SIGXFSZ ends the process; an ignored signal stays ignored across exec,
  // so started programs get the write error too.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_;
  // Only the soft limit changes, so the destructor can raise it again without privileges.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace mukha::testing
