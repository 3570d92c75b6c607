// Stands in for netsh.exe in the installer test's own Wine prefix, where Wine's netsh answers
// every command with success: appends its command line, as the caller wrote it, to the file
// named by FAKE_NETSH_LOG and ends with the status in FAKE_NETSH_STATUS (0 when unset).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main() {
  if (const char* log_path = std::getenv("FAKE_NETSH_LOG")) {
    if (std::FILE* log = std::fopen(log_path, "a")) {
      std::fprintf(log, "%s\n", GetCommandLineA());
      std::fclose(log);
    }
  }
  const char* status = std::getenv("FAKE_NETSH_STATUS");
  return status != nullptr ? std::atoi(status) : 0;
}
