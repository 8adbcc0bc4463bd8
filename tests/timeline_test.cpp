#include "platform/timeline.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"
#include "support/fake_host.h"
#include "support/program_exit.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

using TimelineTest = PlatformTest;

std::string QueuedKeys() {
  std::string keys;
  while (KeyPressed())
    keys += static_cast<char>(ReadKey());
  return keys;
}

// However the events were added, they fire in tick order, keys of one tick in the order
// added; the queries follow the cursor.
TEST_F(TimelineTest, EventsFireInTickOrderAndTheQueriesFollow) {
  const TempDir dir;
  Timeline timeline;
  timeline.AddKey(7, {'c', 0});
  timeline.AddKey(3, {'a', 0});
  timeline.AddKey(7, {'d', 0});
  timeline.AddKey(3, {'b', 0});
  timeline.AddScreenshot(5, dir / "five.png");
  timeline.AddScreenshot(2, dir / "two.png");
  timeline.SetUntil(9);
  EXPECT_EQ(timeline.NextEventTick(), 2u);
  EXPECT_EQ(timeline.NextKeyTick(), 3u);
  EXPECT_EQ(timeline.LastTick(), 9u);

  timeline.Reach(2);
  EXPECT_TRUE(std::filesystem::exists(dir / "two.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "five.png"));
  EXPECT_EQ(timeline.NextEventTick(), 3u);
  timeline.Reach(6);
  EXPECT_TRUE(std::filesystem::exists(dir / "five.png"));
  EXPECT_EQ(QueuedKeys(), "ab");
  EXPECT_EQ(timeline.Fired(), 4u);
  EXPECT_EQ(timeline.NextEventTick(), 7u);
  timeline.Reach(7);
  EXPECT_EQ(QueuedKeys(), "cd");
  EXPECT_FALSE(timeline.NextKeyTick());
  EXPECT_EQ(timeline.NextEventTick(), 9u);

  // A key added for a tick already passed comes at the next step.
  timeline.AddKey(1, {'e', 0});
  EXPECT_EQ(timeline.NextEventTick(), 1u);
  timeline.Reach(8);
  EXPECT_EQ(QueuedKeys(), "e");
  const auto exit = CatchProgramExit([&] { timeline.Reach(9); });
  ASSERT_TRUE(exit) << "the run did not end at its last tick";
  EXPECT_EQ(exit->code, 0);
}

// A tick's screenshots come before its keys: a screenshot that fails ends the run before the
// keys of its tick are queued, and after those of earlier ticks.
TEST_F(TimelineTest, ScreenshotsOfATickComeBeforeItsKeys) {
  Timeline timeline;
  timeline.AddKey(4, {'y', 0});
  timeline.AddKey(3, {'x', 0});
  timeline.AddScreenshot(4, "/nonexistent/shot.png");
  EXPECT_EQ(timeline.LastTick(), 4u);
  const auto exit = CatchProgramExit([&] { timeline.Reach(4); });
  ASSERT_TRUE(exit) << "the failed screenshot did not end the run";
  EXPECT_EQ(exit->code, 1);
  EXPECT_FALSE(exit->message.empty());
  EXPECT_EQ(QueuedKeys(), "x");
}

}  // namespace
}  // namespace mukha::testing
