// Real broadcasts through TUdpClient from the lab's pc namespace, answered by tessaly-camsim in the
// cameras namespace. CTest runs it through lab.sh and with_camsim.sh (see CMakeLists.txt):
//
//   transport_lab_test default-route      the pc side has a default route
//   transport_lab_test no-default-route   it has none
//
// It refuses to run anywhere but in the lab's pc namespace: in the machine's own namespace a
// broadcast would leave the machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "tests/lab/transport/lab_namespace.h"
#include "tools/camsim/records_json.h"
#include "transport/net_exceptions.h"
#include "transport/udp_client.h"

namespace tessaly {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool HasDefaultRoute() {
  std::ifstream routes("/proc/net/route");
  std::string line;
  std::getline(routes, line);  // header
  while (std::getline(routes, line)) {
    std::istringstream fields(line);
    std::string interface_name;
    std::string destination;
    fields >> interface_name >> destination;
    if (destination == "00000000") return true;
  }
  return false;
}

std::vector<camsim::SimulatedCamera> CamerasInState() {
  return camsim::LoadCamerasFile(Env("CAMSIM_STATE"));
}

void PrepareBroadcast(TUdpClient& client, std::uint16_t port) {
  client.SetActive(true);
  client.SetBroadcastEnabled(true);
  client.SetHost(std::string(kBroadcastHost));
  client.SetPort(port);
}

// What comes back to a search: every datagram until a second passes without one.
std::vector<Bytes> Search(TUdpClient& client) {
  PrepareBroadcast(client, kSearchPort);
  const auto search = SearchDatagram();
  client.SendDatagram(search.data(), static_cast<std::int32_t>(search.size()));
  std::vector<Bytes> answers;
  std::array<std::uint8_t, 2 * kRecordSize> buffer{};
  for (int quiet = 0, rounds = 0; quiet < 2 && rounds < 200; ++rounds) {
    const std::int32_t length =
        client.ReceiveDatagram(buffer.data(), static_cast<std::int32_t>(buffer.size()), 500);
    if (length > 0) {
      answers.emplace_back(buffer.begin(), buffer.begin() + length);
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return answers;
}

void ExpectAnswersFromEveryCamera(const std::vector<Bytes>& answers) {
  const auto cameras = CamerasInState();
  ASSERT_FALSE(cameras.empty());
  ASSERT_EQ(answers.size(), cameras.size());
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const auto& record = cameras[i].record.bytes();
    EXPECT_EQ(answers[i], Bytes(record.begin(), record.end())) << "camera " << i;
  }
}

TEST(WithDefaultRoute, SearchBroadcastBringsOneRespondPerCamera) {
  TUdpClient client;
  ExpectAnswersFromEveryCamera(Search(client));
}

TEST(WithDefaultRoute, ParameterBroadcastIsAppliedAndAcknowledged) {
  const auto before = CamerasInState();
  ASSERT_GE(before.size(), 2u);
  const MacAddress target = before[1].mac_address();
  ParameterDatagram datagram(target);
  for (const FieldSpec& field : parameter::kEditableTexts) datagram.Field(field)[0] = kKeepMarker;
  for (const FieldSpec& field : parameter::kPasswords) datagram.Field(field)[0] = kKeepMarker;
  auto description = datagram.Field(parameter::kCameraDescription);
  std::fill(description.begin(), description.end(), std::uint8_t{0});
  WriteCountedText(description, parameter::kCameraDescription.max_length, "Written in the lab");
  auto admin = datagram.Field(parameter::kAdminPassword);
  std::fill(admin.begin(), admin.end(), std::uint8_t{0});
  WriteCountedText(admin, parameter::kAdminPassword.max_length, "labpass");
  const Ipv4Address address{10, 9, 8, 7};
  std::copy(address.begin(), address.end(), datagram.Field(parameter::kIpAddress).begin());

  TUdpClient client;
  PrepareBroadcast(client, kSettingsPort);
  client.SendDatagram(datagram.bytes().data(), static_cast<std::int32_t>(kParameterDatagramSize));
  // Gathered as the settings write does: 100 ms receives, joined, until 22 bytes are in.
  std::array<std::uint8_t, 256> ack{};
  std::int32_t received = 0;
  for (int round = 0; round < 50 && received < static_cast<std::int32_t>(kAckLength); ++round) {
    received += client.ReceiveDatagram(ack.data() + received,
                                       static_cast<std::int32_t>(ack.size()) - received, 100);
  }
  const AckDatagram expected = MakeAck(target);
  ASSERT_EQ(received, static_cast<std::int32_t>(kAckLength));
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ack.begin()));

  const auto after = CamerasInState();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[1].record.camera_description(), "Written in the lab");
  EXPECT_EQ(FormatIpAddress(after[1].record.Address(record::kIpAddress)), "10.9.8.7");
  EXPECT_EQ(after[1].passwords[3], "labpass");  // admin_password
  EXPECT_EQ(after[1].record.Text(record::kSmtpDomain), before[1].record.Text(record::kSmtpDomain));
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i != 1) {
      EXPECT_EQ(after[i], before[i]) << "camera " << i;
    }
  }
}

TEST(WithoutDefaultRoute, BroadcastThroughTheOutgoingInterfaceReachesTheCameras) {
  TUdpClient client;
  client.SetOutgoingInterface(Env("LAB_PC_IF"));
  ExpectAnswersFromEveryCamera(Search(client));
}

TEST(WithoutDefaultRoute, BroadcastWithoutOutgoingInterfaceFailsWithNetworkUnreachable) {
  TUdpClient client;
  PrepareBroadcast(client, kSearchPort);
  const auto search = SearchDatagram();
  try {
    client.SendDatagram(search.data(), static_cast<std::int32_t>(search.size()));
    ADD_FAILURE() << "the broadcast was sent without a route";
  } catch (const ESocketError& error) {
    EXPECT_EQ(error.SocketErrorCode(), 10051) << error.what();
  }
}

}  // namespace
}  // namespace tessaly

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::string mode = argc == 2 ? argv[1] : "";
  if (mode != "default-route" && mode != "no-default-route") {
    std::cerr << "usage: transport_lab_test default-route|no-default-route (under lab.sh)\n";
    return 2;
  }
  if (!tessaly::InsideLabPcNamespace() || tessaly::Env("LAB_PC_IF").empty() ||
      tessaly::Env("CAMSIM_STATE").empty()) {
    std::cerr << "transport_lab_test: refusing to broadcast outside the lab's pc namespace; run it "
                 "through tests/lab/lab.sh and tests/lab/with_camsim.sh\n";
    return 1;
  }
  const bool want_route = mode == "default-route";
  if (tessaly::HasDefaultRoute() != want_route) {
    std::cerr << "transport_lab_test: the pc namespace "
              << (want_route ? "has no default route" : "has a default route") << '\n';
    return 1;
  }
  ::testing::GTEST_FLAG(filter) = want_route ? "WithDefaultRoute.*" : "WithoutDefaultRoute.*";
  const int status = RUN_ALL_TESTS();
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::cerr << "transport_lab_test: no test ran\n";
    return 1;
  }
  return status;
}
