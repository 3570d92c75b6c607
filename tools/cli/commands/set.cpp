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
#include "tools/cli/address_checks.h"
#include "tools/cli/camera_output.h"
#include "tools/cli/command.h"
#include "tools/cli/secret_input.h"
#include "tools/cli/settings_change.h"

namespace tessaly::cli {
namespace {

// Keeps the process out of core dumps and debuggers for as long as passwords are held.
class SecretsGuard {
 public:
  SecretsGuard(CliSystem& system, bool holding) : system_(system), holding_(holding) {
    if (holding_) system_.GuardSecrets(true);
  }
  ~SecretsGuard() {
    if (holding_) system_.GuardSecrets(false);
  }
  SecretsGuard(const SecretsGuard&) = delete;
  SecretsGuard& operator=(const SecretsGuard&) = delete;

 private:
  CliSystem& system_;
  bool holding_;
};

class SetCommand final : public Command {
 public:
  using Command::Command;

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
    std::vector<std::string> password_keys;
    for (const PageEntry* entry : PasswordEntries()) password_keys.emplace_back(entry->key);
    command.add_option("--password", prompted_, "Ask for this password without echo")
        ->check(CLI::IsMember(password_keys))
        ->group("Passwords");
    command.add_option("--password-stdin", from_stdin_, "Read this password from standard input")
        ->check(CLI::IsMember(password_keys))
        ->group("Passwords");
    command.add_flag("--dry-run", dry_run_,
                     "Print the datagram field by field and in hex (password characters as **) "
                     "and send nothing");
    command.add_flag("--force", force_, "Send even when an address check fails");
    AddSearchOptions(false);
    AddAckTimeout();
  }

  int Run() override {
    if (!ParseMacAddress(mac_)) {
      throw Stop{kExitUsage, "\"" + mac_ + "\" is not a MAC address like 02-54-53-00-00-01"};
    }
    // Made first so that it goes last, after every copy of a password has been cleared.
    const SecretsGuard guard(context().system, !prompted_.empty() || !from_stdin_.empty());
    // Every value is checked, once, before anything goes on the network.
    SettingsChange change;
    for (const auto& [key, value] : values_) {
      if (subcommand().count("--" + key) == 0) continue;
      if (auto problem = change.Add(*FindPageEntry(key), value)) throw Stop{kExitUsage, *problem};
    }
    std::set<std::string> named;
    for (const auto* list : {&prompted_, &from_stdin_}) {
      for (const std::string& key : *list) {
        if (!named.insert(key).second) throw Stop{kExitUsage, "password " + key + " given twice"};
      }
    }
    if (change.empty() && named.empty()) {
      throw Stop{kExitUsage, "nothing to change: give at least one setting (see set --help)"};
    }
    {
      Secrets passwords;
      ReadPasswords(passwords);
      for (const auto& [key, value] : passwords.all()) {
        if (auto problem = change.Add(*FindPageEntry(key), value)) throw Stop{kExitUsage, *problem};
      }
    }

    Start();
    // The search ends once the camera answered, unless the address checks need every camera.
    Search({{*ParseMacAddress(mac_)}, 0, [&change](const CameraRecord& camera) {
              return FullSearchReason(change, camera);
            }});
    const CameraRecord& camera = Camera(mac_, false);

    // The camera's pages as the window shows them, then only the given changes.
    PageValues page = PageValuesFromRecord(camera);
    change.ApplyTo(page);
    const ParameterBuild build = BuildParameterDatagram(page, camera);
    if (!build.ok()) {
      context().err << "tessaly-cli: "
                    << Shown(MessageOnOneLine(InvalidInputMessage(*build.refused))) << "\n";
      return kExitFailed;
    }
    const auto warnings = AddressWarnings(*build.datagram, change.TouchesAddress());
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
    return ReportWrite(Write(*build.datagram));
  }

 private:
  // The passwords asked for, read before the search so a prompt never waits on the network. At a
  // terminal, standard input is read without echo too.
  void ReadPasswords(Secrets& passwords) {
    CliContext& cli = context();
    const auto take = [&](const std::string& option, const std::string& key,
                          std::optional<std::string>& secret) {
      if (const auto problem = SecretProblem(option, *secret)) {
        SecureClear(*secret);
        throw Stop{kExitUsage, *problem};
      }
      passwords.Put(key, *secret);
    };
    for (const std::string& key : from_stdin_) {
      std::optional<std::string> line =
          cli.system.StdinIsTerminal() ? cli.system.ReadSecret(key + ": ") : ReadSecretLine(cli.in);
      if (!line) throw Stop{kExitUsage, "--password-stdin " + key + ": standard input ended"};
      take("--password-stdin " + key, key, line);
    }
    for (const std::string& key : prompted_) {
      std::optional<std::string> secret = cli.system.ReadSecret(key + ": ");
      if (!secret) {
        throw Stop{kExitUsage, "--password " + key +
                                   ": no terminal to ask on (use --password-stdin " + key + ")"};
      }
      take("--password " + key, key, secret);
    }
  }

  // The warnings of the address checks, when the change touches the fixed address.
  std::vector<std::string> AddressWarnings(const ParameterDatagram& datagram,
                                           bool address_changed) const {
    if (!address_changed || datagram.Number(parameter::kNetworkType) != kFixedNetworkItem) {
      return {};
    }
    const auto holders = Holders({datagram.mac_address()});
    return CheckFixedAddress(datagram.Address(parameter::kIpAddress),
                             datagram.Address(parameter::kSubnetMask),
                             datagram.Address(parameter::kGateway), holders);
  }

  int ReportWrite(const SettingsWriteOutcome& outcome) {
    if (outcome.acknowledged) {
      context().out << MessageOnOneLine(kSettingsWriteOk) << "\n";
      return kExitOk;
    }
    context().err << "tessaly-cli: " << MessageOnOneLine(kSettingsWriteFail) << " (" << outcome
                  << ")\n";
    return kExitFailed;
  }

  std::string mac_;
  // Every setting's option by its key, in the order they are checked; only those given count.
  std::map<std::string, std::string> values_;
  std::vector<std::string> prompted_;    // --password KEY
  std::vector<std::string> from_stdin_;  // --password-stdin KEY
  bool dry_run_ = false;
  bool force_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeSetCommand(CliContext& context) {
  return std::make_unique<SetCommand>(context);
}

}  // namespace tessaly::cli
