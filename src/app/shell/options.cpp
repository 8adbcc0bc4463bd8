#include "shell/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "shell/errors.h"
#include "shell/output_files.h"
#include "shell/script.h"
#include "shell/setting_table.h"
#include "shell/settings.h"
#include "shell/version.h"

namespace mukha {

namespace {

// The help page fits a terminal of this width; descriptions start at the given column.
constexpr std::size_t PageWidth = 80;
constexpr std::size_t DescriptionColumn = 26;

// Every mistake in what was typed ends with this, so the reader knows where to look.
constexpr std::string_view HelpHint = " (see mukha --help)";

constexpr const char* Description =
    "A fly, five monsters and a frog, in 320x200 and 256 colours. With no options, the game "
    "as designed, in a window.";

constexpr const char* Footer =
    "A script line is 'TICK KEY': TICK a tick from the start (18.2 a second, at most\n"
    "1000000), KEY one of Up Down Left Right Enter Esc Space, a printable character,\n"
    "char:N or scan:N; '#' starts a comment.\n"
    "\n"
    "Keys:\n"
    "  arrows (or H K M P)     move the fly; Up and Down choose in the menu\n"
    "  Space                   fire; leave the rules screen\n"
    "  Enter                   press the menu button; end the wander after GAME OVER\n"
    "                          or THE END; leave the rules screen\n"
    "  Esc                     end the game; leave the rules screen\n"
    "\n"
    "Hot keys of the window (the game never sees them):\n"
    "  Alt+Enter, F11          fullscreen on and off\n"
    "  F12                     save a screenshot (PNG) in ~/Pictures/mukha\n"
    "  Pause                   pause and resume (losing the focus pauses too)\n"
    "  F10                     mute and unmute the sound\n"
    "\n"
    "Gamepad: d-pad or left stick = arrows, south button = Space, west = Enter,\n"
    "east or Back = Esc, Start = pause.\n"
    "\n"
    "These are the defaults: lines such as 'key.fire = Left Ctrl' and\n"
    "'gamepad.fire = South, Right Trigger' in the settings file change them, and\n"
    "--keys prints the keys in effect.\n"
    "\n"
    "Settings file: 'key = value' lines, '#' comments; see mukha(6).\n";

// Breaks `text` into lines of at most `width` characters at spaces.
std::string Wrap(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t lineLength = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return out;
}

// CLI11's page in the usual order (usage, description, the options by group, the footer),
// with "-h, --help" and each description wrapped to the page.
class HelpFormatter final : public CLI::Formatter {
 public:
  HelpFormatter() {
    column_width(DescriptionColumn);
    label("OPTIONS", "options");
  }

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    return make_usage(app, name) + "\n" + Wrap(app->get_description(), PageWidth) + "\n\n" +
           make_groups(app, mode) + "\n" + make_footer(app);
  }
  std::string make_group(std::string group, bool positional,
                         std::vector<const CLI::Option*> options) const override {
    std::string out = group + ":\n";
    for (const CLI::Option* option : options)
      out += make_option(option, positional);
    return out;
  }
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    if (const auto comma = name.find(','); comma != std::string::npos) name.insert(comma + 1, " ");
    return name;
  }
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrap(option->get_description(), PageWidth - DescriptionColumn);
  }
};

// A value as an error message shows it: a plain number as it is, anything else quoted.
std::string Shown(std::string_view text) {
  const bool number =
      !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == text.npos;
  return number ? std::string(text) : Quoted(text);
}

// An option's name as an error message shows it: as typed, unless it holds odd characters.
std::string ShownName(std::string_view text) {
  const bool plain = text.size() <= 40 && std::all_of(text.begin(), text.end(),
                                                      [](char c) { return c > ' ' && c < 0x7F; });
  return plain ? std::string(text) : Quoted(text);
}

// Checks that CLI11 runs on each value as it is parsed. Each answers "" or what is wrong, and
// CLI11 puts the option's name in front.
CLI::Validator WholeNumber(std::uint64_t low, std::uint64_t high, std::string range = {}) {
  if (range.empty()) range = std::to_string(low) + ".." + std::to_string(high);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::uint64_t n = 0;
        if (ParseWholeNumber(text, &n) && n >= low && n <= high) return {};
        return Shown(text) + " is not in " + range;
      },
      "");
}

// A setting's value: a number in its range, or any other of its values.
CLI::Validator SettingValueCheck(const Setting& setting) {
  if (const auto range = NumberRange(setting)) {
    return WholeNumber(static_cast<std::uint64_t>(range->first),
                       static_cast<std::uint64_t>(range->second));
  }
  return CLI::Validator(
      [&setting](std::string& text) -> std::string {
        WindowSettings scratch;
        if (Read(setting, text, &scratch)) return {};
        return Shown(text) + " is not " + Values(setting);
      },
      "");
}

