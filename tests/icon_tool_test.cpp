// The build's icon tool: its scalable SVG shows exactly the fly of the PNG icons.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "sprites/icon.h"
#include "sprites/sprites.h"
#include "support/fake_host.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

// The fixture starts every test with all logic state at 0 and resets it after.
class IconTool : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    LoadSprites();
    BuildPalette();
  }
};

// Paints the SVG's rectangles into side x side RGBA pixels; fails the test on a rectangle that
// leaves the square, is not one pixel high, or paints over another.
std::vector<std::uint8_t> Rasterize(const std::string& svg, int side) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 0);
  const std::regex rect(
      R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9a-f]{6})"/>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    const int x = std::stoi(m[1]), y = std::stoi(m[2]), width = std::stoi(m[3]);
    EXPECT_EQ(m[4], "1") << m[0];
    EXPECT_TRUE(y < side && width >= 1 && x + width <= side) << m[0];
    if (y >= side || x + width > side) continue;
    const unsigned colour = static_cast<unsigned>(std::stoul(m[5], nullptr, 16));
    for (int u = x; u < x + width; ++u) {
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * side + u) * 4];
      EXPECT_EQ(out[3], 0) << "painted twice at " << u << "," << y;
      out[0] = static_cast<std::uint8_t>(colour >> 16);
      out[1] = static_cast<std::uint8_t>(colour >> 8);
      out[2] = static_cast<std::uint8_t>(colour);
      out[3] = 255;
    }
  }
  return rgba;
}

TEST_F(IconTool, ScalableIconIsTheFlyAtOneSquarePerPixelInTheSmallestSquare) {
  const TempDir dir;
  ASSERT_EQ(std::system((std::string(MUKHA_ICON_TOOL) + " " + dir.Path() + " scalable").c_str()),
            0);
  std::ifstream in(dir / "scalable/mukha.svg");
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();

  std::smatch viewBox;
  ASSERT_TRUE(std::regex_search(svg, viewBox, std::regex(R"re(viewBox="0 0 (\d+) (\d+)")re")));
  EXPECT_EQ(viewBox[1], viewBox[2]);
  const int side = std::stoi(viewBox[1]);
  EXPECT_NE(svg.find(R"(shape-rendering="crispEdges")"), std::string::npos);

  // The fly fills the square: one pixel smaller and it no longer fits.
  EXPECT_TRUE(FlyIcon(side - 1).empty());
  EXPECT_EQ(Rasterize(svg, side), FlyIcon(side));
}

}  // namespace
}  // namespace mukha::testing
