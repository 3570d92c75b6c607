#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/debug_trace.h"

namespace tessaly {

void WriteDebugOutput(std::string_view text) {
  // OutputDebugStringA wants a C string; the text may come from a view without a terminating zero.
  const std::string line(text);
  OutputDebugStringA(line.c_str());
  // A debugger is rarely attached where the program is tried out; the same switch as on Linux
  // copies the line to standard error.
  if (std::getenv("TESSALY_DEBUG") != nullptr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace tessaly
