// The tables of bests (--scores): the runs folder's recordings verified (shell/verify.h), each
// file's result cached by a checksum of its bytes so that a file is replayed once, and from
// their games three tables: the most kills in a game, the fastest THE END, the fewest lives
// lost in a won game; games with a practice aid in three tables of their own. Every row names
// its file, so that anyone can play it back or verify it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/verify.h"

namespace mukha {

inline constexpr std::size_t RowsPerTable = 10;

// A recording of the folder that verified, with the games in it.
struct VerifiedRun {
  std::string path;
  std::vector<GameFacts> games;
};

struct ScoreRow {
  std::string path;
  std::size_t game = 1;   // its number in the file, from 1
  std::size_t games = 1;  // how many the file holds
  GameFacts facts;
};

enum class TableKind { MostKills, FastestEnd, FewestLivesLost };

struct ScoreTable {
  TableKind kind;
  bool practice = false;
  std::vector<ScoreRow> rows;  // the best first
};

// The six tables, the three without practice aids first, each of at most `rows` rows.
std::vector<ScoreTable> MakeTables(const std::vector<VerifiedRun>& runs,
                                   std::size_t rows = RowsPerTable);
// The files that stand in a table, each once.
std::vector<std::string> FilesInTables(const std::vector<ScoreTable>& tables);

// Every recording (*.rec) of `folder` that verifies, in the order of their names; each one that
// does not adds its one-line reason to *warnings. Results come from the cache in the state
// folder where it knows the file's bytes, and the cache is written again when it learnt more.
std::vector<VerifiedRun> VerifyFolder(const std::string& folder,
                                      std::vector<std::string>* warnings);

// The tables as --scores prints them.
std::string FormatTables(const std::vector<ScoreTable>& tables);

// --scores: the tables of the runs in `folder`, the warnings on stderr. Returns the exit code:
// 0, or 1 when the tables could not be written.
int PrintScores(const std::string& folder);

}  // namespace mukha
