#include "platform/dll_search.h"

namespace tessaly {

// The dynamic loader searches only its configured folders and the program's RUNPATH, never the
// folder the program lies in or the current one.
void RestrictDllSearchToSystem() {}

}  // namespace tessaly
