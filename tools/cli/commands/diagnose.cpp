// tessaly-cli diagnose: why cameras may not be seen: the adapters, a search through each, the
// default route and the input firewall, then a summary.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tools/cli/adapter_report.h"
#include "tools/cli/command.h"
#include "tools/cli/firewall.h"

namespace tessaly::cli {
namespace {

// Reports in fixed order the adapters, one search per adapter, the default route and the firewall.
// It then gives one summary that sets the exit status.
class DiagnoseCommand final : public Command {
 public:
  using Command::Command;

  void Declare(CLI::App& app) override {
    CLI::App& command = AddSubcommand(
        app, "diagnose",
        "Why cameras may not be seen: adapters, a search through each, route, firewall");
    // A timeout of 0 is accepted, as the range starts at 0.
    command.add_option("--timeout", options().timeout, "Listen S seconds per adapter")
        ->check(CLI::Range(0, kMaxTimeout));
    AddConfigOption();
  }

  int Run() override {
    std::ostream& out = context().out;
    Session& session = OpenSession();
    // usable is false when no adapter qualifies. The searches still run over whatever the
    // session's network lists.
    const bool usable = session.WaitForAdapter({});
    // Every adapter is listed here, each with its link state and a reason, not only the ones
    // searched.
    const auto views =
        ListAllAdapters(session.adapter_source(), context().system, session.network());

    out << "Adapters:\n";
    if (views.empty()) out << "  none listed\n";
    for (const AdapterView& view : views) {
      out << "  " << SystemShown(view.record.interface_name) << " (" << view.record.ip_address
          << "/" << view.record.ip_mask << ", link " << LinkStateWord(view.link)
          << "): " << view.reason << "\n";
    }

    const int timeout = SearchTimeout();
    int answers = 0;
    // Only the first adapter that had answers is named in the summary.
    std::string answered_through;
    out << "Searches (" << timeout << " s each):\n";
    if (!usable) out << "  none: no adapter qualifies\n";
    // The searches run one after another, each with the same timeout.
    for (const AdapterRecord& adapter : session.network().adapters()) {
      const std::vector<CameraRecord> found = SearchThrough(adapter, timeout, out);
      if (!found.empty() && answered_through.empty())
        answered_through = SystemShown(adapter.interface_name);
      answers += static_cast<int>(found.size());
    }

    // An empty result means the route could not be read; true and false give "yes" and "none".
    const auto route = context().system.HasDefaultRoute();
    out << "Default route: "
        << (!route   ? "cannot tell"
            : *route ? "yes"
                     : "none")
        << " (not needed: searches leave "
        << "through the adapter)\n";

    const FirewallReading reading = context().system.ReadFirewall();
    const FirewallFinding firewall = JudgeReading(reading, "tessaly-cli.exe");
    // Any verdict other than kLetsIn or kDrops is reported as "cannot tell".
    const char* verdict = firewall.verdict == FirewallVerdict::kLetsIn  ? "lets camera answers in"
                          : firewall.verdict == FirewallVerdict::kDrops ? "drops camera answers"
                                                                        : "cannot tell";
    out << "Input firewall" << (reading.tool.empty() ? "" : " (" + reading.tool + ")") << ": "
        << verdict << " (" << Shown(firewall.detail) << ")\n";

    out << "\nSummary: ";
    // The branches are tried in order, and the first match decides. An unusable adapter outranks
    // answers, and answers outrank the firewall verdict. Only the answers branch keeps kExitOk.
    int status = kExitOk;
    if (!usable) {
      out << "no adapter qualifies: connect a wired Ethernet adapter with an IPv4 address.\n";
      status = kExitFailed;
    } else if (answers > 0) {
      out << answers << " cameras answered (first through " << answered_through << ").";
      // A drop verdict is contradicted by answers that arrived, so it is noted but the status
      // stays ok.
      if (firewall.verdict == FirewallVerdict::kDrops) {
        out << " The firewall looks as if it would drop answers, yet they came in.";
      }
      out << "\n";
    } else if (firewall.verdict == FirewallVerdict::kDrops) {
      out << "no camera answered, and the input firewall drops their answers. Allow UDP from "
             "source ports 15500 and 15600 (nft: udp sport { 15500, 15600 } accept).\n";
      status = kExitFailed;
    } else if (firewall.verdict == FirewallVerdict::kLetsIn) {
      out << "no camera answered and the firewall lets answers in: no camera seems to be on "
             "this segment. Check power and cables, and that the cameras share the PC's LAN "
             "segment.\n";
      status = kExitFailed;
    } else {
      out << "no camera answered; whether the firewall drops answers could not be told ("
          << Shown(firewall.detail) << ").\n";
      status = kExitFailed;
    }
    return status;
  }

 private:
  // A search through this one adapter with an endpoint of its own; its line goes to out.
  std::vector<CameraRecord> SearchThrough(const AdapterRecord& adapter, int timeout,
                                          std::ostream& out) {
    // Each adapter gets a fresh client. The client is bound by interface name, or by index when
    // the name is empty.
    TUdpClient client;
    client.SetReceiveBufferSize(kLargeReceiveBufferSize);
    if (!adapter.interface_name.empty()) {
      client.SetOutgoingInterface(adapter.interface_name);
    } else {
      client.SetOutgoingInterfaceIndex(adapter.interface_index);
    }
    std::vector<CameraRecord> found;
    Progress("searching through " + SystemShown(adapter.interface_name) + "...");
    const SearchSummary summary = SearchCameras(client, context().clock, timeout,
                                                SearchLimits{kCliSearchCapacity, true, {}}, found);
    EndProgress();
    out << "  " << SystemShown(adapter.interface_name) << ": " << found.size()
        << " cameras answered";
    // Datagrams that were not camera answers are counted only when there were some.
    if (summary.ignored > 0) out << ", " << summary.ignored << " other datagrams";
    out << "\n";
    return found;
  }
};

}  // namespace

// Gives the caller ownership of a command that is bound to the shared context.
std::unique_ptr<Command> MakeDiagnoseCommand(CliContext& context) {
  return std::make_unique<DiagnoseCommand>(context);
}

}  // namespace tessaly::cli
