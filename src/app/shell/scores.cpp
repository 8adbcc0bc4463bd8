/*
 * Verifies a folder's recordings and ranks their games into the tables that --scores prints.
 * PrintScores drives the steps in order: VerifyFolder turns files into runs, MakeTables sorts and
 * cuts their games, and FormatTables lays out the text. VerifyFolder reads the cache before its
 * loop, builds a second one from the files it meets, and writes that back only when the two
 * differ. Trouble with a single file becomes a warning and the rest go on.
 */
#include "shell/scores.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/digest.h"
#include "platform/output_file.h"
#include "program/logic_version.h"
#include "shell/errors.h"
#include "shell/recording_input.h"
#include "shell/runs_folder.h"
#include "shell/setting_table.h"
#include "shell/version.h"

namespace mukha {

namespace {

namespace fs = std::filesystem;

// The cache of results: a text file in the state folder, a line for each file by the checksum
// and the size of its bytes. Its first line names the program and the logic that made it; a
// cache of another, or one that does not read, counts as none.
constexpr const char* CacheName = "verified-runs.txt";
// Raise it whenever CacheLine writes its fields in another way: it is part of the header, so
// ReadCache then drops files of the earlier layout.
constexpr int CacheFormat = 1;

std::string CacheHeader() {
  return "mukha verified runs, cache " + std::to_string(CacheFormat) + ", program " +
         ProgramVersion + ", logic " + std::to_string(LogicVersion);
}

// A file's bytes, as the cache knows them.
struct FileKey {
  std::uint64_t hash = 0;
  std::uint64_t size = 0;
  // Orders by hash and then by size, which std::map needs, and also supplies the == used when two
  // caches are compared.
  auto operator<=>(const FileKey&) const = default;
};

// What the cache holds of a file: verified with its games, or the playback's desync (its line
// without the file's name).
struct CachedResult {
  bool verified = true;
  std::vector<GameFacts> games;
  std::string desync;
  bool operator==(const CachedResult&) const = default;
};

using Cache = std::map<FileKey, CachedResult>;

// The numbers CacheLine writes for a game, and the size of the array ReadCacheLine fills; a fact
// added to one has to be added to both, in the same place.
constexpr int FactsPerGame = 7;

// A file of 1200 bytes with hash 255 and one game gives "00000000000000ff 1200 ok 1" and then
// seven numbers. The hash is padded to 16 digits because the reader insists on that length; at
// most 16 + 1 + 20 characters go into head, well within its 64.
std::string CacheLine(const FileKey& key, const CachedResult& result) {
  char head[64];
  std::snprintf(head, sizeof head, "%016" PRIx64 " %" PRIu64, key.hash, key.size);
  std::string line = head;
  if (!result.verified) return line + " desync " + result.desync + "\n";
  line += " ok " + std::to_string(result.games.size());
  for (const GameFacts& g : result.games) {
    for (const std::uint64_t n :
         {static_cast<std::uint64_t>(g.outcome), g.kills, g.shots, g.livesLost, g.frogHits, g.ticks,
          static_cast<std::uint64_t>(g.startKills)}) {
      line += " " + std::to_string(n);
    }
  }
  return line + "\n";
}

// Returns false for a line it cannot take whole, on which ReadCache throws away the entire cache,
// so an entry already stored in *cache by then does not count.
bool ReadCacheLine(const std::string& line, Cache* cache) {
  std::istringstream in(line);
  std::string hash, size, kind;
  // The check of length and digits comes before std::stoull, which throws on text that is no
  // number or too large; 16 hex digits are just the 64 bits of the hash.
  if (!(in >> hash >> size >> kind) || hash.size() != 16 ||
      hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
    return false;
  }
  FileKey key{std::stoull(hash, nullptr, 16), 0};
  if (!ParseWholeNumber(size, &key.size)) return false;
  CachedResult result;
  if (kind == "desync") {
    result.verified = false;
    std::getline(in >> std::ws, result.desync);
    (*cache)[key] = std::move(result);
    return !(*cache)[key].desync.empty();
  }
  std::string word;
  std::uint64_t count = 0;
  if (kind != "ok" || !(in >> word) || !ParseWholeNumber(word, &count) || count > 1'000'000) {
    return false;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t n[FactsPerGame];
    for (std::uint64_t& value : n) {
      // Read as a word first, since extracting straight into an unsigned number would accept "-1"
      // and wrap it round.
      if (!(in >> word) || !ParseWholeNumber(word, &value)) return false;
    }
    // Both values are narrowed below, to the enum and to an int, so they are bounded while still
    // 64 bits wide.
    if (n[0] > static_cast<std::uint64_t>(GameOutcome::Unfinished) || n[6] > 99) return false;
    result.games.push_back(
        {static_cast<GameOutcome>(n[0]), n[1], n[2], n[3], n[4], n[5], static_cast<int>(n[6])});
  }
  if (in >> word) return false;
  (*cache)[key] = std::move(result);
  return true;
}

// Far more than the lines of every run a folder keeps.
constexpr std::uintmax_t MaxCacheBytes = 16u << 20;

// Only a regular file is the cache: a FIFO or a device in its place would hang the reader or
// never end.
bool CacheIsAFile(const std::string& path) {
  const OutputTarget target = ResolveOutput(path);
  return target.kind == OutputTarget::NewFile || target.kind == OutputTarget::RegularFile;
}

// All or nothing: a missing file, another header or one bad line gives an empty cache, which costs
// only a new verification of each file.
Cache ReadCache(const std::string& path) {
  Cache cache;
  std::error_code ec;
  if (path.empty() || ResolveOutput(path).kind != OutputTarget::RegularFile ||
      fs::file_size(path, ec) > MaxCacheBytes || ec) {
    return cache;
  }
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line != CacheHeader()) return {};
  while (std::getline(in, line)) {
    if (!ReadCacheLine(line, &cache)) return {};
  }
  return cache;
}

std::optional<std::string> WriteCache(const std::string& path, const Cache& cache) {
  std::string text = CacheHeader() + "\n";
  for (const auto& [key, result] : cache)
    text += CacheLine(key, result);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (!CacheIsAFile(path)) return path + ": not a file";
  return WriteOutputFile(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The order of each table: a better game first, and of two as good the quicker, then the
// earlier file.
bool Better(TableKind kind, const ScoreRow& a, const ScoreRow& b) {
  // The last comparison is by path and game number, which tell any two rows of a folder apart, so
  // the order does not hang on how std::sort treats equals. With 40 kills each, 5000 ticks stand
  // before 6000.
  const GameFacts &x = a.facts, &y = b.facts;
  auto rest = [&] { return std::tie(x.ticks, a.path, a.game) < std::tie(y.ticks, b.path, b.game); };
  switch (kind) {
    case TableKind::MostKills:
      if (x.kills != y.kills) return x.kills > y.kills;
      return rest();
    case TableKind::FastestEnd:
      if (x.ticks != y.ticks) return x.ticks < y.ticks;
      if (x.livesLost != y.livesLost) return x.livesLost < y.livesLost;
      return rest();
    case TableKind::FewestLivesLost:
      if (x.livesLost != y.livesLost) return x.livesLost < y.livesLost;
      return rest();
  }
  return false;
}

// A lost or unfinished game still counts for its kills; the other two tables take won games alone.
bool Qualifies(TableKind kind, const GameFacts& game) {
  return kind == TableKind::MostKills || game.Won();
}

std::string Title(const ScoreTable& table) {
  switch (table.kind) {
    case TableKind::MostKills:
      return "Most kills in a game";
    case TableKind::FastestEnd:
      return "Fastest THE END (from START GAME to the frog's last hit)";
    case TableKind::FewestLivesLost:
      break;
  }
  return "Fewest lives lost in a won game";
}

std::string Plural(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A row's columns: what the table ranks by, the rest of the game in short, and its file.
struct RowText {
  std::string figure, detail, file;
};

RowText DescribeRow(TableKind kind, const ScoreRow& row) {
  const GameFacts& g = row.facts;
  RowText text;
  switch (kind) {
    case TableKind::MostKills:
      text.figure = Plural(g.kills, "kill", "kills");
      text.detail = OutcomeName(g.outcome) + ", " + ClockTime(g.ticks);
      break;
    case TableKind::FastestEnd:
      text.figure = ClockTime(g.ticks);
      text.detail =
          Plural(g.ticks, "tick", "ticks") + ", " + Plural(g.livesLost, "life lost", "lives lost");
      break;
    case TableKind::FewestLivesLost:
      text.figure = Plural(g.livesLost, "life lost", "lives lost");
      text.detail = "won in " + ClockTime(g.ticks);
      break;
  }
  if (g.Practice()) text.detail += ", --start-kills " + std::to_string(g.startKills);
  text.file = OneLine(row.path);
  if (row.games > 1) text.file += " (game " + std::to_string(row.game) + ")";
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace

// Passes over all runs once for each table, so a won game can stand in three of them, while games
// with and without a practice aid never share one.
std::vector<ScoreTable> MakeTables(const std::vector<VerifiedRun>& runs, std::size_t rows) {
  std::vector<ScoreTable> tables;
  for (const bool practice : {false, true}) {
    for (const TableKind kind :
         {TableKind::MostKills, TableKind::FastestEnd, TableKind::FewestLivesLost}) {
      ScoreTable table{kind, practice, {}};
      for (const VerifiedRun& run : runs) {
        for (std::size_t i = 0; i < run.games.size(); ++i) {
          const GameFacts& game = run.games[i];
          if (game.Practice() != practice || !Qualifies(kind, game)) continue;
          table.rows.push_back({run.path, i + 1, run.games.size(), game});
        }
      }
      std::sort(table.rows.begin(), table.rows.end(),
                [kind](const ScoreRow& a, const ScoreRow& b) { return Better(kind, a, b); });
      // Cut only after the sort, so that the best stay; the test matters because resize would fill
      // a shorter table up with empty rows.
      if (table.rows.size() > rows) table.rows.resize(rows);
      tables.push_back(std::move(table));
    }
  }
  return tables;
}

// The set drops repeats, as a file can stand in several tables or with several games, and gives
// the paths in sorted order.
std::vector<std::string> FilesInTables(const std::vector<ScoreTable>& tables) {
  std::set<std::string> files;
  for (const ScoreTable& table : tables) {
    for (const ScoreRow& row : table.rows)
      files.insert(row.path);
  }
  return {files.begin(), files.end()};
}

std::vector<VerifiedRun> VerifyFolder(const std::string& folder,
                                      std::vector<std::string>* warnings) {
  std::vector<std::string> paths;
  std::error_code ec;
  // (Stepped by hand: a range-for's step throws on an error.)
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error for the entry's type: one that cannot be told skips that entry, while ec
    // would end the loop.
    std::error_code type;
    if (it->path().extension() == ".rec" && it->is_regular_file(type)) {
      paths.push_back(it->path().string());
    }
  }
  // A folder not made yet holds no runs; one that cannot be read is said.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    warnings->push_back("cannot read the runs folder " + folder + ": " + ec.message());
  }
  std::sort(paths.begin(), paths.end());

  const std::string state = StateFolder();
  const std::string cachePath = state.empty() ? std::string() : state + "/" + CacheName;
  const Cache cached = ReadCache(cachePath);
  // Filled only with the files met below, so results of recordings since deleted or changed drop
  // out of the cache.
  Cache now;
  std::vector<VerifiedRun> runs;
  for (const std::string& path : paths) {
    std::vector<std::uint8_t> bytes;
    if (auto error = ReadRecordingFile(path, &bytes)) {
      warnings->push_back(*error + ", skipped");
      continue;
    }
    // The key comes from the bytes alone: a renamed file is still known, and two copies of a
    // recording share one entry.
    const FileKey key{Digest::Of(DigestKind::Xxh3, bytes.data(), bytes.size()), bytes.size()};
    CachedResult result;
    if (const auto found = cached.find(key); found != cached.end()) {
      result = found->second;
    } else {
      Verdict verdict = VerifyRecording(bytes, path);
      if (verdict.code == BadInputExitCode) {
        // Damaged or foreign: known at once from its bytes, never replayed, so never cached.
        warnings->push_back(verdict.message + ", skipped");
        continue;
      }
      result.verified = verdict.code == 0;
      result.games = std::move(verdict.games);
      // The line without the file's name, which the cache does not keep.
      if (!result.verified) {
        // With path "a.rec", "a.rec: TEXT" is kept as "TEXT"; the warning below puts the present
        // path in front again, which stays right after a rename.
        const std::string prefix = path + ": ";
        result.desync = verdict.message.starts_with(prefix) ? verdict.message.substr(prefix.size())
                                                            : verdict.message;
      }
    }
    // Copied before the games are moved into runs below; the other way round the cache would hold
    // an empty list.
    now[key] = result;
    if (!result.verified) {
      warnings->push_back(path + ": " + result.desync + ", skipped");
      continue;
    }
    runs.push_back({path, std::move(result.games)});
  }
  // Compares whole caches, so entries that dropped out cause a write as well as new ones. A failed
  // write is only a warning: the runs are returned all the same.
  if (!cachePath.empty() && now != cached) {
    if (auto error = WriteCache(cachePath, now)) {
      warnings->push_back("cannot keep what was verified: " + *error);
    }
  }
  return runs;
}

std::string FormatTables(const std::vector<ScoreTable>& tables) {
  // One flag for all three practice tables: a single lost practice game brings out the kills table
  // with a row and the two others with "no won game yet".
  bool anyPractice = false;
  for (const ScoreTable& table : tables)
    anyPractice = anyPractice || (table.practice && !table.rows.empty());
  std::string text;
  for (const ScoreTable& table : tables) {
    // The practice tables only once there is a game with a practice aid.
    if (table.practice && !anyPractice) continue;
    text += "\n" + Title(table) + (table.practice ? ", with a practice aid\n" : "\n");
    if (table.rows.empty()) {
      text += table.kind == TableKind::MostKills ? "  no game yet\n" : "  no won game yet\n";
    }
    std::vector<RowText> rows;
    std::size_t figureWidth = 0, detailWidth = 0;
    for (const ScoreRow& row : table.rows) {
      rows.push_back(DescribeRow(table.kind, row));
      figureWidth = std::max(figureWidth, rows.back().figure.size());
      detailWidth = std::max(detailWidth, rows.back().detail.size());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      char place[32];
      std::snprintf(place, sizeof place, "%3zu. ", i + 1);
      text += place + Padded(rows[i].figure, figureWidth) + "  " +
              Padded(rows[i].detail, detailWidth) + "  " + rows[i].file + "\n";
    }
  }
  return text;
}

// Skipped files do not change the exit code; only a missing folder name or a failed write to
// standard output gives 1.
int PrintScores(const std::string& folder) {
  if (folder.empty()) {
    PrintError("--scores: no runs folder (HOME is not set; --runs-folder names one)");
    return 1;
  }
  std::vector<std::string> warnings;
  const std::vector<VerifiedRun> runs = VerifyFolder(folder, &warnings);
  for (const std::string& warning : warnings)
    PrintError(warning);
  std::size_t games = 0;
  for (const VerifiedRun& run : runs)
    games += run.games.size();
  std::printf("%s in %s\n",
              (Plural(games, "game", "games") + " in " +
               Plural(runs.size(), "verified run", "verified runs"))
                  .c_str(),
              OneLine(folder).c_str());
  std::fputs(FormatTables(MakeTables(runs)).c_str(), stdout);
  // Output is buffered, so a full disk may show only when it is flushed.
  return FlushStandardOutput() ? 0 : 1;
}

}  // namespace mukha
