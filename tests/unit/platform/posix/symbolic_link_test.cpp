// Symbolic links, read in full whatever the length of their target.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/module_path.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

class SymbolicLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tessaly-link-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Link(const std::string& target) {
    const fs::path link = folder_ / ("link" + std::to_string(++links_));
    fs::create_symlink(target, link);
    return link.string();
  }

  fs::path folder_;
  int links_ = 0;
};

TEST_F(SymbolicLinkTest, ReadsTargetsInFullWhateverTheirLength) {
  // Around the first buffer size and beyond the 260 characters a Windows path may have.
  // 4095 is the longest target Linux stores.
  for (const std::size_t length : {std::size_t{1}, std::size_t{255}, std::size_t{256},
                                   std::size_t{257}, std::size_t{300}, std::size_t{4095}}) {
    const std::string target = "/" + std::string(length - 1, 'p');
    EXPECT_EQ(ReadSymbolicLink(Link(target)), target) << length;
  }
}

TEST_F(SymbolicLinkTest, GivesNothingForWhatIsNotALink) {
  EXPECT_EQ(ReadSymbolicLink((folder_ / "missing").string()), std::nullopt);
  EXPECT_EQ(ReadSymbolicLink(folder_.string()), std::nullopt);
}

}  // namespace
}  // namespace tessaly
