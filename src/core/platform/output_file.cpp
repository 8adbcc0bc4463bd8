#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace mukha {

namespace {

// As many links as the kernel itself follows in one path.
constexpr int MaxLinks = 40;

std::string FolderOf(const std::string& path) {
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// A hidden name beside `target` that no file has, at the moment it is asked for.
std::string TemporaryName(const std::string& target) {
  static std::random_device device;
  std::uint64_t random = (std::uint64_t{device()} << 32) ^ device();
  constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i, random /= 62)
    suffix += Letters[random % 62];
  const std::filesystem::path folder(FolderOf(target));
  return (folder / ("." + NameOf(target) + "." + suffix)).string();
}

// Syncs a folder, so that a name given in it lasts.
void SyncFolder(const std::string& folder) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

}  // namespace

OutputTarget ResolveOutput(const std::string& path) {
  OutputTarget target;
  std::string current = path;
  for (int links = 0; links <= MaxLinks; ++links) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        target.why = std::strerror(errno);
        return target;
      }
      // Nothing there yet (or a link that points at nothing): the file is made at the end of
      // the links, in a folder that must be there.
      struct stat folder {};
      if (stat(FolderOf(current).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        target.why = "no such folder";
        return target;
      }
      target.kind = OutputTarget::NewFile;
      target.path = current;
      target.device = folder.st_dev;
      target.inode = folder.st_ino;
      return target;
    }
    if (S_ISLNK(st.st_mode)) {
      std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
      const ssize_t n = readlink(current.c_str(), link.data(), link.size());
      if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
        target.why = "cannot read the link";
        return target;
      }
      link.resize(static_cast<std::size_t>(n));
      current =
          link.front() == '/' ? link : (std::filesystem::path(FolderOf(current)) / link).string();
      continue;
    }
    target.path = current;
    target.device = st.st_dev;
    target.inode = st.st_ino;
    if (S_ISREG(st.st_mode)) {
      target.kind = OutputTarget::RegularFile;
    } else if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      target.kind = OutputTarget::Stream;
    } else if (S_ISDIR(st.st_mode)) {
      target.why = "it is a folder";
    } else {
      target.why = "it is neither a file nor a character device nor a FIFO";
    }
    return target;
  }
  target.why = std::strerror(ELOOP);
  return target;
}

OutputFile::~OutputFile() {
  if (IsOpen()) Discard();
}

std::string OutputFile::Fail(const char* what) const {
  return "cannot write '" + path_ + "': " + what + ": " + std::strerror(errno);
}

bool OutputFile::Open(const std::string& path, Existing existing, std::string* error) {
  if (IsOpen()) Discard();
  path_ = path;
  existing_ = existing;
  failed_ = false;
  const OutputTarget target = ResolveOutput(path);
  // Keeping what has the name: anything at all, a link included.
  struct stat st {};
  const bool taken = existing == Existing::Keep && lstat(path.c_str(), &st) == 0;
  if (target.kind == OutputTarget::Refused || taken) {
    if (taken) {
      errno = EEXIST;
      *error = Fail("open");
    } else {
      errno = EINVAL;
      *error = "cannot write '" + path + "': " + target.why;
    }
    return false;
  }
  target_ = target.path;
  stream_ = target.kind == OutputTarget::Stream;
  if (stream_) {
    // Written into as it is: no O_CREAT, so a device or FIFO gone meanwhile makes nothing.
    fd_ = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      *error = Fail("open");
      return false;
    }
    return true;
  }
  // A new file gets the permissions a new file of the user's would; a replaced one keeps its
  // own (and, for root, its owner).
  const std::string folder = FolderOf(target_);
  struct stat old {};
  const bool replacing =
      target.kind == OutputTarget::RegularFile && stat(target_.c_str(), &old) == 0;
  // An unnamed file can be given a name only through /proc.
  if (access("/proc/self/fd", X_OK) == 0) {
    fd_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  }
  unnamed_ = fd_ >= 0;
  if (!unnamed_) {
    // No O_TMPFILE here: a hidden file of a name no file has, removed on any failure.
    for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
      temporary_ = TemporaryName(target_);
      fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      temporary_.clear();
      *error = Fail("cannot create a temporary file");
      return false;
    }
  }
  if (replacing) {
    fchmod(fd_, old.st_mode & 0777);
    if (geteuid() == 0) (void)!fchown(fd_, old.st_uid, old.st_gid);
  }
  return true;
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes, std::string* error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      failed_ = true;
      *error = Fail("write");
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::FILE* OutputFile::Stream() {
  if (!file_ && fd_ >= 0) file_ = fdopen(fd_, "w");
  return file_;
}

bool OutputFile::NameTemporary(std::string* error) {
  // An unnamed file gets its name straight away where nothing has it; where a file has it, it
  // gets a hidden name first and replaces the file by a rename, which is atomic.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (unnamed_) {
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST || existing_ == Existing::Keep) {
      *error = Fail("link");
      return false;
    }
    for (int tries = 0; tries < 100; ++tries) {
      temporary_ = TemporaryName(target_);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        break;
      }
      const bool taken = errno == EEXIST;
      temporary_.clear();
      if (!taken) break;
    }
    if (temporary_.empty()) {
      *error = Fail("link");
      return false;
    }
  }
  if (!(existing_ == Existing::Replace ? Replace() : Link())) {
    *error = Fail("rename");
    const int saved = errno;
    unlink(temporary_.c_str());
    errno = saved;
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  return true;
}

bool OutputFile::Replace() {
  return rename(temporary_.c_str(), target_.c_str()) == 0;
}

bool OutputFile::Link() {
  // A hard link never replaces a file; where the filesystem has none, a rename onto a name
  // that is still free does the same.
  if (link(temporary_.c_str(), target_.c_str()) == 0) {
    unlink(temporary_.c_str());
    return true;
  }
  struct stat st {};
  if (errno == EEXIST || lstat(target_.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return Replace();
}

bool OutputFile::Commit(std::string* error) {
  if (!IsOpen()) {
    errno = EBADF;
    *error = Fail("write");
    return false;
  }
  const auto give_up = [&](const char* what) {
    *error = Fail(what);
    const int saved = errno;
    Discard();
    errno = saved;
    return false;
  };
  if (file_ && (std::fflush(file_) != 0 || std::ferror(file_))) {
    if (errno == 0) errno = EIO;
    return give_up("write");
  }
  if (failed_) {
    errno = EIO;
    return give_up("write");
  }
  if (stream_) {
    Close();
    return true;
  }
  if (fsync(fd_) != 0) return give_up("sync");
  if (!NameTemporary(error)) {
    const int saved = errno;
    Discard();
    errno = saved;
    return false;
  }
  Close();
  SyncFolder(FolderOf(target_));
  return true;
}

void OutputFile::Close() {
  if (file_) {
    std::fclose(file_);
  } else if (fd_ >= 0) {
    close(fd_);
  }
  file_ = nullptr;
  fd_ = -1;
}

void OutputFile::Discard() {
  Close();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

std::optional<std::string> WriteOutputFile(const std::string& path,
                                           std::span<const std::uint8_t> bytes,
                                           OutputFile::Existing existing) {
  std::string error;
  int saved = 0;
  {
    OutputFile out;
    if (out.Open(path, existing, &error) && out.Write(bytes, &error) && out.Commit(&error)) {
      return std::nullopt;
    }
    saved = errno;
  }
  // The caller may look at errno (EEXIST for a name taken).
  errno = saved;
  return error;
}

}  // namespace mukha
