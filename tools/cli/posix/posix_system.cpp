// The command line's system services on Linux: termios for the password, getifaddrs flags for
// the link, /proc/net/route, and /usr/sbin/nft or /usr/sbin/iptables-save for the input
// firewall.

#include <ifaddrs.h>
#include <net/if.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/system_tool.h"
#include "tools/cli/system.h"

namespace tessaly::cli {
namespace {

// The firewall readers, by full path: never one found on the caller's PATH, since diagnose is
// run as root to read the rules.
constexpr const char* kNft = "/usr/sbin/nft";
constexpr const char* kIptablesSave = "/usr/sbin/iptables-save";

class PosixSystem final : public CliSystem {
 public:
  bool StderrIsTerminal() override { return isatty(STDERR_FILENO) == 1; }
  bool StdinIsTerminal() override { return isatty(STDIN_FILENO) == 1; }

  std::optional<std::string> ReadSecret(const std::string& prompt) override {
    if (!StdinIsTerminal()) return std::nullopt;
    std::cerr << prompt << std::flush;
    termios saved{};
    const bool have_terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (have_terminal) {
      termios quiet = saved;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      quiet.c_lflag |= ECHONL;
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (have_terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!read) return std::nullopt;
    return line;
  }

  LinkState LinkStateOf(const AdapterRecord& adapter) override {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return LinkState::kUnknown;
    LinkState state = LinkState::kUnknown;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
      if (adapter.interface_name != entry->ifa_name) continue;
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
      if (fields >> name >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask &&
          destination == "00000000" && mask == "00000000") {
        return true;
      }
    }
    return false;
  }

  FirewallReading ReadFirewall() override {
    const ToolRun nft = RunSystemTool(kNft, {"-j", "list", "ruleset"}, kFirewallToolTimeout);
    if (nft.Succeeded()) return {"nft", nft.output, {}, {}};
    const ToolRun iptables = RunSystemTool(kIptablesSave, {}, kFirewallToolTimeout);
    if (iptables.Succeeded()) return {"iptables-save", iptables.output, {}, {}};
    std::ostringstream why;
    why << "neither nft nor iptables-save could read the rules (they need root): " << kNft << ' '
        << nft << ", " << kIptablesSave << ' ' << iptables;
    return {{}, {}, {}, why.str()};
  }
};

}  // namespace

CliSystem& TheCliSystem() {
  static PosixSystem system;
  return system;
}

}  // namespace tessaly::cli
