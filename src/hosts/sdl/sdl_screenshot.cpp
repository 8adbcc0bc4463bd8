// The desktop host's screenshot (F12): the Screen as an indexed PNG, and with
// --screenshot-as-seen the picture as the window shows it, under names no file has yet.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/screenshot.h"
#include "sdl/sdl_host_private.h"
#include "sdl/seen_picture.h"

namespace mukha::sdl_host {

namespace {

// Makes the empty file `path` unless a file of that name exists; false then, with errno set.
bool MakeNewFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}

struct ScreenshotNames {
  std::string picture, seen;
};

// Claims names for a screenshot in `folder` that no file has yet, so that no older screenshot
// is ever overwritten: mukha-DATE-TIME.png, or with -2, -3... after it; the picture as seen
// (`asSeen`) takes the same name with "-seen", and both must be new. Nothing when a file
// cannot be made (said on stderr), or when every name is taken.
std::optional<ScreenshotNames> ClaimScreenshotNames(const std::filesystem::path& folder,
                                                    bool asSeen) {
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
    bool made = MakeNewFile(names.picture);
    if (made && asSeen && !MakeNewFile(names.seen)) {
      const int saved = errno;
      unlink(names.picture.c_str());
      errno = saved;
      made = false;
    }
    if (made) return names;
    if (errno != EEXIST) {
      std::fprintf(stderr, "mukha: cannot write screenshot %s: %s\n", names.picture.c_str(),
                   std::strerror(errno));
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
  const auto names = ClaimScreenshotNames(folder, settings_.screenshotAsSeen);
  if (!names) return;
  std::string error;
  if (!WriteScreenshot(names->picture, &error) ||
      (settings_.screenshotAsSeen && !WriteSeenPicture(names->seen, settings_.aspect, &error))) {
    std::fprintf(stderr, "mukha: %s\n", error.c_str());
    return;
  }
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
