#pragma once

// The camera simulator's command line and main loop.

#include <iosfwd>

namespace tessaly::camsim {

// The whole of tessaly-camsim: reads the command line, loads or generates the cameras, prints
// "camsim ready search=PORT settings=PORT" on out once both ports are open, and serves until
// stopped. Returns the exit status: 0 after a clean stop, 1 when the cameras or the sockets cannot
// be set up, 2 for a bad command line.
int RunCamsim(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tessaly::camsim
