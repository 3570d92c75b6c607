// tessaly-cli assign: give many cameras fixed addresses, counted up from a first one past every
// address in use.

#include <CLI/CLI.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/terminal_text.h"
#include "base/windows1252.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"
#include "protocol/parameter_builder.h"
#include "protocol/user_messages.h"
#include "tools/cli/address_checks.h"
#include "tools/cli/command.h"

namespace tessaly::cli {
namespace {

// Plans and writes fixed addresses for several cameras in one run. Nothing is written unless every
// check passes (or --force is given) and --yes is given.
class AssignCommand final : public Command {
 public:
  using Command::Command;

  // "--from" is the only required option. The cameras come either as positional MAC addresses or
  // through --all, and Run enforces that exactly one of these is used.
  void Declare(CLI::App& app) override {
    CLI::App& command = AddSubcommand(app, "assign", "Give many cameras fixed addresses");
    command.footer(
        "Addresses count up from --from, skipping the subnet's network and "
        "broadcast addresses and every address in use (cameras found, this PC). Mask: --mask or "
        "the PC adapter's; gateway and DNS: given, or each camera's own. Prints the plan; writes "
        "only with --yes, one result line per camera.");
    command.add_option("--from", from_, "First address A.B.C.D")->required();
    command.add_option("--mask", mask_, "Subnet mask");
    command.add_option("--gateway", gateway_, "Gateway");
    command.add_option("--dns", dns_, "DNS server");
    command.add_option("macs", macs_, "The cameras' MAC addresses");
    command.add_flag("--all", all_, "Every camera that answers");
    command.add_flag("--yes", yes_, "Write the plan");
    command.add_flag("--force", force_, "Write even when an address check fails");
    AddSearchOptions(false);
    AddAckTimeout();
  }

  // Every argument is checked before Start, so a usage error never reaches the network.
  int Run() override {
    const auto first = ParseIpv4Address(from_);
    if (!first) throw Stop{kExitUsage, "--from: \"" + from_ + "\" is not an address A.B.C.D"};
    // This takes pointers so one loop can check all three optional texts. An empty text means the
    // option was not given, so it is skipped.
    for (const auto* text : {&mask_, &gateway_, &dns_}) {
      if (!text->empty() && !ParseIpv4Address(*text)) {
        throw Stop{kExitUsage, "\"" + *text + "\" is not an address A.B.C.D"};
      }
    }
    // The condition holds when both are given or neither is. For example, --all alone gives true
    // == false and passes; no MACs and no --all gives false == false and stops.
    if (all_ == !macs_.empty())
      throw Stop{kExitUsage, "name the cameras by MAC address, or give --all"};
    for (const std::string& mac : macs_) {
      if (!ParseMacAddress(mac)) throw Stop{kExitUsage, "\"" + mac + "\" is not a MAC address"};
    }

    Start();
    Search();
    std::vector<const CameraRecord*> targets;
    if (all_) {
      // targets holds pointers into the list that cameras() returns. That list must stay unchanged
      // until the writes end.
      for (const CameraRecord& record : cameras()) targets.push_back(&record);
    } else {
      std::set<MacAddress> seen;
      for (const std::string& mac : macs_) {
        const CameraRecord& record = Camera(mac, false);
        // Duplicates are removed by the record's MAC address, so a camera named twice is planned
        // once. Targets keep the order of first mention.
        if (seen.insert(record.mac_address()).second) targets.push_back(&record);
      }
    }
    if (targets.empty()) throw Stop{kExitFailed, "no camera answered"};

    // Without --mask, the mask of the session's first adapter is used.
    const std::string mask_text =
        mask_.empty() ? OpenSession().network().adapters().front().ip_mask : mask_;
    const auto mask = ParseIpv4Address(mask_text);
    if (!mask || !IsContiguousMask(*mask)) {
      throw Stop{kExitUsage, "\"" + mask_text + "\" is not a subnet mask (give --mask)"};
    }
    // Addresses in use now stay taken, the cameras being moved included.
    const auto plan = PlanAddresses(*first, *mask, targets.size(), Holders({}));
    // The plan is empty when the subnet cannot supply targets.size() free addresses.
    if (!plan) {
      throw Stop{kExitFailed, "the subnet of " + from_ + " with mask " + mask_text +
                                  " has not enough free addresses for " +
                                  std::to_string(targets.size()) + " cameras"};
    }

    std::vector<Step> steps;
    bool any_warning = false;
    // Target i gets planned address i. The address order therefore follows the target order: the
    // search order with --all, otherwise the order the MACs were given.
    for (std::size_t i = 0; i < targets.size(); ++i) {
      steps.push_back(PlanStep(*targets[i], (*plan)[i], *mask, mask_text));
      any_warning = any_warning || !steps.back().warnings.empty();
    }
    // The warning check comes before the --yes check. A plan with warnings therefore exits with
    // failure even when it is only printed.
    if (any_warning && !force_) {
      context().err << "tessaly-cli: nothing written; --force writes anyway\n";
      return kExitFailed;
    }
    if (!yes_) {
      context().err << "tessaly-cli: this is the plan; nothing written without --yes\n";
      return kExitOk;
    }
    // One camera's refusal or missing acknowledgement does not stop the others. It only makes the
    // exit status a failure.
    int status = kExitOk;
    for (const Step& step : steps) {
      const std::string mac = FormatMacAddress(step.camera->mac_address());
      const ParameterBuild build = BuildParameterDatagram(step.page, *step.camera);
      // The builder can refuse the page; the refusal is printed as that camera's result line.
      if (!build.ok()) {
        context().out << mac << " " << step.page.ip_address << " refused: "
                      << Shown(MessageOnOneLine(InvalidInputMessage(*build.refused))) << "\n";
        status = kExitFailed;
        continue;
      }
      const SettingsWriteOutcome outcome = Write(*build.datagram);
      context().out << mac << " " << step.page.ip_address << " "
                    << (outcome.acknowledged ? "ok" : "fail (no acknowledgement)") << "\n";
      if (!outcome.acknowledged) status = kExitFailed;
    }
    return status;
  }

