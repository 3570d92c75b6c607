// The command line's system services on Windows: the console without ENABLE_ECHO_INPUT for the
// password, GetIfEntry for the link, GetIpForwardTable for the default route, and netsh for the
// firewall.

// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on
#include <io.h>
#include <stdio.h>

#include <array>
#include <iostream>
#include <vector>

#include "platform/windows/ip_helper.h"
#include "tools/cli/system.h"

namespace tessaly::cli {
namespace {

std::optional<std::string> CommandOutput(const char* command) {
  FILE* pipe = _popen(command, "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  std::array<char, 4096> chunk{};
  std::size_t got = 0;
  while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) output.append(chunk.data(), got);
  if (_pclose(pipe) != 0) return std::nullopt;
  return output;
}

class WindowsSystem final : public CliSystem {
 public:
  bool StderrIsTerminal() override { return _isatty(_fileno(stderr)) != 0; }
  bool StdinIsTerminal() override { return _isatty(_fileno(stdin)) != 0; }

  std::optional<std::string> ReadSecret(const std::string& prompt) override {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    if (!StdinIsTerminal() || !GetConsoleMode(input, &saved)) return std::nullopt;
    std::cerr << prompt << std::flush;
    SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    SetConsoleMode(input, saved);
    std::cerr << '\n';
    if (!read) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  LinkState LinkStateOf(const AdapterRecord& adapter) override {
    MIB_IFROW row{};
    row.dwIndex = adapter.interface_index;
    if (ip_helper::GetIfEntry(&row) != NO_ERROR) return LinkState::kUnknown;
    if (row.dwAdminStatus == 0) return LinkState::kDown;
    if (row.dwOperStatus != IF_OPER_STATUS_OPERATIONAL &&
        row.dwOperStatus != IF_OPER_STATUS_CONNECTED) {
      return LinkState::kNoCarrier;
    }
    return LinkState::kUp;
  }

  std::optional<bool> HasDefaultRoute() override {
    ULONG size = 0;
    if (ip_helper::GetIpForwardTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER)
      return std::nullopt;
    std::vector<unsigned char> block(size);
    auto* table = reinterpret_cast<MIB_IPFORWARDTABLE*>(block.data());
    if (ip_helper::GetIpForwardTable(table, &size, FALSE) != NO_ERROR) return std::nullopt;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
      if (table->table[i].dwForwardDest == 0 && table->table[i].dwForwardMask == 0) return true;
    }
    return false;
  }

  FirewallReading ReadFirewall() override {
    auto state = CommandOutput("netsh advfirewall show currentprofile state");
    if (!state) return {{}, {}, {}, "netsh could not read the firewall's state"};
    auto rules = CommandOutput("netsh advfirewall firewall show rule name=all dir=in verbose");
    return {"netsh", *state, rules.value_or(""), {}};
  }
};

}  // namespace

CliSystem& TheCliSystem() {
  static WindowsSystem system;
  return system;
}

}  // namespace tessaly::cli
