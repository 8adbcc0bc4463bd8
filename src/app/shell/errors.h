// The program's messages: one line on stderr, "mukha: MESSAGE".
#pragma once

#include <string>
#include <string_view>

namespace mukha {

// The exit code for a refused command line or input file.
inline constexpr int BadInputExitCode = 2;

// `text` (a file's bytes, a value typed) as a message quotes it: in single quotes, plain
// characters as they are and every other byte as \xNN, cut short after 40 characters.
std::string Quoted(std::string_view text);

// `message` with every control character (a newline, an escape) as \xNN, so that it stays one
// line and sends nothing to the terminal but text. Other bytes (a UTF-8 file name) stay.
std::string OneLine(std::string_view message);

// Prints "mukha: MESSAGE" as one line (OneLine).
void PrintError(std::string_view message);

// Flushes standard output; false, with a line saying why, when what was printed there could
// not all be written (a full disk, a closed pipe).
bool FlushStandardOutput();

// Prints `message` and returns BadInputExitCode: a command line or a script refused before
// anything runs.
int RefuseInput(std::string_view message);

}  // namespace mukha
