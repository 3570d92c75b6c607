#pragma once

// Where the program loads system DLLs from.

namespace tessaly {

// Called first thing in every program's main: from then on the program loads a system DLL only
// from the system folder, never one of the same name beside the program or in the current
// folder (a portable program is unpacked into Downloads or onto a USB stick, next to anything).
// Nothing to do where the loader never searches the program's own folder (Linux).
void RestrictDllSearchToSystem();

}  // namespace tessaly
