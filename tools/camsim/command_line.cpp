/*
 * Parses tessaly-camsim's command line with CLI11 into locals and a Faults struct. It then turns
 * the options that need it, such as camera selections, the ack MAC, the respond size and the seed,
 * into final values. It builds the cameras, from a JSON file or generated, hands them to a
 * Simulator, wraps that in a Server and runs it until it stops. It returns 0 on a normal stop or
 * after help or the version, 2 when the command line is refused, and 1 when an Exception ends the
 * run.
 */
#include "tools/camsim/command_line.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/terminal_text.h"
#include "protocol/codecs.h"
#include "tools/camsim/records_json.h"
#include "tools/camsim/server.h"
#include "tools/camsim/simulator.h"

namespace tessaly::camsim {
namespace {

constexpr const char* kDescription =
    "Simulated IP cameras on UDP: answers Tessaly's search on port 15500 with one respond\n"
    "datagram per camera and applies settings sent to port 15600, acknowledging them the way a\n"
    "camera does. Options can make the cameras misbehave on purpose.";

constexpr const char* kFooter =
    "Examples:\n"
    "  tessaly-camsim --cameras 5 --verbose\n"
    "  tessaly-camsim --records cams.json --state now.json\n"
    "  tessaly-camsim --cameras 3 --ack-without-apply 02-54-53-00-00-02\n"
    "  tessaly-camsim --bind 127.0.0.1 --search-port 0 --settings-port 0 --lifetime 30\n"
    "Once both ports are open it prints: camsim ready search=PORT settings=PORT";

// An empty string tells CLI11 the value passed; any other string is the refusal it shows.
std::string CheckMac(const std::string& text) {
  return ParseMacAddress(text) ? "" : "expected a MAC address like 02-54-53-00-00-01";
}

std::string CheckMacOrNothing(const std::string& text) {
  // An empty value is let through, so the camera-selecting options can be given alone.
  return text.empty() ? "" : CheckMac(text);
}

// An option given alone sets every; followed by MAC addresses, it names those cameras.
void SelectCameras(const CLI::Option& option, const std::vector<std::string>& texts, bool& every,
                   std::set<MacAddress>& macs) {
  // An option that was not given leaves both every and macs as they were.
  if (option.count() == 0) return;
  for (const std::string& text : texts) {
    // Every nonempty text has already passed CheckMacOrNothing, so ParseMacAddress succeeds here.
    if (!text.empty()) macs.insert(*ParseMacAddress(text));
  }
  // Given alone (say "--no-ack") the option concerns every camera; given as "--no-ack
  // 02-54-53-00-00-02" it concerns that camera only.
  every = macs.empty();
}

std::string CheckAddress(const std::string& text) {
  return ParseIpv4Address(text) ? "" : "expected a dotted IPv4 address like 127.0.0.1";
}

}  // namespace

int RunCamsim(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{kDescription, "tessaly-camsim"};
  app.footer(kFooter);
  app.set_version_flag("--version", "tessaly-camsim " TESSALY_VERSION,
                       "Print the version and exit");

  std::size_t camera_count = 3;
  std::string records_path;
  std::string state_path;
  std::string interface_name;
  std::string bind_text = "0.0.0.0";
  std::uint16_t search_port = kSearchPort;
  std::uint16_t settings_port = kSettingsPort;
  Faults faults;
  std::string ack_mac_text;
  std::size_t respond_size = kRecordSize;
  bool verbose = false;
  double lifetime_s = 0;
  std::uint64_t seed = 0;
  // The largest delay any option accepts: one hour in milliseconds.
  constexpr std::uint32_t kMostDelay = 3'600'000;

  // --cameras and --records exclude each other, so a run either generates cameras or loads them.
  auto* cameras_option = app.add_option("--cameras", camera_count, "Generate N cameras (default 3)")
                             ->check(CLI::Range(0, 10000));
  app.add_option("--records", records_path, "Load the cameras from this JSON file")
      ->excludes(cameras_option);
  app.add_option("--state", state_path,
                 "Write the cameras (with passwords) as JSON to this file at start and after "
                 "every change");
  app.add_option("--interface", interface_name, "Listen and answer only on this interface");
  app.add_option("--bind", bind_text, "Local address of both sockets (default 0.0.0.0)")
      ->check(CheckAddress, "ADDR");
  auto* search_option = app.add_option("--search-port", search_port,
                                       "Search port (default 15500; 0 picks a free one)");
  auto* settings_option = app.add_option("--settings-port", settings_port,
                                         "Settings port (default 15600; 0 picks a free one)");
  search_option->check(CLI::Range(0, 65535));
  settings_option->check(CLI::Range(0, 65535));
  // Given alone, these options concern every camera; followed by MAC addresses, those only.
  std::vector<std::string> no_ack_texts;
  std::vector<std::string> without_apply_texts;
  // expected(0, ...) lets the option stand with no values at all, which SelectCameras reads as
  // every camera.
  auto* no_ack_option =
      app.add_option("--no-ack", no_ack_texts,
                     "Apply settings but never acknowledge (every camera, or those named)")
          ->expected(0, CLI::detail::expected_max_vector_size)
          ->check(CheckMacOrNothing, "[MAC...]");
  auto* without_apply_option =
      app.add_option("--ack-without-apply", without_apply_texts,
                     "Acknowledge settings but keep the old ones (every camera, or those named)")
          ->expected(0, CLI::detail::expected_max_vector_size)
          ->check(CheckMacOrNothing, "[MAC...]");
  app.add_option("--ack-mac", ack_mac_text, "Acknowledge with this MAC address instead")
      ->check(CheckMac, "MAC");
  app.add_flag("--split-ack", faults.split_ack, "Send the ack as 16 bytes, then 6 bytes");
  app.add_option("--ack-delay", faults.ack_delay_ms, "Delay every ack by MS milliseconds")
      ->check(CLI::Range(std::uint32_t{0}, kMostDelay));
  app.add_option("--answer-delay", faults.answer_delay_ms,
                 "Delay every respond datagram by MS milliseconds")
      ->check(CLI::Range(std::uint32_t{0}, kMostDelay));
  app.add_option("--answer-jitter", faults.answer_jitter_ms,
                 "Delay each respond datagram at random by up to MS milliseconds")
      ->check(CLI::Range(std::uint32_t{0}, kMostDelay));
  app.add_flag("--duplicate-answers", faults.duplicate_answers,
               "Send every respond datagram twice");
  // The option pointer is kept so that faults.respond_size is set only when the option was given.
  auto* respond_size_option =
      app.add_option("--respond-size", respond_size,
                     "Cut respond datagrams to N bytes, or pad them (with 0xA5 bytes) to N")
          ->check(CLI::Range(std::size_t{0}, kMaxDatagramSize));
  app.add_option("--junk", faults.junk_count,
                 "Send N datagrams of random content among the answers to every search: one in "
                 "eight a short start of an answer, one in eight 1057-65507 bytes long, the rest "
                 "0-1056 bytes")
      ->check(CLI::Range(0, 10000));
  app.add_option("--junk-interval", faults.junk_interval_ms,
                 "Send the junk datagrams MS milliseconds apart")
      ->check(CLI::Range(std::uint32_t{0}, kMostDelay));
  app.add_option("--junk-max-size", faults.junk_max_size,
                 "Draw junk lengths from 0 to N bytes instead of 0 to 65507")
      ->check(CLI::Range(std::size_t{0}, kMaxDatagramSize));
  app.add_flag("--junk-first", faults.junk_first,
               "Send all the junk before the first answer, as one burst with --junk-interval 0");
  app.add_option("--ack-junk", faults.ack_junk_count, "Send N junk datagrams just before every ack")
      ->check(CLI::Range(0, 10000));
  // Bounded so that the ack plus its trailing bytes still fits in one datagram.
  app.add_option("--ack-trailing", faults.ack_trailing, "Append N random bytes to every ack")
      ->check(CLI::Range(std::size_t{0}, kMaxDatagramSize - kAckLength));
  app.add_flag("-v,--verbose", verbose,
               "Log every datagram received and sent on standard error (passwords masked), and "
               "answers dropped because the queue of delayed answers is full");
  auto* lifetime_option = app.add_option("--lifetime", lifetime_s, "Stop by itself after S seconds")
                              ->check(CLI::Range(0.001, 4'000'000.0));
  auto* seed_option =
      app.add_option("--seed", seed, "Seed of the jitter and junk randomness (default: random)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help ends here with 0; every refusal gets one status, whatever CLI11 numbers it.
    return app.exit(error, out, err) == 0 ? 0 : 2;
  }
  SelectCameras(*no_ack_option, no_ack_texts, faults.no_ack, faults.no_ack_macs);
  SelectCameras(*without_apply_option, without_apply_texts, faults.ack_without_apply,
                faults.ack_without_apply_macs);
  if (!ack_mac_text.empty()) faults.ack_mac = ParseMacAddress(ack_mac_text);
  if (*respond_size_option) faults.respond_size = respond_size;
  // Without --seed the jitter and junk differ from run to run; a given seed repeats them.
  if (!*seed_option) seed = std::random_device{}();

  try {
    std::vector<SimulatedCamera> cameras =
        records_path.empty() ? GenerateCameras(camera_count) : LoadCamerasFile(records_path);
    // A null log turns off every verbose line, both here and in the simulator and server.
    std::ostream* log = verbose ? &err : nullptr;
    if (log) {
      for (const SimulatedCamera& camera : cameras) {
        *log << "camera " << FormatMacAddress(camera.mac_address()) << " \""
             << TerminalTextFromWindows1252(camera.record.camera_description()) << "\"\n";
      }
    }
    Simulator simulator(std::move(cameras), faults, seed, log);

    ServerOptions options;
    options.bind_address = *ParseIpv4Address(bind_text);
    options.interface_name = interface_name;
    options.search_port = search_port;
    options.settings_port = settings_port;
    if (*lifetime_option) {
      // Rounded to whole milliseconds: 2.5 s gives 2500 ms. Without --lifetime, lifetime_ms keeps
      // its default.
      options.lifetime_ms = static_cast<std::uint32_t>(std::llround(lifetime_s * 1000.0));
    }
    options.state_path = state_path;
    options.log = log;
    options.errors = &err;

    Server server(simulator, options);
    // Stop signals are caught before the ready line, so a signal sent once the line is seen goes
    // through the server.
    server.CatchStopSignals();
    // The state file is written before the ready line, so whoever waits for that line also finds
    // the file.
    if (!state_path.empty()) SaveCamerasFile(state_path, simulator.cameras());
    // The ready line reports the ports actually opened, which matters when a port was given as 0;
    // endl flushes it before Run starts.
    out << "camsim ready search=" << server.search_port() << " settings=" << server.settings_port()
        << std::endl;
    server.Run();
    // The dropped-answer summary and the stop line appear only in verbose mode.
    if (log) {
      if (server.dropped_answers() > 0) {
        *log << server.dropped_answers()
             << " delayed answers were dropped: the queue of delayed answers was full\n";
      }
      *log << "camsim stopped\n";
    }
    return 0;
  } catch (const Exception& error) {
    // The message is escaped before it reaches the terminal, since it can carry text taken from a
    // file or an option.
    err << "tessaly-camsim: " << EscapeForTerminal(error.what()) << '\n';
    return 1;
  }
}

}  // namespace tessaly::camsim
