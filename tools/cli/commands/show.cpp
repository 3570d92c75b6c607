// tessaly-cli show: search and print every setting of one camera.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#include "base/addresses.h"
#include "protocol/camera_listing.h"
#include "tools/cli/camera_output.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

// The search may end once the camera named has answered: by its MAC address, or as many
// cameras as its number. A name that is neither is refused before anything goes out.
SearchGoal GoalFor(const std::string& name) {
  SearchGoal goal;
  if (const auto mac = ParseMacAddress(name)) {
    goal.macs.insert(*mac);
  } else if (const auto number = CameraNumber(name)) {
    // A number past any table listens its full time; Camera then says how many answered.
    goal.count = *number;
  } else {
    throw Stop{kExitUsage, NotAMacAddress(name) + " nor a camera number"};
  }
  return goal;
}

class ShowCommand final : public Command {
 public:
  using Command::Command;

  void Declare(CLI::App& app) override {
    CLI::App& command = AddSubcommand(app, "show", "Search and print every setting of one camera");
    command.add_option("camera", name_, "MAC address, or number in the search")->required();
    AddSearchOptions(true);
  }

  int Run() override {
    const SearchGoal goal = GoalFor(name_);
    Start();
    Search(goal);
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
