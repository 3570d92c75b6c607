// The simulator on real sockets over loopback: what a searcher and a settings writer receive.

#include "tests/support/camsim_loopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "protocol/codecs.h"
#include "tools/camsim/records_json.h"

namespace tessaly::camsim {
namespace {

using testing::Bytes;
using testing::LoopbackSocket;
using testing::RunningSimulator;

// Copies a byte view into the owned Bytes the loopback socket returns, so expected and received
// datagrams compare with ==.
Bytes ToBytes(std::span<const std::uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

// Sets camera_description and admin_password, changes the addresses and numbers, keeps the rest.
ParameterDatagram SomeSettings(const MacAddress& mac) {
  // Starts from a zeroed datagram with the MAC set, so any field not set here is sent as zero;
  // email_minute later reads back as 0 for that reason.
  ParameterDatagram datagram(mac);
  for (const FieldSpec& field : parameter::kEditableTexts) datagram.Field(field)[0] = kKeepMarker;
  for (const FieldSpec& field : parameter::kPasswords) datagram.Field(field)[0] = kKeepMarker;
  auto description = datagram.Field(parameter::kCameraDescription);
  std::fill(description.begin(), description.end(), std::uint8_t{0});
  // The second argument caps the text's length; both texts are shorter than their caps.
  WriteCountedText(description, 40, "Back yard");
  auto admin = datagram.Field(parameter::kAdminPassword);
  std::fill(admin.begin(), admin.end(), std::uint8_t{0});
  WriteCountedText(admin, 10, "s3cret");
  datagram.Field(parameter::kNetworkType)[0] = 2;
  const Ipv4Address ip{10, 0, 0, 9};
  std::copy(ip.begin(), ip.end(), datagram.Field(parameter::kIpAddress).begin());
  datagram.Field(parameter::kEmailHour)[0] = 13;
  return datagram;
}

TEST(CamsimOnLoopback, AnswersASearchWithOneRecordPerCameraToTheSender) {
  const auto cameras = GenerateCameras(5);
  RunningSimulator sim(cameras);
  LoopbackSocket searcher;

  // One search makes each camera answer once, in camera order.
  searcher.SendTo(sim.search_port(), SearchDatagram());
  const auto answers = searcher.ReceiveAll();

  ASSERT_EQ(answers.size(), cameras.size());
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    // Each answer is the camera's record, byte for byte.
    EXPECT_EQ(answers[i], ToBytes(cameras[i].record.bytes())) << i;
  }
  // A second search is answered all over again.
  searcher.SendTo(sim.search_port(), SearchDatagram());
  EXPECT_EQ(searcher.ReceiveAll().size(), cameras.size());
}

TEST(CamsimOnLoopback, AFloodOfSearchesCannotGrowTheQueueOfDelayedAnswersWithoutEnd) {
  // 4000 answers held back for up to an hour per search: ten searches pass the limit.
  Faults faults;
  // A jitter of 3,600,000 ms is an hour, so no answer falls due during the test; with duplicates
  // on, each search queues 2 × 2000 = 4000 answers.
  faults.answer_jitter_ms = 3'600'000;
  faults.duplicate_answers = true;
  RunningSimulator sim(GenerateCameras(2000), faults);
  LoopbackSocket searcher;
  for (int i = 0; i < 10; ++i) searcher.SendTo(sim.search_port(), SearchDatagram());
  // Ten searches try to queue 40,000 answers; everything past kMostQueuedAnswers has to be
  // dropped.
  const std::uint64_t over = 10 * 4000 - kMostQueuedAnswers;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Drops are counted as the server handles the searches, so the test polls every 20 ms, for at
  // most 30 seconds, until nearly all of them show.
  while (sim.dropped_answers() < over - 100 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The server is stopped before the final checks, so the drop count and the log no longer change.
  sim.StopAndJoin();
  // A few answers fall due within the test and make room for as many more.
  EXPECT_GE(sim.dropped_answers(), over - 100);
  EXPECT_LE(sim.dropped_answers(), over);
  // The log line gives the queue's answer count at the moment an answer was dropped.
  EXPECT_NE(sim.log().find("the queue of delayed answers is full (32768 answers"),
            std::string::npos);
}

TEST(CamsimOnLoopback, AppliesSettingsForItsMacAcksAndWritesTheState) {
  // The process id in the folder name keeps separate test processes from sharing one state file.
  const auto dir =
      std::filesystem::temp_directory_path() / ("camsim-state-" + std::to_string(tessaly::test::ProcessId()));
  std::filesystem::create_directories(dir);
  const std::string state = (dir / "state.json").string();
  const auto cameras = GenerateCameras(3);
  const MacAddress target = cameras[1].mac_address();
  // The empty braces leave every fault off; the third argument is the state file the simulator
  // writes.
  RunningSimulator sim(cameras, {}, state);
  LoopbackSocket writer;

  // The datagram carries camera 1's MAC, so only camera 1 may change.
  writer.SendTo(sim.settings_port(), SomeSettings(target).bytes());
  const auto ack = writer.Receive();
  ASSERT_TRUE(ack.has_value());
  EXPECT_EQ(*ack, ToBytes(MakeAck(target)));
  // After the single ack, nothing more arrives within ReceiveAll's wait.
  EXPECT_EQ(writer.ReceiveAll(), std::vector<Bytes>{});  // one ack only
  sim.StopAndJoin();

  // The state file says exactly what the camera now holds: the new values, the kept ones, and
  // the two other cameras untouched.
  const auto saved = LoadCamerasFile(state);
  // The file loads back to exactly the cameras the simulator holds in memory.
  EXPECT_EQ(saved, sim.simulator().cameras());
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0], cameras[0]);
  EXPECT_EQ(saved[2], cameras[2]);
  const auto json = nlohmann::json::parse(std::ifstream(state))["cameras"][1];
  EXPECT_EQ(json["camera_description"], "Back yard");
  EXPECT_EQ(json["network_type"], 2);
  EXPECT_EQ(json["ip_address"], "10.0.0.9");
  EXPECT_EQ(json["email_hour"], 13);
  EXPECT_EQ(json["email_minute"], 0);                                           // sent as 0
  EXPECT_EQ(json["smtp_domain"], cameras[1].record.Text(record::kSmtpDomain));  // kept
  EXPECT_EQ(json["passwords"]["admin_password"], "s3cret");
  EXPECT_EQ(json["passwords"]["user_password"], "user");  // kept
  // The log shows the datagram but never the password.
  EXPECT_EQ(sim.log().find("s3cret"), std::string::npos);
  EXPECT_NE(sim.log().find("admin_password=\"******\""), std::string::npos) << sim.log();
  std::filesystem::remove_all(dir);
}

TEST(CamsimOnLoopback, IgnoresSettingsForOtherMacsAndMalformedDatagrams) {
  const auto cameras = GenerateCameras(2);
  RunningSimulator sim(cameras);
  LoopbackSocket writer;

  // No camera has this MAC, so there is no ack; the log says "not one of these cameras".
  writer.SendTo(sim.settings_port(), SomeSettings({0x02, 0, 0, 0, 0, 0x77}).bytes());
  const auto ours = SomeSettings(cameras[0].mac_address());
  // The first 600 bytes of a settings datagram for a real camera, which is too short to apply.
  writer.SendTo(sim.settings_port(), std::span(ours.bytes()).first(600));
  // A search datagram sent to the settings port is also ignored and logged with its sender.
  writer.SendTo(sim.settings_port(), SearchDatagram());

  EXPECT_EQ(writer.ReceiveAll(), std::vector<Bytes>{});
  sim.StopAndJoin();
  // None of the three datagrams changed any camera.
  EXPECT_EQ(sim.simulator().cameras(), cameras);
  EXPECT_NE(sim.log().find("not one of these cameras"), std::string::npos) << sim.log();
  EXPECT_NE(sim.log().find("ignored on settings port from 127.0.0.1:"), std::string::npos);
}

// Each misbehaviour as seen by the program: what arrives after a search or a settings write.
TEST(CamsimOnLoopback, MisbehavesOnRequest) {
  const auto cameras = GenerateCameras(3);
  const MacAddress target = cameras[2].mac_address();
  const MacAddress other{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
  const AckDatagram right_ack = MakeAck(target);
  // Each camera's record as it is sent back, in camera order, to build the expected answers from.
  const auto records = [&] {
    std::vector<Bytes> all;
    for (const auto& c : cameras) all.push_back(ToBytes(c.record.bytes()));
    return all;
  }();
  // Returns the records cut, or padded with kRespondPadding, to size bytes, which is the shape
  // respond_size gives them.
  const auto resized = [&](std::size_t size) {
    std::vector<Bytes> all = records;
    for (auto& r : all) r.resize(size, kRespondPadding);
    return all;
  };

  enum class Action { kSearch, kWrite };
  struct Case {
    const char* name;
    Faults faults;
    Action action;
    std::vector<Bytes> expected;
  };
  // Each case turns on one fault and lists the datagrams in the order they must arrive; a split
  // ack, for example, comes as its first 16 bytes and then the rest.
  const Case cases[] = {
      {"well behaved ack", {}, Action::kWrite, {ToBytes(right_ack)}},
      {"no ack", {.no_ack = true}, Action::kWrite, {}},
      {"ack for another MAC", {.ack_mac = other}, Action::kWrite, {ToBytes(MakeAck(other))}},
      {"split ack",
       {.split_ack = true},
       Action::kWrite,
       {Bytes(right_ack.begin(), right_ack.begin() + 16),
        Bytes(right_ack.begin() + 16, right_ack.end())}},
      {"ack after a delay", {.ack_delay_ms = 100}, Action::kWrite, {ToBytes(right_ack)}},
      {"duplicate answers",
       {.duplicate_answers = true},
       Action::kSearch,
       {records[0], records[0], records[1], records[1], records[2], records[2]}},
      {"respond cut to 21 bytes", {.respond_size = 21}, Action::kSearch, resized(21)},
      {"respond cut to nothing", {.respond_size = 0}, Action::kSearch, resized(0)},
      {"respond padded to 1057 bytes", {.respond_size = 1057}, Action::kSearch, resized(1057)},
      {"respond padded to the largest datagram",
       {.respond_size = kMaxDatagramSize},
       Action::kSearch,
       resized(kMaxDatagramSize)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh simulator for each case, so faults and applied settings do not carry over from one
    // case to the next.
    RunningSimulator sim(cameras, c.faults);
    LoopbackSocket program;
    if (c.action == Action::kSearch) {
      program.SendTo(sim.search_port(), SearchDatagram());
    } else {
      program.SendTo(sim.settings_port(), SomeSettings(target).bytes());
    }
    EXPECT_EQ(program.ReceiveAll(), c.expected);
    sim.StopAndJoin();
    // Whatever happens to the ack, the settings are applied.
    if (c.action == Action::kWrite) {
      // Even with no ack, or an ack for another MAC, the target camera's settings have changed.
      EXPECT_NE(sim.simulator().cameras(), cameras);
    }
  }
}

TEST(CamsimOnLoopback, JunkArrivesAmongTheAnswers) {
  const auto cameras = GenerateCameras(3);
  // Six junk datagrams, 20 ms apart, alongside three answers make nine datagrams in all.
  RunningSimulator sim(cameras, {.junk_count = 6, .junk_interval_ms = 20});
  LoopbackSocket searcher;

  searcher.SendTo(sim.search_port(), SearchDatagram());
  // The wait passed here has to span the six junk datagrams sent 20 ms apart.
  const auto received = searcher.ReceiveAll(500);

  ASSERT_EQ(received.size(), 9u);
  std::size_t answers = 0;
  for (const Bytes& datagram : received) {
    // A datagram that parses as a record is an answer and must match the next camera in order;
    // anything else is junk, which still has to fit in one datagram.
    if (CameraRecord::FromDatagram(datagram)) {
      EXPECT_EQ(datagram, ToBytes(cameras[answers].record.bytes()));
      ++answers;
    } else {
      EXPECT_LE(datagram.size(), kMaxDatagramSize);
    }
  }
  EXPECT_EQ(answers, 3u);
  EXPECT_FALSE(CameraRecord::FromDatagram(received[1]).has_value()) << "junk comes between answers";
  // Sending the junk must report no error.
  EXPECT_EQ(sim.errors(), "");
}

TEST(CamsimOnLoopback, StopsWhenTheLifetimeEnds) {
  Simulator simulator(GenerateCameras(1), {}, 1);
  ServerOptions options;
  // Port 0 for both ports lets the system pick free ones.
  options.bind_address = {127, 0, 0, 1};
  options.search_port = 0;
  options.settings_port = 0;
  options.lifetime_ms = 50;
  // The constructor binds the ports; Run then returns once lifetime_ms has passed, with no stop
  // from another thread.
  Server server(simulator, options);
  const auto start = std::chrono::steady_clock::now();
  server.Run();  // returns by itself
  // The run lasts at least the 50 ms lifetime.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST(CamsimOnLoopback, ABusyPortIsReportedNotTakenOver) {
  Simulator simulator(GenerateCameras(1), {}, 1);
  // The first simulator holds the search port, so a second server asking for that port must fail
  // to bind it.
  RunningSimulator first(GenerateCameras(1));
  ServerOptions options;
  options.bind_address = {127, 0, 0, 1};
  options.search_port = first.search_port();
  options.settings_port = 0;
  try {
    // The bind happens in the constructor, so the ServerError, naming the address and port, comes
    // from here.
    Server second(simulator, options);
    ADD_FAILURE() << "bound a port in use";
  } catch (const ServerError& error) {
    EXPECT_NE(
        std::string(error.what()).find("bind 127.0.0.1:" + std::to_string(first.search_port())),
        std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace tessaly::camsim
