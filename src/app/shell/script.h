// Key scripts: one event per line, "TICK KEY", TICK a whole number of ticks from program
// start, KEY one of Up Down Left Right Enter Esc Space, a single printable character,
// char:N or scan:N. '#' starts a comment; ticks must not decrease.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/timeline.h"

namespace mukha {

// The keystroke a script's KEY names, or nothing if it names none.
std::optional<Keystroke> ParseKeyName(std::string_view name);

// The furthest tick a script, a screenshot or the end of a run may name: about fifteen hours
// of play, which a headless run still gets through in seconds.
constexpr std::uint64_t MaxTick = 1'000'000;

// Parses a whole number without sign into *value (at most MaxTick); false if it is not one.
bool ParseTickNumber(std::string_view text, std::uint64_t* value);

// Reads the script into the timeline. On a bad line, adds nothing and returns a one-line
// message naming the file and line.
std::optional<std::string> LoadScript(const std::string& path, Timeline& timeline);

}  // namespace mukha
