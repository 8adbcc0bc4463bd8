/*
 * Checks the fixed layout of the exit banner, that ExitToConsole switches the host to the text
 * display and writes the banner's text, and that it returns non-zero when the write fails.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "program/main_loop.h"
#include "support/fake_host.h"
#include "support/output_nodes.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

using Shell = PlatformTest;

TEST_F(Shell, BannerHasSixFramedLinesOfTwentyThree) {
  ASSERT_EQ(ExitBanner.size(), 6u);
  EXPECT_EQ(ExitBanner[0], " " + std::string(21, '-') + " ");
  EXPECT_EQ(ExitBanner[5], ExitBanner[0]);
  EXPECT_EQ(ExitBanner[3], "|      15.11.96       |");
  EXPECT_EQ(ExitBanner[4], "|    VERSION  2.0     |");
  for (std::string_view line : ExitBanner) {
    EXPECT_EQ(line.size(), 23u) << line;
    if (line[0] == '|') {
      EXPECT_EQ(line.back(), '|');
    }
  }
}

TEST_F(Shell, ExitSwitchesToTextAndPrintsTheBanner) {
  char buffer[512] = {};
  std::FILE* out = fmemopen(buffer, sizeof buffer, "w");
  ASSERT_EQ(ExitToConsole(out), 0);
  // Closing flushes the stream, so the comparison sees the whole text; the zeroed buffer ends the
  // string.
  std::fclose(out);
  EXPECT_EQ(std::string(buffer), ExitBannerText());
  EXPECT_EQ(host.displays.back(), DisplayKind::Text);
}

TEST_F(Shell, FailedBannerWriteStopsWithNonZeroCode) {
  const TempDir dir;
  std::FILE* out = std::fopen((dir / "banner.txt").c_str(), "w");
  ASSERT_NE(out, nullptr);
  {
    // Six lines of 23 characters are 138, which cannot fit in 20 bytes. The limit goes out of
    // scope before the fclose.
    const FileSizeLimit full(20);
    EXPECT_NE(ExitToConsole(out), 0);
  }
  std::fclose(out);
}

}  // namespace
}  // namespace mukha::testing
