// The command line's system services on Windows: the wide command line, the console read in
// UTF-16 without ENABLE_ECHO_INPUT for the password, GetIfEntry for the link, GetIpForwardTable
// for the default route, and netsh for the firewall.

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <io.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <string_view>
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

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

// One line typed on the console, read as UTF-16 so every character arrives as typed.
std::optional<std::string> ReadConsoleLine(HANDLE input) {
  std::wstring line;
  wchar_t chunk[256];
  for (;;) {
    DWORD got = 0;
    if (!ReadConsoleW(input, chunk, 256, &got, nullptr) || got == 0) {
      if (line.empty()) return std::nullopt;
      break;
    }
    line.append(chunk, got);
    if (line.find(L'\n') != std::wstring::npos) break;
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
    SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    std::optional<std::string> line = ReadConsoleLine(input);
    SetConsoleMode(input, saved);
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
    auto state = CommandOutput("netsh advfirewall show currentprofile state");
    if (!state) return {{}, {}, {}, "netsh could not read the firewall's state"};
    auto rules = CommandOutput("netsh advfirewall firewall show rule name=all dir=in verbose");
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