const CLI::Validator FileName(
    [](std::string& text) -> std::string { return text.empty() ? "the file name is empty" : ""; },
    "");

// "TICK:FILE", split at the first colon.
bool ParseScreenshot(std::string_view text, std::pair<std::uint64_t, std::string>* shot) {
  const auto colon = text.find(':');
  std::uint64_t tick = 0;
  if (colon == std::string_view::npos || colon + 1 == text.size() ||
      !ParseTickNumber(text.substr(0, colon), &tick)) {
    return false;
  }
  *shot = {tick, std::string(text.substr(colon + 1))};
  return true;
}

const CLI::Validator Screenshot(
    [](std::string& text) -> std::string {
      std::pair<std::uint64_t, std::string> shot;
      if (ParseScreenshot(text, &shot)) return {};
      return Shown(text) + " is not TICK:FILE with TICK in 0.." + std::to_string(MaxTick);
    },
    "");

// CLI11's own complaints, in the form of ours. It names the option at the start of the
// message ("--scale: 1 required N missing", "mute was given a disallowed flag override").
std::string OptionError(const CLI::App& app, const CLI::ParseError& error) {
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ValidationError*>(&error)) return what;  // ours already
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    const std::string name = what.substr(0, what.find_first_of(": "));
    const CLI::Option* option = app.get_option_no_throw(name);
    if (!option) option = app.get_option_no_throw("--" + name);
    if (option) {
      const std::string shown = option->get_name(false, true);
      if (option->get_expected_max() == 0) return shown + ": takes no value";
      if (option->count() > 1) return shown + ": given more than once";
      return shown + ": needs " + option->get_option_text();
    }
  }
  return what;
}

// The option of a setting, and what CLI11 parses into for it.
struct SettingOption {
  CLI::Option* option = nullptr;  // none for a setting of the file only
  std::string text;
  bool flag = false;
};

// What the options are parsed into before they become Options: the texts that need
// converting once they have passed their checks, and the options whose presence matters.
struct ParsedTexts {
  std::string seed, until, timedemo;
  std::vector<std::string> screenshots;
  // One for each setting of the table, in its order (and never moved: CLI11 holds on to them).
  std::vector<SettingOption> settings = std::vector<SettingOption>(AllSettings().size());
  CLI::Option* scriptOption = nullptr;
  CLI::Option* seedOption = nullptr;
  CLI::Option* untilOption = nullptr;
  CLI::Option* startKillsOption = nullptr;
  CLI::Option* screenshotOption = nullptr;
  CLI::Option* traceOption = nullptr;
  CLI::Option* recordOption = nullptr;
  CLI::Option* playOption = nullptr;
  CLI::Option* timedemoOption = nullptr;
  CLI::Option* scoresOption = nullptr;
  CLI::Option* verifyOption = nullptr;
  // The options of a run, which --verify and --scores go with none of.
  std::vector<CLI::Option*> wholeRunOptions;
};

// Adds an option with a value, shown in the help as `text`.
template <typename T>
CLI::Option* AddValue(CLI::App& app, const char* name, T& variable, const char* text,
                      const char* help) {
  return app.add_option(name, variable, help)->option_text(text);
}

// Adds a flag; "--mute=false" and the like are refused.
CLI::Option* AddFlag(CLI::App& app, const char* name, bool& variable, const char* help) {
  return app.add_flag(name, variable, help)->disable_flag_override();
}

// The options of the settings of one --help group, in the table's order.
void AddSettingOptions(CLI::App& app, std::string_view group, ParsedTexts* texts) {
  app.option_defaults()->group(std::string(group));
  for (std::size_t i = 0; i < AllSettings().size(); ++i) {
    const Setting& setting = AllSettings()[i];
    if (setting.option.empty() || (setting.group.empty() ? WindowGroup : setting.group) != group)
      continue;
    SettingOption& parsed = texts->settings[i];
    const std::string name(setting.option);
    parsed.option = IsFlag(setting)
                        ? AddFlag(app, name.c_str(), parsed.flag, HelpText(setting).c_str())
                        : AddValue(app, name.c_str(), parsed.text, OptionValue(setting).c_str(),
                                   HelpText(setting).c_str())
                              ->check(SettingValueCheck(setting));
  }
}

void AddWindowOptions(CLI::App& app, Options* options, ParsedTexts* texts) {
  AddSettingOptions(app, WindowGroup, texts);

  app.option_defaults()->group("Settings file (the window only)");
  AddValue(app, "--config", options->configPath, "FILE",
           "Read the settings from FILE, and write back to it what was changed in the window, "
           "instead of ~/.config/mukha/mukha.conf")
      ->check(FileName);
  AddFlag(app, "--no-config", options->noConfig, "Neither read nor write a settings file");
}

