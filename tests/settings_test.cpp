// The settings file: reading with warnings, writing back around the player's lines, the
// precedence of the command line, and the atomic write.
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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
      "runs-folder = ~/runs\nkeep-runs = no\n"
      "\n",
      "m.conf", &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  const auto maps = std::count_if(AllSettings().begin(), AllSettings().end(), [](const auto& s) {
    return std::holds_alternative<Inputs>(s.value);
  });
  EXPECT_EQ(file.set.size(), AllSettings().size() - static_cast<std::size_t>(maps))
      << "every key of the table but the maps' (key_map_test.cpp)";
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
  EXPECT_EQ(v.runsFolder, "~/runs");
  EXPECT_EQ(v.keepRuns, false);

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

// A byte-order mark at the start is no part of the first key, and stays at the start when the
// file is written back. '#' starts a comment only at the start of a line: after a value it is
// part of the value, which the warning shows. A key given again is said once.
TEST(SettingsTest, AByteOrderMarkACommentAfterAValueAndAKeyGivenTwice) {
  std::vector<std::string> warnings;
  const FileSettings marked = ParseSettings("\xEF\xBB\xBFvolume = 20\n", "m.conf", &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(marked.values.volume, 20);
  EXPECT_EQ(UpdateSettingsText("\xEF\xBB\xBFmute = no\n", {{"mute", "yes"}}),
            "\xEF\xBB\xBFmute = yes\n");

  const FileSettings comment = ParseSettings("volume = 20 # quiet\n", "m.conf", &warnings);
  EXPECT_EQ(warnings,
            std::vector<std::string>{"m.conf:1: 'volume' wants 0 to 100, not '20 # quiet'"});
  EXPECT_FALSE(comment.Sets("volume"));

  warnings.clear();
  const FileSettings thrice =
      ParseSettings("volume = 20\nmute = yes\nvolume = 30\nvolume = 40\n", "m.conf", &warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "m.conf:3: 'volume' is given again (first on line 1); the last line "
                          "counts"});
  EXPECT_EQ(thrice.values.volume, 40);
}

// The write-back changes the file as it stands on disk when the run ends, not as it was read
// at the start, so that what another instance wrote meanwhile stays; it goes through a link to
// the file the link names. Processes writing back at once keep every change, in a whole file.
TEST(SettingsTest, WriteBackKeepsWhatAnotherInstanceWroteMeanwhile) {
  namespace fs = std::filesystem;
  const testing::TempDir dir;
  fs::create_directory(dir / "dotfiles");
  testing::WriteFile(dir / "dotfiles/mukha.conf", "# mine\nmute = no\n");
  fs::create_symlink("dotfiles/mukha.conf", dir / "mukha.conf");
  const std::string path = dir / "mukha.conf";
  // Another instance muted meanwhile; this one changed the window's size.
  testing::WriteFile(dir / "dotfiles/mukha.conf", "# mine\nmute = yes\n");
  std::string error;
  ASSERT_TRUE(WriteBackSettings(path, {{"window", "800x600"}}, &error)) << error;
  EXPECT_EQ(testing::ReadFile(path), "# mine\nmute = yes\nwindow = 800x600\n");
  EXPECT_TRUE(fs::is_symlink(path));

  constexpr int Writers = 8, Rounds = 20;
  std::vector<pid_t> writers;
  for (int w = 0; w < Writers; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      bool ok = true;
      for (int round = 0; round < Rounds; ++round) {
        std::string ignored;
        ok = WriteBackSettings(path, {{"key" + std::to_string(w), std::to_string(round)}},
                               &ignored) &&
             ok;
      }
      _exit(ok ? 0 : 1);
    }
    writers.push_back(pid);
  }
  for (const pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string expected = "# mine\nmute = yes\nwindow = 800x600\n";
  const std::string text = testing::ReadFile(path);
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  for (int w = 0; w < Writers; ++w) {
    EXPECT_NE(text.find("key" + std::to_string(w) + " = " + std::to_string(Rounds - 1) + "\n"),
              std::string::npos)
        << text;
  }
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + Writers) << text;
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dotfiles"), {}), 1);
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
  ASSERT_TRUE(WriteBackSettings(path, {{"mute", "yes"}}, &error)) << error;
  ASSERT_TRUE(ReadSettingsFile(path, &text, &error));
  EXPECT_EQ(text, "mute = yes\n");
  // Nothing else is left in the folder: the temporary file was renamed into place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "mukha"), {}), 1);
  EXPECT_FALSE(ReadSettingsFile(dir.string(), &text, &error));
  EXPECT_NE(error.find("not a file"), std::string::npos);
}

}  // namespace
}  // namespace mukha
