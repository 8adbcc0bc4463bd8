#include "shell/output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/output_file.h"

namespace mukha {

namespace {

// Whether the output `target` is the regular file `input`. Writing replaces a regular file,
// which would destroy the input before it is read; a terminal or a device can serve as both.
bool IsFile(const OutputTarget& target, const std::string& input) {
  struct stat st {};
  if (target.kind != OutputTarget::RegularFile || stat(input.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && st.st_dev == target.device && st.st_ino == target.inode;
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

}  // namespace

std::optional<std::string> CheckOutputFile(std::string_view option, const std::string& path,
                                           std::span<const InputFile> inputs) {
  const auto problem = [&](const std::string& why) {
    return std::string(option) + ": cannot write '" + path + "': " + why;
  };
  const OutputTarget target = ResolveOutput(path);
  if (target.kind == OutputTarget::Refused) return problem(target.why);
  for (const InputFile& input : inputs) {
    if (IsFile(target, input.path)) {
      return problem("it is the " + std::string(input.option) + " file");
    }
  }
  if (target.kind != OutputTarget::NewFile && access(target.path.c_str(), W_OK) != 0) {
    return problem(std::strerror(errno));
  }
  // A file is made, or replaced, in its folder.
  if (target.kind != OutputTarget::Stream &&
      access(FolderOf(target.path).c_str(), W_OK | X_OK) != 0) {
    return problem(std::string("its folder: ") + std::strerror(errno));
  }
  return std::nullopt;
}

bool SameOutputFile(const std::string& a, const std::string& b) {
  const OutputTarget ta = ResolveOutput(a), tb = ResolveOutput(b);
  if (ta.kind != tb.kind || ta.device != tb.device || ta.inode != tb.inode) return false;
  if (ta.kind == OutputTarget::RegularFile) return true;
  return ta.kind == OutputTarget::NewFile &&
         std::filesystem::path(ta.path).filename() == std::filesystem::path(tb.path).filename();
}

}  // namespace mukha