void AddTestingOptions(CLI::App& app, Options* options, ParsedTexts* texts) {
  app.option_defaults()->group("Testing aids");
  AddFlag(app, "--headless", options->headless, "No window and no sound, in virtual time");
  texts->scriptOption =
      AddValue(app, "--script", options->scriptPath, "FILE", "Feed keys from FILE (see below)")
          ->check(FileName);
  texts->seedOption = AddValue(app, "--seed", texts->seed, "N",
                               "Seed the random generator from N instead of the clock")
                          ->check(WholeNumber(0, UINT64_MAX, "0..2^64-1"));
  texts->screenshotOption =
      AddValue(app, "--screenshot", texts->screenshots, "TICK:FILE",
               "At tick TICK write the picture as a PNG to FILE (may be repeated)")
          ->check(Screenshot)
          ->allow_extra_args(false);
  texts->traceOption =
      AddValue(app, "--trace-sound", options->soundTracePath, "FILE",
               "Write one line 'TICK HZ' per speaker change to FILE (HZ 0: silence)")
          ->check(FileName);
  texts->untilOption = AddValue(app, "--until", texts->until, "TICK",
                                "End the run at tick TICK, with exit code 0 and no banner")
                           ->check(WholeNumber(0, MaxTick));
  texts->startKillsOption =
      AddValue(app, "--start-kills", options->startKills, "N",
               "Practice aid: every game starts with N kills, 0 to 99 (99: the next kill calls "
               "the frog)")
          ->check(WholeNumber(0, 99));
}

// After the testing aids, whose --script, --seed and --start-kills a playback refuses.
void AddRecordingOptions(CLI::App& app, Options* options, ParsedTexts* texts) {
  app.option_defaults()->group("Recordings");
  texts->recordOption = AddValue(app, "--record", options->recordPath, "FILE",
                                 "Record the whole run into FILE, written when the program ends")
                            ->check(FileName);
  auto* playOption = AddValue(app, "--play", options->playPath, "FILE",
                              "Play a recording back: in the window at its own speed (Esc stops "
                              "it), with --headless at once")
                         ->check(FileName);
  auto* timedemoOption = AddValue(app, "--timedemo", texts->timedemo, "FILE",
                                  "Play a recording back headless as fast as it goes and print "
                                  "the ticks per second")
                             ->check(FileName);
  // A recording brings its own seeds, keys and practice setting.
  for (auto* replay : {playOption, timedemoOption}) {
    replay->excludes(texts->scriptOption)
        ->excludes(texts->seedOption)
        ->excludes(texts->startKillsOption);
  }
  playOption->excludes(timedemoOption);
  texts->playOption = playOption;
  texts->timedemoOption = timedemoOption;
}

// After the recordings: --verify and --scores are the whole run, and go with none of the
// options that make or play one.
void AddRunsOptions(CLI::App& app, Options* options, ParsedTexts* texts) {
  app.option_defaults()->group(std::string(RunsGroup));
  auto* verifyOption =
      AddValue(app, "--verify", options->verifyPaths, "FILE...",
               "Play each recording back headless at full speed, its checkpoints checked, and "
               "print a line for each game in it: the outcome, kills, shots, lives lost, frog "
               "hits and the time from START GAME")
          ->check(FileName);
  auto* scoresOption = AddFlag(app, "--scores", options->scores,
                               "Verify the runs kept and print the tables of bests, each row "
                               "naming its file");
  AddSettingOptions(app, RunsGroup, texts);
  texts->scoresOption = scoresOption;
  texts->verifyOption = verifyOption;
  texts->wholeRunOptions = {
      texts->scriptOption,     texts->seedOption,       texts->untilOption,
      texts->startKillsOption, texts->screenshotOption, texts->traceOption,
      texts->recordOption,     texts->playOption,       texts->timedemoOption};
  for (CLI::Option* other : texts->wholeRunOptions)
    verifyOption->excludes(other);
}

// --scores goes with none of the options that make or play a run. (Checked here rather than by
// CLI11, whose help would list them after the flag.)
std::optional<int> RefuseWithScores(const ParsedTexts& texts) {
  if (texts.scoresOption->count() == 0) return std::nullopt;
  std::vector<const CLI::Option*> others(texts.wholeRunOptions.begin(),
                                         texts.wholeRunOptions.end());
  others.push_back(texts.verifyOption);
  for (const CLI::Option* other : others) {
    if (other->count() > 0) {
      return RefuseInput(other->get_name(false, true) + " excludes --scores" +
                         std::string(HelpHint));
    }
  }
  return std::nullopt;
}

