/*
 * Checks the POSIX side of WriteFileAtomically: which permission bits a write leaves, and that it
 * writes through no symbolic link. Each test gets its own temporary folder and sets umask to 022,
 * so the mode of a new file is predictable; TearDown restores the previous umask. A replaced
 * ordinary file keeps the mode it had, and FileSecrecy::kSecret ends at 0600 whether the file is
 * new or was open before.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/atomic_file.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// lstat reports a link itself rather than what it points to; the mask keeps the permission,
// setuid, setgid and sticky bits and drops the file type.
mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

class AtomicFilePosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("atomic_posix_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Under umask 022 a new ordinary file is expected at 0644, as the first case shows.
    saved_umask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(saved_umask_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  mode_t saved_umask_ = 0;
};

TEST_F(AtomicFilePosixTest, PermissionsAreKeptForAFileReplacedAndOwnerOnlyForASecret) {
  struct Case {
    const char* name;
    std::optional<mode_t> before;  // nothing: the file is new
    FileSecrecy secrecy;
    mode_t after;
  };
  // For example "shared.csv" starts at 0664 and stays 0664 because an ordinary replacement keeps
  // the old mode, while "open-state.json" starts at 0644 and ends at 0600 because it is secret.
  const Case cases[] = {
      {"new.csv", std::nullopt, FileSecrecy::kOrdinary, 0644},
      {"private.csv", 0600, FileSecrecy::kOrdinary, 0600},
      {"shared.csv", 0664, FileSecrecy::kOrdinary, 0664},
      {"new-state.json", std::nullopt, FileSecrecy::kSecret, 0600},
      {"open-state.json", 0644, FileSecrecy::kSecret, 0600},
  };
  for (const Case& c : cases) {
    const fs::path target = dir_ / c.name;
    if (c.before) {
      std::ofstream(target) << "old";
      ASSERT_EQ(::chmod(target.c_str(), *c.before), 0);
    }
    ASSERT_EQ(WriteFileAtomically(target, "new", c.secrecy), std::nullopt) << c.name;
    EXPECT_EQ(ReadAll(target), "new") << c.name;
    EXPECT_EQ(ModeOf(target), c.after) << c.name;
  }
}

TEST_F(AtomicFilePosixTest, NoLinkIsFollowed) {
  // Links at the names a temporary file used to get, and at the target itself.
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "precious";
  ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
  fs::create_symlink(victim, dir_ / "list.csv.part");
  fs::create_symlink(victim, dir_ / "state.json.tmp");
  fs::create_symlink(victim, dir_ / "linked.csv");

  ASSERT_EQ(WriteFileAtomically(dir_ / "list.csv", "list"), std::nullopt);
  ASSERT_EQ(WriteFileAtomically(dir_ / "state.json", "{}", FileSecrecy::kSecret), std::nullopt);
  ASSERT_EQ(WriteFileAtomically(dir_ / "linked.csv", "list"), std::nullopt);
  // The victim keeps its content and its 0600 mode after all three writes.
  EXPECT_EQ(ReadAll(victim), "precious");
  EXPECT_EQ(ModeOf(victim), 0600u);
  // The link at the temporary-like name is left where it was, neither removed nor replaced.
  EXPECT_TRUE(fs::is_symlink(dir_ / "list.csv.part"));
  EXPECT_FALSE(fs::is_symlink(dir_ / "linked.csv"));  // the link was replaced by the file
  EXPECT_EQ(ReadAll(dir_ / "linked.csv"), "list");
}

}  // namespace
}  // namespace tessaly
