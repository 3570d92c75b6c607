// The endpoint over a scripted stack: which socket calls it makes, with what, and what each
// failure leaves behind.

#include "transport/udp_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/support/fake_socket_stack.h"
#include "transport/net_exceptions.h"

namespace tessaly {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Calls = std::vector<std::string>;
using testing::FakeSocketStack;

// "setsockopt <socket> SOL_SOCKET SO_BROADCAST <value>" in the Windows Sockets numbers.
std::string BroadcastOption(int socket, int value) {
  return "setsockopt " + std::to_string(socket) + " 65535 32 " + std::to_string(value);
}

// Each test gets a fresh fake stack that logs every socket call as text, so expectations compare
// the exact sequence of calls the client makes.
class UdpClientTest : public ::testing::Test {
 protected:
  FakeSocketStack& stack() { return shared_.stack(); }
  // The calls since the last look.
  Calls TakeCalls() { return std::exchange(stack().calls, {}); }

  // Members are built in declaration order, so shared_ exists before client_ is constructed and is
  // destroyed after it; the client's closing calls therefore still reach the same fake.
  testing::FakeSharedStack shared_;
  TUdpClient client_;
  // The capacity passed to every receive below is 1056, so a 1057-byte datagram is the smallest
  // that overflows.
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(1056);
};

// The fake numbers sockets from 100, so 101 below proves a second socket was made. The option
// value is -1 when on and 0 when off. A repeated SetActive with the same value makes no calls.
TEST_F(UdpClientTest, BroadcastOptionIsSetOncePerOpenedSocket) {
  client_.SetBroadcastEnabled(true);
  EXPECT_THAT(TakeCalls(), IsEmpty());  // no socket yet: remembered

  client_.SetActive(true);
  client_.SetActive(true);
  EXPECT_TRUE(client_.Active());
  EXPECT_THAT(TakeCalls(), ElementsAre("socket 2 0", BroadcastOption(100, -1)));

  client_.SetBroadcastEnabled(true);  // unchanged: nothing
  EXPECT_THAT(TakeCalls(), IsEmpty());
  client_.SetBroadcastEnabled(false);  // open socket: at once
  EXPECT_THAT(TakeCalls(), ElementsAre(BroadcastOption(100, 0)));

  client_.SetActive(false);
  EXPECT_FALSE(client_.Active());
  EXPECT_THAT(TakeCalls(), ElementsAre("shutdown 100 1", "close 100"));
  client_.SetActive(false);
  EXPECT_THAT(TakeCalls(), IsEmpty());

  // A new socket gets the option again, even when it is off.
  client_.SetActive(true);
  EXPECT_THAT(TakeCalls(), ElementsAre("socket 2 0", BroadcastOption(101, 0)));
}

// While loading, SetActive only records the wanted state, and Active reports it at once. The
// socket and the remembered broadcast flag are applied only by Loaded.
TEST_F(UdpClientTest, ActiveSetWhileLoadingWaitsForLoaded) {
  client_.BeginLoading();
  client_.SetActive(true);
  client_.SetBroadcastEnabled(true);
  EXPECT_TRUE(client_.Active());
  EXPECT_THAT(TakeCalls(), IsEmpty());

  client_.Loaded();
  EXPECT_TRUE(client_.Active());
  EXPECT_THAT(TakeCalls(), ElementsAre("socket 2 0", BroadcastOption(100, -1)));
}

// The last value set during loading wins: false after true leaves nothing for Loaded to open.
TEST_F(UdpClientTest, ActiveFalseWhileLoadingCancelsARememberedTrue) {
  client_.BeginLoading();
  client_.SetActive(true);
  client_.SetActive(false);
  EXPECT_FALSE(client_.Active());
  client_.Loaded();
  EXPECT_FALSE(client_.Active());
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

// Sending on an inactive client opens the socket and applies the broadcast flag before the sendto.
// "if 0" shows that no outgoing interface was chosen.
TEST_F(UdpClientTest, SendDatagramOpensTheSocketThenSendsToHostAndPort) {
  client_.SetBroadcastEnabled(true);
  client_.SetHost("255.255.255.255");
  client_.SetPort(15500);
  client_.SendDatagram(buffer_.data(), 18);
  EXPECT_THAT(TakeCalls(), ElementsAre("socket 2 0", BroadcastOption(100, -1),
                                       "sendto 100 18 255.255.255.255:15500 if 0"));

  // The properties are read at every call; the socket is kept.
  client_.SetPort(15600);
  client_.SendDatagram(buffer_.data(), 656);
  EXPECT_THAT(TakeCalls(), ElementsAre("sendto 100 656 255.255.255.255:15600 if 0"));
}

TEST_F(UdpClientTest, HostTextIsResolvedBeforeSending) {
  stack().hosts["camera-7"] = {192, 168, 1, 7};
  client_.SetActive(true);
  TakeCalls();

  client_.SendDatagramTo("LocalHost", 15500, buffer_.data(), 4);
  client_.SendDatagramTo("camera-7", 15500, buffer_.data(), 4);
  EXPECT_THAT(TakeCalls(), ElementsAre("sendto 100 4 127.0.0.1:15500 if 0", "lookup camera-7",
                                       "sendto 100 4 192.168.1.7:15500 if 0"));
}

// An argument of -1 is replaced by ReceiveTimeout, whose default is -2. Zero, positive values and
// -2 reach the wait as given. For example, with ReceiveTimeout 300, -1 waits 300 but 500 waits
// 500.
TEST_F(UdpClientTest, MinusOneUsesReceiveTimeoutOtherValuesPassUnchanged) {
  client_.SetActive(true);
  TakeCalls();
  EXPECT_EQ(client_.ReceiveTimeout(), -2);

  const struct {
    std::int32_t receive_timeout;
    std::int32_t argument;
    const char* wait;
  } cases[] = {
      {-2, -1, "wait 100 -2"},                             // no limit
      {300, -1, "wait 100 300"},  {300, 0, "wait 100 0"},  // poll
      {300, 500, "wait 100 500"}, {300, -2, "wait 100 -2"},
  };
  // Nothing is queued, so each receive returns 0 after exactly one wait and no recvfrom.
  for (const auto& c : cases) {
    client_.SetReceiveTimeout(c.receive_timeout);
    EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, c.argument), 0);
    EXPECT_THAT(TakeCalls(), ElementsAre(c.wait));
  }
}

