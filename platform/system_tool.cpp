/*
 * Formats a ToolRun as a short phrase for messages: its exit status, its timeout, or why it never
 * started.
 */
#include "platform/system_tool.h"

namespace tessaly {

std::ostream& operator<<(std::ostream& out, const ToolRun& run) {
  switch (run.result) {
    case ToolRun::Result::kExited:
      return out << "exited with status " << run.exit_code;
    case ToolRun::Result::kTimedOut:
      return out << "did not finish in time and was stopped";
    case ToolRun::Result::kNotStarted:
      break;
  }
  // kNotStarted, and any value outside the enum, end here with the failure text.
  return out << "could not be started: " << run.failure;
}

}  // namespace tessaly
