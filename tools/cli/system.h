#pragma once

// What the command line asks of the operating system beyond the core layers: the terminal, a
// password typed without echo, the state of a link, the routing table and the input firewall.
// One implementation per platform, in the backend folder the build chooses.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostinfo/adapter_source.h"
#include "tools/cli/firewall.h"

namespace tessaly::cli {

enum class LinkState { kUp, kNoCarrier, kDown, kUnknown };

class CliSystem {
 public:
  virtual ~CliSystem() = default;

  virtual bool StderrIsTerminal() = 0;
  virtual bool StdinIsTerminal() = 0;
  // Shows prompt on the terminal and reads one line from it without echo, as UTF-8 (Windows
  // reads the console in UTF-16), bounded as ReadSecretLine (secret_input.h) is; the echo comes
  // back however the read ends, SIGINT and SIGTERM included. Nothing when there is no terminal or
  // the input ended.
  virtual std::optional<std::string> ReadSecret(const std::string& prompt) = 0;
  // holding: a password is about to be in memory, so no core dump or debugger attached by another
  // user may read it; false when it has been cleared.
  virtual void GuardSecrets(bool /*holding*/) {}
  virtual LinkState LinkStateOf(const AdapterRecord& adapter) = 0;
  // Whether the routing table has a default route; nothing when it cannot be read.
  virtual std::optional<bool> HasDefaultRoute() = 0;
  virtual FirewallReading ReadFirewall() = 0;
  // Where find keeps the MAC addresses it found for the shell's completion; empty: nowhere (the
  // default, and Windows, whose shells complete no MAC addresses).
  virtual std::filesystem::path CameraCacheFile() { return {}; }
};

// How long a firewall tool may take before it is stopped.
inline constexpr std::chrono::milliseconds kFirewallToolTimeout{10'000};

CliSystem& TheCliSystem();

// The program's arguments as UTF-8, the form every option's text is read in. On Linux the
// terminal's UTF-8 as main() got it; on Windows the wide command line, whatever the ANSI code
// page (whose conversion would turn a character outside it into '?').
std::vector<std::string> CommandLineArguments(int argc, const char* const* argv);

// A text the system gave (an adapter's name or description, the host name) in UTF-8 where its
// encoding is known: on Windows it is in the ANSI code page and is converted from it. On Linux
// such names are bytes of no fixed encoding and come back as they are; the caller still passes
// the result through ValidUtf8 or EscapeForTerminal (base/terminal_text.h).
std::string Utf8FromSystemText(std::string_view text);

// Makes the terminal show the UTF-8 the program prints. Nothing to do on Linux; on Windows a
// console shows its output code page, which is set to UTF-8 until the program ends.
void ShowUtf8OnTheTerminal();

}  // namespace tessaly::cli