// Each receive waits first and calls recvfrom only when the wait reports data. An empty datagram
// returns 0, the same value a time-out gives.
TEST_F(UdpClientTest, ReceiveReturnsTheLengthStoredAndZeroForAnEmptyDatagram) {
  stack().incoming = {{1, 2, 3}, {}};
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, 100), 3);
  EXPECT_EQ(buffer_[2], 3);
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, 100), 0);
  // Receiving opened the socket first, as sending does.
  EXPECT_THAT(TakeCalls(), ElementsAre("socket 2 0", BroadcastOption(100, 0), "wait 100 100",
                                       "recvfrom 100 1056", "wait 100 100", "recvfrom 100 1056"));
}

TEST_F(UdpClientTest, DiscardDropsQueuedDatagramsUpToTheLimit) {
  EXPECT_EQ(client_.DiscardPendingDatagrams(8), 0);  // no socket: nothing to drop, none opened
  EXPECT_THAT(TakeCalls(), IsEmpty());

  client_.SetActive(true);
  stack().incoming = {{1}, std::vector<std::uint8_t>(4000), {3}, {4}};
  // Three of four are dropped: {1}, the 4000-byte one and {3}, which leaves only {4} queued.
  EXPECT_EQ(client_.DiscardPendingDatagrams(3), 3);  // the oversize one counts as dropped
  EXPECT_EQ(stack().incoming.size(), 1u);
  // With one queued, a limit of three drops one. With none queued the count is 0, not an error.
  EXPECT_EQ(client_.DiscardPendingDatagrams(3), 1);
  EXPECT_EQ(client_.DiscardPendingDatagrams(3), 0);

  stack().incoming = {{5}};
  // A receive error while draining is thrown rather than counted as a drop.
  stack().receive_error = 10054;
  try {
    client_.DiscardPendingDatagrams(3);
    FAIL() << "no exception";
  } catch (const ESocketError& error) {
    EXPECT_EQ(error.SocketErrorCode(), 10054);
  }
}

