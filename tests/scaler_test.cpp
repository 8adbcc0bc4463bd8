// The window layout and the conversion of the Screen into window pixels.
#include "platform/picture/scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace mukha {
namespace {

TEST(Scaler, LetterboxRectanglesForWindowSizes) {
  struct Case {
    int w, h;
    AspectMode aspect;
    bool integer;
    Rect picture;
    int factorX, factorY;
  };
  const AspectMode FourThree = AspectMode::FourThree, Square = AspectMode::Square;
  const Case cases[] = {
      // The default window: 320x200 at 3x, each pixel 1.2 times as tall as wide.
      {960, 720, FourThree, false, {0, 0, 960, 720}, 3, 3},
      // Wider than 4:3: black bars left and right.
      {1920, 1080, FourThree, false, {240, 0, 1440, 1080}, 4, 5},
      {1000, 600, FourThree, false, {100, 0, 800, 600}, 2, 3},
      // Taller than 4:3: bars above and below.
      {800, 1000, FourThree, false, {0, 200, 800, 600}, 2, 3},
      {960, 720, Square, false, {0, 60, 960, 600}, 3, 3},
      {1280, 720, Square, false, {64, 0, 1152, 720}, 3, 3},
      // Whole factors only.
      {1920, 1080, Square, true, {160, 40, 1600, 1000}, 5, 5},
      {1600, 1200, FourThree, true, {0, 0, 1600, 1200}, 5, 6},     // exactly 4:3
      {1920, 1080, FourThree, true, {320, 40, 1280, 1000}, 4, 5},  // 1.25, nearest to 1.2
      {960, 720, FourThree, true, {0, 60, 960, 600}, 3, 3},
      // Too small for whole factors: the largest 4:3 picture that fits, never outside.
      {200, 150, FourThree, true, {0, 0, 200, 150}, 1, 1},
      {0, 0, FourThree, false, {0, 0, 0, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    const Layout layout = ComputeLayout(c.w, c.h, c.aspect, c.integer);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) +
                             (c.aspect == Square ? " square" : " 4:3") +
                             (c.integer ? " integer" : "");
    EXPECT_EQ(layout.picture, c.picture)
        << what << ": " << layout.picture.x << "," << layout.picture.y << " " << layout.picture.w
        << "x" << layout.picture.h;
    EXPECT_EQ(layout.factorX, c.factorX) << what;
    EXPECT_EQ(layout.factorY, c.factorY) << what;
  }
  EXPECT_EQ(StartWindowSize(3, AspectMode::FourThree), (Rect{0, 0, 960, 720}));
  EXPECT_EQ(StartWindowSize(2, AspectMode::Square), (Rect{0, 0, 640, 400}));
}

// Every source pixel covers its share of the output: whole output pixels where it lies alone,
// and a blend only in the one output pixel where it meets its neighbour.
TEST(Scaler, AxisMapBlendsOnlyWhereTwoSourcePixelsMeet) {
  const std::pair<int, int> sizes[] = {{200, 200},  {200, 600}, {200, 720}, {320, 1440},
                                       {200, 1080}, {320, 333}, {200, 201}};
  for (const auto& [source, target] : sizes) {
    const std::vector<Tap> taps = BuildAxisMap(source, target);
    ASSERT_EQ(static_cast<int>(taps.size()), target);
    std::vector<double> coverage(static_cast<std::size_t>(source), 0);
    std::vector<int> whole(static_cast<std::size_t>(source), 0);
    int previous = 0;
    for (const Tap& tap : taps) {
      ASSERT_LT(tap.source, source);
      ASSERT_GE(tap.source, previous);  // in order, never skipping a source pixel
      ASSERT_LE(tap.source, previous + 1);
      previous = tap.source;
      coverage[tap.source] += tap.weight / 256.0;
      if (tap.weight == 256) {
        ++whole[tap.source];
      } else {
        ASSERT_LT(tap.source + 1, source);
        coverage[tap.source + 1] += (256 - tap.weight) / 256.0;
      }
    }
    const double share = static_cast<double>(target) / source;
    for (int s = 0; s < source; ++s) {
      EXPECT_NEAR(coverage[s], share, 2.0 / 256) << source << "->" << target << " pixel " << s;
      // Whole copies differ by at most one between any two source pixels.
      EXPECT_GE(whole[s], static_cast<int>(std::floor(share)) - 1) << source << "->" << target;
      EXPECT_LE(whole[s], static_cast<int>(std::ceil(share))) << source << "->" << target;
    }
    if (target % source == 0) {
      for (const Tap& tap : taps)
        EXPECT_EQ(tap.weight, 256) << source << "->" << target;
    }
  }
  // Shrinking (a window below the minimum) takes the nearest pixels and stays in range.
  for (const Tap& tap : BuildAxisMap(320, 100)) {
    EXPECT_LT(tap.source, 320);
    EXPECT_EQ(tap.weight, 256);
  }
}

bool Covered(int x, int y, const Band* bands, int count) {
  for (int k = 0; k < count; ++k) {
    const Band& b = bands[k];
    if (y >= b.firstRow && y <= b.lastRow && x >= b.firstColumn && x <= b.lastColumn) return true;
  }
  return false;
}

TEST(Scaler, ChangedBandsCoverEveryChangeAndNothingFarFromIt) {
  std::vector<std::uint8_t> before(64000, 0), now(64000, 0);
  Band bands[64];
  EXPECT_EQ(FindChangedBands(now.data(), before.data(), AllTiles, bands, 64), 0);

  // Two 16x16 objects on the same rows, far apart: a band each, just around it.
  auto block = [&](int x0, int y0) {
    for (int y = y0; y < y0 + 16; ++y) {
      for (int x = x0; x < x0 + 16; ++x)
        now[static_cast<std::size_t>(y) * 320 + x] = 9;
    }
  };
  block(20, 50);
  block(280, 53);
  int count = FindChangedBands(now.data(), before.data(), AllTiles, bands, 64);
  ASSERT_EQ(count, 2);
  const auto same = [](const Band& a, const Band& b) {
    return a.firstRow == b.firstRow && a.lastRow == b.lastRow && a.firstColumn == b.firstColumn &&
           a.lastColumn == b.lastColumn;
  };
  EXPECT_TRUE(same(bands[0], {50, 65, 20, 35}));
  EXPECT_TRUE(same(bands[1], {53, 68, 280, 295}));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (now[static_cast<std::size_t>(y) * 320 + x] != 0) {
        ASSERT_TRUE(Covered(x, y, bands, count)) << x << "," << y;
      }
    }
  }

