// The test helpers that reach outside the process: the environment a run of the binary gets,
// the environment and the scratch folders put back when a test ends.
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace mukha::testing {
namespace {

TEST(RunBinary, TheTestsOwnVariablesWinOverTheInheritedOnes) {
  EXPECT_EQ(MergeEnvironment({"A=1", "B=2", "C=3", "BB=4"}, {"B=9", "C", "D=5", "E="}),
            (std::vector<std::string>{"A=1", "BB=4", "B=9", "D=5", "E="}));
  // A driver left in this process's environment does not reach a run that names its own.
  const ScopedEnv inherited{"SDL_VIDEODRIVER", "no-such-driver"};
  const RunResult run = RunMukha({"--until", "2"}, DummyDesktop());
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(RunBinary, EnvironmentAndScratchFolderComeBackAsTheyWere) {
  ASSERT_EQ(std::getenv("MUKHA_TEST_UNSET"), nullptr);
  {
    const ScopedEnv set{"MUKHA_TEST_UNSET", "1"};
    EXPECT_STREQ(std::getenv("MUKHA_TEST_UNSET"), "1");
  }
  EXPECT_EQ(std::getenv("MUKHA_TEST_UNSET"), nullptr);
  const ScopedEnv outer{"MUKHA_TEST_SET", "outer"};
  {
    const ScopedEnv removed{"MUKHA_TEST_SET", std::nullopt};
    EXPECT_EQ(std::getenv("MUKHA_TEST_SET"), nullptr);
  }
  EXPECT_STREQ(std::getenv("MUKHA_TEST_SET"), "outer");

  std::string path;
  {
    const TempDir dir;
    path = dir.Path();
    std::filesystem::create_directory(dir / "sub");
    WriteFile(dir / "sub/file.txt", "x");
    EXPECT_EQ(path.rfind("/tmp/mukha-test-", 0), 0u) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace mukha::testing