// The name is turned into an index at every send, so the change from 3 to 7 is picked up without
// setting the name again.
TEST_F(UdpClientTest, OutgoingInterfaceGoesWithEverySend) {
  stack().interfaces["enp3s0"] = 3;
  client_.SetActive(true);
  TakeCalls();

  client_.SetOutgoingInterface("enp3s0");
  client_.SendDatagramTo("255.255.255.255", 15500, buffer_.data(), 18);
  stack().interfaces["enp3s0"] = 7;  // the adapter came back with a new index
  client_.SendDatagramTo("255.255.255.255", 15500, buffer_.data(), 18);
  // Setting an index clears the name, so no ifindex lookup follows. Index 0 goes out as no
  // interface.
  client_.SetOutgoingInterfaceIndex(5);
  EXPECT_EQ(client_.OutgoingInterface(), "");
  client_.SendDatagramTo("255.255.255.255", 15500, buffer_.data(), 18);
  client_.SetOutgoingInterfaceIndex(0);
  client_.SendDatagramTo("255.255.255.255", 15500, buffer_.data(), 18);
  EXPECT_THAT(TakeCalls(), ElementsAre("ifindex enp3s0", "sendto 100 18 255.255.255.255:15500 if 3",
                                       "ifindex enp3s0", "sendto 100 18 255.255.255.255:15500 if 7",
                                       "sendto 100 18 255.255.255.255:15500 if 5",
                                       "sendto 100 18 255.255.255.255:15500 if 0"));
}

// The count is 2 while both clients exist because the fixture's client_ counts too. Destruction
// shuts down sending, closes the handle and brings the count back to 1.
TEST_F(UdpClientTest, DestroyingTheClientClosesItsSocketAndCountsItOut) {
  auto client = std::make_unique<TUdpClient>();
  client->SetActive(true);
  EXPECT_EQ(NetComponentCount(), 2);
  FakeSocketStack& stack_before = stack();
  client.reset();
  EXPECT_THAT(std::exchange(stack_before.calls, {}),
              ElementsAre("socket 2 0", BroadcastOption(100, 0), "shutdown 100 1", "close 100"));
  EXPECT_EQ(NetComponentCount(), 1);
}

// One row per way an operation can fail: what is thrown, with which message, and what state the
// endpoint is left in. After each the endpoint must still send and receive.
struct FailureCase {
  const char* name;
  std::function<void(FakeSocketStack&)> arrange;
  std::function<void(TUdpClient&, std::vector<std::uint8_t>&)> act;
  const std::type_info* thrown;  // the exact class; null when nothing may be thrown
  std::string message;
  std::int32_t socket_error_code;  // ESocketError only
  bool active_after;
};

// Lets gtest print a row by its name instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

void Send18(TUdpClient& client, std::vector<std::uint8_t>& buffer) {
  client.SendDatagramTo("255.255.255.255", 15500, buffer.data(), 18);
}

// The 0 is the only outcome for the WaitFails row, where a failed wait throws nothing.
void Receive(TUdpClient& client, std::vector<std::uint8_t>& buffer) {
  EXPECT_EQ(client.ReceiveDatagram(buffer.data(), 1056, 100), 0);
}

// Rows with active_after false fail before a socket exists: creation, lookup and a missing
// interface. Every send and receive failure keeps the opened socket.
const FailureCase kFailures[] = {
    {"SocketCannotBeCreated", [](FakeSocketStack& s) { s.fail_create = true; },
     [](TUdpClient& c, auto&) { c.SetActive(true); }, &typeid(EInvalidSocket),
     "Cannot allocate socket.", 0, false},
    {"BroadcastOptionRefused",
     [](FakeSocketStack& s) {
       // The socket is created but the option call returns -1. The socket stays open, as
       // active_after true shows.
       s.option_result = -1;
       s.option_error = 10042;
     },
     [](TUdpClient& c, auto&) { c.SetActive(true); }, &typeid(ESocketError),
     "Socket Error # 10042\r\nBad protocol option.", 10042, true},
    {"HostNotFound", [](FakeSocketStack& s) { s.lookup_error = 11001; },
     [](TUdpClient& c, auto& b) { c.SendDatagramTo("no-such-camera", 15500, b.data(), 18); },
     &typeid(ESocketError), "Socket Error # 11001\r\nHost not found.", 11001, false},
    {"OutgoingInterfaceMissing", [](FakeSocketStack&) {},
     [](TUdpClient& c, auto& b) {
       c.SetOutgoingInterface("eth9");
       Send18(c, b);
     },
     &typeid(EInterfaceNotFound), "Network interface eth9 not found.", 0, false},
    {"SendTooBig",
     [](FakeSocketStack& s) {
       // A 10040 from sendto becomes EPackageSizeTooBig, while the same code from a receive, in
       // the last row, stays an ESocketError with "Message too long."
       s.send_result = -1;
       s.send_error = 10040;
     },
     Send18, &typeid(EPackageSizeTooBig), "Package Size Too Big.", 0, true},
    {"SendFails",
     [](FakeSocketStack& s) {
       // Other send codes pass through as ESocketError carrying the code.
       s.send_result = -1;
       s.send_error = 10051;
     },
     Send18, &typeid(ESocketError), "Socket Error # 10051\r\nNetwork is unreachable.", 10051, true},
    {"SendIsShort", [](FakeSocketStack& s) { s.send_result = 10; }, Send18,
     &typeid(ENotAllBytesSent), "Not all bytes sent.", 0, true},
    {"WaitFails", [](FakeSocketStack& s) { s.wait_result = -1; }, Receive, nullptr, "", 0, true},
    {"ReceiveFails",
     [](FakeSocketStack& s) {
       // The wait reports one socket ready, so recvfrom is reached and fails.
       s.wait_result = 1;
       s.receive_error = 10054;
     },
     [](TUdpClient& c, auto& b) { c.ReceiveDatagram(b.data(), 1056, 100); }, &typeid(ESocketError),
     "Socket Error # 10054\r\nConnection reset by peer.", 10054, true},
    {"DatagramLongerThanCapacity",
     [](FakeSocketStack& s) { s.incoming = {std::vector<std::uint8_t>(1057, 0xAB)}; },
     [](TUdpClient& c, auto& b) { c.ReceiveDatagram(b.data(), 1056, 100); }, &typeid(ESocketError),
     "Socket Error # 10040\r\nMessage too long.", 10040, true},
};

