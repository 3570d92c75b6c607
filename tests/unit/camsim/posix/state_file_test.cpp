/*
 * Checks that SaveCamerasFile leaves a mode 0600 file both when it creates one and when it
 * replaces one open to all, and that it does not write through a symbolic link planted beside the
 * target, since the victim keeps its text. With umask 022, a file created with the usual 0666
 * request would get 0644, so the 0600 result comes from the saver itself. The umask is restored
 * before cleanup.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/camsim/camera.h"
#include "tools/camsim/records_json.h"

namespace tessaly::camsim {
namespace {

namespace fs = std::filesystem;

// The state file holds passwords: only its owner may read it, however it came to be.
TEST(CamsimStateFile, IsOwnerOnlyAndWrittenThroughNoLink) {
  const fs::path dir = fs::path(::testing::TempDir()) / "camsim_state_file";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const mode_t saved_umask = ::umask(022);
  std::ofstream(dir / "victim") << "precious";
  fs::create_symlink(dir / "victim", dir / "open.json.tmp");  // the old fixed temporary name
  std::ofstream(dir / "open.json") << "{}";
  fs::permissions(dir / "open.json", fs::perms::all);

  for (const char* name : {"new.json", "open.json"}) {
    SaveCamerasFile((dir / name).string(), GenerateCameras(1));
    struct stat status {};
    ASSERT_EQ(::stat((dir / name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
    EXPECT_EQ(LoadCamerasFile((dir / name).string()), GenerateCameras(1));
  }
  std::ifstream victim(dir / "victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "precious");
  ::umask(saved_umask);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tessaly::camsim
