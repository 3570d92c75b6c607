// The command line's system services on Windows: the wide command line, the console read in
// UTF-16 without ENABLE_ECHO_INPUT for the password, GetIfEntry for the link, GetIpForwardTable
// for the default route, and the system folder's netsh for the firewall.

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <io.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <iostream>
#include <string_view>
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

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

// One line typed on the console, read as UTF-16 so every character arrives as typed; at most
// kMostSecretBytes + 1 characters of it are kept.
std::optional<std::string> ReadConsoleLine(HANDLE input) {
  std::wstring line;
  wchar_t chunk[256];
  for (;;) {
    DWORD got = 0;
    if (!ReadConsoleW(input, chunk, 256, &got, nullptr) || got == 0) {
      if (line.empty()) return std::nullopt;
      break;
    }
    const bool ended = std::find(chunk, chunk + got, L'\n') != chunk + got;
    // Bounded as ReadSecretLine is: a line too long still shows as too long, and no more of it
    // is kept.
    constexpr std::size_t kKept = kMostSecretBytes + 2;  // one too many, and "\r\n"
    const std::size_t room = line.size() < kKept ? kKept - line.size() : 0;
    line.append(chunk, std::min<std::size_t>(got, room));
    if (ended) break;
  }
  line = line.substr(0, line.find_first_of(L"\r\n"));
  std::string utf8 = Utf8FromWide(line);
  std::fill(line.begin(), line.end(), L'\0');
  std::fill(std::begin(chunk), std::end(chunk), L'\0');
  return utf8;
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
    std::optional<std::string> line = ReadConsoleLine(input);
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

std::vector<std::string> CommandLineArguments(int argc, const char* const* argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::string Utf8FromSystemText(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (size <= 0) return std::string(text);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), size);
  return Utf8FromWide(wide);
}

void ShowUtf8OnTheTerminal() {
  static UINT saved = 0;
  if (saved != 0) return;
  saved = GetConsoleOutputCP();
  if (saved == 0 || saved == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  // The console outlives the program: its code page goes back to what the user had.
  std::atexit([] { SetConsoleOutputCP(saved); });
}

CliSystem& TheCliSystem() {
  static WindowsSystem system;
  return system;
}

}  // namespace tessaly::cli