 private:
  // One camera of the plan: its pages with the new address, and what the checks warn of.
  struct Step {
    // This points into the list from cameras(), as targets does.
    const CameraRecord* camera;
    PageValues page;
    std::vector<std::string> warnings;
  };

  // The camera's pages as the window shows them, with the fixed address, the mask and what was
  // given for gateway and DNS; its plan line goes to standard output, its warnings to standard
  // error.
  Step PlanStep(const CameraRecord& camera, const Ipv4Address& address, const Ipv4Address& mask,
                const std::string& mask_text) {
    // The step starts from the camera's current pages. Type, address and mask are then replaced.
    Step step{&camera, PageValuesFromRecord(camera), {}};
    step.page.network_type = kFixedNetworkItem;
    step.page.ip_address = FormatIpAddress(address);
    step.page.subnet_mask = mask_text;
    // A gateway or DNS server that was not given keeps the camera's own value.
    if (!gateway_.empty()) step.page.gateway = gateway_;
    if (!dns_.empty()) step.page.dns_server = dns_;
    // A gateway that does not parse, such as an empty one, is checked as a default-constructed
    // address.
    step.warnings = CheckFixedAddress(
        address, mask, ParseIpv4Address(step.page.gateway).value_or(Ipv4Address{}), {});
    // The plan line shows the address the camera uses now next to the new one. The description is
    // converted from Windows-1252 for the terminal.
    context().out << FormatMacAddress(camera.mac_address()) << "  "
                  << FormatIpAddress(camera.Address(record::kUsedIpAddress)) << " -> "
                  << step.page.ip_address << "  mask " << step.page.subnet_mask << "  gateway "
                  << step.page.gateway << "  dns " << step.page.dns_server << "  \""
                  << TerminalTextFromWindows1252(camera.camera_description()) << "\"\n";
    for (const std::string& warning : step.warnings) {
      context().err << "tessaly-cli: warning: " << FormatMacAddress(camera.mac_address()) << ": "
                    << Shown(warning) << "\n";
    }
    return step;
  }

  std::string from_;
  std::string mask_;
  std::string gateway_;
  std::string dns_;
  std::vector<std::string> macs_;
  bool all_ = false;
  bool yes_ = false;
  bool force_ = false;
};

}  // namespace

// Gives the caller ownership of a command that is bound to the shared context.
std::unique_ptr<Command> MakeAssignCommand(CliContext& context) {
  return std::make_unique<AssignCommand>(context);
}

}  // namespace tessaly::cli