  // Changes all over, with room for only four bands: still every change is covered.
  std::mt19937 random(3);
  for (int i = 0; i < 300; ++i)
    now[random() % 64000] = static_cast<std::uint8_t>(1 + random() % 200);
  for (int room : {64, 4, 1}) {
    count = FindChangedBands(now.data(), before.data(), AllTiles, bands, room);
    ASSERT_LE(count, room);
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i] != before[i]) {
        ASSERT_TRUE(Covered(static_cast<int>(i % 320), static_cast<int>(i / 320), bands, count))
            << "pixel " << i << " with room for " << room;
      }
    }
  }
  // One tall object makes one band, and a change at a word's edge inside a tile is found
  // exactly (pixels 7 and 8 of a tile row lie in its two words).
  std::fill(now.begin(), now.end(), 0);
  for (int y = 100; y < 180; ++y)
    now[static_cast<std::size_t>(y) * 320 + 160] = 1;
  count = FindChangedBands(now.data(), before.data(), AllTiles, bands, 64);
  ASSERT_EQ(count, 1);
  EXPECT_TRUE(same(bands[0], {100, 179, 160, 160}));
  std::fill(now.begin(), now.end(), 0);
  now[41 * 320 + 167] = now[43 * 320 + 168] = 1;
  count = FindChangedBands(now.data(), before.data(), AllTiles, bands, 64);
  ASSERT_EQ(count, 1);
  EXPECT_TRUE(same(bands[0], {41, 43, 167, 168}));
  // Only the candidate tiles are looked at.
  TileMask one{};
  one[5] = 1u << 10;  // the tile of pixels 160..175 x 40..47
  now[100 * 320 + 10] = 1;
  count = FindChangedBands(now.data(), before.data(), one, bands, 64);
  ASSERT_EQ(count, 1);
  EXPECT_TRUE(same(bands[0], {41, 43, 167, 168}));
}

