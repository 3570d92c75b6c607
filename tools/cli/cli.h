#pragma once

// The whole of tessaly-cli behind one call, so tests can run it in-process: find, show, set and
// assign cameras, list the adapters, diagnose why cameras are not seen.

#include <iosfwd>

#include "platform/clock.h"
#include "session/session.h"
#include "tools/cli/system.h"

namespace tessaly::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a camera refused or did not acknowledge, a check failed
inline constexpr int kExitUsage = 2;

// A search keeps this many cameras, one per MAC address.
inline constexpr std::size_t kCliSearchCapacity = 4096;

struct CliContext {
  CliSystem& system;
  Clock& clock;
  std::istream& in;        // --password-stdin reads here
  std::ostream& out;       // results
  std::ostream& err;       // messages and the progress line
  SessionOptions session;  // where the configuration and the adapters come from
};

// Runs the command line; returns the exit status (kExitOk, kExitFailed, kExitUsage).
int RunCli(int argc, const char* const* argv, CliContext& context);

}  // namespace tessaly::cli
