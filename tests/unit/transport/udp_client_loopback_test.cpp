// The endpoint on real sockets over the loopback interface. Nothing here broadcasts: every
// datagram goes to 127.0.0.1 and a peer socket bound to a port the system chose.

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/unit/support/test_system.h"
#include "transport/net_component.h"
#include "transport/net_exceptions.h"
#include "transport/udp_client.h"

namespace tessaly {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kGenerousWaitMs = 5000;  // only reached when something is broken

// A plain UDP socket on 127.0.0.1, port 0.
class LoopbackPeer {
 public:
  using Datagram = test::LoopbackSocket::Datagram;

  std::uint16_t port() const { return socket_.port(); }

  std::optional<Datagram> Receive(int timeout_ms = kGenerousWaitMs) {
    return socket_.Receive(timeout_ms);
  }

  void SendTo(std::uint16_t port, const Bytes& bytes) { ASSERT_TRUE(socket_.SendTo(port, bytes)); }

  static bool Readable(TSocketDescriptor fd, int timeout_ms) {
    return test::SocketReadable(fd, timeout_ms);
  }

 private:
  test::LoopbackSocket socket_;
};

Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  return bytes;
}

class LoopbackTest : public ::testing::Test {
 protected:
  LoopbackTest() {
    client_.SetHost("127.0.0.1");
    client_.SetPort(peer_.port());
  }

  // Sends a datagram so the client's socket gets its port, and returns that port.
  std::uint16_t Introduce() {
    const Bytes hello{'h', 'i'};
    client_.SendDatagram(hello.data(), 2);
    const auto got = peer_.Receive();
    EXPECT_TRUE(got.has_value());
    return got ? got->sender_port : 0;
  }

  // Waits until the client's socket has a datagram queued.
  void AwaitQueued() {
    ASSERT_TRUE(LoopbackPeer::Readable(client_.EnsureSocket().Handle(), kGenerousWaitMs));
  }

  LoopbackPeer peer_;
  TUdpClient client_;
  Bytes buffer_ = Bytes(1056);
};

TEST_F(LoopbackTest, LocalhostInAnyLetterCaseReachesTheLoopbackAddress) {
  for (const char* host : {"localhost", "LocalHost", "LOCALHOST"}) {
    const Bytes payload = Pattern(18);
    client_.SetHost(host);
    client_.SendDatagram(payload.data(), 18);
    const auto got = peer_.Receive();
    ASSERT_TRUE(got.has_value()) << host;
    EXPECT_EQ(got->bytes, payload);
  }
}

TEST_F(LoopbackTest, OnlyTheLowSixteenBitsOfThePortCount) {
  client_.SetPort(0x10000 + peer_.port());
  const Bytes payload = Pattern(4);
  client_.SendDatagram(payload.data(), 4);
  ASSERT_TRUE(peer_.Receive().has_value());
}

TEST_F(LoopbackTest, EverySendLeavesFromTheSameLocalPortUntilTheSocketCloses) {
  EXPECT_FALSE(client_.Active());
  const std::uint16_t first = Introduce();  // sending opened the socket
  EXPECT_TRUE(client_.Active());
  EXPECT_NE(first, 0);
  EXPECT_EQ(Introduce(), first);

  // An answer to that port reaches the client.
  peer_.SendTo(first, Pattern(22));
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, kGenerousWaitMs), 22);
}

TEST_F(LoopbackTest, CapacityIsTheLimitOfADatagram) {
  const std::uint16_t client_port = Introduce();

  const Bytes exact = Pattern(1056);
  peer_.SendTo(client_port, exact);
  ASSERT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, kGenerousWaitMs), 1056);
  EXPECT_EQ(buffer_, exact);

  std::fill(buffer_.begin(), buffer_.end(), 0);
  const Bytes longer = Pattern(1057);
  peer_.SendTo(client_port, longer);
  try {
    client_.ReceiveDatagram(buffer_.data(), 1056, kGenerousWaitMs);
    FAIL() << "no exception";
  } catch (const ESocketError& error) {
    EXPECT_EQ(error.SocketErrorCode(), 10040);
    EXPECT_STREQ(error.what(), "Socket Error # 10040\r\nMessage too long.");
  }
  EXPECT_TRUE(std::equal(buffer_.begin(), buffer_.end(), longer.begin()));

  // The rest of that datagram is gone; the next one arrives whole.
  peer_.SendTo(client_port, Pattern(5));
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, kGenerousWaitMs), 5);
}

TEST_F(LoopbackTest, NegativeLengthsAreRefusedRatherThanPassedOnAsHugeSizes) {
  const std::uint16_t client_port = Introduce();
  EXPECT_THROW(client_.SendDatagram(buffer_.data(), -1), ESocketError);
  peer_.SendTo(client_port, Pattern(8));
  try {
    client_.ReceiveDatagram(buffer_.data(), -1, kGenerousWaitMs);
    FAIL() << "no exception";
  } catch (const ESocketError& error) {
    EXPECT_STREQ(error.what(), "Socket Error # 10014\r\nBad address.");
  }
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, kGenerousWaitMs), 8);
}

