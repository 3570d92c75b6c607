/*
 * Sets up one run of the command line and hands it over. It restricts library search, fills a
 * session with the running module's path and the process's configuration environment, and binds
 * the system services, clock and standard streams into a CliContext. It then passes the arguments
 * from CommandLineArguments to RunCli as a pointer array.
 */
#include <iostream>
#include <string>
#include <vector>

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
  tessaly::cli::ShowUtf8OnTheTerminal();
  const std::vector<std::string> arguments = tessaly::cli::CommandLineArguments(argc, argv);
  std::vector<const char*> pointers;
  // The pointers borrow from arguments, which lives until main returns, after RunCli is done.
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return tessaly::cli::RunCli(static_cast<int>(pointers.size()), pointers.data(), context);
}
