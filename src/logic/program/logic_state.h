// The one list of the globals the game logic keeps. A recording's checkpoints hash the state
// in it (AddLogicState), and the tests put all of it back as the program starts it
// (ResetLogicState). A global of the logic that is not in the list fails the tests.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace mukha {

class Digest;

enum class LogicGlobalKind {
  State,    // what a run has made so far: in every checkpoint, and reset
  Picture,  // filled from the catalogue by a Load procedure, the same in every run: reset only
  TestAid,  // set only from outside the game (GameWatcher: the tests, --verify): reset only
};

// Bytes of a global that the checkpoints hash: one field of a record.
struct LogicStateBytes {
  const void* data;
  std::size_t size;
};

struct LogicGlobal {
  std::string_view name;  // as the code names it
  void* data;             // the whole object, all 0 bytes when the program starts
  std::size_t size;
  LogicGlobalKind kind;
  // What a checkpoint takes of a State global, in order: its fields, for a record with
  // padding between them; empty for one hashed whole.
  std::span<const LogicStateBytes> fields;
};

// Every global of the logic, the State ones in the order a checkpoint hashes them.
std::span<const LogicGlobal> LogicGlobals();

// Adds the logic's state (the game record, the save slots, the menu's and the screens'
// variables, the practice kills) to a recording's checkpoint.
void AddLogicState(Digest& digest);

// Puts every global of the logic back as the program starts it: all 0 bytes.
void ResetLogicState();

}  // namespace mukha