// Inherits the fixture, so each row starts with a fresh fake and a fresh client.
class UdpClientFailureTest : public UdpClientTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UdpClientFailureTest, ThrowsItsClassAndMessageAndStaysUsable) {
  const FailureCase& c = GetParam();
  c.arrange(stack());
  try {
    c.act(client_, buffer_);
    // If act returns normally, the row must expect no exception.
    EXPECT_EQ(c.thrown, nullptr) << "nothing thrown";
  } catch (const ENetException& error) {
    ASSERT_NE(c.thrown, nullptr) << error.what();
    // Types are compared exactly, so a subclass of the expected class fails the row.
    EXPECT_EQ(typeid(error), *c.thrown) << typeid(error).name();
    EXPECT_EQ(error.what(), c.message);
    // Only ESocketError carries a code; for the other classes socket_error_code is not checked.
    if (const auto* socket_error = dynamic_cast<const ESocketError*>(&error)) {
      EXPECT_EQ(socket_error->SocketErrorCode(), c.socket_error_code);
    }
  }
  EXPECT_EQ(client_.Active(), c.active_after);

  // Usable afterwards: with the fault gone, a send and a receive work on one socket.
  stack().fail_create = false;
  stack().option_result = 0;
  stack().send_result.reset();
  stack().wait_result.reset();
  stack().incoming = {{9, 8, 7}};
  // An empty name removes the eth9 left by OutgoingInterfaceMissing, so the send can succeed.
  client_.SetOutgoingInterface("");
  Send18(client_, buffer_);
  EXPECT_EQ(client_.ReceiveDatagram(buffer_.data(), 1056, 100), 3);
  // Rows that never opened a socket get one from this send, so every row ends active.
  EXPECT_TRUE(client_.Active());
}

// Each instance is named after its row, for example
// Rows/UdpClientFailureTest.ThrowsItsClassAndMessageAndStaysUsable/SendIsShort.
INSTANTIATE_TEST_SUITE_P(Rows, UdpClientFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.name); });

// A too-long datagram is thrown as an error, but its first 1056 bytes are still written. Byte i
// holds i mod 256, so the buffer must match the start of the datagram.
TEST_F(UdpClientTest, OversizeDatagramLeavesItsFirstBytesInTheBuffer) {
  std::vector<std::uint8_t> datagram(1057);
  for (std::size_t i = 0; i < datagram.size(); ++i) datagram[i] = static_cast<std::uint8_t>(i);
  stack().incoming = {datagram};
  EXPECT_THROW(client_.ReceiveDatagram(buffer_.data(), 1056, 100), ESocketError);
  EXPECT_TRUE(std::equal(buffer_.begin(), buffer_.end(), datagram.begin()));
}

// Resolution comes before the socket is opened, so the lookup is the only call logged and the
// client stays inactive.
TEST_F(UdpClientTest, FailedLookupOpensNoSocket) {
  EXPECT_THROW(client_.SendDatagramTo("no-such-camera", 15500, buffer_.data(), 18), ESocketError);
  EXPECT_THAT(TakeCalls(), ElementsAre("lookup no-such-camera"));
  EXPECT_FALSE(client_.Active());
}

}  // namespace
}  // namespace tessaly
