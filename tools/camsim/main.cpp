#include <iostream>

#include "tools/camsim/command_line.h"

int main(int argc, char** argv) {
  return tessaly::camsim::RunCamsim(argc, argv, std::cout, std::cerr);
}