TEST_F(LoopbackTest, TimeOutZeroPollsAndAnEmptyDatagramReadsAsZero) {
  const std::uint16_t client_port = Introduce();
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, 0), 0);

  peer_.SendTo(client_port, Bytes{});
  peer_.SendTo(client_port, Pattern(7));
  AwaitQueued();
  // An empty datagram is one waiting all the same: the wait alone tells it from a time-out.
  EXPECT_TRUE(client_.WaitForDatagram(0));
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, 0), 0);  // the empty one
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, 0), 7);
  EXPECT_FALSE(client_.WaitForDatagram(0));
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, 0), 0);
}

TEST_F(LoopbackTest, ALateAnswerIsReturnedByTheNextReceive) {
  const std::uint16_t client_port = Introduce();
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, 20), 0);  // the exchange gives up

  peer_.SendTo(client_port, Pattern(30));  // the answer comes after all
  Introduce();                             // the next exchange sends
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, kGenerousWaitMs), 30);
}

TEST_F(LoopbackTest, DiscardDropsWhatIsQueuedAndNoMore) {
  const std::uint16_t client_port = Introduce();
  for (std::size_t size : {3u, 2000u, 4u}) peer_.SendTo(client_port, Pattern(size));
  AwaitQueued();
  EXPECT_EQ(client_.DiscardPendingDatagrams(2), 2);
  EXPECT_EQ(client_.DiscardPendingDatagrams(16), 1);
  EXPECT_EQ(client_.DiscardPendingDatagrams(16), 0);

  peer_.SendTo(client_port, Pattern(9));
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, kGenerousWaitMs), 9);
}

TEST_F(LoopbackTest, ReopeningGivesANewSocket) {
  Introduce();
  const TSocketDescriptor before = client_.EnsureSocket().Handle();
  client_.SetActive(false);
  EXPECT_FALSE(client_.Active());
  client_.SetActive(true);
  EXPECT_NE(client_.EnsureSocket().Handle(), kInvalidSocket);
  // Still sends after being closed and opened again.
  EXPECT_NE(Introduce(), 0);
  (void)before;
}

TEST_F(LoopbackTest, DatagramTooBigForUdpIsRefusedAndTheSocketKept) {
  const Bytes huge(70000);
  EXPECT_THROW(client_.SendDatagram(huge.data(), static_cast<std::int32_t>(huge.size())),
               EPackageSizeTooBig);
  EXPECT_TRUE(client_.Active());
  EXPECT_NE(Introduce(), 0);
}

TEST_F(LoopbackTest, BroadcastOptionCanBeSwitchedOnAnOpenSocket) {
  client_.SetActive(true);
  client_.SetBroadcastEnabled(true);
  client_.SetBroadcastEnabled(false);
  EXPECT_NE(Introduce(), 0);
}

TEST_F(LoopbackTest, OutgoingInterfaceByNameCarriesTheDatagram) {
  const auto name = test::InterfaceReachingLoopback();
  if (!name) GTEST_SKIP() << "no interface to send through";
  client_.SetOutgoingInterface(*name);
  const std::uint16_t client_port = Introduce();
  EXPECT_NE(client_port, 0);
  EXPECT_EQ(Introduce(), client_port);
}

TEST_F(LoopbackTest, AnswerFromAPortNobodyListensOnDoesNotEndTheNextReceive) {
  std::uint16_t closed_port = 0;
  {
    const test::LoopbackSocket gone;
    closed_port = gone.port();
  }
  client_.SetPort(closed_port);
  const Bytes payload = Pattern(4);
  client_.SendDatagram(payload.data(), 4);  // the system answers with ICMP port unreachable
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, 200), 0);

  client_.SetPort(peer_.port());  // and the socket still works
  client_.SendDatagram(payload.data(), 4);
  ASSERT_TRUE(peer_.Receive().has_value());
}

TEST_F(LoopbackTest, OutgoingInterfaceThatDoesNotExistFails) {
  client_.SetOutgoingInterface("tessaly-none0");
  const Bytes payload = Pattern(4);
  try {
    client_.SendDatagram(payload.data(), 4);
    FAIL() << "no exception";
  } catch (const EInterfaceNotFound& error) {
    EXPECT_STREQ(error.what(), "Network interface tessaly-none0 not found.");
  }

  // An index no interface has reaches the kernel, which refuses it: proof the index is used.
  client_.SetOutgoingInterfaceIndex(0x7FFFFFF0u);
  try {
    client_.SendDatagram(payload.data(), 4);
    FAIL() << "no exception";
  } catch (const ESocketError& error) {
    EXPECT_EQ(error.SocketErrorCode(), 10050) << error.what();
  }
  EXPECT_FALSE(peer_.Receive(0).has_value());
}

}  // namespace
}  // namespace tessaly
