#include <iostream>

#include "platform/dll_search.h"
#include "platform/module_path.h"
#include "tools/cli/cli.h"

int main(int argc, char** argv) {
  tessaly::RestrictDllSearchToSystem();
  tessaly::SessionOptions session;
  session.executable_path = tessaly::RunningModulePath();
  session.config_environment = tessaly::ConfigEnvironment::FromProcess();
  tessaly::cli::CliContext context{tessaly::cli::TheCliSystem(),
                                   tessaly::SystemClock(),
                                   std::cin,
                                   std::cout,
                                   std::cerr,
                                   session};
  return tessaly::cli::RunCli(argc, argv, context);
}
