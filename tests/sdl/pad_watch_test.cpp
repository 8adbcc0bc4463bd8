// Whether a gamepad may be connected, from a device folder of the test's own.
#include "sdl/pad_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/run_binary.h"

namespace mukha {
namespace {

TEST(PadWatch, AReadableJoystickOrEventDeviceMayBeAPad) {
  const struct {
    const char* names[2];
    bool pad;
  } cases[] = {
      {{nullptr, nullptr}, false},
      {{"mouse0", "mice"}, false},
      {{"mouse0", "event3"}, true},
      {{"js0", nullptr}, true},
  };
  for (const auto& c : cases) {
    testing::TempDir devices;
    for (const char* name : c.names)
      if (name) testing::WriteFile(devices / name, "");
    EXPECT_EQ(PadWatch(devices.Path()).MayHavePad(), c.pad) << (c.names[0] ? c.names[0] : "");
  }
}

TEST(PadWatch, SeesADeviceThatComesLater) {
  testing::TempDir devices;
  PadWatch watch(devices.Path());
  EXPECT_FALSE(watch.MayHavePad());
  EXPECT_FALSE(watch.MayHavePad());
  testing::WriteFile(devices / "event7", "");
  EXPECT_TRUE(watch.MayHavePad());

  // A folder that is not there yet cannot be watched: it is read at every call.
  testing::TempDir parent;
  PadWatch missing(parent / "input");
  EXPECT_FALSE(missing.MayHavePad());
  ASSERT_EQ(mkdir((parent / "input").c_str(), 0755), 0);
  testing::WriteFile(parent / "input/js1", "");
  EXPECT_TRUE(missing.MayHavePad());
}

// A device the user may not read (a keyboard's, or a pad before the desktop gives it to its
// user) is no pad; once its permissions change, it is. Root may read every device.
TEST(PadWatch, ADeviceThisUserCannotReadIsNoPadUntilItCanBe) {
  if (geteuid() == 0) GTEST_SKIP() << "root may read every device";
  testing::TempDir devices;
  testing::WriteFile(devices / "event2", "");
  ASSERT_EQ(chmod((devices / "event2").c_str(), 0), 0);
  PadWatch watch(devices.Path());
  EXPECT_FALSE(watch.MayHavePad());
  ASSERT_EQ(chmod((devices / "event2").c_str(), 0644), 0);
  EXPECT_TRUE(watch.MayHavePad());
}

}  // namespace
}  // namespace mukha
