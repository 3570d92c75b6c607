/*
 * Implements the steps that `set` and `apply` share, around the state the parsed options leave:
 * `prompted_`, `from_stdin_` and `verify_seconds_`. Before any search, `AsksForPasswords` rejects
 * a key named twice and `ReadPasswords` fills `Secrets`. After a write, `AddressWarnings` checks a
 * fixed address and `ReportWrite` turns the outcome into a message and exit status. `Confirm` then
 * searches repeatedly until the cameras answer with the expected records; it overwrites
 * `options().timeout` for each round and puts the caller's value back before returning.
 */
#include "tools/cli/writing_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <ostream>

#include "protocol/page_table.h"
#include "protocol/secure_clear.h"
#include "protocol/user_messages.h"
#include "session/config.h"
#include "tools/cli/written_settings.h"

namespace tessaly::cli {
namespace {

// Between two searches for a camera that answered with old values: it may be restarting.
constexpr std::uint32_t kConfirmPauseMs = 1000;

}  // namespace

// Only the page table's password keys pass CLI11's `IsMember` check, so an unknown KEY is rejected
// while parsing; each option collects its keys into its own vector.
void WritingCommand::AddPasswordOptions() {
  std::vector<std::string> password_keys;
  for (const PageEntry* entry : PasswordEntries()) password_keys.emplace_back(entry->key);
  subcommand()
      .add_option("--password", prompted_, "Ask for this password without echo")
      ->check(CLI::IsMember(password_keys))
      ->group("Passwords");
  subcommand()
      .add_option("--password-stdin", from_stdin_, "Read this password from standard input")
      ->check(CLI::IsMember(password_keys))
      ->group("Passwords");
}

// The "{N}" in the flag name is CLI11's default value: bare `--verify` stores
// `kDefaultVerifySeconds` and `--verify=S` stores S, kept in 1..`kMaxTimeout`; without the flag
// `verify_seconds_` stays 0, which `Verifying()` reads as off.
void WritingCommand::AddVerifyOption() {
  subcommand()
      .add_flag("--verify{" + std::to_string(kDefaultVerifySeconds) + "}", verify_seconds_,
                "After the acknowledgement, search again for up to S seconds (--verify=S, "
                "default " +
                    std::to_string(kDefaultVerifySeconds) +
                    ") until the camera answers with the values written; passwords cannot be "
                    "confirmed")
      ->check(CLI::Range(1, kMaxTimeout));
}

// One set covers both lists, so `--password admin --password-stdin admin` is also a duplicate and
// stops with `kExitUsage` before anything is read.
bool WritingCommand::AsksForPasswords() const {
  std::set<std::string> named;
  for (const auto* list : {&prompted_, &from_stdin_}) {
    for (const std::string& key : *list) {
      if (!named.insert(key).second) throw Stop{kExitUsage, "password " + key + " given twice"};
    }
  }
  return !named.empty();
}

// Standard-input passwords are read first, then the prompted ones; a secret that `SecretProblem`
// rejects is cleared before the Stop is thrown, so the rejected text is not left in memory.
void WritingCommand::ReadPasswords(Secrets& passwords) {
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
    // At a terminal, standard input is read through `ReadSecret` so nothing is echoed; from a pipe
    // or file, one bounded line comes from `cli.in`.
    std::optional<std::string> line =
        cli.system.StdinIsTerminal() ? cli.system.ReadSecret(key + ": ") : ReadSecretLine(cli.in);
    if (!line) throw Stop{kExitUsage, "--password-stdin " + key + ": standard input ended"};
    take("--password-stdin " + key, key, line);
  }
  for (const std::string& key : prompted_) {
    std::optional<std::string> secret = cli.system.ReadSecret(key + ": ");
    // `ReadSecret` gives nothing without a terminal or when input ended, so the message points to
    // `--password-stdin` instead.
    if (!secret) {
      throw Stop{kExitUsage, "--password " + key +
                                 ": no terminal to ask on (use --password-stdin " + key + ")"};
    }
    take("--password " + key, key, secret);
  }
}

