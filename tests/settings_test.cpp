// The settings file: reading with warnings, writing back around the player's lines, the
// precedence of the command line, and the atomic write.
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "shell/options.h"
#include "support/run_binary.h"

namespace mukha {
namespace {

TEST(SettingsTest, ReadsEveryKeyAndWarnsOncePerBadLineWithItsNumber) {
  std::vector<std::string> warnings;
  const FileSettings file = ParseSettings(
      "# my settings\n"
      "scale = 4\n"
      "window=1000x750\n"
      "  aspect = square  \n"
      "integer = yes\nfullscreen = no\nmute = on\nfocus-pause = off\n"
      "arcade-controls = true\nvolume = 80\nrepeat-rate = desktop\n"
      "screenshot-folder = /tmp/shots\nscreenshot-as-seen = yes\n"
      "\n",
      "m.conf", &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(file.set.size(), AllSettings().size()) << "every key of the table";
  const WindowSettings& v = file.values;
  EXPECT_EQ(v.scale, 4);
  EXPECT_EQ(v.windowSize, std::make_pair(1000, 750));
  EXPECT_EQ(v.aspect, AspectMode::Square);
  EXPECT_EQ(v.integerScaling, true);
  EXPECT_EQ(v.fullscreen, false);
  EXPECT_EQ(v.mute, true);
  EXPECT_EQ(v.focusPause, false);
  EXPECT_EQ(v.arcadeControls, true);
  EXPECT_EQ(v.volume, 80);
  EXPECT_EQ(v.repeatRate, std::nullopt);
  EXPECT_TRUE(file.Sets("repeat-rate")) << "'desktop' sets the desktop's repeat";
  EXPECT_EQ(v.screenshotFolder, "/tmp/shots");
  EXPECT_EQ(v.screenshotAsSeen, true);

  const struct {
    const char* text;
    const char* warning;
  } bad[] = {
      {"volume = loud", "m.conf:1: 'volume' wants 0 to 100, not 'loud'"},
      {"volume = 101", "m.conf:1: 'volume' wants 0 to 100, not '101'"},
      {"scale = 0", "m.conf:1: 'scale' wants 1 to 12, not '0'"},
      {"window = 10x10", "m.conf:1: 'window' wants WIDTHxHEIGHT (at least 64x40), not '10x10'"},
      {"mute = maybe", "m.conf:1: 'mute' wants yes or no, not 'maybe'"},
      {"aspect = 5:4", "m.conf:1: 'aspect' wants 4:3 or square, not '5:4'"},
      {"repeat-rate = 0", "m.conf:1: 'repeat-rate' wants 1 to 60 or desktop, not '0'"},
      {"screenshot-folder =", "m.conf:1: 'screenshot-folder' wants a folder, not ''"},
      {"just words", "m.conf:1: not a 'key = value' line"},
      {"= 3", "m.conf:1: not a 'key = value' line"},
      {"colour = red", "m.conf:1: unknown key 'colour', left as it is"},
  };
  for (const auto& c : bad) {
    warnings.clear();
    const FileSettings none =
        ParseSettings(std::string("# x\n") + c.text + "\n", "m.conf", &warnings);
    ASSERT_EQ(warnings.size(), 1u) << c.text;
    // The comment line comes first, so the bad line is line 2.
    std::string expected = c.warning;
    expected.replace(expected.find(":1:"), 3, ":2:");
    EXPECT_EQ(warnings[0], expected);
    EXPECT_TRUE(none.set.empty()) << c.text;
  }

  // A bad line sets nothing: the key's good line before it stands.
  warnings.clear();
  const FileSettings twice = ParseSettings("volume = 80\nvolume = 101\n", "m.conf", &warnings);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(twice.values.volume, 80);
}

TEST(SettingsTest, WriteBackKeepsCommentsAndUnknownKeysAndChangesTheLastLineOfAKey) {
  const std::string before =
      "# the player's own words\n"
      "mute = no\n"
      "colour = red\n"
      "fullscreen   =   no\n"
      "mute=no\n";
  EXPECT_EQ(
      UpdateSettingsText(before, {{"mute", "yes"}, {"fullscreen", "yes"}, {"window", "800x600"}}),
      "# the player's own words\n"
      "mute = no\n"
      "colour = red\n"
      "fullscreen   =   yes\n"
      "mute=yes\n"
      "window = 800x600\n");
  EXPECT_EQ(UpdateSettingsText("", {{"mute", "yes"}}), "mute = yes\n");
  EXPECT_EQ(UpdateSettingsText("mute =\n", {{"mute", "no"}}), "mute = no\n");
}

// Inputs the settings fuzz target found: a CRLF line written back lost its '\r', and an empty
// value's new value came after the '\r'.
TEST(SettingsTest, WriteBackKeepsTheLineEndingsOfACrlfFile) {
  const struct {
    const char* before;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"mute = no\r\n", "mute", "yes", "mute = yes\r\n"},
      {"fullscreen =\r\n# comment =A@", "fullscreen", "no", "fullscreen = no\r\n# comment =A@\n"},
      {"\nwindow = \t\r\n", "window", "1000x750", "\nwindow = \t1000x750\r\n"},
      {"scale = 2\r\nmute\t=\tno \r\n", "mute", "yes", "scale = 2\r\nmute\t=\tyes\r\n"},
  };
  for (const auto& c : cases) {
    const std::string after = UpdateSettingsText(c.before, {{c.key, c.value}});
    EXPECT_EQ(after, c.after) << c.before;
    std::vector<std::string> warnings;
    const FileSettings file = ParseSettings(after, "m.conf", &warnings);
    EXPECT_TRUE(warnings.empty()) << c.before;
    EXPECT_TRUE(file.Sets(c.key)) << c.before;
  }
}

TEST(SettingsTest, OnlyWhatThePlayerChangedInTheWindowIsWrittenBack) {
  const WindowState before{false, false, 960, 720};
  EXPECT_TRUE(WindowChanges(before, before).empty());
  using Changes = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(WindowChanges(before, {true, true, 1000, 750}),
            (Changes{{"mute", "yes"}, {"fullscreen", "yes"}, {"window", "1000x750"}}));
  EXPECT_EQ(WindowChanges({true, true, 960, 720}, {false, false, 960, 720}),
            (Changes{{"mute", "no"}, {"fullscreen", "no"}}));
}

TEST(SettingsTest, TheCommandLineWinsOverTheFile) {
  std::vector<std::string> warnings;
  const FileSettings file =
      ParseSettings("volume = 80\nscale = 2\nwindow = 900x700\nmute = yes\n", "f", &warnings);
  Options options;
  options.given = {"--volume", "--scale"};
  options.window.volume = 10;
  options.window.scale = 5;
  ApplySettings(file, &options);
  EXPECT_EQ(options.window.volume, 10);
  EXPECT_EQ(options.window.scale, 5);
  EXPECT_FALSE(options.window.windowSize) << "--scale sets the window's size";
  EXPECT_TRUE(options.window.mute);

  // An option that turns a setting off wins too, and what the file does not name keeps the
  // default.
  const FileSettings on = ParseSettings("focus-pause = yes\nmute = yes\n", "f", &warnings);
  Options off;
  off.given = {"--no-focus-pause"};
  off.window.focusPause = false;
  ApplySettings(on, &off);
  EXPECT_FALSE(off.window.focusPause);
  EXPECT_TRUE(off.window.mute);
  EXPECT_EQ(off.window.volume, SettingDefaults().volume);
}

TEST(SettingsTest, PathFollowsXdgConfigHomeAndWritesAtomically) {
  const testing::TempDir scratch;
  const std::filesystem::path dir = scratch.Path();
  {
    const testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.string()};
    EXPECT_EQ(DefaultSettingsPath(), (dir / "mukha/mukha.conf").string());
  }
  {
    const testing::ScopedEnv config{"XDG_CONFIG_HOME", "relative"};
    const testing::ScopedEnv home{"HOME", "/home/someone"};
    EXPECT_EQ(DefaultSettingsPath(), "/home/someone/.config/mukha/mukha.conf");
  }

  const std::string path = (dir / "mukha/mukha.conf").string();
  std::string text, error;
  EXPECT_TRUE(ReadSettingsFile(path, &text, &error)) << "a missing file reads as empty";
  EXPECT_TRUE(text.empty());
  ASSERT_TRUE(WriteSettingsFile(path, "mute = yes\n", &error)) << error;
  ASSERT_TRUE(ReadSettingsFile(path, &text, &error));
  EXPECT_EQ(text, "mute = yes\n");
  // Nothing else is left in the folder: the temporary file was renamed into place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "mukha"), {}), 1);
  EXPECT_FALSE(ReadSettingsFile(dir.string(), &text, &error));
  EXPECT_NE(error.find("not a file"), std::string::npos);
}

}  // namespace
}  // namespace mukha
