// The one way every output is written: onto each kind of path (a file, a link, a link to
// nothing, a FIFO, a device, a folder), whole or not at all.
#include "platform/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/output_nodes.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(OutputFile, ReplacesTheFileAtTheEndOfItsLinksAndKeepsTheLinks) {
  const TempDir dir;
  fs::create_directory(dir / "dotfiles");
  WriteFile(dir / "dotfiles/real.conf", "old\n");
  chmod((dir / "dotfiles/real.conf").c_str(), 0600);
  fs::create_symlink("dotfiles/real.conf", dir / "link");     // relative, one folder up
  fs::create_symlink(dir / "link", dir / "chain");            // a link to a link
  fs::create_symlink("dotfiles/new.conf", dir / "dangling");  // a link to nothing yet
  struct Case {
    const char* path;
    const char* target;
  } cases[] = {
      {"dotfiles/real.conf", "dotfiles/real.conf"},
      {"link", "dotfiles/real.conf"},
      {"chain", "dotfiles/real.conf"},
      {"dangling", "dotfiles/new.conf"},
      {"plain.txt", "plain.txt"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("from ") + c.path + "\n";
    ASSERT_EQ(WriteOutputFile(dir / c.path, Bytes(text)), std::nullopt) << c.path;
    EXPECT_EQ(ReadFile(dir / c.target), text) << c.path;
  }
  for (const char* link : {"link", "chain", "dangling"})
    EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
  // A replaced file keeps its permissions; nothing else is left beside the files.
  struct stat st {};
  ASSERT_EQ(stat((dir / "dotfiles/real.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(FileNames(dir / "dotfiles"), (std::vector<std::string>{"new.conf", "real.conf"}));
  EXPECT_EQ(FileNames(dir.Path()),
            (std::vector<std::string>{"chain", "dangling", "dotfiles", "link", "plain.txt"}));
}

TEST(OutputFile, WritesIntoAFifoAndADeviceAndRefusesAFolder) {
  const TempDir dir;
  const OutputNodes nodes(dir.Path());
  std::string read;
  std::thread reader([&] { read = ReadFile(nodes.fifo); });
  EXPECT_EQ(WriteOutputFile(nodes.fifo, Bytes("into the fifo\n")), std::nullopt);
  reader.join();
  EXPECT_EQ(read, "into the fifo\n");
  EXPECT_TRUE(nodes.FifoStands());
  if (!nodes.null.empty()) {
    EXPECT_EQ(WriteOutputFile(nodes.null, Bytes("gone\n")), std::nullopt);
    EXPECT_TRUE(nodes.NullStands());
  }
  const auto refused = WriteOutputFile(nodes.folder, Bytes("x"));
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("it is a folder"), std::string::npos) << *refused;
  EXPECT_TRUE(fs::is_empty(nodes.folder));
  EXPECT_EQ(ResolveOutput(dir / "no/such/file").why, "no such folder");
}

// A write that fails (the device is full, the file would pass the size limit) leaves no file
// and no temporary file, and an older file of that name as it was.
TEST(OutputFile, AFailedWriteLeavesNothingAndTheOlderFileWhole) {
  const TempDir dir;
  WriteFile(dir / "old.txt", "older\n");
  const std::string big(4096, 'x');
  {
    const FileSizeLimit limit(1000);
    for (const char* name : {"old.txt", "new.txt"}) {
      const auto error = WriteOutputFile(dir / name, Bytes(big));
      ASSERT_TRUE(error) << name;
      EXPECT_NE(error->find("cannot write '" + dir / name + "': write: "), std::string::npos)
          << *error;
    }
    // Through a stream, as the sound trace is written.
    OutputFile trace;
    std::string error;
    ASSERT_TRUE(trace.Open(dir / "trace.txt", OutputFile::Existing::Replace, &error)) << error;
    std::fputs(big.c_str(), trace.Stream());
    EXPECT_FALSE(trace.Commit(&error));
  }
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"old.txt"});
  EXPECT_EQ(ReadFile(dir / "old.txt"), "older\n");

  const OutputNodes nodes(dir / "nodes");
  if (!nodes.full.empty()) {
    const auto error = WriteOutputFile(nodes.full, Bytes("x"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("No space left on device"), std::string::npos) << *error;
    EXPECT_TRUE(nodes.FullStands());
  }
}

// An output given up, or never committed (a process killed meanwhile), leaves nothing; a
// committed one appears whole, under its name only.
TEST(OutputFile, NothingHasTheNameUntilTheCommit) {
  const TempDir dir;
  {
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(dir / "a.rec", OutputFile::Existing::Replace, &error)) << error;
    ASSERT_TRUE(out.Write(Bytes("half"), &error)) << error;
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "an unnamed temporary file";
  }
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// F12's names: an older file of the name is kept and the write says EEXIST, so the next name
// can be tried.
TEST(OutputFile, KeepingAnOlderFileFailsWithEexist) {
  const TempDir dir;
  WriteFile(dir / "shot.png", "older");
  fs::create_symlink("nowhere.png", dir / "link.png");
  for (const char* name : {"shot.png", "link.png"}) {
    errno = 0;
    EXPECT_TRUE(WriteOutputFile(dir / name, Bytes("new"), OutputFile::Existing::Keep)) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_EQ(ReadFile(dir / "shot.png"), "older");
  EXPECT_FALSE(fs::exists(dir / "nowhere.png"));
  EXPECT_EQ(WriteOutputFile(dir / "free.png", Bytes("new"), OutputFile::Existing::Keep),
            std::nullopt);
  EXPECT_EQ(ReadFile(dir / "free.png"), "new");
}

}  // namespace
}  // namespace mukha::testing
