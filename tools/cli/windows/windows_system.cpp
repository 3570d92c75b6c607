// The command line's system services on Windows: the console without ENABLE_ECHO_INPUT for the
// password, GetIfEntry for the link, GetIpForwardTable for the default route, and the system
// folder's netsh for the firewall.

// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on
#include <io.h>
#include <stdio.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <iostream>
#include <vector>

#include "platform/system_tool.h"
#include "platform/windows/ip_helper.h"
#include "tools/cli/secret_input.h"
#include "tools/cli/system.h"

namespace tessaly::cli {
namespace {

// netsh.exe from the system folder (%SystemRoot%\System32), never one in the current folder or
// on PATH, started without cmd.exe.
std::filesystem::path Netsh() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::filesystem::path(std::wstring(folder, length)) / L"netsh.exe";
}

std::optional<std::string> NetshOutput(const std::vector<std::string>& arguments, std::string& why) {
  const ToolRun run = RunSystemTool(Netsh(), arguments, kFirewallToolTimeout);
  if (run.Succeeded()) return run.output;
  std::ostringstream text;
  text << "netsh " << run;
  why = text.str();
  return std::nullopt;
}

// The console's mode before the echo went off, for the Ctrl+C handler to put back.
std::atomic<DWORD> saved_console_mode{0};

BOOL WINAPI RestoreEchoOnBreak(DWORD /*event*/) {
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), saved_console_mode.load());
  return FALSE;  // and on to the default handler, which ends the program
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
    saved_console_mode.store(saved);
    SetConsoleCtrlHandler(RestoreEchoOnBreak, TRUE);
    SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::optional<std::string> line = ReadSecretLine(std::cin);
    SetConsoleMode(input, saved);
    SetConsoleCtrlHandler(RestoreEchoOnBreak, FALSE);
    std::cerr << '\n';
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
    std::string why;
    auto state = NetshOutput({"advfirewall", "show", "currentprofile", "state"}, why);
    if (!state) return {{}, {}, {}, "netsh could not read the firewall's state (" + why + ")"};
    auto rules =
        NetshOutput({"advfirewall", "firewall", "show", "rule", "name=all", "dir=in", "verbose"}, why);
    return {"netsh", *state, rules.value_or(""), {}};
  }
};

}  // namespace

CliSystem& TheCliSystem() {
  static WindowsSystem system;
  return system;
}

}  // namespace tessaly::cli
