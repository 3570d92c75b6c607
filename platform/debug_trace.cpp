#include "platform/debug_trace.h"

#include <cstdarg>
#include <cstdio>

namespace tessaly {

int DebugTrace(const char* format, ...) {
  char buffer[kDebugTraceBufferSize];
  va_list args;
  va_start(args, format);
  const int wanted = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (wanted < 0) return 0;
  // vsnprintf has already cut the text and kept the terminating zero.
  const int length = wanted < static_cast<int>(sizeof buffer) ? wanted : static_cast<int>(sizeof buffer) - 1;
  WriteDebugOutput(std::string_view(buffer, static_cast<std::size_t>(length)));
  return length;
}

}  // namespace tessaly
