#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/cli/system.h"

namespace tessaly::cli {
namespace {

namespace fs = std::filesystem;

// diagnose runs as root: a tool of the same name earlier on PATH must not be what it starts.
TEST(CliFirewallTools, AreStartedByTheirFullPathNeverFromPath) {
  const fs::path dir = fs::path(::testing::TempDir()) / "cli_firewall_tools";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"nft", "iptables-save"}) {
    const fs::path fake = dir / name;
    std::ofstream(fake) << "#!/bin/sh\ntouch '" << (dir / "ran").string() << "'\necho '{}'\n";
    fs::permissions(fake, fs::perms::owner_all);
  }
  const std::string saved_path = ::getenv("PATH") ? ::getenv("PATH") : "";
  ASSERT_EQ(::setenv("PATH", dir.c_str(), 1), 0);
  const FirewallReading reading = TheCliSystem().ReadFirewall();
  ::setenv("PATH", saved_path.c_str(), 1);

  EXPECT_FALSE(fs::exists(dir / "ran"));
  // Whatever the machine has: the system's nft, or a reason naming the tools looked for.
  if (reading.tool.empty()) {
    EXPECT_NE(reading.problem.find("/usr/sbin/nft"), std::string::npos) << reading.problem;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tessaly::cli
