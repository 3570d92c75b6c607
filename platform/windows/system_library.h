#pragma once

// Windows' own DLLs, loaded from the system folder only.

#include <windows.h>

namespace tessaly {

// LoadLibraryExA with LOAD_LIBRARY_SEARCH_SYSTEM32: a file of that name beside the program, in
// the current folder or on PATH is never loaded. Windows 7 without the update that brought the
// flag refuses it; there the DLL is loaded by its full path in the system folder instead. Null
// with the reason in GetLastError when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* name);

}  // namespace tessaly
