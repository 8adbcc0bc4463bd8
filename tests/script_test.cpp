/*
 * Key scripts, text files of lines that pair a tick with a key name, are parsed here and either
 * fill a Timeline or are refused with a message. LoadScript returns that message, or nothing on
 * success, so a true result means failure. Tests of bad input write a file into a temporary folder
 * and load it into a Timeline of their own. The ScriptRun tests load good files into the fixture
 * host's timeline instead, and then move through its ticks to see which keys come out.
 */
#include "shell/script.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "support/fake_host.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

TEST(Script, KeyNames) {
  struct Case {
    const char* name;
    int charCode, scanCode;  // -1: not a key
  };
  const Case cases[] = {
      {"Up", 0, 72},      {"Down", 0, 80},      {"Left", 0, 75},      {"Right", 0, 77},
      {"Enter", 13, 28},  {"Esc", 27, 1},       {"Space", 32, 57},    {"H", 'H', 0},
      {"#", '#', 0},      {"char:13", 13, 0},   {"char:255", 255, 0}, {"scan:72", 0, 72},
      {"char:0", -1, -1}, {"char:256", -1, -1}, {"scan:", -1, -1},    {"up", -1, -1},
      {"ab", -1, -1},     {"char:-1", -1, -1},  {"", -1, -1},
  };
  for (const Case& c : cases) {
    const auto key = ParseKeyName(c.name);
    // A negative charCode marks a name that must be refused; its scanCode is not looked at.
    if (c.charCode < 0) {
      EXPECT_FALSE(key) << c.name;
    } else {
      ASSERT_TRUE(key) << c.name;
      EXPECT_EQ(key->charCode, c.charCode) << c.name;
      EXPECT_EQ(key->scanCode, c.scanCode) << c.name;
    }
  }
}

TEST(Script, BadLinesNameFileAndLineAndAddNothing) {
  const TempDir dir;
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"0 Enter\nfoo\n", ":2: expected 'TICK KEY'"},
      {"x Enter\n", ":1: 'x' is not a tick number"},
      {"-1 Enter\n", ":1: '-1' is not a tick number"},
      {"5 Enter\n3 Esc\n", ":2: tick 3 comes before"},
      {"# comment\n\n1 Jump\n", ":3: unknown key 'Jump'"},
      {"1 Up Down\n", ":1: expected one key"},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "bad.txt";
    WriteFile(path, c.text);
    Timeline timeline;
    const auto error = LoadScript(path, timeline);
    ASSERT_TRUE(error) << c.text;
    EXPECT_NE(error->find(path + c.message), std::string::npos) << *error;
    // A load is all or nothing: in "0 Enter\nfoo\n" the first line is good, yet its key must not
    // stay behind.
    EXPECT_FALSE(timeline.NextKeyTick());
  }
  Timeline timeline;
  EXPECT_TRUE(LoadScript(dir / "missing.txt", timeline));
}

// Whatever the file holds, the message is one short line of plain characters, and reading
// stops at a line that no script has.
TEST(Script, JunkIsQuotedAsOneShortPrintableLine) {
  using namespace std::string_literals;
  const TempDir dir;
  struct Case {
    std::string text;
    const char* message;
  };
  // The s suffix keeps a string's full length; as a plain literal, "3 E\0nter\n" would end at its
  // zero byte and become "3 E".
  const Case cases[] = {
      {"1 " + std::string(100000, 'x') + "\n", ":1: the line is longer than"},
      {std::string(100000, '\0'), ":1: the line is longer than"},
      {"0 Esc\n\x1b[2J\x01\xff\r\x7f Enter\n", ":2: "},
      {"3 E\0nter\n"s, ":1: unknown key 'E\\x00nter'"},
      {"7 \xd0\x96\n", ":1: unknown key '\\xd0\\x96'"},
      {"\x00\x01\x02 Up\n"s, ":1: "},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "junk.txt";
    WriteFile(path, c.text);
    Timeline timeline;
    const auto error = LoadScript(path, timeline);
    ASSERT_TRUE(error) << c.message;
    EXPECT_NE(error->find(path + c.message), std::string::npos) << *error;
    // The path's length depends on the temporary folder, so only the rest of the message is
    // limited.
    EXPECT_LE(error->size(), path.size() + 200) << *error;
    // Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they are
    // above 0x7F).
    EXPECT_TRUE(std::all_of(error->begin(), error->end(), [](char ch) {
      return ch >= ' ' && ch < 0x7F;
    })) << "a raw byte in the message";
    EXPECT_FALSE(timeline.NextKeyTick());
  }
  Timeline timeline;
  // A folder given as the script is an error too, reported without a line number after the path.
  const auto error = LoadScript(dir.Path(), timeline);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(dir.Path() + ": "), std::string::npos) << *error;
}

using ScriptRun = PlatformTest;

// A real file with comments, a CR LF ending and a blank line; the # key itself is char:35.
TEST_F(ScriptRun, KeysOfOneTickGoInInFileOrder) {
  const TempDir dir;
  WriteFile(dir / "keys.txt",
            "# a comment\n2 Up   # trailing comment\n2 H\r\n\n9 char:32\n9 char:35 # the # key\n");
  ASSERT_FALSE(LoadScript(dir / "keys.txt", host.timeline));
  EXPECT_EQ(host.timeline.NextKeyTick(), 2u);
  host.SetTime(2);
  ASSERT_TRUE(KeyPressed());
  // A key without a character takes two reads: 0, then its scan code.
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), 'H');
  EXPECT_FALSE(KeyPressed());
  // With no key waiting, ReadKey moves the time on to the next key's tick, from 2 to 9.
  EXPECT_EQ(ReadKey(), 32);
  EXPECT_EQ(host.Ticks(), 9u);
  EXPECT_EQ(ReadKey(), '#');
  EXPECT_FALSE(KeyPressed());
}

// A long file is read in blocks: lines of every length up to the longest allowed, ending
// without a line end, lose nothing where a block ends, and a line one character too long is
// refused with its own line number wherever it falls.
TEST_F(ScriptRun, LongFilesLoseNoLineBetweenBlocks) {
  const TempDir dir;
  constexpr int Lines = 1200;
  std::string text;
  for (int i = 0; i < Lines; ++i) {
    std::string line = std::to_string(i) + " Up #";
    line.resize(static_cast<std::size_t>(i * 7 % 995 + 6), 'x');  // 6 to 1000 characters
    text += line + (i + 1 < Lines ? "\n" : "");
  }
  WriteFile(dir / "long.txt", text);
  ASSERT_FALSE(LoadScript(dir / "long.txt", host.timeline));
  // Each line's tick is its index, so a lost or damaged line shows as a wrong next tick.
  for (std::uint64_t tick = 0; tick < Lines; ++tick) {
    ASSERT_EQ(host.timeline.NextKeyTick(), tick);
    host.timeline.Reach(tick);
  }
  EXPECT_FALSE(host.timeline.NextKeyTick());

  for (const int at : {1, 150, 1100}) {
    std::string bad = text;
    std::size_t start = 0;
    for (int i = 1; i < at; ++i)
      start = bad.find('\n', start) + 1;
    bad.insert(start, "9 Up #" + std::string(995, 'y') + "\n");  // 1001 characters
    WriteFile(dir / "bad.txt", bad);
    Timeline timeline;
    const auto error = LoadScript(dir / "bad.txt", timeline);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, dir / "bad.txt" + ":" + std::to_string(at) +
                          ": the line is longer than 1000 characters");
    EXPECT_FALSE(timeline.NextKeyTick());
  }
}

}  // namespace
}  // namespace mukha::testing
