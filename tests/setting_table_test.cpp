// The table of settings: each entry whole and consistent, and the man page and the README
// listing every setting as the table has it. When a setting is added or changed, the failures
// here print the lines the documents must hold.
#include "shell/setting_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "shell/settings.h"
#include "support/run_binary.h"

namespace mukha {
namespace {

const std::string SourceDir = std::string(MUKHA_TEST_DATA) + "/../..";

// An option as roff writes it: "\-\-scale".
std::string Roff(std::string_view text) {
  std::string out;
  for (const char c : text)
    out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// The text from the line after `start` up to the line `end`, both found from `from` on.
std::string Between(const std::string& text, const std::string& start, const std::string& end,
                    std::size_t from = 0) {
  const auto begin = text.find(start, from);
  if (begin == std::string::npos) return "(no " + start + ")";
  const auto body = begin + start.size();
  return text.substr(body, text.find(end, body) - body);
}

// What the documents' lists say of a setting: its values, and its option or what it does.
// `option` writes the option as the document does.
std::string Described(const Setting& setting, std::string (*option)(std::string_view)) {
  const std::string values = Values(setting);
  if (setting.option.empty()) return values + "; " + std::string(setting.manual);
  WindowSettings given = SettingDefaults();
  if (IsFlag(setting)) SetByFlag(setting, &given);
  if (IsFlag(setting) && Show(setting, given) == "no") {
    return values + " (no: as " + option(setting.option) + ")";
  }
  return values + ", as " + option(setting.option);
}

std::string Plain(std::string_view text) {
  return std::string(text);
}

// The option's heading in the man page: ".BI \-\-scale " N"".
std::string ManualHeading(const Setting& setting) {
  const std::string value = OptionValue(setting);
  if (value.empty()) return ".B " + Roff(setting.option);
  if (value.find('|') == std::string::npos)
    return ".BI " + Roff(setting.option) + " \" " + value + "\"";
  std::string choices;
  for (const char c : value)
    choices += c == '|' ? std::string(" | ") : std::string(1, c);
  return ".BR " + Roff(setting.option) + " \" \" " + choices;
}

// The README's settings file of the defaults, each setting but a flag with an option
// described in a comment.
// The maps of keys and buttons come under a heading each, with no comment of their own.
std::string DefaultsFile() {
  std::string text =
      "# mukha's settings (the defaults); an option on the command line wins over them.\n";
  std::optional<InputKind> heading;
  for (const Setting& setting : AllSettings()) {
    const std::string key(setting.key), value = Show(setting, SettingDefaults());
    const auto* inputs = std::get_if<Inputs>(&setting.value);
    if (inputs && heading != inputs->kind) {
      heading = inputs->kind;
      text += inputs->kind == InputKind::Keyboard
                  ? "# The keys of each action, by their place on the keyboard (mukha(6) has\n"
                    "# their names); a line replaces the action's keys.\n"
                  : "# The gamepad's buttons of each action.\n";
    } else if (!inputs && (!IsFlag(setting) || setting.option.empty())) {
      text += "# " + key + ": " + Described(setting, Plain) + "\n";
    }
    text += value.empty() ? "# " + key + " = " + std::string(setting.example) + "\n"
                          : key + " = " + value + "\n";
  }
  return text;
}

// Each entry is whole: a key and an option of its own, help for an option and the manual's
// words for a setting without one, a default (or an example) that reads back as itself.
TEST(SettingTable, EveryEntryIsWholeAndItsDefaultOneOfItsValues) {
  std::set<std::string_view> keys, options;
  for (const Setting& setting : AllSettings()) {
    SCOPED_TRACE(setting.key);
    EXPECT_TRUE(keys.insert(setting.key).second);
    EXPECT_EQ(FindSetting(setting.key), &setting);
    EXPECT_EQ(setting.option.empty(), setting.help.empty());
    EXPECT_EQ(setting.option.empty(), !setting.manual.empty());
    if (!setting.option.empty()) {
      EXPECT_TRUE(options.insert(setting.option).second);
      EXPECT_EQ(setting.option.rfind("--", 0), 0u);
      EXPECT_EQ(HelpText(setting).find('{'), std::string::npos) << HelpText(setting);
    }
    if (!setting.yieldsTo.empty()) {
      ASSERT_NE(FindSetting(setting.yieldsTo), nullptr);
      EXPECT_FALSE(FindSetting(setting.yieldsTo)->option.empty());
    }
    const std::string value = Show(setting, SettingDefaults());
    const std::string shown = value.empty() ? std::string(setting.example) : value;
    WindowSettings read;
    ASSERT_TRUE(Read(setting, shown, &read)) << shown;
    EXPECT_EQ(Show(setting, read), shown);
    EXPECT_EQ(value.empty(), !setting.example.empty());
  }
  EXPECT_EQ(FindSetting("colour"), nullptr);
  EXPECT_EQ(&SettingOf(&WindowSettings::volume), FindSetting("volume"));
}

// A number's range holds at both ends and stops just past them, on the command line and in the
// file alike.
TEST(SettingTable, NumbersHoldTheirRangeAtBothEnds) {
  for (const Setting& setting : AllSettings()) {
    const auto range = NumberRange(setting);
    if (!range) continue;
    SCOPED_TRACE(setting.key);
    WindowSettings read;
    EXPECT_TRUE(Read(setting, std::to_string(range->first), &read));
    EXPECT_EQ(Show(setting, read), std::to_string(range->first));
    EXPECT_TRUE(Read(setting, std::to_string(range->second), &read));
    EXPECT_EQ(Show(setting, read), std::to_string(range->second));
    EXPECT_FALSE(Read(setting, std::to_string(range->second + 1), &read));
    EXPECT_FALSE(Read(setting, "-1", &read));
    EXPECT_FALSE(Read(setting, "99999999999999999999", &read));
    EXPECT_EQ(Show(setting, read), std::to_string(range->second)) << "a bad value sets nothing";
    const std::string high = std::to_string(range->second + 1);
    const testing::RunResult run =
        testing::RunMukha({"--headless", "--until", "0", std::string(setting.option), high});
    EXPECT_EQ(run.err, "mukha: " + std::string(setting.option) + ": " + high + " is not in " +
                           std::to_string(range->first) + ".." + std::to_string(range->second) +
                           " (see mukha --help)\n");
  }
}

// The man page: its list of settings is the table's, row by row, and each option has its
// paragraph, which names the range and the default.
TEST(SettingTable, TheManPageListsEverySettingAsTheTableHasIt) {
  const std::string page = testing::ReadFile(SourceDir + "/data/mukha.6.in");
  ASSERT_FALSE(page.empty());
  // A list of hanging paragraphs, the first setting the indent for all: the longest key and
  // three spaces.
  std::size_t longest = 0;
  for (const Setting& setting : AllSettings())
    longest = std::max(longest, setting.key.size());
  std::string list;
  for (const Setting& setting : AllSettings()) {
    list += list.empty() ? ".TP " + std::to_string(longest + 3) + "\n" : ".TP\n";
    list += ".B " + std::string(setting.key) + "\n" + Described(setting, Roff) + "\n";
  }
  EXPECT_EQ(Between(page, ".PD 0\n", ".PD\n", page.find(".SH FILES")), list);

  for (const Setting& setting : AllSettings()) {
    if (setting.option.empty()) continue;
    SCOPED_TRACE(setting.key);
    const std::string heading = ".TP\n" + ManualHeading(setting) + "\n";
    const auto at = page.find(heading, page.find(".SH OPTIONS"));
    ASSERT_NE(at, std::string::npos) << heading;
    // Up to the next paragraph, section or heading.
    std::size_t end = page.size();
    for (const char* next : {"\n.TP\n", "\n.PP\n", "\n.SS ", "\n.SH "})
      end = std::min(end, page.find(next, at + 1));
    const std::string paragraph = page.substr(at, end - at);
    if (const auto range = NumberRange(setting)) {
      const std::string text =
          std::to_string(range->first) + " to " + std::to_string(range->second);
      EXPECT_NE(paragraph.find(text), std::string::npos) << paragraph;
    }
    if (std::holds_alternative<Number>(setting.value)) {
      const std::string text = "default " + Show(setting, SettingDefaults());
      EXPECT_NE(paragraph.find(text), std::string::npos) << paragraph;
    }
  }
}

// The README: the settings file of the defaults is the table's, and the options table names
// every option as --help does.
TEST(SettingTable, TheReadmeShowsEverySettingAsTheTableHasIt) {
  const std::string readme = testing::ReadFile(SourceDir + "/README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_EQ(Between(readme, "```ini\n", "```\n", readme.find("## On the desktop")), DefaultsFile());
  const std::string options = Between(readme, "## Options\n", "\n## ");
  for (const Setting& setting : AllSettings()) {
    if (setting.option.empty()) continue;
    std::string value = OptionValue(setting);
    for (auto bar = value.find('|'); bar != std::string::npos; bar = value.find('|', bar + 2))
      value.insert(bar, "\\");
    const std::string shown =
        "`" + std::string(setting.option) + (value.empty() ? "" : " ") + value + "`";
    EXPECT_NE(options.find(shown), std::string::npos) << shown;
  }
}

// The README's settings file, read as a settings file, sets every default as it is.
TEST(SettingTable, TheSettingsFileOfTheDefaultsReadsBackAsTheDefaults) {
  std::vector<std::string> warnings;
  const FileSettings file = ParseSettings(DefaultsFile(), "defaults.conf", &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  for (const Setting& setting : AllSettings()) {
    EXPECT_EQ(Show(setting, file.values), Show(setting, SettingDefaults())) << setting.key;
    EXPECT_EQ(file.Sets(setting.key), !Show(setting, SettingDefaults()).empty()) << setting.key;
  }
}

}  // namespace
}  // namespace mukha
