/*
 * Checks the colour table that BuildPalette fills, port writes into it, and the widening of 6-bit
 * channels; the table outlives each test, so readers set their entries first.
 */
#include "platform/palette.h"

#include <gtest/gtest.h>

namespace mukha {
namespace {

TEST(Palette, NamedEntries) {
  BuildPalette();
  struct Case {
    int index;
    DacEntry rgb;
  };
  // Neighbours such as 30 and 31 pin where one ramp ends and the next starts.
  const Case cases[] = {
      {0, {0, 0, 0}},      {1, {18, 0, 0}},     {15, {60, 0, 0}},    {30, {0, 60, 0}},
      {31, {0, 0, 18}},    {46, {0, 0, 63}},    {47, {12, 12, 12}},  {64, {63, 63, 63}},
      {65, {13, 13, 0}},   {80, {58, 58, 0}},   {81, {4, 14, 0}},    {95, {60, 42, 0}},
      {110, {57, 27, 0}},  {125, {45, 27, 0}},  {140, {57, 27, 42}}, {155, {57, 42, 42}},
      {170, {30, 0, 45}},  {185, {0, 60, 60}},  {200, {55, 40, 55}}, {215, {40, 40, 55}},
      {230, {25, 40, 25}}, {231, {18, 17, 17}}, {253, {62, 39, 39}}, {254, {1, 1, 1}},
      {255, {2, 41, 41}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Dac()[c.index], c.rgb) << "entry " << c.index;
}

TEST(Palette, BuildingTwiceGivesTheSameEntries) {
  BuildPalette();
  const DacTable first = Dac();
  BuildPalette();
  EXPECT_EQ(Dac(), first);
}

TEST(Palette, DacKeepsLowSixBitsAndStepsOnAfterBlue) {
  PortOut(0x3C8, 200);
  // 70 - 64 leaves 6; the fourth value lands in entry 201 with no new index write.
  for (int v : {70, 1, 2, 3, 4, 5})
    PortOut(0x3C9, static_cast<std::uint8_t>(v));
  EXPECT_EQ(Dac()[200], (DacEntry{6, 1, 2}));
  EXPECT_EQ(Dac()[201], (DacEntry{3, 4, 5}));
  // Puts back entries 200 and 201, overwritten above.
  BuildPalette();
}

TEST(Palette, ChannelsExpandToEightBitsRounded) {
  EXPECT_EQ(ExpandChannel(0), 0);
  EXPECT_EQ(ExpandChannel(1), 4);
  // 32 * 255 / 63 is 129.52, which truncation would make 129.
  EXPECT_EQ(ExpandChannel(32), 130);
  EXPECT_EQ(ExpandChannel(63), 255);
}

}  // namespace
}  // namespace mukha
