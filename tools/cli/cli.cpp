/*
 * Builds the CLI11 parser and registers the seven commands, each of which declares its own
 * subcommand and options. It then does one of two things: it answers a shell-completion request
 * directly, or it parses argv and runs the single command that was chosen. Failures become exit
 * statuses. A parse error goes through CLI11's exit, so help and version give 0 and anything else
 * gives 2. A Stop carries its own status. Any other exception gives kExitFailed, with its message
 * on one line. Results go to context.out and every message goes to context.err.
 */
#include "tools/cli/cli.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cli/camera_cache.h"
#include "tools/cli/command.h"
#include "tools/cli/completion.h"

namespace tessaly::cli {
namespace {

constexpr const char* kIntroduction =
    "tessaly-cli finds IP cameras on the local network by UDP broadcast and reads or changes\n"
    "their settings with the same rules as the tessaly window. Cameras are named by their MAC\n"
    "address (02-54-53-00-00-01 or 02:54:53:00:00:01) or, for show, by their number in the\n"
    "search. Every command searches first; the search listens for search_timeout seconds from\n"
    "the configuration file (5 unless set), or --timeout.\n\n"
    "Exit status: 0 success, 1 a camera refused or did not acknowledge, no camera or adapter,\n"
    "or a check failed; 2 a usage error. Results go to standard output, messages to standard\n"
    "error.\n\n"
    "Examples:\n"
    "  tessaly-cli find\n"
    "  tessaly-cli find --json --timeout 2\n"
    "  tessaly-cli show 02-54-53-00-00-01\n"
    "  tessaly-cli set 02-54-53-00-00-01 --description \"Hall\" --network fixed \\\n"
    "      --ip 192.168.1.20 --mask 255.255.255.0 --gateway 192.168.1.1\n"
    "  tessaly-cli set 02-54-53-00-00-01 --password new-admin-password --dry-run\n"
    "  printf '%s\\n' \"$PW\" | tessaly-cli set 02-54-53-00-00-01 \\\n"
    "      --password-stdin current-admin-password\n"
    "  tessaly-cli assign --from 192.168.1.50 --all --yes\n"
    "  tessaly-cli apply site.csv --yes --verify\n"
    "  tessaly-cli set 02-54-53-00-00-02 --from saved.json --description \"Gate\"\n"
    "  tessaly-cli diagnose\n";

}  // namespace

int RunCli(int argc, const char* const* argv, CliContext& context) {
  CLI::App app{kIntroduction, "tessaly-cli"};
  // CLI11 reads a positive count as both the minimum and the maximum, so exactly one command must
  // be named; none, or two, is a parse error.
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Every command's options");
  app.set_version_flag("--version", "tessaly-cli " TESSALY_VERSION, "Print the version and exit");

  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(MakeAdaptersCommand(context));
  commands.push_back(MakeFindCommand(context));
  commands.push_back(MakeShowCommand(context));
  commands.push_back(MakeSetCommand(context));
  commands.push_back(MakeAssignCommand(context));
  commands.push_back(MakeApplyCommand(context));
  commands.push_back(MakeDiagnoseCommand(context));
  // Declare has to run before both the completion branch and parse: completion walks the declared
  // options, and parse writes into each command's members.
  for (const auto& command : commands) command->Declare(app);

  // The shell's completion asks here, past the parser: the words need not make a whole command.
  if (argc >= 2 && std::string_view(argv[1]) == kCompleteCommand) {
    // The words after the completion keyword are passed on as they stand, including an unfinished
    // last word.
    const std::vector<std::string> words(argv + 2, argv + argc);
    // The MAC addresses from the camera cache file are offered as completions for camera arguments
    // without running a search.
    const std::vector<std::string> macs = RememberedCameras(context.system.CameraCacheFile());
    for (const std::string& word : CompleteCommandLine(app, words, macs)) {
      context.out << word << "\n";
    }
    return kExitOk;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // app.exit prints the help, the version or the error message to the right stream and returns
    // CLI11's code, which is 0 only for --help, --help-all and --version.
    const int status = app.exit(error, context.out, context.err);
    return status == 0 ? kExitOk : kExitUsage;
  }

  try {
    for (const auto& command : commands) {
      // Since exactly one subcommand parsed, at most one command reports Chosen, and its status is
      // returned as is.
      if (command->Chosen()) return command->Run();
    }
  } catch (const Stop& stop) {
    context.err << "tessaly-cli: " << Shown(stop.message) << "\n";
    return stop.status;
  } catch (const std::exception& error) {
    // Socket errors and anything else that ends a command: its message, on one line.
    context.err << "tessaly-cli: " << Shown(MessageOnOneLine(error.what())) << "\n";
    return kExitFailed;
  }
  // Reached only when no command reports being chosen, which is treated as a usage error.
  return kExitUsage;
}

}  // namespace tessaly::cli
