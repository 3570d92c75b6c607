// The session's start-up steps without a window: the adapter wait with its question answered
// from a table, the preferred adapter, and the interface the endpoint sends through.

#include "session/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "tests/support/fake_socket_stack.h"
#include "tests/support/table_adapter_source.h"

namespace tessaly {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing_gui::TableAdapterSource;
using testing_gui::WiredAdapter;
using A = NoAdapterAnswer;

// Answers the no-adapter question from a list, noting the query count it was asked with. When
// asked for the plug_in_at-th time, the cable goes in before the answer.
struct ScriptedQuestion {
  std::vector<NoAdapterAnswer> answers;
  int plug_in_at = 0;
  TableAdapterSource* source = nullptr;
  std::vector<int> asked_with;

  NoAdapterQuestion Ask() {
    return [this](int queries) {
      asked_with.push_back(queries);
      const std::size_t n = asked_with.size();
      if (static_cast<int>(n) == plug_in_at) {
        source->adapters = {WiredAdapter("lab0", "10.77.0.2", 0x55, 2)};
      }
      // Running past the script is a fault of the code under test: give up so it ends.
      return n <= answers.size() ? answers[n - 1] : A::kGiveUp;
    };
  }
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    options_.adapter_source = &source_;
    options_.host_network = &network_;
    // No configuration unless a case writes one.
    options_.config_file = (std::filesystem::temp_directory_path() /
                            ("tessaly-session-" + std::to_string(getpid()) + ".ini"))
                               .string();
  }
  ~SessionTest() override { std::filesystem::remove(*options_.config_file); }

  void WriteConfiguration(const std::string& text) { std::ofstream(*options_.config_file) << text; }

  TableAdapterSource source_;
  HostNetwork network_;
  SessionOptions options_;
};

TEST_F(SessionTest, WaitsAskingAfterEveryEmptyQueryUntilAnAdapterOrGivingUp) {
  const struct {
    const char* name;
    std::vector<NoAdapterAnswer> answers;
    int plug_in_at;  // 0: never; -1: there from the start
    bool found;
    std::vector<int> asked_with;
  } cases[] = {
      {"there from the start", {}, -1, true, {}},
      {"appears during the first question", {A::kTryAgain}, 1, true, {1}},
      {"appears after three refusals",
       {A::kTryAgain, A::kTryAgain, A::kTryAgain},
       3,
       true,
       {1, 2, 3}},
      {"gives up at once", {A::kGiveUp}, 0, false, {1}},
      {"gives up after trying twice",
       {A::kTryAgain, A::kTryAgain, A::kGiveUp},
       0,
       false,
       {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    source_.adapters.clear();
    network_ = HostNetwork();
    if (c.plug_in_at == -1) source_.adapters = {WiredAdapter("lab0", "10.77.0.2", 0x55, 2)};
    ScriptedQuestion question{c.answers, c.plug_in_at, &source_, {}};

    Session session(options_);
    EXPECT_EQ(session.WaitForAdapter(question.Ask()), c.found);
    EXPECT_EQ(question.asked_with, c.asked_with);
    EXPECT_EQ(network_.adapter_count(), c.found ? 1 : 0);
    if (c.found) {
      EXPECT_EQ(network_.adapters()[0].interface_name, "lab0");
    }
  }
}

TEST_F(SessionTest, WithoutAQuestionTheWaitGivesUpAfterOneQuery) {
  Session session(options_);
  EXPECT_FALSE(session.WaitForAdapter({}));
  EXPECT_EQ(source_.list_queries, 1);  // no list at all: answered by the size request alone
}

TEST_F(SessionTest, ASourceFailureLeavesTheWaitWithoutAskingTheQuestion) {
  source_.failure = "Adapter list unreadable";
  ScriptedQuestion question{{A::kTryAgain}, 0, &source_, {}};
  Session session(options_);
  EXPECT_THROW(session.WaitForAdapter(question.Ask()), Exception);
  EXPECT_TRUE(question.asked_with.empty());
}

// The endpoint over a fake socket stack: which interface a datagram leaves through.
class SessionEndpointTest : public SessionTest {
 protected:
  std::string SendOnce() {
    const std::uint8_t byte = 0;
    client_.SendDatagramTo("127.0.0.1", 15500, &byte, 1);
    return shared_.stack().calls.back();
  }

  testing::FakeSharedStack shared_;
  TUdpClient client_;
};

TEST_F(SessionEndpointTest, StartReadsTheConfigurationPrefersItsAdapterAndSendsThroughItByName) {
  const struct {
    const char* configuration;
    const char* shown;
    const char* sent;
  } cases[] = {
      {"", "lab0", "sendto 100 1 127.0.0.1:15500 if 7"},
      {"[system]\nsave_timeout=3\nadapter=lab1\n", "lab1", "sendto 100 1 127.0.0.1:15500 if 8"},
      {"[system]\nadapter=wlan9\n", "lab0", "sendto 100 1 127.0.0.1:15500 if 7"},  // not there
  };
  shared_.stack().interfaces = {{"lab0", 7}, {"lab1", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configuration);
    WriteConfiguration(c.configuration);
    source_.adapters = {WiredAdapter("lab0", "10.77.0.2", 0x55, 2),
                        WiredAdapter("lab1", "10.88.0.2", 0x66, 3)};
    Session session(options_);
    ASSERT_TRUE(session.Start({}, client_));
    EXPECT_EQ(network_.adapters()[0].interface_name, c.shown);
    EXPECT_EQ(client_.OutgoingInterface(), c.shown);
    EXPECT_EQ(SendOnce(), c.sent);
  }
  Session session(options_);
  EXPECT_EQ(session.ReadConfiguration(), (Configuration{5, 10, "wlan9", *options_.config_file}));

  // An adapter the caller names wins over the configuration's.
  options_.adapter = "lab1";
  Session named(options_);
  ASSERT_TRUE(named.Start({}, client_));
  EXPECT_EQ(client_.OutgoingInterface(), "lab1");
}

TEST_F(SessionEndpointTest, AnAdapterWithoutANameIsUsedByItsIndex) {
  AdapterRecord unnamed = WiredAdapter("", "10.77.0.2", 0x55, 9);
  source_.adapters = {unnamed};
  client_.SetOutgoingInterface("stale0");
  Session session(options_);
  ASSERT_TRUE(session.Start({}, client_));
  EXPECT_EQ(client_.OutgoingInterface(), "");
  EXPECT_EQ(client_.OutgoingInterfaceIndex(), 9u);
  EXPECT_EQ(SendOnce(), "sendto 100 1 127.0.0.1:15500 if 9");
  EXPECT_THAT(shared_.stack().calls, ::testing::Not(Contains(::testing::StartsWith("ifindex"))));
}

TEST_F(SessionEndpointTest, GivingUpOrAnEmptyTableLeavesTheEndpointAsItWas) {
  client_.SetOutgoingInterfaceIndex(4);
  ScriptedQuestion question{{A::kTryAgain, A::kGiveUp}, 0, &source_, {}};
  Session session(options_);
  EXPECT_FALSE(session.Start(question.Ask(), client_));
  EXPECT_EQ(question.asked_with, (std::vector<int>{1, 2}));
  EXPECT_FALSE(session.ApplyOutgoingInterface(client_));
  EXPECT_EQ(client_.OutgoingInterface(), "");
  EXPECT_EQ(client_.OutgoingInterfaceIndex(), 4u);
  EXPECT_THAT(shared_.stack().calls, ElementsAre());
}

}  // namespace
}  // namespace tessaly
