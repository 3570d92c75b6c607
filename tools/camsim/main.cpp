/*
 * Hands the arguments and standard streams to RunCamsim and returns its exit status.
 */
#include <iostream>

#include "platform/dll_search.h"
#include "tools/camsim/command_line.h"

int main(int argc, char** argv) {
  tessaly::RestrictDllSearchToSystem();
  return tessaly::camsim::RunCamsim(argc, argv, std::cout, std::cerr);
}
