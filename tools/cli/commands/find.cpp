// tessaly-cli find: search and list every camera that answers.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <ostream>

#include "protocol/camera_listing.h"
#include "tools/cli/camera_output.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

class FindCommand final : public Command {
 public:
  using Command::Command;

  void Declare(CLI::App& app) override {
    AddSubcommand(app, "find", "Search and list every camera that answers");
    AddSearchOptions(true);
  }

  int Run() override {
    Start();
    Search();
    if (options().json) {
      context().out << CameraListJson(cameras());
    } else if (!cameras().empty()) {
      context().out << CameraTableText(cameras());
    }
    if (cameras().empty()) {
      context().err << "tessaly-cli: no camera answered (tessaly-cli diagnose tells why)\n";
    }
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeFindCommand(CliContext& context) {
  return std::make_unique<FindCommand>(context);
}

}  // namespace tessaly::cli
