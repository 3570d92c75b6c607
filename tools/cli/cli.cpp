#include "tools/cli/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <istream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/terminal_text.h"
#include "base/windows1252.h"
#include "hostinfo/host_network.h"
#include "platform/exception.h"
#include "protocol/camera_search.h"
#include "protocol/codecs.h"
#include "protocol/page_model.h"
#include "protocol/parameter_builder.h"
#include "protocol/page_table.h"
#include "protocol/secure_clear.h"
#include "protocol/settings_write.h"
#include "protocol/user_messages.h"
#include "tools/cli/address_checks.h"
#include "tools/cli/camera_output.h"
#include "tools/cli/secret_input.h"
#include "tools/cli/settings_change.h"
#include "transport/udp_client.h"

namespace tessaly::cli {
namespace {

using nlohmann::json;

constexpr const char* kIntroduction =
    "tessaly-cli finds IP cameras on the local network by UDP broadcast and reads or changes\n"
    "their settings with the same rules as the tessaly window. Cameras are named by their MAC\n"
    "address (02-54-53-00-00-01 or 02:54:53:00:00:01) or, for show, by their number in the\n"
    "search. Every command searches first; the search listens for search_timeout seconds from\n"
    "the configuration file (5 unless set), or --timeout.\n\n"
    "Exit status: 0 success, 1 a camera refused or did not acknowledge, no camera or adapter,\n"
    "or a check failed; 2 a usage error. Results go to standard output, messages to standard\n"
    "error.\n\n"
    "Examples:\n"
    "  tessaly-cli find\n"
    "  tessaly-cli find --json --timeout 2\n"
    "  tessaly-cli show 02-54-53-00-00-01\n"
    "  tessaly-cli set 02-54-53-00-00-01 --description \"Hall\" --network fixed \\\n"
    "      --ip 192.168.1.20 --mask 255.255.255.0 --gateway 192.168.1.1\n"
    "  tessaly-cli set 02-54-53-00-00-01 --password new-admin-password --dry-run\n"
    "  printf '%s\\n' \"$PW\" | tessaly-cli set 02-54-53-00-00-01 \\\n"
    "      --password-stdin current-admin-password\n"
    "  tessaly-cli assign --from 192.168.1.50 --all --yes\n"
    "  tessaly-cli diagnose\n";

// Options every command that searches takes.
struct SearchOptions {
  std::optional<int> timeout;
  std::optional<int> ack_timeout;
  std::string interface_name;
  std::string config_file;
  bool json = false;
};

void AddSearchOptions(CLI::App& command, SearchOptions& options, bool with_json) {
  command
      .add_option("--timeout", options.timeout,
                  "Listen S seconds for cameras (default: search_timeout of the configuration)")
      ->check(CLI::Range(0, kMaxTimeout));
  command.add_option("--interface", options.interface_name,
                     "Search and write through this adapter, as the configuration's adapter key");
  command.add_option("--config", options.config_file,
                     "Read this configuration file in place of looking for one");
  if (with_json) command.add_flag("--json", options.json, "Print JSON for scripts");
}

void AddAckTimeout(CLI::App& command, SearchOptions& options) {
  command
      .add_option("--ack-timeout", options.ack_timeout,
                  "Wait S seconds for each acknowledgement (default: save_timeout)")
      ->check(CLI::Range(0, kMaxTimeout));
}

// A problem the user has to fix, with the exit status it ends the program with.
struct Stop {
  int status;
  std::string message;
};

std::string OneLine(std::string text) {
  std::string line;
  for (const char c : text) {
    // The socket messages break their line with CR LF; a CR left in would send a terminal's
    // cursor back over the start of the message.
    if (c == '\n' || c == '\r') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

const char* LinkStateWord(LinkState state) {
  switch (state) {
    case LinkState::kUp:
      return "up";
    case LinkState::kNoCarrier:
      return "no carrier";
    case LinkState::kDown:
      return "down";
    case LinkState::kUnknown:
      break;
  }
  return "unknown";
}

// Text meant for people on the terminal: whatever a camera or the system put in it, no control
// character reaches the terminal.
std::string Shown(std::string_view utf8) {
  return EscapeForTerminal(utf8);
}

// A name or description the system gave: for the terminal, and for JSON (always valid UTF-8).
std::string SystemShown(std::string_view text) {
  return Shown(Utf8FromSystemText(text));
}
std::string SystemJson(std::string_view text) {
  return ValidUtf8(Utf8FromSystemText(text));
}

std::string MacText(const AdapterRecord& adapter) {
  return FormatMacAddress(std::span<const std::uint8_t, 6>(adapter.address.data(), 6));
}

// One adapter the platform lists, and whether and why it serves.
struct AdapterView {
  AdapterRecord record;
  LinkState link = LinkState::kUnknown;
  bool qualifies = false;
  bool in_table = false;
  std::string reason;
};

std::vector<AdapterView> ListAllAdapters(AdapterSource& source, CliSystem& system,
                                         const HostNetwork& network) {
  std::uint32_t size = 0;
  source.ReadAdapterList(nullptr, size);
  std::vector<AdapterRecord> list;
  if (size == 0 || source.ReadAdapterList(&list, size) != QueryStatus::kSuccess) return {};
  std::vector<AdapterView> views;
  for (const AdapterRecord& record : list) {
    AdapterView view{record, system.LinkStateOf(record), AdapterQualifies(record), false, {}};
    const auto table = network.adapters();
    view.in_table = std::any_of(table.begin(), table.end(), [&](const AdapterRecord& entry) {
      return entry.interface_name == record.interface_name &&
             entry.interface_index == record.interface_index;
    });
    if (view.qualifies) {
      const bool shown = !table.empty() && table.front().interface_name == record.interface_name;
      view.reason = !view.in_table ? "qualifies, but only the first four are kept"
                    : shown        ? "qualifies; used for cameras"
                                   : "qualifies";
    } else if (record.type == kAdapterTypeWireless) {
      view.reason = "wireless";
    } else if (record.type != kAdapterTypeEthernet) {
      view.reason = "not Ethernet";
    } else if (view.link == LinkState::kDown) {
      view.reason = "down";
    } else if (view.link == LinkState::kNoCarrier) {
      view.reason = "no carrier (cable unplugged?)";
    } else {
      view.reason = "no IPv4 address";
    }
    views.push_back(std::move(view));
  }
  return views;
}

json AdapterJson(const AdapterView& view) {
  // Names and descriptions are the system's bytes, not always UTF-8 (a high byte in an interface
  // name, a description in a non-western code page): JSON takes them as valid UTF-8.
  return {{"name", SystemJson(view.record.interface_name)},
          {"description", SystemJson(view.record.description)},
          {"mac", MacText(view.record)},
          {"ethernet", view.record.type == kAdapterTypeEthernet},
          {"wireless", view.record.type == kAdapterTypeWireless},
          {"link", LinkStateWord(view.link)},
          {"ip", view.record.ip_address},
          {"mask", view.record.ip_mask},
          {"gateway", view.record.gateway},
          {"qualifies", view.qualifies},
          {"reason", view.reason}};
}

class Command {
 public:
  Command(CliContext& context, const SearchOptions& options)
      : context_(context), options_(options) {}

  // Configuration, the adapter, the outgoing interface.
  void Start() {
    SessionOptions session_options = context_.session;
    if (!options_.config_file.empty()) session_options.config_file = options_.config_file;
    if (!options_.interface_name.empty()) session_options.adapter = options_.interface_name;
    session_ = std::make_unique<Session>(session_options);
    // Room for a full camera table's answers among other traffic (the grant is traced).
    client_.SetReceiveBufferSize(kLargeReceiveBufferSize);
    if (!session_->Start({}, client_)) {
      throw Stop{kExitFailed,
                 "no usable network adapter: none is wired Ethernet with an IPv4 address and its "
                 "link up (see tessaly-cli adapters)"};
    }
    const AdapterRecord& shown = session_->network().adapters().front();
    if (!options_.interface_name.empty() && shown.interface_name != options_.interface_name) {
      context_.err << "tessaly-cli: adapter " << Shown(options_.interface_name)
                   << " is not usable; using " << SystemShown(shown.interface_name) << "\n";
    }
  }

  int SearchTimeout() const {
    return options_.timeout.value_or(session_->configuration().search_timeout);
  }
  int AckTimeout() const {
    return options_.ack_timeout.value_or(session_->configuration().save_timeout);
  }

  SearchSummary Search() {
    Progress("searching for cameras (" + std::to_string(SearchTimeout()) + " s)...");
    const SearchSummary summary = SearchCameras(client_, context_.clock, SearchTimeout(),
                                                SearchLimits{kCliSearchCapacity, true}, cameras_);
    EndProgress();
    if (summary.dropped_table_full > 0) {
      context_.err << "tessaly-cli: " << summary.dropped_table_full << " answers beyond "
                   << kCliSearchCapacity << " cameras were left out\n";
    }
    return summary;
  }

  SettingsWriteOutcome Write(const ParameterDatagram& datagram) {
    Progress("waiting for the acknowledgement of " + FormatMacAddress(datagram.mac_address()) +
             " (up to " + std::to_string(AckTimeout()) + " s)...");
    const SettingsWriteOutcome outcome =
        WriteSettings(client_, context_.clock, AckTimeout(), datagram);
    EndProgress();
    return outcome;
  }

  const std::vector<CameraRecord>& cameras() const { return cameras_; }
  Session& session() { return *session_; }

  // The camera named by MAC (or, when numbers are allowed, by its place in the search).
  const CameraRecord& Camera(const std::string& name, bool allow_number) const {
    if (allow_number && !name.empty() &&
        std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const auto number = name.size() < 9 ? std::stoul(name) : 0;
      if (number < 1 || number > cameras_.size()) {
        throw Stop{kExitFailed, "no camera number " + name + ": " +
                                    std::to_string(cameras_.size()) + " answered"};
      }
      return cameras_[number - 1];
    }
    const auto mac = ParseMacAddress(name);
    if (!mac) {
      throw Stop{kExitUsage, "\"" + name + "\" is not a MAC address like 02-54-53-00-00-01" +
                                 std::string(allow_number ? " nor a camera number" : "")};
    }
    for (const CameraRecord& record : cameras_) {
      if (record.mac_address() == *mac) return record;
    }
    throw Stop{kExitFailed, "no camera " + FormatMacAddress(*mac) + " answered"};
  }

  int NumberOf(const CameraRecord& camera) const {
    return static_cast<int>(&camera - cameras_.data()) + 1;
  }

  // Everything that holds an address, but the cameras in skip: the other cameras (the address
  // they use now, and their fixed address when they use it) and this PC's adapters.
  std::vector<AddressHolder> Holders(const std::set<MacAddress>& skip) const {
    std::vector<AddressHolder> holders;
    for (const CameraRecord& record : cameras_) {
      if (skip.contains(record.mac_address())) continue;
      const std::string who = "camera " + FormatMacAddress(record.mac_address()) + " (" +
                              Utf8FromWindows1252(record.camera_description()) + ")";
      const Ipv4Address used = record.Address(record::kUsedIpAddress);
      if (AddressNumber(used) != 0) holders.push_back({who, used});
      const Ipv4Address fixed = record.Address(record::kIpAddress);
      if (record.Number(record::kNetworkType) == 0 && fixed != used && AddressNumber(fixed) != 0) {
        holders.push_back({who, fixed});
      }
    }
    for (const AdapterRecord& adapter : session_->network().adapters()) {
      if (const auto address = ParseIpv4Address(adapter.ip_address)) {
        holders.push_back(
            {"this PC (" + Utf8FromSystemText(adapter.interface_name) + ")", *address});
      }
    }
    return holders;
  }

  void Progress(const std::string& text) {
    if (!context_.system.StderrIsTerminal()) return;
    context_.err << text << std::flush;
    progress_shown_ = true;
  }
  void EndProgress() {
    if (!progress_shown_) return;
    context_.err << "\r\033[K" << std::flush;
    progress_shown_ = false;
  }

 private:
  CliContext& context_;
  const SearchOptions& options_;
  std::unique_ptr<Session> session_;
  TUdpClient client_;
  std::vector<CameraRecord> cameras_;
  bool progress_shown_ = false;
};

// ---- adapters ---------------------------------------------------------------------------------

int RunAdapters(CliContext& context, const SearchOptions& options) {
  SessionOptions session_options = context.session;
  if (!options.config_file.empty()) session_options.config_file = options.config_file;
  if (!options.interface_name.empty()) session_options.adapter = options.interface_name;
  Session session(session_options);
  session.ReadConfiguration();
  const bool usable = session.WaitForAdapter({});
  const PcNetworkTexts pc = MakePcNetworkTexts(session.network());
  const auto views = ListAllAdapters(session.adapter_source(), context.system, session.network());
  if (options.json) {
    json result = {{"pc",
                    {{"host_name", SystemJson(pc.host_name)},
                     {"mac", pc.mac_address},
                     {"adapter", SystemJson(pc.adapter_name)},
                     {"ip", pc.ip_address},
                     {"mask", pc.subnet_mask},
                     {"gateway", pc.gateway},
                     {"dns", pc.dns_server}}},
                   {"adapters", json::array()}};
    if (!usable) result["pc"] = nullptr;
    for (const AdapterView& view : views) result["adapters"].push_back(AdapterJson(view));
    context.out << DumpJson(result) << "\n";
  } else {
    if (usable) {
      context.out << "Host name:   " << SystemShown(pc.host_name) << "\n"
                  << "Adapter:     " << SystemShown(pc.adapter_name) << "\n"
                  << "MAC address: " << pc.mac_address << "\n"
                  << "IP address:  " << pc.ip_address << "\n"
                  << "Subnet mask: " << pc.subnet_mask << "\n"
                  << "Gateway:     " << pc.gateway << "\n"
                  << "DNS server:  " << pc.dns_server << "\n\n";
    }
    for (const AdapterView& view : views) {
      context.out << SystemShown(view.record.interface_name) << "  " << MacText(view.record) << "  "
                  << view.record.ip_address << "/" << view.record.ip_mask << "  link "
                  << LinkStateWord(view.link) << "  " << view.reason << "\n";
    }
  }
  if (!usable) {
    context.err << "tessaly-cli: no adapter qualifies (wired Ethernet, link up, IPv4 address)\n";
    return kExitFailed;
  }
  return kExitOk;
}

// ---- find and show ----------------------------------------------------------------------------

int RunFind(CliContext& context, const SearchOptions& options) {
  Command command(context, options);
  command.Start();
  command.Search();
  const auto& cameras = command.cameras();
  if (options.json) {
    json list = json::array();
    int number = 1;
    for (const CameraRecord& record : cameras) list.push_back(CameraJson(record, number++));
    context.out << DumpJson(list) << "\n";
  } else if (!cameras.empty()) {
    context.out << CameraTableText(cameras);
  }
  if (cameras.empty()) {
    context.err << "tessaly-cli: no camera answered (tessaly-cli diagnose tells why)\n";
  }
  return kExitOk;
}

int RunShow(CliContext& context, const SearchOptions& options, const std::string& name) {
  Command command(context, options);
  command.Start();
  command.Search();
  const CameraRecord& camera = command.Camera(name, true);
  if (options.json) {
    context.out << DumpJson(CameraJson(camera, command.NumberOf(camera))) << "\n";
  } else {
    context.out << CameraDetailText(camera, command.NumberOf(camera));
  }
  return kExitOk;
}

// ---- set --------------------------------------------------------------------------------------

struct SetRequest {
  std::string mac;
  std::map<std::string, std::string> settings;  // by key, from --KEY VALUE
  std::vector<std::string> prompted;            // --password KEY
  std::vector<std::string> from_stdin;          // --password-stdin KEY
  bool dry_run = false;
  bool force = false;
};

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

// The passwords asked for, read before the search so a prompt never waits on the network. At a
// terminal, standard input is read without echo too.
void ReadPasswords(CliContext& context, const SetRequest& request, Secrets& passwords) {
  const auto take = [&](const std::string& option, const std::string& key,
                        std::optional<std::string>& secret) {
    if (const auto problem = SecretProblem(option, *secret)) {
      SecureClear(*secret);
      throw Stop{kExitUsage, *problem};
    }
    passwords.Put(key, *secret);
  };
  for (const std::string& key : request.from_stdin) {
    std::optional<std::string> line = context.system.StdinIsTerminal()
                                          ? context.system.ReadSecret(key + ": ")
                                          : ReadSecretLine(context.in);
    if (!line) throw Stop{kExitUsage, "--password-stdin " + key + ": standard input ended"};
    take("--password-stdin " + key, key, line);
  }
  for (const std::string& key : request.prompted) {
    std::optional<std::string> secret = context.system.ReadSecret(key + ": ");
    if (!secret) {
      throw Stop{kExitUsage, "--password " + key +
                                 ": no terminal to ask on (use --password-stdin " + key + ")"};
    }
    take("--password " + key, key, secret);
  }
}

// The warnings of the address checks, when the change touches the fixed address.
std::vector<std::string> AddressWarnings(const Command& command, const ParameterDatagram& datagram,
                                         bool address_changed) {
  const auto& bytes = datagram.bytes();
  if (!address_changed || bytes[parameter::kNetworkType.offset] != 0) return {};
  const auto address = [&](const FieldSpec& field) {
    Ipv4Address value{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(field.offset), 4, value.begin());
    return value;
  };
  const auto holders = command.Holders({datagram.mac_address()});
  return CheckFixedAddress(address(parameter::kIpAddress), address(parameter::kSubnetMask),
                           address(parameter::kGateway), holders);
}

int ReportWrite(CliContext& context, const SettingsWriteOutcome& outcome) {
  if (outcome.acknowledged) {
    context.out << OneLine(std::string(kSettingsWriteOk)) << "\n";
    return kExitOk;
  }
  context.err << "tessaly-cli: " << OneLine(std::string(kSettingsWriteFail)) << " (" << outcome
              << ")\n";
  return kExitFailed;
}

int RunSet(CliContext& context, const SearchOptions& options, const SetRequest& request) {
  if (!ParseMacAddress(request.mac)) {
    throw Stop{kExitUsage, "\"" + request.mac + "\" is not a MAC address like 02-54-53-00-00-01"};
  }
  // Made first so that it goes last, after every copy of a password has been cleared.
  const SecretsGuard guard(context.system,
                           !request.prompted.empty() || !request.from_stdin.empty());
  // Every value is checked before anything goes on the network.
  PageValues probe;
  for (const auto& [key, value] : request.settings) {
    if (auto problem = ApplySetting(probe, *FindPageEntry(key), value))
      throw Stop{kExitUsage, *problem};
  }
  std::set<std::string> named;
  for (const auto* list : {&request.prompted, &request.from_stdin}) {
    for (const std::string& key : *list) {
      if (!named.insert(key).second) throw Stop{kExitUsage, "password " + key + " given twice"};
    }
  }
  if (request.settings.empty() && named.empty()) {
    throw Stop{kExitUsage, "nothing to change: give at least one setting (see set --help)"};
  }
  Secrets passwords;
  ReadPasswords(context, request, passwords);
  for (const auto& [key, value] : passwords.all()) {
    if (auto problem = ApplySetting(probe, *FindPageEntry(key), value))
      throw Stop{kExitUsage, *problem};
  }

  Command command(context, options);
  command.Start();
  command.Search();
  const CameraRecord& camera = command.Camera(request.mac, false);

  // The camera's pages as the window shows them, then only the given changes.
  PageValues page = PageValuesFromRecord(camera);
  for (const auto& [key, value] : request.settings) ApplySetting(page, *FindPageEntry(key), value);
  for (const auto& [key, value] : passwords.all()) {
    ApplySetting(page, *FindPageEntry(key), value);
  }

  const ParameterBuild build = BuildParameterDatagram(page, camera);
  if (!build.ok()) {
    context.err << "tessaly-cli: " << Shown(OneLine(InvalidInputMessage(*build.refused))) << "\n";
    return kExitFailed;
  }
  const bool address_changed =
      std::any_of(request.settings.begin(), request.settings.end(), [](const auto& setting) {
        return setting.first == "network" || setting.first == "ip" || setting.first == "mask" ||
               setting.first == "gateway";
      });
  const auto warnings = AddressWarnings(command, *build.datagram, address_changed);
  for (const std::string& warning : warnings)
    context.err << "tessaly-cli: warning: " << Shown(warning) << "\n";
  const bool stopped = !warnings.empty() && !request.force;

  if (request.dry_run) {
    context.out << DescribeParameterDatagram(*build.datagram);
    context.err << "tessaly-cli: dry run, nothing sent\n";
    return stopped ? kExitFailed : kExitOk;
  }
  if (stopped) {
    context.err << "tessaly-cli: nothing sent; --force sends it anyway\n";
    return kExitFailed;
  }
  return ReportWrite(context, command.Write(*build.datagram));
}

// ---- assign -----------------------------------------------------------------------------------

struct AssignRequest {
  std::string from;
  std::string mask;
  std::string gateway;
  std::string dns;
  std::vector<std::string> macs;
  bool all = false;
  bool yes = false;
  bool force = false;
};

int RunAssign(CliContext& context, const SearchOptions& options, const AssignRequest& request) {
  const auto first = ParseIpv4Address(request.from);
  if (!first) throw Stop{kExitUsage, "--from: \"" + request.from + "\" is not an address A.B.C.D"};
  for (const auto* text : {&request.mask, &request.gateway, &request.dns}) {
    if (!text->empty() && !ParseIpv4Address(*text)) {
      throw Stop{kExitUsage, "\"" + *text + "\" is not an address A.B.C.D"};
    }
  }
  if (request.all == !request.macs.empty()) {
    throw Stop{kExitUsage, "name the cameras by MAC address, or give --all"};
  }
  for (const std::string& mac : request.macs) {
    if (!ParseMacAddress(mac)) throw Stop{kExitUsage, "\"" + mac + "\" is not a MAC address"};
  }

  Command command(context, options);
  command.Start();
  command.Search();
  std::vector<const CameraRecord*> targets;
  if (request.all) {
    for (const CameraRecord& record : command.cameras()) targets.push_back(&record);
  } else {
    std::set<MacAddress> seen;
    for (const std::string& mac : request.macs) {
      const CameraRecord& record = command.Camera(mac, false);
      if (seen.insert(record.mac_address()).second) targets.push_back(&record);
    }
  }
  if (targets.empty()) throw Stop{kExitFailed, "no camera answered"};

  const std::string mask_text =
      request.mask.empty() ? command.session().network().adapters().front().ip_mask : request.mask;
  const auto mask = ParseIpv4Address(mask_text);
  if (!mask || !IsContiguousMask(*mask)) {
    throw Stop{kExitUsage, "\"" + mask_text + "\" is not a subnet mask (give --mask)"};
  }
  // Addresses in use now stay taken, the cameras being moved included.
  const auto holders = command.Holders({});
  const auto plan = PlanAddresses(*first, *mask, targets.size(), holders);
  if (!plan) {
    throw Stop{kExitFailed, "the subnet of " + request.from + " with mask " + mask_text +
                                " has not enough free addresses for " +
                                std::to_string(targets.size()) + " cameras"};
  }

  struct Step {
    const CameraRecord* camera;
    PageValues page;
    std::vector<std::string> warnings;
  };
  std::vector<Step> steps;
  bool any_warning = false;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const CameraRecord& camera = *targets[i];
    Step step{&camera, PageValuesFromRecord(camera), {}};
    step.page.network_type = PageItemIndex(*FindPageEntry("network"), "fixed");
    step.page.ip_address = FormatIpAddress((*plan)[i]);
    step.page.subnet_mask = mask_text;
    if (!request.gateway.empty()) step.page.gateway = request.gateway;
    if (!request.dns.empty()) step.page.dns_server = request.dns;
    step.warnings = CheckFixedAddress(
        (*plan)[i], *mask, ParseIpv4Address(step.page.gateway).value_or(Ipv4Address{}), {});
    any_warning = any_warning || !step.warnings.empty();
    context.out << FormatMacAddress(camera.mac_address()) << "  "
                << FormatIpAddress(camera.Address(record::kUsedIpAddress)) << " -> "
                << step.page.ip_address << "  mask " << step.page.subnet_mask << "  gateway "
                << step.page.gateway << "  dns " << step.page.dns_server << "  \""
                << TerminalTextFromWindows1252(camera.camera_description()) << "\"\n";
    for (const std::string& warning : step.warnings) {
      context.err << "tessaly-cli: warning: " << FormatMacAddress(camera.mac_address()) << ": "
                  << Shown(warning) << "\n";
    }
    steps.push_back(std::move(step));
  }
  if (any_warning && !request.force) {
    context.err << "tessaly-cli: nothing written; --force writes anyway\n";
    return kExitFailed;
  }
  if (!request.yes) {
    context.err << "tessaly-cli: this is the plan; nothing written without --yes\n";
    return kExitOk;
  }
  int status = kExitOk;
  for (const Step& step : steps) {
    const std::string mac = FormatMacAddress(step.camera->mac_address());
    const ParameterBuild build = BuildParameterDatagram(step.page, *step.camera);
    if (!build.ok()) {
      context.out << mac << " " << step.page.ip_address
                  << " refused: " << Shown(OneLine(InvalidInputMessage(*build.refused))) << "\n";
      status = kExitFailed;
      continue;
    }
    const SettingsWriteOutcome outcome = command.Write(*build.datagram);
    context.out << mac << " " << step.page.ip_address << " "
                << (outcome.acknowledged ? "ok" : "fail (no acknowledgement)") << "\n";
    if (!outcome.acknowledged) status = kExitFailed;
  }
  return status;
}

// ---- diagnose ---------------------------------------------------------------------------------

int RunDiagnose(CliContext& context, const SearchOptions& options) {
  std::ostream& out = context.out;
  SessionOptions session_options = context.session;
  if (!options.config_file.empty()) session_options.config_file = options.config_file;
  Session session(session_options);
  const Configuration& configuration = session.ReadConfiguration();
  const bool usable = session.WaitForAdapter({});
  const auto views = ListAllAdapters(session.adapter_source(), context.system, session.network());

  out << "Adapters:\n";
  if (views.empty()) out << "  none listed\n";
  for (const AdapterView& view : views) {
    out << "  " << SystemShown(view.record.interface_name) << " (" << view.record.ip_address << "/"
        << view.record.ip_mask << ", link " << LinkStateWord(view.link) << "): " << view.reason
        << "\n";
  }

  const int timeout = options.timeout.value_or(configuration.search_timeout);
  int answers = 0;
  std::string answered_through;
  out << "Searches (" << timeout << " s each):\n";
  if (!usable) out << "  none: no adapter qualifies\n";
  for (const AdapterRecord& adapter : session.network().adapters()) {
    TUdpClient client;
    client.SetReceiveBufferSize(kLargeReceiveBufferSize);
    if (!adapter.interface_name.empty()) {
      client.SetOutgoingInterface(adapter.interface_name);
    } else {
      client.SetOutgoingInterfaceIndex(adapter.interface_index);
    }
    std::vector<CameraRecord> found;
    const bool terminal = context.system.StderrIsTerminal();
    if (terminal)
      context.err << "searching through " << SystemShown(adapter.interface_name) << "..."
                  << std::flush;
    const SearchSummary summary = SearchCameras(client, context.clock, timeout,
                                                SearchLimits{kCliSearchCapacity, true}, found);
    if (terminal) context.err << "\r\033[K" << std::flush;
    out << "  " << SystemShown(adapter.interface_name) << ": " << found.size()
        << " cameras answered";
    if (summary.ignored > 0) out << ", " << summary.ignored << " other datagrams";
    out << "\n";
    if (!found.empty() && answered_through.empty())
      answered_through = SystemShown(adapter.interface_name);
    answers += static_cast<int>(found.size());
  }

  const auto route = context.system.HasDefaultRoute();
  out << "Default route: "
      << (!route   ? "cannot tell"
          : *route ? "yes"
                   : "none")
      << " (not needed: searches leave "
      << "through the adapter)\n";

  const FirewallReading reading = context.system.ReadFirewall();
  const FirewallFinding firewall = JudgeReading(reading, "tessaly-cli.exe");
  const char* verdict = firewall.verdict == FirewallVerdict::kLetsIn  ? "lets camera answers in"
                        : firewall.verdict == FirewallVerdict::kDrops ? "drops camera answers"
                                                                      : "cannot tell";
  out << "Input firewall" << (reading.tool.empty() ? "" : " (" + reading.tool + ")") << ": "
      << verdict << " (" << Shown(firewall.detail) << ")\n";

  out << "\nSummary: ";
  int status = kExitOk;
  if (!usable) {
    out << "no adapter qualifies: connect a wired Ethernet adapter with an IPv4 address.\n";
    status = kExitFailed;
  } else if (answers > 0) {
    out << answers << " cameras answered (first through " << answered_through << ").";
    if (firewall.verdict == FirewallVerdict::kDrops) {
      out << " The firewall looks as if it would drop answers, yet they came in.";
    }
    out << "\n";
  } else if (firewall.verdict == FirewallVerdict::kDrops) {
    out << "no camera answered, and the input firewall drops their answers. Allow UDP from "
           "source ports 15500 and 15600 (nft: udp sport { 15500, 15600 } accept).\n";
    status = kExitFailed;
  } else if (firewall.verdict == FirewallVerdict::kLetsIn) {
    out << "no camera answered and the firewall lets answers in: no camera seems to be on this "
           "segment. Check power and cables, and that the cameras share the PC's LAN segment.\n";
    status = kExitFailed;
  } else {
    out << "no camera answered; whether the firewall drops answers could not be told ("
        << Shown(firewall.detail) << ").\n";
    status = kExitFailed;
  }
  return status;
}

}  // namespace

int RunCli(int argc, const char* const* argv, CliContext& context) {
  CLI::App app{kIntroduction, "tessaly-cli"};
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "Every command's options");
  app.set_version_flag("--version", "tessaly-cli " TESSALY_VERSION, "Print the version and exit");

