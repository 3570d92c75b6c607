#pragma once

// What every tessaly-cli command shares: its options for the search, the session set-up
// (configuration, adapter, outgoing interface), the search itself, the settings write, naming a
// camera, and the progress line on standard error. Each command is a subclass in commands/ that
// declares its own options and runs.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/camera_search.h"
#include "protocol/datagrams.h"
#include "protocol/settings_write.h"
#include "session/session.h"
#include "tools/cli/address_checks.h"
#include "tools/cli/cli.h"
#include "transport/udp_client.h"

namespace CLI {
class App;
}

namespace tessaly::cli {

// A problem the user has to fix, with the exit status it ends the program with.
struct Stop {
  int status;
  std::string message;
};

// Text meant for people on the terminal: whatever a camera or the system put in it, no control
// character reaches the terminal.
std::string Shown(std::string_view utf8);
// A name or description the system gave: for the terminal, and for JSON (always valid UTF-8).
std::string SystemShown(std::string_view text);
std::string SystemJson(std::string_view text);
// A message on one line of standard error: its line breaks (the socket messages end their lines
// with CR LF) become one space each run, trailing spaces go. A CR left in would send a terminal's
// cursor back over the start of the message.
std::string MessageOnOneLine(std::string_view text);

// The usage error for a word that names no MAC address:
// "WORD" is not a MAC address like 02-54-53-00-00-01
std::string NotAMacAddress(std::string_view word);
// The place in the search a word names when it is all digits (one too long to be a place is 0,
// which no camera has); nothing when the word is not a number.
std::optional<std::size_t> CameraNumber(std::string_view word);

// Options the commands that search take; each command adds those it offers.
struct SearchOptions {
  std::optional<int> timeout;
  std::optional<int> ack_timeout;
  std::string interface_name;
  std::string config_file;
  bool json = false;
};

// When a search may end before its time-out: once every camera in macs has answered and, when
// count is set, once at least count cameras have. Nothing set: it listens its full time.
struct SearchGoal {
  std::set<MacAddress> macs;
  std::size_t count = 0;
  // Asked of each camera of macs as it answers: why the search has to listen its full time after
  // all (set's address checks need every camera), or empty when it need not.
  std::function<std::string(const CameraRecord&)> full_time_for;

  bool Open() const { return macs.empty() && count == 0; }
  // Whether the cameras found meet the goal.
  bool MetBy(std::span<const CameraRecord> found) const;
  // The cameras of macs that are not among found.
  std::vector<MacAddress> MissingFrom(std::span<const CameraRecord> found) const;
};

class Command {
 public:
  explicit Command(CliContext& context) : context_(context) {}
  virtual ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Adds the command and its options to app; the values land in the command's members.
  virtual void Declare(CLI::App& app) = 0;
  // Whether the command line named this command (after parsing).
  bool Chosen() const;
  // Runs it; returns the exit status. Throws Stop for what the user has to fix.
  virtual int Run() = 0;

 protected:
  // The subcommand, made once by Declare.
  CLI::App& AddSubcommand(CLI::App& app, const std::string& name, const std::string& help);
  // --timeout, --interface, --config, and --json when the command prints JSON.
  void AddSearchOptions(bool with_json);
  void AddAckTimeout();
  void AddConfigOption();

  // The session as the options ask for it: the configuration file named or looked for (the
  // window's tessaly.ini beside the program comes first), the adapter named. Made once; the
  // configuration is read.
  Session& OpenSession();
  // OpenSession, then the adapter wait and the outgoing interface of the command's endpoint.
  // Throws Stop when no adapter is usable.
  void Start();

  int SearchTimeout();
  int AckTimeout();

  // Searches through the endpoint; the cameras found are cameras(). The search ends once the goal
  // is met, unless reason is given or goal.full_time_for gives one for a camera that answered:
  // then it listens its full time and the progress line says why.
  SearchSummary Search(const SearchGoal& goal = {}, const std::string& reason = {});
  // What one adapter's search found, when every adapter searches.
  struct AdapterSearch {
    AdapterRecord adapter;
    std::vector<CameraRecord> cameras;  // one per MAC address, in order of arrival
    SearchSummary summary;
    std::string error;  // the socket's message when this adapter's search failed
  };
  // Searches through each adapter of the session's table at once, each through an endpoint of
  // its own that sends by that adapter, for the full time-out; in the table's order. A socket
  // error ends that adapter's search only.
  std::vector<AdapterSearch> SearchEveryAdapter();
  // Sends the datagram and waits for the acknowledgement.
  SettingsWriteOutcome Write(const ParameterDatagram& datagram);

  const std::vector<CameraRecord>& cameras() const { return cameras_; }

  // The camera named by MAC (or, when numbers are allowed, by its place in the search).
  const CameraRecord& Camera(const std::string& name, bool allow_number) const;
  int NumberOf(const CameraRecord& camera) const;

  // Everything that holds an address, but the cameras in skip: the other cameras (the address
  // they use now, and their fixed address when they use it) and this PC's adapters.
  std::vector<AddressHolder> Holders(const std::set<MacAddress>& skip) const;

  // A line on standard error while something waits, when it is a terminal; EndProgress wipes it.
  void Progress(const std::string& text);
  void EndProgress();

  CliContext& context() { return context_; }
  CLI::App& subcommand() { return *subcommand_; }
  SearchOptions& options() { return options_; }

 private:
  CliContext& context_;
  CLI::App* subcommand_ = nullptr;
  SearchOptions options_;
  std::unique_ptr<Session> session_;
  std::optional<TUdpClient> client_;  // made by Start
  std::vector<CameraRecord> cameras_;
  bool progress_shown_ = false;
};

// The commands, each in its file under commands/, in the order --help lists them.
std::unique_ptr<Command> MakeAdaptersCommand(CliContext& context);
std::unique_ptr<Command> MakeFindCommand(CliContext& context);
std::unique_ptr<Command> MakeShowCommand(CliContext& context);
std::unique_ptr<Command> MakeSetCommand(CliContext& context);
std::unique_ptr<Command> MakeAssignCommand(CliContext& context);
std::unique_ptr<Command> MakeApplyCommand(CliContext& context);
std::unique_ptr<Command> MakeDiagnoseCommand(CliContext& context);

}  // namespace tessaly::cli
