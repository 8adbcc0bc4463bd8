#include "shell/script.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/keystrokes.h"
#include "shell/errors.h"
#include "shell/text.h"

namespace mukha {

namespace {

// The keys a script names, as the keyboard delivers them.
constexpr NamedKey NamedKeys[] = {
    {"Up", keys::Up},       {"Down", keys::Down}, {"Left", keys::Left},   {"Right", keys::Right},
    {"Enter", keys::Enter}, {"Esc", keys::Esc},   {"Space", keys::Space},
};

bool ParseByte(std::string_view text, int low, int* value) {
  std::uint64_t n = 0;
  if (!ParseTickNumber(text, &n) || n > 255 || static_cast<int>(n) < low) return false;
  *value = static_cast<int>(n);
  return true;
}

constexpr std::size_t MaxLineLength = 1000;

// Reads a file line by line through a buffer of its own, as much at a time as the file gives
// (a pipe's bytes as soon as they come, as a character at a time would).
class LineReader {
 public:
  explicit LineReader(const std::string& path) : file_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~LineReader() {
    if (file_ >= 0) close(file_);
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool IsOpen() const { return file_ >= 0; }

  // Reads one line into *line without its line end; false at the end of the file. A line
  // longer than MaxLineLength stops the reading there with *tooLong set. The view holds
  // until the next call.
  bool Next(std::string_view* line, bool* tooLong) {
    spanning_.clear();
    bool read = false;
    for (;;) {
      if (next_ == end_ && !Fill()) {
        *line = spanning_;
        return read;
      }
      read = true;
      const std::size_t available = end_ - next_;
      const char* start = block_.get() + next_;
      const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
      const std::size_t length = newline ? static_cast<std::size_t>(newline - start) : available;
      if (spanning_.size() + length > MaxLineLength) {
        *tooLong = true;
        return true;
      }
      next_ += length;
      if (newline) {
        ++next_;
        if (spanning_.empty()) {
          *line = std::string_view(start, length);
        } else {
          spanning_.append(start, length);
          *line = spanning_;
        }
        return true;
      }
      // The line goes on in the next block.
      spanning_.append(start, length);
    }
  }

  // Whether reading failed (as opposed to reaching the end).
  bool Failed() const { return failed_; }

 private:
  bool Fill() {
    next_ = end_ = 0;
    if (ended_) return false;  // a terminal may give more after its end; a script has none
    ssize_t got;
    do {
      got = read(file_, block_.get(), BlockSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) failed_ = true;
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    end_ = static_cast<std::size_t>(got);
    return true;
  }

  int file_;
  bool ended_ = false;
  bool failed_ = false;
  static constexpr std::size_t BlockSize = 64 * 1024;
  std::unique_ptr<char[]> block_{new char[BlockSize]};  // left as it is: read into before use
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::string spanning_;  // a line that began in an earlier block
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Where the first space or tab of `s` stands (npos if none): a plain loop, as the standard
// library's find_first_of looks each character up in the set with a call of its own.
std::size_t FindGap(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ' || s[i] == '\t') return i;
  }
  return std::string_view::npos;
}

// The common line, "TICK KEY" with at most blanks and a comment around it, read in one pass:
// Blank for a line with nothing but blanks or a comment, Key with *tick and *key set, and
// Unclear for any other line, which the full reading takes on (and explains when it is
// wrong). It takes only lines that the full reading reads the same.
enum class Quick { Blank, Key, Unclear };

Quick ReadQuickly(std::string_view line, std::uint64_t* tick, Keystroke* key) {
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p < end && IsBlank(*p))
    ++p;
  if (p == end || *p == '#') return Quick::Blank;
  const char* const digits = p;
  std::uint64_t n = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    if (p - digits == 13) return Quick::Unclear;
    n = n * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  if (p == digits || n > MaxTick || p == end || (*p != ' ' && *p != '\t')) return Quick::Unclear;
  while (p < end && IsBlank(*p))
    ++p;
  const char* const name = p;
  while (p < end && !IsBlank(*p) && *p != '#')
    ++p;
  const std::string_view keyName(name, static_cast<std::size_t>(p - name));
  while (p < end && IsBlank(*p))
    ++p;
  if (keyName.empty() || (p != end && *p != '#')) return Quick::Unclear;
  const auto parsed = ParseKeyName(keyName);
  if (!parsed) return Quick::Unclear;
  *tick = n;
  *key = *parsed;
  return Quick::Key;
}

}  // namespace

bool ParseTickNumber(std::string_view text, std::uint64_t* value) {
  if (text.empty() || text.size() > 13) return false;
  std::uint64_t n = 0;  // 13 digits and fewer fit
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n > MaxTick) return false;
  *value = n;
  return true;
}

std::optional<Keystroke> ParseKeyName(std::string_view name) {
  for (const NamedKey& named : NamedKeys) {
    // Compared here letter by letter: the names are short, and most differ in length or in
    // the first letter.
    if (name.size() != named.name.size() || name[0] != named.name[0]) continue;
    std::size_t i = 1;
    while (i < name.size() && name[i] == named.name[i])
      ++i;
    if (i == name.size()) return named.key;
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) {
    return Keystroke{static_cast<std::uint8_t>(name[0]), 0};
  }
  int n = 0;
  if (name.starts_with("char:") && ParseByte(name.substr(5), 1, &n)) {
    return Keystroke{static_cast<std::uint8_t>(n), 0};
  }
  if (name.starts_with("scan:") && ParseByte(name.substr(5), 0, &n)) {
    return Keystroke{0, static_cast<std::uint8_t>(n)};
  }
  return std::nullopt;
}

std::optional<std::string> LoadScript(const std::string& path, Timeline& timeline) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return path + ": is a folder, not a script";
  LineReader reader(path);
  if (!reader.IsOpen()) return path + ": cannot open the script";
  // Room for as many keys as the file could hold (a line is at least "0 a" and its end), up
  // to a million: memory that is only reserved costs nothing until a key is stored in it,
  // and the list never has to be copied as it grows.
  static_assert(MaxTick <= UINT32_MAX);
  struct ScriptKey {
    std::uint32_t tick;  // at most MaxTick
    Keystroke key;
  };
  std::vector<ScriptKey> keys;
  if (const auto size = std::filesystem::file_size(path, ec); !ec)
    keys.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size / 4 + 1, 1'000'000)));
  std::string_view line;
  bool tooLong = false;
  std::uint64_t lastTick = 0;
  for (std::uint64_t number = 1; reader.Next(&line, &tooLong); ++number) {
    // The start of an error message, made only for a line that has one.
    const auto where = [&] { return path + ":" + std::to_string(number) + ": "; };
    if (tooLong) {
      return where() + "the line is longer than " + std::to_string(MaxLineLength) + " characters";
    }
    std::uint64_t tick = 0;
    Keystroke key;
    const Quick quick = ReadQuickly(line, &tick, &key);
    if (quick == Quick::Blank) continue;
    if (quick == Quick::Unclear) {
      std::string_view text = line;
      if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        text = text.substr(0, hash);
      }
      text = Trim(text);
      if (text.empty()) continue;
      const auto gap = FindGap(text);
      if (gap == std::string_view::npos)
        return where() + "expected 'TICK KEY', got " + Quoted(line);
      const std::string_view tickText = text.substr(0, gap);
      const std::string_view keyText = Trim(text.substr(gap));
      if (!ParseTickNumber(tickText, &tick))
        return where() + Quoted(tickText) + " is not a tick number (0 to " +
               std::to_string(MaxTick) + ")";
      if (FindGap(keyText) != std::string_view::npos) {
        return where() + "expected one key after the tick, got " + Quoted(keyText);
      }
      const auto parsed = ParseKeyName(keyText);
      if (!parsed) {
        return where() + "unknown key " + Quoted(keyText) +
               " (use Up Down Left Right Enter Esc Space, one printable character, char:N or "
               "scan:N)";
      }
      key = *parsed;
    }
    if (!keys.empty() && tick < lastTick) {
      return where() + "tick " + std::to_string(tick) + " comes before the previous line's " +
             std::to_string(lastTick);
    }
    lastTick = tick;
    keys.push_back({static_cast<std::uint32_t>(tick), key});
  }
  if (reader.Failed()) return path + ": cannot read the script";
  for (const ScriptKey& key : keys)
    timeline.AddKey(key.tick, key.key);
  return std::nullopt;
}

}  // namespace mukha
