// The registry of the logic's globals (program/logic_state.h) against what the logic really
// keeps: every byte of the game record's value is in the checkpoints, and every writable
// global of the logic's library is in the registry, with its size and as 0 at start.
#include "program/logic_state.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/state.h"
#include "platform/recording.h"
#include "support/logic_state.h"

namespace mukha::testing {
namespace {

std::uint64_t Checksum() {
  Digest digest;
  AddLogicState(digest);
  return digest.Value();
}

using LogicState = LogicStateTest;

// A field of GameState that the registry does not list is a byte that changes the record
// and not the checksum; padding, which no comparison sees, must not change the checksum.
TEST_F(LogicState, EveryByteOfTheGameRecordsValueMovesTheChecksumAndNoOtherDoes) {
  const std::uint64_t start = Checksum();
  auto* bytes = reinterpret_cast<unsigned char*>(&Game);
  for (std::size_t i = 0; i < sizeof Game; ++i) {
    std::memset(&Game, 0, sizeof Game);
    bytes[i] = 0xA5;
    if (Game == GameState{}) {
      EXPECT_EQ(Checksum(), start) << "byte " << i << " of Game is padding and in the checksum";
    } else {
      EXPECT_NE(Checksum(), start) << "byte " << i << " of Game is in no field of the registry";
    }
  }
}

// The fields of a record lie inside it, each once.
TEST_F(LogicState, FieldsLieInsideTheirGlobalWithoutOverlap) {
  for (const LogicGlobal& global : LogicGlobals()) {
    const auto* base = static_cast<const unsigned char*>(global.data);
    std::vector<bool> taken(global.size);
    for (const LogicStateBytes& field : global.fields) {
      const auto* p = static_cast<const unsigned char*>(field.data);
      ASSERT_TRUE(p >= base && p + field.size <= base + global.size) << global.name;
      for (std::size_t i = 0; i < field.size; ++i) {
        EXPECT_FALSE(taken[p - base + i]) << global.name << " byte " << (p - base + i);
        taken[p - base + i] = true;
      }
    }
    if (global.kind != LogicGlobalKind::State) {
      EXPECT_TRUE(global.fields.empty()) << global.name;
    }
  }
}

// One defined symbol of a library, as nm lists it.
struct Symbol {
  std::string name;  // demangled
  std::size_t size = 0;
  std::string section;
};

std::string Demangle(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
  return status == 0 ? std::string(plain.get()) : name;
}

// The symbols of `library`'s writable data (.data, .bss and their kin, but not the tables
// that are read-only once relocated), leaving out the compiler's and the runtime's own:
// names with a dot, and names starting with an underscore that are not C++ names.
std::vector<Symbol> WritableData(const std::string& library) {
  const std::string command = std::string(MUKHA_NM) + " -f sysv --defined-only '" + library + "'";
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::vector<Symbol> symbols;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe.get())) {
    // Name|Value|Class|Type|Size|Line|Section
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '|');) {
      const auto first = field.find_first_not_of(" \t\n");
      const auto last = field.find_last_not_of(" \t\n");
      fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
    }
    if (fields.size() != 7 || fields[4].empty()) continue;
    const std::string& name = fields[0];
    const std::string& section = fields[6];
    const bool writable = (section.starts_with(".data") && !section.starts_with(".data.rel.ro")) ||
                          section.starts_with(".bss") || section.starts_with(".tdata") ||
                          section.starts_with(".tbss");
    const bool compilers =
        name.find('.') != std::string::npos || (name.starts_with("_") && !name.starts_with("_Z"));
    if (!writable || compilers) continue;
    symbols.push_back({Demangle(name), std::stoul(fields[4], nullptr, 16), section});
  }
  return symbols;
}

// Writable globals of the logic that are no state of it: the blitter's row-by-row copies of
// the sprite bank and the save slots, each checked against its bitmap before every use.
const std::set<std::string> NotState = {"mukha::(anonymous namespace)::bankRows",
                                        "mukha::(anonymous namespace)::slotRows"};

TEST(LogicStateRegistry, EveryWritableGlobalOfTheLogicIsRegisteredWhole) {
  const std::vector<Symbol> symbols = WritableData(MUKHA_LOGIC_LIBRARY);
  ASSERT_FALSE(symbols.empty()) << MUKHA_LOGIC_LIBRARY;
  std::set<std::string> seen;  // an inline variable is in every object that uses it
  for (const Symbol& symbol : symbols) {
    if (NotState.count(symbol.name)) continue;
    const std::string name = symbol.name.starts_with("mukha::") ? symbol.name.substr(7) : "";
    bool found = false;
    for (const LogicGlobal& global : LogicGlobals()) {
      if (global.name != name) continue;
      found = true;
      seen.insert(name);
      EXPECT_EQ(symbol.size, global.size) << name << ": registered with another size";
      // The reset writes 0 bytes: right only for a global that starts as 0 bytes.
      EXPECT_TRUE(symbol.section.starts_with(".bss"))
          << name << " does not start as 0 bytes (section " << symbol.section << ")";
    }
    EXPECT_TRUE(found) << symbol.name
                       << " is writable data of the logic and not in its registry "
                          "(src/logic/program/logic_state.cpp)";
  }
  for (const LogicGlobal& global : LogicGlobals())
    EXPECT_TRUE(seen.count(std::string(global.name)))
        << global.name << " is no global of the logic";
}

}  // namespace
}  // namespace mukha::testing
