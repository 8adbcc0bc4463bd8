// Writing the program's output files: the recording, the screenshots, the sound trace, the
// settings file and F12's pictures all go through here, so that none of them is ever left
// half-written and none replaces what it must not.
//
// A path is followed through its symbolic links to what they point at. A regular file there
// (or none yet) is replaced as a whole: the bytes go into an unnamed temporary file in the
// target's own folder (O_TMPFILE, or where the filesystem has none a hidden named one,
// removed on any failure), which is synced and only then given the target's name, so an
// older file of that name stays whole until the new one is, a link stays a link, and a
// process killed meanwhile leaves nothing behind. A character device or a FIFO is written
// into as it is (no temporary file, no rename), so that /dev/null stays /dev/null. Anything
// else (a folder, a block device, a socket) is refused.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace mukha {

// What an output's path leads to once its links are followed.
struct OutputTarget {
  enum Kind {
    NewFile,      // nothing yet: a file of that name is made in `path`'s folder
    RegularFile,  // replaced as a whole
    Stream,       // a character device or a FIFO, written into as it is
    Refused,      // nothing may be written there; `why` says what it is
  };
  Kind kind = Refused;
  std::string path;  // the end of the links, where the file is made or replaced
  std::string why;
  // The file's identity for RegularFile and Stream; for NewFile, its folder's.
  dev_t device = 0;
  ino_t inode = 0;
};

// Follows `path` through its links without changing anything.
OutputTarget ResolveOutput(const std::string& path);

// One output being written. Open it, write into it (by Write, or through Stream() for stdio),
// then Commit: only then does the file get its name. Destroyed without a commit (or after a
// failed write), it leaves nothing behind but what a device or FIFO has already taken.
class OutputFile {
 public:
  enum class Existing {
    Replace,  // an older file of that name is replaced
    Keep,     // an older file of that name is kept and the commit fails with EEXIST
  };

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts the output at `path`. False with a one-line reason in *error (and errno set).
  bool Open(const std::string& path, Existing existing, std::string* error);
  bool IsOpen() const { return fd_ >= 0; }

  // Writes all of `bytes`; false with a reason on failure.
  bool Write(std::span<const std::uint8_t> bytes, std::string* error);
  // A stdio stream onto the output, owned by it (never closed by the caller).
  std::FILE* Stream();

  // Flushes and syncs the bytes and gives the file its name. False with a reason (and errno
  // set) on failure, when nothing is left.
  bool Commit(std::string* error);
  // Gives the output up: the temporary file is removed.
  void Discard();

 private:
  std::string Fail(const char* what) const;
  bool NameTemporary(std::string* error);
  bool Replace();
  bool Link();
  void Close();

  std::string path_;       // as the caller named it, for messages
  std::string target_;     // where the file goes
  std::string temporary_;  // the named temporary file, where there is no O_TMPFILE
  Existing existing_ = Existing::Replace;
  bool stream_ = false;   // a device or FIFO, written straight into
  bool unnamed_ = false;  // an O_TMPFILE
  bool failed_ = false;
  int fd_ = -1;
  std::FILE* file_ = nullptr;
};

// Writes `bytes` as the whole of the output `path` (an older file of that name replaced, or
// kept with `Existing::Keep`). On failure returns a one-line reason, and nothing is left.
std::optional<std::string> WriteOutputFile(
    const std::string& path, std::span<const std::uint8_t> bytes,
    OutputFile::Existing existing = OutputFile::Existing::Replace);

}  // namespace mukha
