/*
 * Turns the command line into settings for a run, or into an exit code when the program should
 * stop at once. CLI11 parses the arguments first and writes many values straight into the caller's
 * options, while the values that need more checking wait in local variables. After the parse these
 * are converted, then the output paths are tested for writability, and last they are compared with
 * the files the run reads. The first problem found is printed as one message to stderr and gives
 * code 2.
 */
#include "shell/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "shell/script.h"

namespace mukha {

namespace {

constexpr const char* HotKeys =
    "\nHot keys in the window (the game never sees them):\n"
    "  Alt+Enter, F11   toggle fullscreen\n"
    "  F12              save a screenshot (PNG) in the current directory\n"
    "  Pause            pause and resume (the window also pauses while it has no focus)\n"
    "  F10              mute and unmute the sound\n"
    "\nGamepad: d-pad or left stick = arrows, south button = Space, Start = Enter,\n"
    "Back or east button = Esc.\n";

// "TICK:FILE", split at the first colon.
std::optional<std::string> ParseScreenshot(const std::string& text,
                                           std::pair<std::uint64_t, std::string>* out) {
  // Later colons belong to the file name: "120:a:b.png" gives tick 120 and file "a:b.png". "120:"
  // is refused because nothing follows the colon, and *out is written only on success.
  const auto colon = text.find(':');
  std::uint64_t tick = 0;
  if (colon == std::string::npos || colon + 1 == text.size() ||
      !ParseTickNumber(std::string_view(text).substr(0, colon), &tick)) {
    return "--screenshot: expected TICK:FILE with TICK 0 to " + std::to_string(MaxTick) + ", got " +
           Quoted(text);
  }
  *out = {tick, text.substr(colon + 1)};
  return std::nullopt;
}

// A seed: any whole number without sign that 64 bits hold.
bool ParseSeed(std::string_view text, std::uint64_t* value) {
  // The digit check turns away signs, blanks and the empty string before from_chars runs, so only
  // overflow is left to fail: 18446744073709551615 passes, one more gives an out-of-range error.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc{} && end == text.data() + text.size();
}

// A file the run will write: either one that may be overwritten, or a new one in a folder
// that may be written. Nothing is created here, so a refused command line leaves no trace.
std::optional<std::string> CheckWritable(const char* option, const std::string& path) {
  namespace fs = std::filesystem;
  // Passing an error code keeps the filesystem queries from throwing; a query that fails simply
  // answers false and falls through to the next test.
  std::error_code ec;
  const fs::path file(path);
  const auto problem = [&](const std::string& why) {
    return std::string(option) + ": cannot write '" + path + "': " + why;
  };
  // Must come before the exists test, which is true for a folder as well.
  if (fs::is_directory(file, ec)) return problem("it is a folder");
  if (fs::exists(file, ec)) {
    if (access(path.c_str(), W_OK) != 0) return problem(std::strerror(errno));
    return std::nullopt;
  }
  // A bare name such as "a.png" has no parent path, so the current directory is the folder to
  // test.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return problem("no such folder");
  // Creating a file needs both write and search permission on its folder.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return problem(std::strerror(errno));
  return std::nullopt;
}

// True when both paths name one existing file (the same device and inode), however spelt.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // stat follows symbolic links, so a link and its target compare equal, as do two hard links. If
  // either path can't be examined, for instance an output not created yet, the answer is false.
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

// Returns nullopt when the run should go ahead, otherwise the exit code: 0 after help or version,
// 2 after an error. On an error *options may already be partly filled, so the caller must not go
// on with it.
std::optional<int> ParseCommandLine(int argc, char** argv, Options* options) {
  CLI::App app{"mukha: a fly, five monsters and a frog, in 320x200 and 256 colours."};
  app.set_version_flag("--version", "mukha " MUKHA_VERSION);
  app.footer(HotKeys);

  std::string untilText;
  std::string aspectText = "4:3";
  std::vector<std::string> screenshotTexts;
  std::string seedText;

  app.add_flag("--headless", options->headless,
               "Run without a window or sound, in virtual time (for tests and recordings)");
  auto* scriptOption = app.add_option("--script", options->scriptPath,
                                      "Feed keys from FILE: one 'TICK KEY' per line, '#' starts a "
                                      "comment")
                           ->type_name("FILE");
  auto* seedOption =
      app.add_option("--seed", seedText, "Seed the random generator from N")->type_name("N");
  // Without allow_extra_args(false) an option bound to a vector would also swallow the arguments
  // after its value; this way each --screenshot takes exactly one.
  app.add_option("--screenshot", screenshotTexts,
                 "At tick TICK write the Screen as a PNG to FILE (may repeat)")
      ->type_name("TICK:FILE")
      ->allow_extra_args(false);
  auto* traceOption = app.add_option("--trace-sound", options->soundTracePath,
                                     "Write one line 'TICK HZ' per speaker change to FILE")
                          ->type_name("FILE");
  auto* untilOption =
      app.add_option("--until", untilText, "End the run at tick TICK (exit code 0, no banner)")
          ->type_name("TICK");
  auto* startKillsOption =
      app.add_option(
             "--start-kills", options->startKills,
             "Practice aid: every game starts with N kills (0..99), N = 99 reaches the frog "
             "after one more")
          ->type_name("N")
          ->check(CLI::Range(0, 99));
  auto* recordOption =
      app.add_option("--record", options->recordPath,
                     "Record the whole run into FILE, written when the program ends")
          ->type_name("FILE");
  auto* playOption =
      app.add_option("--play", options->playPath,
                     "Play back a recording: in the window at its speed (Esc stops), or with "
                     "--headless at once")
          ->type_name("FILE");
  // Kept apart from options->playPath, which --play is bound to, and moved there after the parse.
  std::string timedemoPath;
  auto* timedemoOption =
      app.add_option("--timedemo", timedemoPath,
                     "Play back a recording headless as fast as possible and print the ticks per "
                     "second")
          ->type_name("FILE");
  // A recording holds its own seeds, keys and practice setting.
  for (auto* replay : {playOption, timedemoOption}) {
    // Giving both options of an excluded pair makes the parse itself fail, so the code after it
    // never has to choose between them.
    replay->excludes(scriptOption)->excludes(seedOption)->excludes(startKillsOption);
  }
  playOption->excludes(timedemoOption);
  app.add_option("--aspect", aspectText,
                 "Picture proportion: 4:3 as on a VGA monitor (default) or square pixels")
      ->type_name("4:3|square")
      ->check(CLI::IsMember({"4:3", "square"}));
  app.add_option("--scale", options->scale,
                 "Start-up window: N times 320x240, or 320x200 with --aspect square (default 3: "
                 "960x720)")
      ->type_name("N")
      ->check(CLI::Range(1, 12));
  app.add_flag("--integer", options->integerScaling,
               "Scale by whole factors only, with no blended rows (4:3 comes as near as whole "
               "factors allow)");
  app.add_flag("--fullscreen", options->fullscreen,
               "Start in fullscreen (the desktop's resolution)");
  app.add_option("--volume", options->volume, "Speaker volume 0..100 (default 35)")
      ->type_name("N")
      ->check(CLI::Range(0, 100));
  app.add_flag("--mute", options->mute, "Start with the sound muted");
  // Held locally so that options->repeatRate is touched only when the option was given; 0 lies
  // outside the accepted range and is never passed on.
  int repeatRate = 0;
  auto* repeatOption =
      app.add_option("--repeat-rate", repeatRate,
                     "Key repeat of our own: N keystrokes a second after 1/4 s while a key is held "
                     "(default: the desktop's repeat for keys, 20 a second for gamepads)")
          ->type_name("N")
          ->check(CLI::Range(1, 60));
  bool noFocusPause = false;
  app.add_flag("--no-focus-pause", noFocusPause, "Keep running while the window has no focus");

  // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
  // stand before the general one or both would end as errors with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "mukha: %s\n", e.what());
    return 2;
  }

