// The command line's system services on Linux: termios for the password, getifaddrs flags for
// the link, /proc/net/route, and nft or iptables-save for the input firewall.

#include <ifaddrs.h>
#include <net/if.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/cli/system.h"

namespace tessaly::cli {
namespace {

// Output of a command run through the shell; nothing when it could not run or failed.
std::optional<std::string> CommandOutput(const char* command) {
  // popen runs the command through the shell; the whole output is collected in 4096-byte chunks.
  FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  std::array<char, 4096> chunk{};
  std::size_t got = 0;
  while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) output.append(chunk.data(), got);
  const int status = pclose(pipe);
  // Any non-zero status, such as a command the shell could not find, counts as no output, so
  // ReadFirewall moves on to the next tool.
  if (status != 0) return std::nullopt;
  return output;
}

class PosixSystem final : public CliSystem {
 public:
  bool StderrIsTerminal() override { return isatty(STDERR_FILENO) == 1; }
  bool StdinIsTerminal() override { return isatty(STDIN_FILENO) == 1; }

  std::optional<std::string> ReadSecret(const std::string& prompt) override {
    // A piped password is never read here; without a terminal the caller gets nothing.
    if (!StdinIsTerminal()) return std::nullopt;
    std::cerr << prompt << std::flush;
    termios saved{};
    // If the terminal modes cannot be read, the line is read with echo left on.
    const bool have_terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (have_terminal) {
      termios quiet = saved;
      // Echo is off, but ECHONL still echoes the newline so the cursor moves on after Enter;
      // TCSAFLUSH drops input typed before the prompt.
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      quiet.c_lflag |= ECHONL;
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    // The saved modes come back whether or not a line was read.
    if (have_terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!read) return std::nullopt;
    return line;
  }

  LinkState LinkStateOf(const AdapterRecord& adapter) override {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return LinkState::kUnknown;
    LinkState state = LinkState::kUnknown;
    // The first entry with the adapter's name decides; if none matches, the state stays kUnknown.
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
      if (adapter.interface_name != entry->ifa_name) continue;
      // Not up means down; up but not running means no carrier.
      if ((entry->ifa_flags & IFF_UP) == 0)
        state = LinkState::kDown;
      else if ((entry->ifa_flags & IFF_RUNNING) == 0)
        state = LinkState::kNoCarrier;
      else
        state = LinkState::kUp;
      break;
    }
    freeifaddrs(list);
    return state;
  }

  std::optional<bool> HasDefaultRoute() override {
    std::ifstream routes("/proc/net/route");
    if (!routes) return std::nullopt;
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
      std::istringstream fields(line);
      std::string name, destination, gateway, flags, refcnt, use, metric, mask;
      // The fields are hex; a default route has both destination and mask 00000000.
      if (fields >> name >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask &&
          destination == "00000000" && mask == "00000000") {
        return true;
      }
    }
    // A readable table without a default route gives false; an unreadable one gives nothing.
    return false;
  }

  FirewallReading ReadFirewall() override {
    // nft is tried first and iptables-save only when nft fails; the error output of both is
    // discarded.
    if (auto output = CommandOutput("nft -j list ruleset 2>/dev/null")) {
      return {"nft", *output, {}, {}};
    }
    if (auto output = CommandOutput("iptables-save 2>/dev/null")) {
      return {"iptables-save", *output, {}, {}};
    }
    return {{}, {}, {}, "neither nft nor iptables-save could read the rules (they need root)"};
  }
};

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string Utf8FromSystemText(std::string_view text) {
  return std::string(text);
}

void ShowUtf8OnTheTerminal() {}

CliSystem& TheCliSystem() {
  // One instance serves the whole run and is built on the first call.
  static PosixSystem system;
  return system;
}

}  // namespace tessaly::cli
