// The cameras find remembers for the shell's completion: where the file lives, and that it is
// written whole and read back leniently.

#include "tools/cli/camera_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tessaly::cli {
namespace {

CameraRecord Camera(std::uint8_t last) {
  CameraRecord::Bytes b{};
  const std::string_view magic = "VORTAK INFO RESPOND";
  std::copy(magic.begin(), magic.end(), b.begin());
  const std::uint8_t mac[] = {0x02, 0x54, 0x53, 0x00, 0x0A, last};
  std::copy(std::begin(mac), std::end(mac), b.begin() + 20);
  return CameraRecord(b);
}

TEST(CameraCache, LivesInTheUsersCacheFolder) {
  // Absolute on every system.
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  const std::string home = (base / "ana").string(), cache = (base / "cache").string();
  struct Case {
    std::optional<std::string> xdg_cache_home, home;
    std::filesystem::path file;
  };
  const std::vector<Case> cases{
      {cache, home, base / "cache" / "tessaly" / "cameras"},
      {std::nullopt, home, base / "ana" / ".cache" / "tessaly" / "cameras"},
      {"relative", home, base / "ana" / ".cache" / "tessaly" / "cameras"},
      {"", home, base / "ana" / ".cache" / "tessaly" / "cameras"},
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "", ""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(CameraCacheFile(cases[i].xdg_cache_home, cases[i].home), cases[i].file)
        << "case " << i;
  }
}

TEST(CameraCache, WritesTheMacAddressesAndReadsBackOnlyMacAddresses) {
  const auto folder =
      std::filesystem::temp_directory_path() /
      ("camera_cache_test." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(folder);
  const auto file = folder / "tessaly" / "cameras";
  EXPECT_TRUE(RememberedCameras(file).empty()) << "no file yet";

  const std::vector<CameraRecord> cameras{Camera(1), Camera(0x2B)};
  ASSERT_EQ(RememberCameras(file, cameras), std::nullopt) << "the folder is made";
  EXPECT_EQ(RememberedCameras(file),
            (std::vector<std::string>{"02-54-53-00-0A-01", "02-54-53-00-0A-2B"}));

  // Someone else's lines: only what reads as a MAC address counts, written the program's way.
  std::ofstream(file) << "02:54:53:00:0a:07\n\x1b[2J\nnot a mac\n\n02-54-53-00-0A-08";
  EXPECT_EQ(RememberedCameras(file),
            (std::vector<std::string>{"02-54-53-00-0A-07", "02-54-53-00-0A-08"}));

  // A file where the folder belongs: a reason, and nothing else changes.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "tessaly") << "in the way";
  EXPECT_NE(RememberCameras(file, cameras), std::nullopt);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessaly::cli
