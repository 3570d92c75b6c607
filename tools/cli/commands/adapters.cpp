// tessaly-cli adapters: the PC's network settings and every adapter, with why it does or does
// not serve.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <ostream>

#include "hostinfo/host_network.h"
#include "protocol/camera_listing.h"
#include "tools/cli/adapter_report.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

using nlohmann::json;

// Lists the PC's own settings and every adapter with its link state and reason. It needs only the
// session, never an endpoint or a search.
class AdaptersCommand final : public Command {
 public:
  using Command::Command;

  void Declare(CLI::App& app) override {
    CLI::App& command = AddSubcommand(
        app, "adapters",
        "The PC's network settings and every adapter, with why it does or does not serve");
    // The adapter given here becomes the session's adapter in OpenSession, which is how it comes
    // to be shown first.
    command.add_option("--interface", options().interface_name,
                       "Show this adapter's settings first");
    AddConfigOption();
    command.add_flag("--json", options().json, "Print JSON for scripts");
  }

  int Run() override {
    Session& session = OpenSession();
    // Whether any adapter qualifies decides both whether the PC block is printed and the exit
    // status.
    const bool usable = session.WaitForAdapter({});
    const PcNetworkTexts pc = MakePcNetworkTexts(session.network());
    const auto views =
        ListAllAdapters(session.adapter_source(), context().system, session.network());
    std::ostream& out = context().out;
    if (options().json) {
      json result = {{"pc",
                      {{"host_name", SystemJson(pc.host_name)},
                       {"mac", pc.mac_address},
                       {"adapter", SystemJson(pc.adapter_name)},
                       {"ip", pc.ip_address},
                       {"mask", pc.subnet_mask},
                       {"gateway", pc.gateway},
                       {"dns", pc.dns_server}}},
                     {"adapters", json::array()}};
      // When no adapter qualifies, "pc" is null, but every adapter is still listed so a script can
      // read the reasons.
      if (!usable) result["pc"] = nullptr;
      for (const AdapterView& view : views) result["adapters"].push_back(AdapterJson(view));
      out << DumpJson(result) << "\n";
    } else {
      if (usable) {
        out << "Host name:   " << SystemShown(pc.host_name) << "\n"
            << "Adapter:     " << SystemShown(pc.adapter_name) << "\n"
            << "MAC address: " << pc.mac_address << "\n"
            << "IP address:  " << pc.ip_address << "\n"
            << "Subnet mask: " << pc.subnet_mask << "\n"
            << "Gateway:     " << pc.gateway << "\n"
            << "DNS server:  " << pc.dns_server << "\n\n";
      }
      // One line is printed per adapter whether or not it qualifies, with its reason last.
      for (const AdapterView& view : views) {
        out << SystemShown(view.record.interface_name) << "  " << MacText(view.record) << "  "
            << view.record.ip_address << "/" << view.record.ip_mask << "  link "
            << LinkStateWord(view.link) << "  " << view.reason << "\n";
      }
    }
    // The exit status is 1 only after the full listing has been printed, so the output stays
    // usable for finding out why.
    if (!usable) {
      context().err
          << "tessaly-cli: no adapter qualifies (wired Ethernet, link up, IPv4 address)\n";
      return kExitFailed;
    }
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeAdaptersCommand(CliContext& context) {
  return std::make_unique<AdaptersCommand>(context);
}

}  // namespace tessaly::cli
