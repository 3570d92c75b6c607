/*
 * Holds the shared machinery behind every command, plus free helpers that make system and camera
 * text safe for a terminal or for JSON. The expected order of calls is Declare, then parsing, then
 * Start, which opens the session and the endpoint client_. After that come Search, which fills
 * cameras_, and Write, which sends through the same endpoint. Camera, NumberOf and Holders read
 * cameras_. Holders and SearchEveryAdapter also read session_, so OpenSession or Start must have
 * run first. Progress and EndProgress share progress_shown_, so only a line actually written is
 * ever wiped.
 */
#include "tools/cli/command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>
#include <thread>

#include "base/terminal_text.h"
#include "base/windows1252.h"
#include "protocol/codecs.h"
#include "protocol/page_table.h"
#include "session/config.h"
#include "tools/cli/system.h"

namespace tessaly::cli {

std::string Shown(std::string_view utf8) {
  return EscapeForTerminal(utf8);
}

std::string SystemShown(std::string_view text) {
  return Shown(Utf8FromSystemText(text));
}

std::string SystemJson(std::string_view text) {
  return ValidUtf8(Utf8FromSystemText(text));
}

// Each CR or LF adds a space only when the line so far does not already end in one. For example,
// "a\r\nb" becomes "a b", and breaks at the very start add nothing.
std::string MessageOnOneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string NotAMacAddress(std::string_view word) {
  return "\"" + std::string(word) + "\" is not a MAC address like 02-54-53-00-00-01";
}

std::optional<std::size_t> CameraNumber(std::string_view word) {
  if (word.empty() ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // All-digit words of nine or more characters give 0, which Camera's range check rejects. Shorter
  // ones are at most 99,999,999 and so fit std::stoul; for example, "007" gives 7.
  return word.size() < 9 ? std::stoul(std::string(word)) : 0;
}

Command::~Command() = default;

bool Command::Chosen() const {
  // subcommand_ stays null until Declare calls AddSubcommand, so a command that never declared
  // counts as not chosen.
  return subcommand_ != nullptr && subcommand_->parsed();
}

CLI::App& Command::AddSubcommand(CLI::App& app, const std::string& name, const std::string& help) {
  subcommand_ = app.add_subcommand(name, help);
  return *subcommand_;
}

void Command::AddSearchOptions(bool with_json) {
  subcommand_
      ->add_option("--timeout", options_.timeout,
                   "Listen S seconds for cameras (default: search_timeout of the configuration)")
      ->check(CLI::Range(0, kMaxTimeout));
  subcommand_->add_option(
      "--interface", options_.interface_name,
      "Search and write through this adapter, as the configuration's adapter key");
  subcommand_->add_option("--config", options_.config_file,
                          "Read this configuration file in place of looking for one");
  if (with_json) subcommand_->add_flag("--json", options_.json, "Print JSON for scripts");
}

void Command::AddAckTimeout() {
  subcommand_
      ->add_option("--ack-timeout", options_.ack_timeout,
                   "Wait S seconds for each acknowledgement (default: save_timeout)")
      ->check(CLI::Range(0, kMaxTimeout));
}

void Command::AddConfigOption() {
  subcommand_->add_option("--config", options_.config_file, "Read this configuration file");
}

Session& Command::OpenSession() {
  // The session is built once, from the context's options with this command's --config and
  // --interface laid over them.
  if (!session_) {
    SessionOptions session_options = context_.session;
    // The command line reads the window's file, so one file configures both programs.
    session_options.config_name = kWindowConfigName;
    if (!options_.config_file.empty()) session_options.config_file = options_.config_file;
    if (!options_.interface_name.empty()) session_options.adapter = options_.interface_name;
    session_ = std::make_unique<Session>(session_options);
  }
  // This runs on every call, including each SearchTimeout and AckTimeout, so the configuration
  // file is read again each time.
  session_->ReadConfiguration();
  return *session_;
}

void Command::Start() {
  Session& session = OpenSession();
  // Any earlier endpoint is replaced by a fresh one before the session sets its outgoing
  // interface.
  client_.emplace();
  // Room for a full camera table's answers among other traffic (the grant is traced).
  client_->SetReceiveBufferSize(kLargeReceiveBufferSize);
  if (!session.Start({}, *client_)) {
    throw Stop{kExitFailed,
               "no usable network adapter: none is wired Ethernet with an IPv4 address and its "
               "link up (see tessaly-cli adapters)"};
  }
  // The first adapter of the session's table is taken as the one in use. When --interface named a
  // different one, a warning is printed and the command carries on.
  const AdapterRecord& shown = session.network().adapters().front();
  if (!options_.interface_name.empty() && shown.interface_name != options_.interface_name) {
    context_.err << "tessaly-cli: adapter " << Shown(options_.interface_name)
                 << " is not usable; using " << SystemShown(shown.interface_name) << "\n";
  }
}

int Command::SearchTimeout() {
  // value_or evaluates its argument first, so OpenSession and a configuration read happen even
  // when --timeout was given.
  return options_.timeout.value_or(OpenSession().configuration().search_timeout);
}

int Command::AckTimeout() {
  return options_.ack_timeout.value_or(OpenSession().configuration().save_timeout);
}

bool SearchGoal::MetBy(std::span<const CameraRecord> found) const {
  // The count check is the cheap one, so it runs before the per-MAC scan.
  if (found.size() < count) return false;
  return std::all_of(macs.begin(), macs.end(), [&](const MacAddress& mac) {
    return std::any_of(found.begin(), found.end(),
                       [&](const CameraRecord& record) { return record.mac_address() == mac; });
  });
}

std::vector<MacAddress> SearchGoal::MissingFrom(std::span<const CameraRecord> found) const {
  std::vector<MacAddress> missing;
  for (const MacAddress& mac : macs) {
    if (std::none_of(found.begin(), found.end(),
                     [&](const CameraRecord& record) { return record.mac_address() == mac; })) {
      missing.push_back(mac);
    }
  }
  return missing;
}

SearchSummary Command::Search(const SearchGoal& goal, const std::string& reason) {
  // The same SearchTimeout value feeds both the progress text and the search; each call reads the
  // configuration afresh.
  const std::string seconds = std::to_string(SearchTimeout()) + " s";
  const auto full_time = [&](const std::string& why) {
    return "searching for cameras (" + seconds + ", all of it: " + why + ")...";
  };
  if (!reason.empty()) {
    Progress(full_time(reason));
  } else if (goal.Open()) {
    Progress("searching for cameras (" + seconds + ")...");
  } else {
    Progress("searching for cameras (until they answer, at most " + seconds + ")...");
  }
  SearchLimits limits{kCliSearchCapacity, true, {}};
  // Set once a camera's answer says the search must listen its full time; lives as long as
  // limits, whose predicate reads it.
  bool listen_on = false;
  // The cameras of goal.macs among those kept so far: counted as they come, since each MAC
  // address is kept once, so a large plan on a large segment costs a look-up per answer.
  std::size_t named_found = 0;
  // The predicate is set only for a closed goal with no reason given. Otherwise limits.enough
  // stays empty and the search listens its full time.
  if (!goal.Open() && reason.empty()) {
    limits.enough = [&](std::span<const CameraRecord> found) {
      // Called after each record kept: the newest is the only one not asked about yet.
      const CameraRecord& newest = found.back();
      // Because each MAC address is kept only once, a named camera is counted once. For example,
      // with macs {A, B} and count 3, A gives 1 and B gives 2, but the search goes on until a
      // third camera C arrives and found.size() reaches 3.
      if (goal.macs.contains(newest.mac_address())) {
        ++named_found;
        if (!listen_on && goal.full_time_for) {
          if (const std::string why = goal.full_time_for(newest); !why.empty()) {
            listen_on = true;
            // The old progress line is wiped before the new one is written, so the reason replaces
            // it rather than running on after it.
            EndProgress();
            Progress(full_time(why));
          }
        }
      }
      // Once listen_on is set this stays false, so a single full-time reason keeps the search
      // going to its time-out.
      return !listen_on && named_found == goal.macs.size() && found.size() >= goal.count;
    };
  }
  const SearchSummary summary =
      SearchCameras(*client_, context_.clock, SearchTimeout(), limits, cameras_);
  EndProgress();
  if (summary.dropped_table_full > 0) {
    context_.err << "tessaly-cli: " << summary.dropped_table_full << " answers beyond "
                 << kCliSearchCapacity << " cameras were left out\n";
  }
  return summary;
}

std::vector<Command::AdapterSearch> Command::SearchEveryAdapter() {
  // session_ is dereferenced without a check, so OpenSession must have run before this.
  const std::span<const AdapterRecord> adapters = session_->network().adapters();
  std::vector<AdapterSearch> searches(adapters.size());
  // Made here, one by one; each thread then has its own endpoint and waiter.
  std::vector<std::unique_ptr<TUdpClient>> clients;
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    searches[i].adapter = adapters[i];
    clients.push_back(std::make_unique<TUdpClient>());
    clients.back()->SetReceiveBufferSize(kLargeReceiveBufferSize);
    Session::ApplyOutgoingInterface(*clients.back(), adapters[i]);
  }
  const int timeout = SearchTimeout();
  Progress("searching for cameras through " + std::to_string(adapters.size()) + " adapters (" +
           std::to_string(timeout) + " s)...");
  // There is no enough predicate, so every adapter listens for the whole time-out. limits is only
  // read by the threads.
  const SearchLimits limits{kCliSearchCapacity, true, {}};
  {
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < searches.size(); ++i) {
      // Each thread captures by reference but writes only searches[i], so the threads need no
      // lock. All of them are joined before this block ends, which keeps the captured references
      // valid.
      threads.emplace_back([&, i] {
        AdapterSearch& search = searches[i];
        try {
          search.summary =
              SearchCameras(*clients[i], context_.clock, timeout, limits, search.cameras);
        } catch (const std::exception& error) {
          // Catching inside the thread keeps a socket error to this one adapter; an exception
          // escaping a std::thread would end the program.
          search.error = MessageOnOneLine(error.what());
        } catch (...) {
          search.error = "the search failed";
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  EndProgress();
  for (const AdapterSearch& search : searches) {
    if (search.summary.dropped_table_full > 0) {
      context_.err << "tessaly-cli: " << SystemShown(search.adapter.interface_name) << ": "
                   << search.summary.dropped_table_full << " answers beyond " << kCliSearchCapacity
                   << " cameras were left out\n";
    }
  }
  return searches;
}

SettingsWriteOutcome Command::Write(const ParameterDatagram& datagram) {
  Progress("waiting for the acknowledgement of " + FormatMacAddress(datagram.mac_address()) +
           " (up to " + std::to_string(AckTimeout()) + " s)...");
  const SettingsWriteOutcome outcome =
      // The search may have ended before every camera answered: their answers are not the reply.
      WriteSettings(*client_, context_.clock, AckTimeout(), datagram, LateSearchAnswers::kSkipped);
  EndProgress();
  return outcome;
}

const CameraRecord& Command::Camera(const std::string& name, bool allow_number) const {
  // Words are treated as numbers only when allow_number is set and the word is all digits; any
  // other word must parse as a MAC address.
  if (const auto number = allow_number ? CameraNumber(name) : std::nullopt) {
    // Numbers count from 1. With 3 cameras found, "4" fails with "no camera number 4: 3 answered",
    // and "0" fails the same way.
    if (*number < 1 || *number > cameras_.size()) {
      throw Stop{kExitFailed,
                 "no camera number " + name + ": " + std::to_string(cameras_.size()) + " answered"};
    }
    return cameras_[*number - 1];
  }
  const auto mac = ParseMacAddress(name);
  if (!mac) {
    throw Stop{kExitUsage,
               NotAMacAddress(name) + std::string(allow_number ? " nor a camera number" : "")};
  }
  for (const CameraRecord& record : cameras_) {
    if (record.mac_address() == *mac) return record;
  }
  throw Stop{kExitFailed, "no camera " + FormatMacAddress(*mac) + " answered"};
}

int Command::NumberOf(const CameraRecord& camera) const {
  // The argument must be an element of cameras_, such as one returned by Camera or taken from
  // cameras(); the place comes from the pointer difference.
  return static_cast<int>(&camera - cameras_.data()) + 1;
}

std::vector<AddressHolder> Command::Holders(const std::set<MacAddress>& skip) const {
  std::vector<AddressHolder> holders;
  for (const CameraRecord& record : cameras_) {
    if (skip.contains(record.mac_address())) continue;
    const std::string who = "camera " + FormatMacAddress(record.mac_address()) + " (" +
                            Utf8FromWindows1252(record.camera_description()) + ")";
    const Ipv4Address used = record.Address(record::kUsedIpAddress);
    // A zero address means none, so nothing is recorded for it.
    if (AddressNumber(used) != 0) holders.push_back({who, used});
    const Ipv4Address fixed = record.Address(record::kIpAddress);
    // The fixed address is added only when it differs from the one in use, so a camera never holds
    // the same address twice in the list.
    if (record.Number(record::kNetworkType) == kFixedNetworkItem && fixed != used &&
        AddressNumber(fixed) != 0) {
      holders.push_back({who, fixed});
    }
  }
  for (const AdapterRecord& adapter : session_->network().adapters()) {
    // Adapters whose address text does not parse as IPv4 are left out.
    if (const auto address = ParseIpv4Address(adapter.ip_address)) {
      holders.push_back({"this PC (" + Utf8FromSystemText(adapter.interface_name) + ")", *address});
    }
  }
  return holders;
}

void Command::Progress(const std::string& text) {
  // When standard error is not a terminal, nothing is written and progress_shown_ stays false,
  // which also makes EndProgress do nothing.
  if (!context_.system.StderrIsTerminal()) return;
  context_.err << text << std::flush;
  progress_shown_ = true;
}

void Command::EndProgress() {
  if (!progress_shown_) return;
  // The CR returns the cursor to column 0 and ESC [K erases to the end of the line, so the next
  // output starts on a clean line.
  context_.err << "\r\033[K" << std::flush;
  progress_shown_ = false;
}

}  // namespace tessaly::cli