  SearchOptions options;
  auto* adapters = app.add_subcommand(
      "adapters",
      "The PC's network settings and every adapter, with why it does or does not serve");
  adapters->add_option("--interface", options.interface_name, "Show this adapter's settings first");
  adapters->add_option("--config", options.config_file, "Read this configuration file");
  adapters->add_flag("--json", options.json, "Print JSON for scripts");

  auto* find = app.add_subcommand("find", "Search and list every camera that answers");
  AddSearchOptions(*find, options, true);

  std::string show_name;
  auto* show = app.add_subcommand("show", "Search and print every setting of one camera");
  show->add_option("camera", show_name, "MAC address, or number in the search")->required();
  AddSearchOptions(*show, options, true);

  SetRequest set_request;
  auto* set = app.add_subcommand("set", "Change settings of one camera");
  set->footer(
      "Only the settings given change; texts not given keep their "
      "value. The window's checks apply; on top, a change of the fixed address is checked (not "
      "the network or broadcast address, gateway inside the subnet, contiguous mask, address not "
      "used by another camera or this PC) and stopped unless --force. Passwords are never taken "
      "from the command line: --password KEY asks for one without echo, --password-stdin KEY "
      "reads one line from standard input (one line per KEY, in order).");
  set->add_option("mac", set_request.mac, "The camera's MAC address")->required();
  std::map<std::string, std::string> set_values;
  for (const PageEntry* entry : SettingEntries()) {
    const std::string key(entry->key);
    set->add_option("--" + key, set_values[key], SettingValueHelp(*entry))->group("Settings");
  }
  std::vector<std::string> password_keys;
  for (const PageEntry* entry : PasswordEntries()) password_keys.emplace_back(entry->key);
  set->add_option("--password", set_request.prompted, "Ask for this password without echo")
      ->check(CLI::IsMember(password_keys))
      ->group("Passwords");
  set->add_option("--password-stdin", set_request.from_stdin,
                  "Read this password from standard input")
      ->check(CLI::IsMember(password_keys))
      ->group("Passwords");
  set->add_flag("--dry-run", set_request.dry_run,
                "Print the datagram field by field and in hex (password characters as **) and "
                "send nothing");
  set->add_flag("--force", set_request.force, "Send even when an address check fails");
  AddSearchOptions(*set, options, false);
  AddAckTimeout(*set, options);

