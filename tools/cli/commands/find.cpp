// tessaly-cli find: search and list every camera that answers; with --expect or --mac, stop as
// soon as the cameras expected have answered and fail when the time-out passes first.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/addresses.h"
#include "protocol/camera_listing.h"
#include "tools/cli/camera_cache.h"
#include "tools/cli/camera_output.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

// Lists the cameras that answer a search. An optional goal ends the search early, and
// --all-adapters searches through every adapter at once instead.
class FindCommand final : public Command {
 public:
  using Command::Command;

  void Declare(CLI::App& app) override {
    CLI::App& command = AddSubcommand(app, "find", "Search and list every camera that answers");
    command.footer(
        "With --expect or --mac the search ends as soon as the cameras expected have answered; "
        "when the time-out passes first, find lists what answered, names who is missing and "
        "exits 1.");
    // The upper bound is the CLI's search capacity, so a goal larger than the list can hold is
    // refused.
    command.add_option("--expect", expect_, "Stop once N cameras have answered")
        ->check(CLI::Range(1, static_cast<int>(kCliSearchCapacity)));
    // The MACs can be repeated or comma-separated, for example "--mac A,B" or "--mac A --mac B".
    CLI::Option* mac =
        command
            .add_option("--mac", macs_,
                        "Stop once this camera has answered (repeat it, or give several)")
            ->expected(1, CLI::detail::expected_max_vector_size)
            ->delimiter(',');
    CLI::Option* expect = command.get_option("--expect");
    // This must come before the --all-adapters flag, because get_option("--interface") needs that
    // option to exist already.
    AddSearchOptions(true);
    command
        .add_flag("--all-adapters", all_adapters_,
                  "Search through every usable adapter at once, for the full time-out, and show "
                  "on which one each camera answered")
        ->excludes(mac)
        ->excludes(expect)
        ->excludes(command.get_option("--interface"));
  }

  int Run() override {
    if (all_adapters_) return RunEveryAdapter();
    SearchGoal goal;
    // expect_ stays 0 when --expect is not given, so the goal then sets no count.
    goal.count = static_cast<std::size_t>(expect_);
    // Every MAC is parsed before Start. The set merges duplicates.
    for (const std::string& text : macs_) {
      const auto mac = ParseMacAddress(text);
      if (!mac) {
        throw Stop{kExitUsage, "--mac: " + NotAMacAddress(text)};
      }
      goal.macs.insert(*mac);
    }
    Start();
    Search(goal);
    // The cache is written before any output, from whatever answered.
    Remember(cameras());
    // JSON is printed even for an empty list, whereas the table is printed only when cameras
    // answered.
    if (options().json) {
      context().out << CameraListJson(cameras());
    } else if (!cameras().empty()) {
      context().out << CameraTableText(cameras());
    }
    if (cameras().empty() && goal.Open()) {
      context().err << "tessaly-cli: no camera answered (tessaly-cli diagnose tells why)\n";
    }
    if (goal.MetBy(cameras())) return kExitOk;
    // For example, --expect 3 with two answers prints "2 of 3".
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
    // Any unmet goal fails, even after the listing has been printed.
    return kExitFailed;
  }

 private:
  // Each adapter searches at once; a camera that answered on two adapters is listed once for
  // each. A failed search names its adapter and makes the exit status 1; the others still count.
  int RunEveryAdapter() {
    Start();
    const std::vector<AdapterSearch> searches = SearchEveryAdapter();
    std::vector<CameraRecord> found;
    // found and adapters are parallel: index i of one pairs with index i of the other.
    std::vector<AdapterRecord> adapters;  // the one each camera of found answered on
    // Only the cache is deduplicated by MAC; the listing keeps one row per adapter that heard the
    // camera.
    std::set<MacAddress> remembered;
    std::vector<CameraRecord> distinct;
    bool failed = false;
    for (const AdapterSearch& search : searches) {
      // A failed search is reported, yet any cameras it found are still listed.
      if (!search.error.empty()) {
        context().err << "tessaly-cli: " << SystemShown(search.adapter.interface_name) << ": "
                      << Shown(search.error) << "\n";
        failed = true;
      }
      for (const CameraRecord& camera : search.cameras) {
        found.push_back(camera);
        adapters.push_back(search.adapter);
        if (remembered.insert(camera.mac_address()).second) distinct.push_back(camera);
      }
    }
    Remember(distinct);
    if (options().json) {
      nlohmann::json list = nlohmann::json::array();
      for (std::size_t i = 0; i < found.size(); ++i) {
        // Cameras are numbered from 1 in found order across all adapters.
        nlohmann::json camera = CameraJson(found[i], static_cast<int>(i) + 1);
        camera["adapter"] = SystemJson(adapters[i].interface_name);
        camera["adapter-ip"] = SystemJson(adapters[i].ip_address);
        list.push_back(std::move(camera));
      }
      context().out << DumpJson(list) << "\n";
    } else if (!found.empty()) {
      std::vector<std::string> shown;
      for (const AdapterRecord& adapter : adapters)
        shown.push_back(SystemShown(adapter.interface_name));
      context().out << CameraTableText(found, shown);
    }
    // The count shown includes adapters whose search failed.
    if (found.empty()) {
      context().err << "tessaly-cli: no camera answered on any of " << searches.size()
                    << " adapters (tessaly-cli diagnose tells why)\n";
    }
    return failed ? kExitFailed : kExitOk;
  }

  // Keeps the MAC addresses found for the shell's completion; a find that found nothing leaves
  // the last list as it was. A file that cannot be written fails nothing.
  void Remember(std::span<const CameraRecord> found) {
    if (found.empty()) return;
    const auto file = context().system.CameraCacheFile();
    // An empty path means there is no cache file to keep, so nothing is written.
    if (file.empty()) return;
    if (const auto problem = RememberCameras(file, found)) {
      context().err << "tessaly-cli: note: the cameras found are not remembered for completion: "
                    << Shown(*problem) << "\n";
    }
  }

  // 0 means no count was asked for.
  int expect_ = 0;
  bool all_adapters_ = false;
  std::vector<std::string> macs_;
};

}  // namespace

// Gives the caller ownership of a command that is bound to the shared context.
std::unique_ptr<Command> MakeFindCommand(CliContext& context) {
  return std::make_unique<FindCommand>(context);
}

}  // namespace tessaly::cli
