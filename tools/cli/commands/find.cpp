// tessaly-cli find: search and list every camera that answers; with --expect or --mac, stop as
// soon as the cameras expected have answered and fail when the time-out passes first.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "base/addresses.h"
#include "protocol/camera_listing.h"
#include "tools/cli/camera_cache.h"
#include "tools/cli/camera_output.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

class FindCommand final : public Command {
 public:
  using Command::Command;

  void Declare(CLI::App& app) override {
    CLI::App& command = AddSubcommand(app, "find", "Search and list every camera that answers");
    command.footer(
        "With --expect or --mac the search ends as soon as the cameras expected have answered; "
        "when the time-out passes first, find lists what answered, names who is missing and "
        "exits 1.");
    command.add_option("--expect", expect_, "Stop once N cameras have answered")
        ->check(CLI::Range(1, static_cast<int>(kCliSearchCapacity)));
    command
        .add_option("--mac", macs_,
                    "Stop once this camera has answered (repeat it, or give several)")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->delimiter(',');
    AddSearchOptions(true);
  }

  int Run() override {
    SearchGoal goal;
    goal.count = static_cast<std::size_t>(expect_);
    for (const std::string& text : macs_) {
      const auto mac = ParseMacAddress(text);
      if (!mac) {
        throw Stop{kExitUsage,
                   "--mac: \"" + text + "\" is not a MAC address like 02-54-53-00-00-01"};
      }
      goal.macs.insert(*mac);
    }
    Start();
    Search(goal);
    Remember();
    if (options().json) {
      context().out << CameraListJson(cameras());
    } else if (!cameras().empty()) {
      context().out << CameraTableText(cameras());
    }
    if (cameras().empty() && goal.Open()) {
      context().err << "tessaly-cli: no camera answered (tessaly-cli diagnose tells why)\n";
    }
    if (goal.MetBy(cameras())) return kExitOk;
    if (cameras().size() < goal.count) {
      context().err << "tessaly-cli: " << cameras().size() << " of " << goal.count
                    << " cameras expected answered\n";
    }
    const std::vector<MacAddress> missing = goal.MissingFrom(cameras());
    if (!missing.empty()) {
      context().err << "tessaly-cli: no answer from";
      for (const MacAddress& mac : missing) context().err << " " << FormatMacAddress(mac);
      context().err << "\n";
    }
    return kExitFailed;
  }

 private:
  // Keeps the MAC addresses found for the shell's completion; a find that found nothing leaves
  // the last list as it was. A file that cannot be written fails nothing.
  void Remember() {
    if (cameras().empty()) return;
    const auto file = CameraCacheFile(context().session.config_environment);
    if (file.empty()) return;
    if (const auto problem = RememberCameras(file, cameras())) {
      context().err << "tessaly-cli: note: the cameras found are not remembered for completion: "
                    << Shown(*problem) << "\n";
    }
  }

  int expect_ = 0;
  std::vector<std::string> macs_;
};

}  // namespace

std::unique_ptr<Command> MakeFindCommand(CliContext& context) {
  return std::make_unique<FindCommand>(context);
}

}  // namespace tessaly::cli
