/*
 * Runs WriteFileAtomically and PathForDisplay against real files, each test in its own temporary
 * folder. A write must create or replace the target with exactly the given bytes and leave nothing
 * else behind. Files the user named like temporaries stay untouched, and a failure comes back as a
 * message with the target and folder unchanged. A nullopt result means success; a string carries
 * the error text, which the failure test searches for known phrases.
 */
#include "base/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// Reads in binary so "\r\n" is compared exactly as written.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Only file names are kept, so the comparisons hold wherever the temporary folder lives.
std::set<fs::path> Names(const fs::path& dir) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test and emptied first, in case an earlier run left
    // one behind.
    dir_ = fs::path(::testing::TempDir()) /
           ("atomic_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesLeavingNoTemporaryFileBehind) {
  const fs::path target = dir_ / "cameras.csv";
  ASSERT_EQ(WriteFileAtomically(target, "first\r\n"), std::nullopt);
  EXPECT_EQ(ReadAll(target), "first\r\n");
  ASSERT_EQ(WriteFileAtomically(target, std::string(100000, 'x')), std::nullopt);
  EXPECT_EQ(ReadAll(target), std::string(100000, 'x'));
  ASSERT_EQ(WriteFileAtomically(target, ""), std::nullopt);
  EXPECT_EQ(fs::file_size(target), 0u);
  // After three writes, the last of them empty, the folder holds the target alone.
  EXPECT_EQ(Names(dir_), std::set<fs::path>{"cameras.csv"});
}

TEST_F(AtomicFileTest, NeverTouchesAFileOfTheUsersNamedLikeATemporaryOne) {
  const fs::path target = dir_ / "cameras.csv";
  for (const char* name : {"cameras.csv.part", "cameras.csv.tmp", ".cameras.csv.tmp"}) {
    std::ofstream(dir_ / name) << "the user's own " << name;
  }
  ASSERT_EQ(WriteFileAtomically(target, "list"), std::nullopt);
  for (const char* name : {"cameras.csv.part", "cameras.csv.tmp", ".cameras.csv.tmp"}) {
    EXPECT_EQ(ReadAll(dir_ / name), std::string("the user's own ") + name);
  }
  // Three user files plus the target: the write added nothing and removed nothing else.
  EXPECT_EQ(Names(dir_).size(), 4u);
}

TEST_F(AtomicFileTest, AFailureLeavesTheTargetAndTheFolderAsTheyWere) {
  // A folder cannot be replaced by a file; a missing folder cannot hold one.
  fs::create_directories(dir_ / "taken" / "inside");
  // The target path is a non-empty folder, so the write must fail with "cannot replace" and leave
  // what is inside it.
  const auto taken = WriteFileAtomically(dir_ / "taken", "list");
  ASSERT_TRUE(taken.has_value());
  EXPECT_NE(taken->find("cannot replace"), std::string::npos) << *taken;
  EXPECT_TRUE(fs::is_directory(dir_ / "taken" / "inside"));
  EXPECT_EQ(Names(dir_), std::set<fs::path>{"taken"});

  // A parent folder that does not exist gives "cannot create", and no file or folder appears.
  const auto missing = WriteFileAtomically(dir_ / "missing" / "list.csv", "list");
  ASSERT_TRUE(missing.has_value());
  EXPECT_NE(missing->find("cannot create"), std::string::npos) << *missing;
  EXPECT_EQ(Names(dir_), std::set<fs::path>{"taken"});
}

TEST_F(AtomicFileTest, KeepsANameOutsideTheProgramsCharacterSet) {
  // The name is built from UTF-8, so it stays the same whatever the program's narrow character set
  // is.
  const fs::path target = dir_ / fs::path(u8"\u62a5\u544a.csv");
  ASSERT_EQ(WriteFileAtomically(target, "list"), std::nullopt);
  EXPECT_EQ(ReadAll(target), "list");
  EXPECT_EQ(Names(dir_), std::set<fs::path>{target.filename()});
}

TEST(PathForDisplay, ShowsWhatTheCharacterSetHoldsAndAMarkForTheRest) {
  // Characters the program's character set holds come out as that set's bytes; the rest come out
  // as '?'.
  EXPECT_EQ(PathForDisplay(fs::path(u8"caf\u00e9 \u20ac.csv")), "caf\xe9 \x80.csv");
  EXPECT_EQ(PathForDisplay(fs::path(u8"\u62a5\u544a.csv")), "??.csv");
}

}  // namespace
}  // namespace tessaly