  AssignRequest assign_request;
  auto* assign = app.add_subcommand("assign", "Give many cameras fixed addresses");
  assign->footer(
      "Addresses count up from --from, skipping the subnet's network and "
      "broadcast addresses and every address in use (cameras found, this PC). Mask: --mask or the "
      "PC adapter's; gateway and DNS: given, or each camera's own. Prints the plan; writes only "
      "with --yes, one result line per camera.");
  assign->add_option("--from", assign_request.from, "First address A.B.C.D")->required();
  assign->add_option("--mask", assign_request.mask, "Subnet mask");
  assign->add_option("--gateway", assign_request.gateway, "Gateway");
  assign->add_option("--dns", assign_request.dns, "DNS server");
  assign->add_option("macs", assign_request.macs, "The cameras' MAC addresses");
  assign->add_flag("--all", assign_request.all, "Every camera that answers");
  assign->add_flag("--yes", assign_request.yes, "Write the plan");
  assign->add_flag("--force", assign_request.force, "Write even when an address check fails");
  AddSearchOptions(*assign, options, false);
  AddAckTimeout(*assign, options);

  auto* diagnose = app.add_subcommand(
      "diagnose", "Why cameras may not be seen: adapters, a search through each, route, firewall");
  diagnose->add_option("--timeout", options.timeout, "Listen S seconds per adapter")
      ->check(CLI::Range(0, kMaxTimeout));
  diagnose->add_option("--config", options.config_file, "Read this configuration file");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, context.out, context.err);
    return status == 0 ? kExitOk : kExitUsage;
  }

  try {
    if (*adapters) return RunAdapters(context, options);
    if (*find) return RunFind(context, options);
    if (*show) return RunShow(context, options, show_name);
    if (*set) {
      for (const PageEntry* entry : SettingEntries()) {
        const std::string key(entry->key);
        if (set->count("--" + key) > 0) set_request.settings[key] = set_values[key];
      }
      return RunSet(context, options, set_request);
    }
    if (*assign) return RunAssign(context, options, assign_request);
    if (*diagnose) return RunDiagnose(context, options);
  } catch (const Stop& stop) {
    context.err << "tessaly-cli: " << Shown(stop.message) << "\n";
    return stop.status;
  } catch (const std::exception& error) {
    // Socket errors and anything else that ends a command: its message, on one line.
    context.err << "tessaly-cli: " << Shown(OneLine(error.what())) << "\n";
    return kExitFailed;
  }
  return kExitUsage;
}

}  // namespace tessaly::cli