// Drawing only the changed bands gives the same pixels as drawing everything afresh.
TEST(Scaler, DrawingChangedBandsMatchesAFullRedraw) {
  std::mt19937 random(7);
  std::array<std::uint32_t, 256> palette;
  for (auto& c : palette)
    c = static_cast<std::uint32_t>(random());
  const std::pair<int, int> sizes[] = {{960, 720}, {1440, 1080}, {1000, 700}, {320, 200}};
  for (const auto& [w, h] : sizes) {
    std::vector<std::uint8_t> screen(64000);
    for (auto& p : screen)
      p = static_cast<std::uint8_t>(random());
    PictureScaler scaler;
    scaler.SetSize(w, h);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
    Rect all = scaler.Draw(screen.data(), palette.data(), {5, 6, 7, 8}, out.data(), w);
    EXPECT_EQ(all, (Rect{0, 0, w, h})) << "the first draw is always whole";

    const std::vector<std::uint8_t> before = screen;
    for (int i = 0; i < 30; ++i) {
      const int x = static_cast<int>(random() % 16) + 100, y = static_cast<int>(random() % 16) + 50;
      screen[static_cast<std::size_t>(y) * 320 + x] = static_cast<std::uint8_t>(random());
    }
    screen[0] = static_cast<std::uint8_t>(screen[0] + 1);  // corners
    screen[63999] = static_cast<std::uint8_t>(screen[63999] + 1);
    Band bands[64];
    const int count = FindChangedBands(screen.data(), before.data(), AllTiles, bands, 64);
    std::vector<std::uint32_t> untouched = out;
    for (int i = 0; i < count; ++i) {
      const Rect r = scaler.Draw(screen.data(), palette.data(), bands[i], out.data(), w);
      EXPECT_LT(r.w * r.h, w * h / 10) << "a small change redraws a small rectangle";
    }

    PictureScaler fresh;
    fresh.SetSize(w, h);
    std::vector<std::uint32_t> expected(out.size(), 0);
    fresh.Draw(screen.data(), palette.data(), PictureScaler::AllOf, expected.data(), w);
    EXPECT_EQ(out, expected) << w << "x" << h;

    // A new palette redraws everything, whatever band is asked for.
    palette[screen[1000]] ^= 0x00FFFFFFu;
    all = scaler.Draw(screen.data(), palette.data(), {0, 0, 0, 0}, out.data(), w);
    EXPECT_EQ(all, (Rect{0, 0, w, h}));
  }
}

// Every output pixel is what its row and column taps say, worked out pixel by pixel: the
// source rows blended where a row tap blends, then the columns where a column tap does.
TEST(Scaler, DrawingMatchesTheTapsPixelByPixel) {
  std::mt19937 random(11);
  std::array<std::uint32_t, 256> palette;
  for (auto& c : palette)
    c = static_cast<std::uint32_t>(random());
  std::vector<std::uint8_t> screen(64000);
  for (auto& p : screen)
    p = static_cast<std::uint8_t>(random());
  const std::pair<int, int> sizes[] = {{320, 240}, {1000, 700}, {640, 480}, {960, 720}};
  for (const auto& [w, h] : sizes) {
    PictureScaler scaler;
    scaler.SetSize(w, h);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
    scaler.Draw(screen.data(), palette.data(), PictureScaler::AllOf, out.data(), w);
    const std::vector<Tap> columns = BuildAxisMap(320, w), rows = BuildAxisMap(200, h);
    auto source = [&](Tap r, int x) {
      const std::uint32_t a = palette[screen[static_cast<std::size_t>(r.source * 320 + x)]];
      if (r.weight == 256) return a;
      return BlendPixel(a, palette[screen[static_cast<std::size_t>((r.source + 1) * 320 + x)]],
                        r.weight);
    };
    for (int i = 0; i < h; ++i) {
      const Tap r = rows[static_cast<std::size_t>(i)];
      for (int j = 0; j < w; ++j) {
        const Tap c = columns[static_cast<std::size_t>(j)];
        const std::uint32_t expected =
            c.weight == 256 ? source(r, c.source)
                            : BlendPixel(source(r, c.source), source(r, c.source + 1), c.weight);
        ASSERT_EQ(out[static_cast<std::size_t>(i) * w + j], expected)
            << w << "x" << h << " at " << j << "," << i;
      }
    }
  }
}

TEST(Scaler, BlendMixesEachByteInProportion) {
  EXPECT_EQ(BlendPixel(0xFF000000u, 0x00FFFFFFu, 256), 0xFF000000u);
  EXPECT_EQ(BlendPixel(0xFF000000u, 0x00FFFFFFu, 0), 0x00FFFFFFu);
  EXPECT_EQ(BlendPixel(0xFF804020u, 0x00000000u, 128), 0x7F402010u);
  EXPECT_EQ(BlendPixel(0x10203040u, 0x10203040u, 77), 0x10203040u);
}

}  // namespace
}  // namespace mukha
