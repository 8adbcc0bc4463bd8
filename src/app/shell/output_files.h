// The files a run writes (screenshots, the sound trace, the recording), checked before the
// run starts, so that a refused command line changes nothing on disk.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mukha {

// A file the run reads or writes, with what names it ("--script", or "settings" for the
// settings file): "it is the --script file".
struct InputFile {
  std::string_view option;
  std::string path;
};

// What stops the run from writing `path` for `option`, as one line, or nothing. Followed
// through its links (platform/output_file.h), the path must lead to a regular file, or to
// none yet, in a folder that may be written (the file is replaced there), or to a character
// device or a FIFO that may be written; never to a folder or anything else. And it must not
// be one of `inputs` under any name: the same regular file, by device and inode, so hard and
// symbolic links are caught too. Creates nothing.
std::optional<std::string> CheckOutputFile(std::string_view option, const std::string& path,
                                           std::span<const InputFile> inputs);

// Whether two outputs would be written onto one file, under whatever names: the same regular
// file, or the same new name in the same folder. A device or a FIFO may take both.
bool SameOutputFile(const std::string& a, const std::string& b);

}  // namespace mukha
