// Socket calls failing one at a time under tessaly-cli's find and set, over the fake socket stack:
// the numbered message goes to standard error on one line, the exit status is 1, and the next
// command works.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hostinfo/host_network.h"
#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_socket_stack.h"
#include "tests/support/table_adapter_source.h"
#include "tools/cli/cli.h"
#include "transport/udp_client.h"

namespace tessaly::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;
using tessaly::testing::FakeSocketStack;

// The MAC the fake camera reports; the set command below names the same bytes in dashed form,
// "02-00-5E-10-20-01", so set has a camera to write to.
constexpr MacAddress kMac{0x02, 0x00, 0x5E, 0x10, 0x20, 0x01};

// One camera's reply: kRespondMagic at the start, kMac, "Front door" as counted text in a 40-byte
// field, and email hour 7. The find that follows each fault looks for "Front door" on standard
// output.
Bytes Respond() {
  CameraRecord record;
  std::copy(kRespondMagic.begin(), kRespondMagic.end(), record.bytes().begin());
  std::copy(kMac.begin(), kMac.end(), record.Field(record::kMacAddress).begin());
  WriteCountedText(record.Field(record::kCameraDescription), 40, "Front door");
  record.bytes()[record::kEmailHour.offset] = 7;
  return Bytes(record.bytes().begin(), record.bytes().end());
}

// Answers every host question with a fixed value: no terminal on either side, no secret to read,
// link up, a default route, an empty firewall reading. Only the fake stack's faults vary between
// runs.
class QuietSystem final : public CliSystem {
 public:
  bool StderrIsTerminal() override { return false; }
  bool StdinIsTerminal() override { return false; }
  std::optional<std::string> ReadSecret(const std::string&) override { return std::nullopt; }
  LinkState LinkStateOf(const AdapterRecord&) override { return LinkState::kUp; }
  std::optional<bool> HasDefaultRoute() override { return true; }
  FirewallReading ReadFirewall() override { return {}; }
};

class CliSocketFaultsTest : public ::testing::Test {
 protected:
  // The stack knows adapter lab0 by interface index 2. Each read of the clock moves it forward by
  // 10, so a one-second timeout runs out after a few reads instead of waiting.
  CliSocketFaultsTest() {
    adapters_.adapters = {testing_gui::WiredAdapter("lab0", "10.77.0.2", 1, 2)};
    stack().interfaces["lab0"] = 2;
    clock_.SetAdvancePerRead(10);
  }

  FakeSocketStack& stack() { return shared_.stack(); }

  // Puts the program name in argv[0] and empties both output streams, so each check sees only this
  // command's output. The config file points at a path that does not exist. Returns RunCli's exit
  // status.
  int Run(std::vector<const char*> args) {
    args.insert(args.begin(), "tessaly-cli");
    out_.str("");
    err_.str("");
    SessionOptions session;
    session.config_file = "/nonexistent/tessaly.ini";
    session.adapter_source = &adapters_;
    session.host_network = &network_;
    CliContext context{system_, clock_, in_, out_, err_, session};
    return RunCli(static_cast<int>(args.size()), args.data(), context);
  }

  // Declared first, so it is built before holder_ and the other members and destroyed after them.
  tessaly::testing::FakeSharedStack shared_;
  // Keeps the shared stack alive between commands, so a fault can be set up before one runs.
  TUdpClient holder_;
  QuietSystem system_;
  test_support::FakeClock clock_{0};
  testing_gui::TableAdapterSource adapters_;
  HostNetwork network_;
  std::istringstream in_;
  std::ostringstream out_, err_;
};

TEST_F(CliSocketFaultsTest, AFailingCallIsOneLineOnStderrAndExit1ThenTheNextCommandWorks) {
  // Each fault has a label, a function that sets it on the stack, and the text standard error must
  // contain. The shell checks only the numbered first part, such as "Socket Error # 10051", not a
  // second line of text. A send result of 3 means sendto reports fewer bytes than the datagram
  // holds, which gives "Not all bytes sent."
  const struct {
    const char* name;
    void (*inject)(FakeSocketStack&);
    const char* message;
  } faults[] = {
      {"sendto 10040", [](FakeSocketStack& s) { s.send_result = -1, s.send_error = 10040; },
       "Package Size Too Big."},
      {"sendto 10051", [](FakeSocketStack& s) { s.send_result = -1, s.send_error = 10051; },
       "Socket Error # 10051"},
      {"sendto 10065", [](FakeSocketStack& s) { s.send_result = -1, s.send_error = 10065; },
       "Socket Error # 10065"},
      {"sendto short", [](FakeSocketStack& s) { s.send_result = 3; }, "Not all bytes sent."},
      {"recvfrom 10054", [](FakeSocketStack& s) { s.receive_error = 10054; },
       "Socket Error # 10054"},
  };
  // Each fault runs under both commands; set names the camera by its dashed MAC and gives it a new
  // description.
  for (const char* command : {"find", "set"}) {
    for (const auto& fault : faults) {
      SCOPED_TRACE(std::string(command) + ": " + fault.name);
      std::vector<const char*> args{command, "--timeout", "1"};
      if (std::string(command) == "set") {
        args = {"set", "--timeout", "1", "02-00-5E-10-20-01", "--description", "Renamed"};
      }
      // The answer is loaded before the fault is injected, so the injected fault is the only thing
      // between the command and a reply.
      stack().answers = {Respond()};
      fault.inject(stack());
      EXPECT_EQ(Run(args), kExitFailed);
      const std::string err = err_.str();
      EXPECT_THAT(err, ::testing::HasSubstr(fault.message));
      // A carriage return would mean the message was not kept to one line.
      EXPECT_EQ(err.find('\r'), std::string::npos) << err;
      EXPECT_EQ(err.back(), '\n');

      // Clears the fault and any leftover incoming datagrams, then loads a fresh answer. A plain
      // find must exit OK and list the camera, which shows the failed command left nothing broken
      // in the shared stack.
      stack().send_result.reset();
      stack().receive_error = 0;
      stack().incoming.clear();
      stack().answers = {Respond()};
      EXPECT_EQ(Run({"find", "--timeout", "1"}), kExitOk) << err_.str();
      EXPECT_THAT(out_.str(), ::testing::HasSubstr("Front door"));
      // Clears the incoming datagrams again so the next fault starts from an empty queue.
      stack().incoming.clear();
    }
  }
}

}  // namespace
}  // namespace tessaly::cli
