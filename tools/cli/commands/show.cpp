// tessaly-cli show: search and print every setting of one camera.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#include "protocol/camera_listing.h"
#include "tools/cli/camera_output.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

class ShowCommand final : public Command {
 public:
  using Command::Command;

  void Declare(CLI::App& app) override {
    CLI::App& command = AddSubcommand(app, "show", "Search and print every setting of one camera");
    command.add_option("camera", name_, "MAC address, or number in the search")->required();
    AddSearchOptions(true);
  }

  int Run() override {
    Start();
    Search();
    const CameraRecord& camera = Camera(name_, true);
    if (options().json) {
      context().out << DumpJson(CameraJson(camera, NumberOf(camera))) << "\n";
    } else {
      context().out << CameraDetailText(camera, NumberOf(camera));
    }
    return kExitOk;
  }

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand(CliContext& context) {
  return std::make_unique<ShowCommand>(context);
}

}  // namespace tessaly::cli
