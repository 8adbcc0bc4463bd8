// The files a run writes (screenshots, the sound trace), checked before the run starts, so
// that a refused command line changes nothing on disk.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mukha {

// A file the run reads, with the option that names it ("--script").
struct InputFile {
  std::string_view option;
  std::string path;
};

// What stops the run from writing `path` for `option`, as one line, or nothing. The file must
// be one that may be overwritten or a new one in a folder that may be written, and it must not
// be one of `inputs` under any name: the same regular file, by device and inode, so hard and
// symbolic links are caught too. Creates nothing.
std::optional<std::string> CheckOutputFile(std::string_view option, const std::string& path,
                                           std::span<const InputFile> inputs);

}  // namespace mukha
