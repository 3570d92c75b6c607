#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/debug_trace.h"

namespace tessaly {

void WriteDebugOutput(std::string_view text) {
  // syslog wants a C string; the text may come from a view without a terminating zero.
  const std::string line(text);
  syslog(LOG_USER | LOG_DEBUG, "%s", line.c_str());
  if (std::getenv("TESSALY_DEBUG") != nullptr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace tessaly
