// The desktop host's screenshot (F12): the Screen as an indexed PNG, and with
// --screenshot-as-seen the picture as the window shows it, under names no file has yet.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/output_file.h"
#include "platform/screenshot.h"
#include "sdl/sdl_host_private.h"
#include "sdl/seen_picture.h"

namespace mukha::sdl_host {

namespace {

struct ScreenshotNames {
  std::string picture, seen;
};

// Writes the screenshot `png` (and the picture as seen, `seen`, unless empty) into `folder`
// under names no file has yet, so that no older screenshot is ever overwritten:
// mukha-DATE-TIME.png, or with -2, -3... after it; the picture as seen takes the same name
// with "-seen", and both must be new. Each file gets its name only once it is whole
// (platform/output_file.h), so a failure leaves none. Nothing when a file cannot be written
// (said on stderr), or when every name is taken.
std::optional<ScreenshotNames> SaveUnderNewNames(const std::filesystem::path& folder,
                                                 const std::vector<std::uint8_t>& png,
                                                 const std::vector<std::uint8_t>& seen) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 1; n < 1000; ++n) {
    const std::string base =
        (folder / (std::string("mukha-") + stamp + (n == 1 ? "" : "-" + std::to_string(n))))
            .string();
    const ScreenshotNames names{base + ".png", base + "-seen.png"};
    std::error_code ec;
    if (!seen.empty() && std::filesystem::symlink_status(names.seen, ec).type() !=
                             std::filesystem::file_type::not_found) {
      continue;
    }
    auto error = WriteOutputFile(names.picture, png, OutputFile::Existing::Keep);
    if (!error && !seen.empty()) {
      error = WriteOutputFile(names.seen, seen, OutputFile::Existing::Keep);
      if (error) {
        const int saved = errno;
        unlink(names.picture.c_str());
        errno = saved;
      }
    }
    if (!error) return names;
    if (errno != EEXIST) {
      std::fprintf(stderr, "mukha: screenshot: %s\n", error->c_str());
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

void SdlHost::TakeScreenshot() {
  std::error_code ec;
  const std::filesystem::path folder = settings_.screenshotFolder;
  std::filesystem::create_directories(folder, ec);
  std::vector<std::uint8_t> png, seen;
  std::string reason;
  if (!EncodeScreenshot(&png, &reason) ||
      (settings_.screenshotAsSeen && !EncodeSeenPicture(settings_.aspect, &seen, &reason))) {
    std::fprintf(stderr, "mukha: screenshot: %s\n", reason.c_str());
    return;
  }
  const auto names = SaveUnderNewNames(folder, png, seen);
  if (!names) return;
  const std::string where =
      std::filesystem::absolute(names->picture, ec).lexically_normal().string();
  std::fprintf(stderr, "mukha: screenshot saved as %s\n", where.c_str());
  if (settings_.screenshotAsSeen) {
    std::fprintf(stderr, "mukha: the picture as seen saved as %s\n",
                 std::filesystem::absolute(names->seen, ec).lexically_normal().c_str());
  }
  // The title bar says it for a few seconds too, for a player without a terminal.
  titleNote_ = "saved " + where;
  titleNoteUntilNs_ = time_.NowNs() + TitleNoteNs;
  UpdateTitle();
}

}  // namespace mukha::sdl_host
