// The command line's system services on Linux: termios for the password, getifaddrs flags for
// the link, /proc/net/route, and /usr/sbin/nft or /usr/sbin/iptables-save for the input
// firewall.

#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "platform/system_tool.h"
#include "tools/cli/camera_cache.h"
#include "tools/cli/secret_input.h"
#include "tools/cli/system.h"

namespace tessaly::cli {
namespace {

// The firewall readers, by full path: never one found on the caller's PATH, since diagnose is
// run as root to read the rules.
constexpr const char* kNft = "/usr/sbin/nft";
constexpr const char* kIptablesSave = "/usr/sbin/iptables-save";

// The terminal's settings while the echo is off, for the signal handler to put back.
termios saved_terminal{};
struct sigaction saved_interrupt {};
struct sigaction saved_terminate {};

extern "C" void RestoreEchoAndStop(int signal_number) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  const char line_end = '\n';
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, &line_end, 1);
  // Ended by the signal, as without the handler: the shell sees why.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Turns the echo off (a typed line end still shows) and catches SIGINT and SIGTERM so that an
// interrupted prompt does not leave the terminal silent. False when stdin is no terminal.
bool EchoOff() {
  if (::tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return false;
  struct sigaction action {};
  action.sa_handler = RestoreEchoAndStop;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &saved_interrupt);
  ::sigaction(SIGTERM, &action, &saved_terminate);
  termios quiet = saved_terminal;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  return true;
}

void EchoBack() {
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
  ::sigaction(SIGINT, &saved_interrupt, nullptr);
  ::sigaction(SIGTERM, &saved_terminate, nullptr);
}

class PosixSystem final : public CliSystem {
 public:
  bool StderrIsTerminal() override { return isatty(STDERR_FILENO) == 1; }
  bool StdinIsTerminal() override { return isatty(STDIN_FILENO) == 1; }

  std::optional<std::string> ReadSecret(const std::string& prompt) override {
    if (!StdinIsTerminal()) return std::nullopt;
    std::cerr << prompt << std::flush;
    const bool quiet = EchoOff();
    // Straight from the terminal, byte by byte: no stdio buffer keeps a copy.
    std::string line;
    line.reserve(kMostSecretBytes + 2);
    bool any = false;
    char c = 0;
    for (;;) {
      const ssize_t got = ::read(STDIN_FILENO, &c, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      any = true;
      if (c == '\n') break;
      if (line.size() <= kMostSecretBytes + 1) line.push_back(c);  // the rest is read, not kept
    }
    if (quiet) EchoBack();
    if (!any) return std::nullopt;
    TrimLineEnd(line);
    if (line.size() > kMostSecretBytes + 1) line.resize(kMostSecretBytes + 1);
    return line;
  }

  void GuardSecrets(bool holding) override {
    if (holding) {
      ::getrlimit(RLIMIT_CORE, &saved_core_limit_);
      const rlimit none{0, saved_core_limit_.rlim_max};
      ::setrlimit(RLIMIT_CORE, &none);
      ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    } else {
      ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
      ::setrlimit(RLIMIT_CORE, &saved_core_limit_);
    }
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

  std::filesystem::path CameraCacheFile() override {
    const auto variable = [](const char* name) -> std::optional<std::string> {
      const char* value = std::getenv(name);
      if (value == nullptr) return std::nullopt;
      return std::string(value);
    };
    return cli::CameraCacheFile(variable("XDG_CACHE_HOME"), variable("HOME"));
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

 private:
  rlimit saved_core_limit_{};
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
  static PosixSystem system;
  return system;
}

}  // namespace tessaly::cli
