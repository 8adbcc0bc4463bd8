#include "shell/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <iostream>

#include "shell/errors.h"
#include "shell/output_files.h"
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
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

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
  app.add_option("--start-kills", options->startKills,
                 "Practice aid: every game starts with N kills (0..99), N = 99 reaches the frog "
                 "after one more")
      ->type_name("N")
      ->check(CLI::Range(0, 99));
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
  int repeatRate = 0;
  auto* repeatOption =
      app.add_option("--repeat-rate", repeatRate,
                     "Key repeat of our own: N keystrokes a second after 1/4 s while a key is held "
                     "(default: the desktop's repeat for keys, 20 a second for gamepads)")
          ->type_name("N")
          ->check(CLI::Range(1, 60));
  bool noFocusPause = false;
  app.add_flag("--no-focus-pause", noFocusPause, "Keep running while the window has no focus");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    return RefuseInput(e.what());
  }

  if (*seedOption) {
    std::uint64_t seed = 0;
    if (!ParseSeed(seedText, &seed)) {
      return RefuseInput("--seed: " + Quoted(seedText) +
                         " is not a whole number from 0 to 2^64 - 1");
    }
    options->seed = seed;
  }
  if (*scriptOption && options->scriptPath.empty())
    return RefuseInput("--script: the file name is empty");
  if (*traceOption && options->soundTracePath.empty()) {
    return RefuseInput("--trace-sound: the file name is empty");
  }
  if (*repeatOption) options->repeatRate = repeatRate;
  options->focusPause = !noFocusPause;
  options->aspect = aspectText == "square" ? AspectMode::Square : AspectMode::FourThree;
  if (*untilOption) {
    std::uint64_t tick = 0;
    if (!ParseTickNumber(untilText, &tick)) {
      return RefuseInput("--until: " + Quoted(untilText) + " is not a tick (0 to " +
                         std::to_string(MaxTick) + ")");
    }
    options->until = tick;
  }
  for (const std::string& text : screenshotTexts) {
    std::pair<std::uint64_t, std::string> shot;
    if (auto error = ParseScreenshot(text, &shot)) return RefuseInput(*error);
    options->screenshots.push_back(std::move(shot));
  }

  // What the run will read and write, checked against one another before anything starts.
  std::vector<InputFile> inputs;
  if (!options->scriptPath.empty()) inputs.push_back({"--script", options->scriptPath});
  for (const auto& [tick, file] : options->screenshots) {
    if (options->until && tick > *options->until) {
      return RefuseInput("--screenshot: tick " + std::to_string(tick) +
                         " is never reached, the run ends at tick " +
                         std::to_string(*options->until) + " (--until)");
    }
    if (auto error = CheckOutputFile("--screenshot", file, inputs)) return RefuseInput(*error);
  }
  if (!options->soundTracePath.empty()) {
    if (auto error = CheckOutputFile("--trace-sound", options->soundTracePath, inputs)) {
      return RefuseInput(*error);
    }
  }
  return std::nullopt;
}

}  // namespace mukha
