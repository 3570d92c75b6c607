#pragma once

// The program's diagnostic trace line, sent to the debugger's output.

#include <cstddef>
#include <string_view>

namespace tessaly {

// Size of the buffer a trace line is formatted into, terminating zero included.
inline constexpr std::size_t kDebugTraceBufferSize = 512;

#if defined(__GNUC__)
#define TESSALY_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#else
#define TESSALY_PRINTF_FORMAT(format_index, first_arg)
#endif

// The program's diagnostic line: formats like printf into a 512-byte buffer and sends the result
// to the debug output. Adds no line break. Returns the number of characters sent; a text of 512
// characters or more is cut to its first 511 (so 511 is returned), and a format the C library
// rejects sends nothing and returns 0.
int DebugTrace(const char* format, ...) TESSALY_PRINTF_FORMAT(1, 2);

// The platform's debug output: the system log at debug priority, and standard error as well
// while the environment variable TESSALY_DEBUG is set (looked up on every call).
void WriteDebugOutput(std::string_view text);

}  // namespace tessaly
