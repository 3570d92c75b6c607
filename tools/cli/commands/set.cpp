// tessaly-cli set: change settings of one camera. Each value is checked once, before the search,
// by SettingsChange (tools/cli/settings_change.cpp); the change then goes into the camera's pages
// as the window shows them, and the window's builder makes the datagram.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "protocol/page_model.h"
#include "protocol/page_table.h"
#include "protocol/parameter_builder.h"
#include "protocol/secure_clear.h"
#include "protocol/user_messages.h"
#include "tools/cli/camera_output.h"
#include "tools/cli/command.h"
#include "tools/cli/plan.h"
#include "tools/cli/secret_input.h"
#include "tools/cli/settings_change.h"
#include "tools/cli/writing_command.h"
#include "tools/cli/written_settings.h"

namespace tessaly::cli {
namespace {

class SetCommand final : public WritingCommand {
 public:
  using WritingCommand::WritingCommand;

  void Declare(CLI::App& app) override {
    CLI::App& command = AddSubcommand(app, "set", "Change settings of one camera");
    command.footer(
        "Only the settings given change; texts not given keep their "
        "value. The window's checks apply; on top, a change of the fixed address is checked (not "
        "the network or broadcast address, gateway inside the subnet, contiguous mask, address "
        "not used by another camera or this PC) and stopped unless --force. Passwords are never "
        "taken from the command line: --password KEY asks for one without echo, --password-stdin "
        "KEY reads one line from standard input (one line per KEY, in order).");
    command.add_option("mac", mac_, "The camera's MAC address")->required();
    for (const PageEntry* entry : SettingEntries()) {
      const std::string key(entry->key);
      command.add_option("--" + key, values_[key], SettingValueHelp(*entry))->group("Settings");
    }
    AddPasswordOptions();
    command.add_option("--from", from_,
                       "Take every setting from this file (one camera as show --json prints it); "
                       "the options given apply on top");
    command.add_flag("--with-address", with_address_,
                     "With --from: take the network page too (network, ip, mask, gateway, dns, "
                     "PPPoE and DDNS names)");
    command.add_flag("--dry-run", dry_run_,
                     "Print the datagram field by field and in hex (password characters as **) "
                     "and send nothing");
    command.add_flag("--force", force_, "Send even when an address check fails");
    AddSearchOptions(false);
    AddAckTimeout();
    AddVerifyOption();
  }

  int Run() override {
    if (!ParseMacAddress(mac_)) {
      throw Stop{kExitUsage, NotAMacAddress(mac_)};
    }
    const bool asks_for_passwords = AsksForPasswords();
    // Made first so that it goes last, after every copy of a password has been cleared.
    const SecretsGuard guard(context().system, asks_for_passwords);
    // Every value is checked, once, before anything goes on the network: the file's first, then
    // the options on top of them.
    std::unique_ptr<SettingsChange> change =
        from_.empty() ? std::make_unique<SettingsChange>() : ReadFromFile();
    for (const auto& [key, value] : values_) {
      if (subcommand().count("--" + key) == 0) continue;
      if (auto problem = change->Add(*FindPageEntry(key), value)) throw Stop{kExitUsage, *problem};
    }
    if (with_address_ && from_.empty()) throw Stop{kExitUsage, "--with-address needs --from"};
    if (change->empty() && !asks_for_passwords) {
      throw Stop{kExitUsage, "nothing to change: give at least one setting (see set --help)"};
    }
    {
      Secrets passwords;
      ReadPasswords(passwords);
      for (const auto& [key, value] : passwords.all()) {
        if (auto problem = change->Add(*FindPageEntry(key), value)) {
          throw Stop{kExitUsage, *problem};
        }
      }
    }

    Start();
    // The search ends once the camera answered, unless the address checks need every camera.
    Search({{*ParseMacAddress(mac_)}, 0, [&change](const CameraRecord& camera) {
              return FullSearchReason(*change, camera);
            }});
    const CameraRecord& camera = Camera(mac_, false);

    // The camera's pages as the window shows them, then only the given changes.
    PageValues page = PageValuesFromRecord(camera);
    change->ApplyTo(page);
    const ParameterBuild build = BuildParameterDatagram(page, camera);
    if (!build.ok()) {
      context().err << "tessaly-cli: "
                    << Shown(MessageOnOneLine(InvalidInputMessage(*build.refused))) << "\n";
      return kExitFailed;
    }
    const auto warnings =
        AddressWarnings(*build.datagram, change->TouchesAddress(), {camera.mac_address()});
    for (const std::string& warning : warnings)
      context().err << "tessaly-cli: warning: " << Shown(warning) << "\n";
    const bool stopped = !warnings.empty() && !force_;

    if (dry_run_) {
      context().out << DescribeParameterDatagram(*build.datagram);
      context().err << "tessaly-cli: dry run, nothing sent\n";
      return stopped ? kExitFailed : kExitOk;
    }
    if (stopped) {
      context().err << "tessaly-cli: nothing sent; --force sends it anyway\n";
      return kExitFailed;
    }
    const int status = ReportWrite(Write(*build.datagram));
    if (status != kExitOk || !Verifying()) return status;
    const MacAddress mac = camera.mac_address();
    const auto confirmed = Confirm({{mac, RecordAfterWrite(camera, *build.datagram)}}).at(mac);
    context().out << FormatMacAddress(mac) << " " << confirmed.text << "\n";
    return confirmed.confirmed ? kExitOk : kExitFailed;
  }

 private:
  // The settings of the camera in --from: the network page only with --with-address; the MAC
  // address in the file is not read (it names the camera copied from).
  std::unique_ptr<SettingsChange> ReadFromFile() {
    static constexpr std::array kNetworkPage{
        &PageEntryOf(&PageValues::network_type),   &PageEntryOf(&PageValues::ip_address),
        &PageEntryOf(&PageValues::subnet_mask),    &PageEntryOf(&PageValues::gateway),
        &PageEntryOf(&PageValues::dns_server),     &PageEntryOf(&PageValues::adsl_user_name),
        &PageEntryOf(&PageValues::ddns_user_name), &PageEntryOf(&PageValues::ddns_domain_name)};
    PlanReading reading;
    reading.need_mac = false;
    if (!with_address_) reading.leave_out = kNetworkPage;
    Plan plan;
    try {
      plan = ReadPlanFile(from_, reading);
    } catch (const PlanError& error) {
      throw Stop{kExitUsage, std::string("--from ") + error.what()};
    }
    if (plan.rows.size() != 1) {
      throw Stop{kExitUsage, "--from " + from_ + ": holds " + std::to_string(plan.rows.size()) +
                                 " cameras; give a file of one (show --json)"};
    }
    for (const std::string& key : plan.unknown_keys) {
      context().err << "tessaly-cli: warning: --from " << Shown(from_) << ": " << Shown(key)
                    << " is no setting; left out\n";
    }
    return std::move(plan.rows.front().change);
  }

  std::string mac_;
  // Every setting's option by its key, in the order they are checked; only those given count.
  std::map<std::string, std::string> values_;
  std::string from_;  // --from FILE
  bool with_address_ = false;
  bool dry_run_ = false;
  bool force_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeSetCommand(CliContext& context) {
  return std::make_unique<SetCommand>(context);
}

}  // namespace tessaly::cli