// What CLI11 left over: nothing, a lone "--", or the first unknown option or stray word,
// which is refused.
std::optional<int> RefuseExtras(const std::vector<std::string>& extra) {
  if (extra.empty()) return std::nullopt;
  // Everything after "--" is a stray word, as is a word without a dash.
  const bool afterDashes = extra.front() == "--";
  if (afterDashes && extra.size() == 1) return std::nullopt;
  const std::string& word = extra[afterDashes ? 1 : 0];
  const bool option = !afterDashes && word.size() > 1 && word.front() == '-';
  return RefuseInput((option ? ShownName(word.substr(0, word.find('='))) + ": no such option"
                             : Shown(word) + ": unexpected argument") +
                     std::string(HelpHint));
}

// The values have passed their checks; now they only need converting.
void ConvertTexts(const ParsedTexts& texts, Options* options) {
  if (*texts.seedOption) ParseWholeNumber(texts.seed, &options->seed.emplace());
  if (*texts.untilOption) ParseTickNumber(texts.until, &options->until.emplace());
  for (std::size_t i = 0; i < AllSettings().size(); ++i) {
    const SettingOption& parsed = texts.settings[i];
    if (!parsed.option || parsed.option->count() == 0) continue;
    if (parsed.flag) {
      SetByFlag(AllSettings()[i], &options->window);
    } else {
      Read(AllSettings()[i], parsed.text, &options->window);
    }
  }
  for (const std::string& text : texts.screenshots)
    ParseScreenshot(text, &options->screenshots.emplace_back());
  if (!texts.timedemo.empty()) {
    options->playPath = texts.timedemo;
    options->timedemo = true;
    options->headless = true;
  }
}

// What the run will read and write, checked against one another before anything starts.
std::optional<int> RefuseFiles(const Options& options) {
  std::vector<InputFile> inputs;
  if (!options.scriptPath.empty()) inputs.push_back({"--script", options.scriptPath});
  if (!options.playPath.empty()) {
    inputs.push_back({options.timedemo ? "--timedemo" : "--play", options.playPath});
  }
  // The window reads the settings file at the start and writes it back at the end.
  if (!options.headless && !options.noConfig) {
    const std::string settings =
        options.configPath.empty() ? DefaultSettingsPath() : options.configPath;
    if (!settings.empty()) inputs.push_back({"settings", settings});
  }
  std::vector<InputFile> outputs;
  for (const auto& [tick, file] : options.screenshots) {
    if (options.until && tick > *options.until) {
      return RefuseInput("--screenshot: tick " + std::to_string(tick) +
                         " is never reached, the run ends at tick " +
                         std::to_string(*options.until) + " (--until)");
    }
    outputs.push_back({"--screenshot", file});
  }
  if (!options.soundTracePath.empty()) outputs.push_back({"--trace-sound", options.soundTracePath});
  if (!options.recordPath.empty()) outputs.push_back({"--record", options.recordPath});
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const InputFile& output = outputs[i];
    if (auto error = CheckOutputFile(output.option, output.path, inputs)) {
      return RefuseInput(*error);
    }
    // Two outputs onto one file: the later would silently replace the earlier.
    for (std::size_t j = 0; j < i; ++j) {
      if (SameOutputFile(outputs[j].path, output.path)) {
        return RefuseInput(std::string(output.option) + ": cannot write '" + output.path +
                           "': it is the " + std::string(outputs[j].option) + " file too");
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, Options* options) {
  CLI::App app{Description, "mukha"};
  app.formatter(std::make_shared<HelpFormatter>());
  app.footer(Footer);
  // Unknown options and stray words are ours to report, in our own words.
  app.allow_extras();

  ParsedTexts texts;
  AddWindowOptions(app, options, &texts);
  AddTestingOptions(app, options, &texts);
  AddRecordingOptions(app, options, &texts);
  AddRunsOptions(app, options, &texts);
  app.option_defaults()->group("Other");
  AddFlag(app, "--keys", options->printKeys,
          "Print the keys and gamepad buttons of each action, as the settings file sets them, "
          "and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("mukha ") + ProgramVersion,
                       "Print the version and exit");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    return RefuseInput(OptionError(app, e) + std::string(HelpHint));
  }
  if (auto code = RefuseExtras(app.remaining())) return code;
  if (auto code = RefuseWithScores(texts)) return code;
  if (options->noConfig && !options->configPath.empty()) {
    return RefuseInput("--no-config: cannot go with --config" + std::string(HelpHint));
  }
  // The settings file gives way to every option given here.
  for (const CLI::Option* option : app.get_options()) {
    if (option->count() > 0) options->given.push_back(option->get_name(false, true));
  }
  ConvertTexts(texts, options);
  return RefuseFiles(*options);
}

}  // namespace mukha
