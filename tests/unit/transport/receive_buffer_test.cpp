// The receive queue the endpoint asks for: when it is asked, what is read back, and that a
// refusal never stops the endpoint.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_socket_stack.h"
#include "transport/udp_client.h"

namespace tessaly {
namespace {

using ::testing::ElementsAre;

class ReceiveBufferTest : public ::testing::Test {
 protected:
  testing::FakeSocketStack& stack() { return shared_.stack(); }
  std::vector<std::string> TakeCalls() { return std::exchange(stack().calls, {}); }

  testing::FakeSharedStack shared_;
  TUdpClient client_;
};

TEST_F(ReceiveBufferTest, AskedOnEveryOpenedSocketAfterTheBroadcastOptionAndReadBack) {
  stack().receive_buffer_cap = 425984;  // net.core.rmem_max 212992, doubled
  client_.SetReceiveBufferSize(kLargeReceiveBufferSize);
  EXPECT_THAT(TakeCalls(), ::testing::IsEmpty());  // no socket yet
  client_.SetActive(true);
  EXPECT_THAT(TakeCalls(),
              ElementsAre("socket 2 0", "setsockopt 100 65535 32 0",
                          "setsockopt 100 65535 4098 4194304", "getsockopt 100 65535 4098"));
  EXPECT_EQ(client_.GrantedReceiveBufferSize(), 425984);

  client_.SetActive(false);
  client_.SetActive(true);
  EXPECT_THAT(TakeCalls(), ::testing::Contains("setsockopt 101 65535 4098 4194304"));
}

TEST_F(ReceiveBufferTest, ZeroLeavesTheSystemDefaultAndARefusalIsNotAnError) {
  client_.SetActive(true);
  EXPECT_THAT(TakeCalls(), ElementsAre("socket 2 0", "setsockopt 100 65535 32 0"));
  EXPECT_EQ(client_.GrantedReceiveBufferSize(), 0);

  stack().option_result = -1;
  stack().option_error = 10055;
  EXPECT_NO_THROW(client_.SetReceiveBufferSize(1 << 20));  // open socket: at once
  EXPECT_EQ(client_.GrantedReceiveBufferSize(), 0);
  EXPECT_TRUE(client_.Active());
}

// The real stack: the size granted is read back from the system.
TEST(ReceiveBufferSystem, TheGrantedSizeIsReadBack) {
  TUdpClient client;
  client.SetReceiveBufferSize(kLargeReceiveBufferSize);
  client.SetActive(true);
  EXPECT_GT(client.GrantedReceiveBufferSize(), 0);
}

}  // namespace
}  // namespace tessaly