  // Prints the message and hands back 2, so that a check can report and leave in one return
  // statement.
  auto fail = [](const std::string& message) {
    std::fprintf(stderr, "mukha: %s\n", message.c_str());
    return 2;
  };
  // An option converts to true when it was given on the command line. This tells a missing --seed
  // from one with an empty value, which ParseSeed refuses.
  if (*seedOption) {
    std::uint64_t seed = 0;
    if (!ParseSeed(seedText, &seed)) {
      return fail("--seed: " + Quoted(seedText) + " is not a whole number from 0 to 2^64 - 1");
    }
    options->seed = seed;
  }
  // An empty path means "not given" in the checks further down, so an explicitly empty name has to
  // be refused here or it would be silently ignored.
  if (*scriptOption && options->scriptPath.empty()) return fail("--script: the file name is empty");
  if (*recordOption && options->recordPath.empty()) return fail("--record: the file name is empty");
  if (*playOption && options->playPath.empty()) return fail("--play: the file name is empty");
  // A timedemo is a playback with two more settings: it shares playPath with --play and forces
  // headless even if --headless was not given.
  if (*timedemoOption) {
    if (timedemoPath.empty()) return fail("--timedemo: the file name is empty");
    options->playPath = timedemoPath;
    options->timedemo = true;
    options->headless = true;
  }
  if (*traceOption && options->soundTracePath.empty()) {
    return fail("--trace-sound: the file name is empty");
  }
  if (*repeatOption) options->repeatRate = repeatRate;
  options->focusPause = !noFocusPause;
  // The parser has let through only "4:3" and "square", the former also being the default, so
  // whatever is not "square" is 4:3.
  options->aspect = aspectText == "square" ? AspectMode::Square : AspectMode::FourThree;
  if (*untilOption) {
    std::uint64_t tick = 0;
    if (!ParseTickNumber(untilText, &tick)) {
      return fail("--until: " + Quoted(untilText) + " is not a tick (0 to " +
                  std::to_string(MaxTick) + ")");
    }
    options->until = tick;
  }
  // Handles the requests in the order given and stops at the first bad one. Valid ones are
  // appended, so entries already in options->screenshots stay.
  for (const std::string& text : screenshotTexts) {
    std::pair<std::uint64_t, std::string> shot;
    if (auto error = ParseScreenshot(text, &shot)) return fail(*error);
    if (auto error = CheckWritable("--screenshot", shot.second)) return fail(*error);
    options->screenshots.push_back(std::move(shot));
  }
  if (!options->soundTracePath.empty()) {
    if (auto error = CheckWritable("--trace-sound", options->soundTracePath)) return fail(*error);
  }
  if (!options->recordPath.empty()) {
    if (auto error = CheckWritable("--record", options->recordPath)) return fail(*error);
  }
  // No output may overwrite a file the run reads.
  const char* replayName = options->timedemo ? "--timedemo" : "--play";
  // --play and --timedemo share one path, so replayName picks the option the user typed for the
  // error message.
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"--script", options->scriptPath}, {replayName, options->playPath}};
  // Has to be built after the screenshot loop above, since it takes the file names out of
  // options->screenshots.
  std::vector<std::pair<const char*, std::string>> outputs = {
      {"--record", options->recordPath}, {"--trace-sound", options->soundTracePath}};
  for (const auto& shot : options->screenshots)
    outputs.emplace_back("--screenshot", shot.second);
  for (const auto& [outName, out] : outputs) {
    for (const auto& [inName, in] : inputs) {
      // An empty path stands for an option not given and is skipped. With "--script s.txt --record
      // ./s.txt" and an existing s.txt, both names lead to one inode and the command line is
      // refused.
      if (!out.empty() && !in.empty() && SameFile(out, in)) {
        return fail(std::string(outName) + ": '" + out + "' is the file " + inName + " reads");
      }
    }
  }
  return std::nullopt;
}

}  // namespace mukha
