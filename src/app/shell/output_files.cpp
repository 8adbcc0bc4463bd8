#include "shell/output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace mukha {

namespace {

// Whether `a` and `b` are one regular file. Writing truncates a regular file, which would
// destroy the input before it is read; a terminal or /dev/null can serve as both at once.
bool SameRegularFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::optional<std::string> CheckOutputFile(std::string_view option, const std::string& path,
                                           std::span<const InputFile> inputs) {
  namespace fs = std::filesystem;
  const auto problem = [&](const std::string& why) {
    return std::string(option) + ": cannot write '" + path + "': " + why;
  };
  std::error_code ec;
  const fs::path file(path);
  if (fs::is_directory(file, ec)) return problem("it is a folder");
  if (fs::exists(file, ec)) {
    for (const InputFile& input : inputs) {
      if (SameRegularFile(path, input.path)) {
        return problem("it is the " + std::string(input.option) + " file");
      }
    }
    if (access(path.c_str(), W_OK) != 0) return problem(std::strerror(errno));
    return std::nullopt;
  }
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return problem("no such folder");
  if (access(folder.c_str(), W_OK | X_OK) != 0) return problem(std::strerror(errno));
  return std::nullopt;
}

}  // namespace mukha
