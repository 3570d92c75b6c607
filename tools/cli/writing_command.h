#pragma once

// What the commands that write settings share (`set` and `apply`): the password options and
// their reading, the address checks of a change, the write report, and confirming afterwards
// that the camera answers with what was written.

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "protocol/datagrams.h"
#include "tools/cli/address_checks.h"
#include "tools/cli/command.h"
#include "tools/cli/secret_input.h"
#include "tools/cli/settings_change.h"
#include "tools/cli/system.h"

namespace tessaly::cli {

// How long --verify searches again when given without seconds.
inline constexpr int kDefaultVerifySeconds = 30;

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

// What confirming one camera found.
struct Confirmation {
  bool confirmed = false;
  // "confirmed", or "acknowledged, not confirmed: description is still \"Hall\"", for the
  // terminal (texts escaped).
  std::string text;
};

class WritingCommand : public Command {
 public:
  using Command::Command;

 protected:
  // --password KEY and --password-stdin KEY.
  void AddPasswordOptions();
  // --verify[=S].
  void AddVerifyOption();

  // Whether any password is asked for; a key named twice is a usage error (Stop).
  bool AsksForPasswords() const;
  // The passwords asked for, read before the search so a prompt never waits on the network. At a
  // terminal, standard input is read without echo too.
  void ReadPasswords(Secrets& passwords);

  // The warnings of the address checks for the datagram's fixed address, when address_changed
  // and the datagram gives a fixed address: against the cameras found but those in skip, this PC,
  // and more.
  std::vector<std::string> AddressWarnings(const ParameterDatagram& datagram, bool address_changed,
                                           const std::set<MacAddress>& skip,
                                           std::span<const AddressHolder> more = {}) const;

  // set's report of one write: the success message on standard output, or the failure on
  // standard error; the exit status.
  int ReportWrite(const SettingsWriteOutcome& outcome);

  bool Verifying() const { return verify_seconds_ > 0; }
  int VerifySeconds() const { return verify_seconds_; }
  // Searches again, repeatedly for up to --verify seconds, until every camera of expected (by
  // MAC, wherever its address now is) answers with the record expected. The cameras found are
  // cameras() afterwards.
  std::map<MacAddress, Confirmation> Confirm(const std::map<MacAddress, CameraRecord>& expected);

 private:
  std::vector<std::string> prompted_;    // --password KEY
  std::vector<std::string> from_stdin_;  // --password-stdin KEY
  int verify_seconds_ = 0;
};

}  // namespace tessaly::cli