std::vector<std::string> WritingCommand::AddressWarnings(
    const ParameterDatagram& datagram, bool address_changed, const std::set<MacAddress>& skip,
    std::span<const AddressHolder> more) const {
  // Nothing is checked unless the address changed and the datagram's network type is the fixed
  // item; dhcp or pppoe gives no warnings.
  if (!address_changed || datagram.Number(parameter::kNetworkType) != kFixedNetworkItem) {
    return {};
  }
  // The command's known holders, minus the cameras in skip, are joined with the caller's extra
  // holders before the check.
  std::vector<AddressHolder> holders = Holders(skip);
  holders.insert(holders.end(), more.begin(), more.end());
  return CheckFixedAddress(datagram.Address(parameter::kIpAddress),
                           datagram.Address(parameter::kSubnetMask),
                           datagram.Address(parameter::kGateway), holders);
}

int WritingCommand::ReportWrite(const SettingsWriteOutcome& outcome) {
  if (outcome.acknowledged) {
    context().out << MessageOnOneLine(kSettingsWriteOk) << "\n";
    return kExitOk;
  }
  context().err << "tessaly-cli: " << MessageOnOneLine(kSettingsWriteFail) << " (" << outcome
                << ")\n";
  return kExitFailed;
}

// Works in rounds: each searches only for the pending MACs; a camera whose answer matches is
// confirmed and leaves pending, while one that still differs keeps the text of its first differing
// setting in `still` for the final report.
std::map<MacAddress, Confirmation> WritingCommand::Confirm(
    const std::map<MacAddress, CameraRecord>& expected) {
  std::map<MacAddress, Confirmation> results;
  std::map<MacAddress, std::string> still;  // the first setting that differed, when one did
  std::set<MacAddress> pending;
  for (const auto& [mac, record] : expected) pending.insert(mac);
  Clock& clock = context().clock;
  const int search_timeout = SearchTimeout();
  const std::uint32_t budget = static_cast<std::uint32_t>(verify_seconds_) * 1000;
  const std::uint32_t start = clock.TickCount();
  // Round 0 searches at once; later rounds pause up to `kConfirmPauseMs` but never past the
  // budget, e.g. budget 30000 ms and 29500 ms elapsed: sleep 500 ms, then the loop ends.
  for (int round = 0; !pending.empty(); ++round) {
    std::uint32_t elapsed = clock.TickCount() - start;
    if (round > 0) {
      if (elapsed >= budget) break;
      clock.Sleep(std::min(kConfirmPauseMs, budget - elapsed));
      elapsed = clock.TickCount() - start;
      if (elapsed >= budget) break;
    }
    // Each search listens no longer than the time left, in whole seconds.
    const int left = static_cast<int>((budget - std::min(elapsed, budget) + 999) / 1000);
    options().timeout = std::max(0, std::min(search_timeout, left));
    Search(SearchGoal{pending, 0, {}});
    for (const CameraRecord& found : cameras()) {
      const auto wanted = expected.find(found.mac_address());
      // Ignores cameras that answered but were not expected, or were already confirmed in an
      // earlier round.
      if (wanted == expected.end() || !pending.contains(found.mac_address())) continue;
      const auto differences = DifferingSettings(found, wanted->second);
      if (differences.empty()) {
        results[found.mac_address()] = {true, "confirmed"};
        pending.erase(found.mac_address());
        still.erase(found.mac_address());
      } else {
        const SettingDifference& first = differences.front();
        still[found.mac_address()] = std::string(first.entry->key) + " is still \"" +
                                     Shown(first.from) + "\" (written: \"" + Shown(first.to) +
                                     "\")";
      }
    }
  }
  options().timeout = search_timeout;
  // Every camera still pending fails, with its first differing setting if it answered at all,
  // otherwise with its silence over `verify_seconds_`.
  for (const MacAddress& mac : pending) {
    const auto seen = still.find(mac);
    results[mac] = {false, "acknowledged, not confirmed: " +
                               (seen != still.end() ? seen->second
                                                    : "it did not answer within " +
                                                          std::to_string(verify_seconds_) + " s")};
  }
  return results;
}

}  // namespace tessaly::cli
