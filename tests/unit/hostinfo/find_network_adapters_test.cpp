/*
 * Tests for HostNetwork::FindNetworkAdapters, fed by TableSource, a scripted AdapterSource.
 * FindNetworkAdapters first asks for the adapter list and keeps up to four wired adapters that
 * have an address, putting a usable preferred adapter first. It then reads the network parameters
 * using a size handshake and stores them in a NetworkParamsBlock that ReleaseNetworkParams drops.
 * The fixture turns on debug tracing through TESSALY_DEBUG and captures stderr, so each test can
 * compare the exact trace lines. MakePcNetworkTexts derives the display strings from the first
 * kept entry and the parameters. The last test checks that the process-wide TheHostNetwork object
 * is filled by the free FindNetworkAdapters function.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hostinfo/host_network.h"
#include "platform/debug_trace.h"
#include "tests/unit/support/test_system.h"

namespace tessaly {
namespace {

// Builds a record with a six-byte MAC inside an eight-byte address field. The mask and gateway are
// fixed, and the description is the interface name with a suffix; only the type and IP decide
// whether the adapter is kept.
AdapterRecord Adapter(std::string name, std::uint32_t type, std::string ip, std::uint8_t mac_last = 0x01) {
  AdapterRecord record;
  record.type = type;
  record.address = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, mac_last, 0, 0};
  record.address_length = 6;
  record.description = name + " (e1000e)";
  record.ip_address = std::move(ip);
  record.ip_mask = "255.255.255.0";
  record.gateway = "192.168.1.1";
  record.interface_name = std::move(name);
  return record;
}

AdapterRecord Wired(std::string name, std::string ip = "192.168.1.20") {
  return Adapter(std::move(name), kAdapterTypeEthernet, std::move(ip));
}

// An adapter source that serves tables, keeps to the two-call protocol and records the block
// sizes it was asked with.
class TableSource final : public AdapterSource {
 public:
  std::vector<AdapterRecord> adapters;
  bool list_fails = false;
  NetworkParams params{"PC1", "example.com", "192.168.1.53"};
  std::uint32_t params_needed = kNetworkParamsSize;
  bool params_fail = false;
  std::vector<std::uint32_t> params_sizes;

  // The size handshake comes before any failure. A null block or too small a size gets
  // kBufferOverflow with the needed size, so list_fails only takes effect on the second call. An
  // empty table reports kNoData with size 0.
  QueryStatus ReadAdapterList(std::vector<AdapterRecord>* block, std::uint32_t& size) override {
    const auto needed = static_cast<std::uint32_t>(adapters.size()) * kAdapterRecordSize;
    if (needed == 0) {
      size = 0;
      return QueryStatus::kNoData;
    }
    if (block == nullptr || size < needed) {
      size = needed;
      return QueryStatus::kBufferOverflow;
    }
    if (list_fails) return QueryStatus::kFailed;
    *block = adapters;
    return QueryStatus::kSuccess;
  }

  QueryStatus ReadNetworkParams(NetworkParams* block, std::uint32_t& size) override {
    // Records every size it is asked with, so tests can see whether the caller retried with the
    // reported size.
    params_sizes.push_back(size);
    if (params_fail) {
      *block = NetworkParams{"garbage", "garbage", "garbage"};
      return QueryStatus::kFailed;
    }
    if (block == nullptr || size < params_needed) {
      size = params_needed;
      return QueryStatus::kBufferOverflow;
    }
    *block = params;
    return QueryStatus::kSuccess;
  }
};

std::vector<std::string> Names(const HostNetwork& network) {
  std::vector<std::string> names;
  for (const AdapterRecord& record : network.adapters()) names.push_back(record.interface_name);
  return names;
}

// Captures what the query writes to the debug output.
class FindNetworkAdaptersTest : public testing::Test {
 protected:
  void SetUp() override {
    // Saves any existing value so that TearDown can restore it, or unset the variable if there was
    // none.
    if (const char* value = std::getenv("TESSALY_DEBUG")) saved_debug_ = value;
    test::SetEnv("TESSALY_DEBUG", "1");
  }
  void TearDown() override {
    if (saved_debug_) test::SetEnv("TESSALY_DEBUG", saved_debug_->c_str());
    else test::UnsetEnv("TESSALY_DEBUG");
  }

  bool Find(std::string_view preferred = {}) {
    testing::internal::CaptureStderr();
    const bool found = network_.FindNetworkAdapters(source_, preferred);
    trace_ = testing::internal::GetCapturedStderr();
    return found;
  }

  HostNetwork network_;
  TableSource source_;
  std::string trace_;

 private:
  std::optional<std::string> saved_debug_;
};

TEST_F(FindNetworkAdaptersTest, EarlyFailuresTraceAndKeepWhatWasThere) {
  source_.adapters = {Wired("eth0")};
  ASSERT_TRUE(Find());
  // A successful first query supplies adapters and parameters. The failing cases then have to
  // leave both untouched.
  const NetworkParamsBlock* params_before = network_.network_params();
  ASSERT_NE(params_before, nullptr);
  const NetworkParams values_before = params_before->values;
  source_.params = NetworkParams{"OTHER", "", ""};

  struct Case {
    const char* what;
    std::vector<AdapterRecord> adapters;
    bool list_fails;
    const char* trace;
  };
  const Case cases[] = {
      {"no adapter listed", {}, false, "GetAdaptersInfo(), buff_size = 0\n"},
      {"list not delivered", {Wired("eth1")}, true, "GetAdaptersInfo()==false\n"},
  };
  for (const Case& c : cases) {
    source_.adapters = c.adapters;
    source_.list_fails = c.list_fails;
    source_.params_sizes.clear();
    EXPECT_FALSE(Find()) << c.what;
    EXPECT_EQ(trace_, c.trace) << c.what;
    EXPECT_EQ(Names(network_), std::vector<std::string>{"eth0"}) << c.what;
    ASSERT_NE(network_.network_params(), nullptr) << c.what;
    EXPECT_EQ(network_.network_params()->values, values_before) << c.what;
    // On an early failure the parameters are never asked for.
    EXPECT_TRUE(source_.params_sizes.empty()) << c.what;
  }
}

TEST_F(FindNetworkAdaptersTest, KeepsWiredAdaptersWithAnAddressInListOrder) {
  struct Case {
    const char* what;
    std::vector<AdapterRecord> adapters;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"Wi-Fi only", {Adapter("wlan0", kAdapterTypeWireless, "10.0.0.5")}, {}},
      {"non-Ethernet with an address",
       {Adapter("ppp0", kAdapterTypePpp, "10.64.0.1"), Adapter("tun0", kAdapterTypeOther, "10.8.0.2")},
       {}},
      {"Ethernet without an address", {Wired("eth0", "0.0.0.0")}, {}},
      {"mixed",
       {Wired("eth0", "0.0.0.0"), Adapter("wlan0", kAdapterTypeWireless, "10.0.0.5"), Wired("eth1"),
        Wired("eth2", "10.1.1.1")},
       {"eth1", "eth2"}},
      {"five qualifying",
       {Wired("e1"), Wired("e2"), Wired("e3"), Wired("e4"), Wired("e5")},
       {"e1", "e2", "e3", "e4"}},
  };
  for (const Case& c : cases) {
    source_.adapters = c.adapters;
    source_.params_sizes.clear();
    EXPECT_EQ(Find(), !c.kept.empty()) << c.what;
    EXPECT_EQ(Names(network_), c.kept) << c.what;
    EXPECT_EQ(trace_, "") << c.what;
    // The parameters are read again whenever the list was walked, also when nothing qualified.
    EXPECT_EQ(source_.params_sizes, std::vector<std::uint32_t>{kNetworkParamsSize}) << c.what;
    ASSERT_NE(network_.network_params(), nullptr) << c.what;
    EXPECT_TRUE(network_.network_params()->read) << c.what;
  }
}

TEST_F(FindNetworkAdaptersTest, EntriesAreCopiesOfTheRecords) {
  AdapterRecord record = Adapter("eth0", kAdapterTypeEthernet, "192.168.7.9", 0xEF);
  record.interface_index = 3;
  source_.adapters = {record};
  ASSERT_TRUE(Find());
  // Changing the source's record after the query must not reach the stored entry.
  source_.adapters[0].description = "changed afterwards";
  ASSERT_EQ(network_.adapter_count(), 1);
  EXPECT_EQ(network_.adapters()[0], record);
}

TEST_F(FindNetworkAdaptersTest, AsksAgainWithTheSizeReportedOnOverflow) {
  source_.adapters = {Wired("eth0")};
  source_.params_needed = kNetworkParamsSize + 80;
  source_.params.dns_server = "10.9.9.9";
  ASSERT_TRUE(Find());
  // The first call reports overflow with 80 more bytes needed, and the second call asks with
  // exactly that size.
  EXPECT_EQ(source_.params_sizes, (std::vector<std::uint32_t>{kNetworkParamsSize, kNetworkParamsSize + 80}));
  const NetworkParamsBlock* params = network_.network_params();
  ASSERT_NE(params, nullptr);
  // The block's size is whatever was finally asked with, not the default.
  EXPECT_EQ(params->size, kNetworkParamsSize + 80);
  EXPECT_TRUE(params->read);
  EXPECT_EQ(MakePcNetworkTexts(network_).dns_server, "10.9.9.9");
}

TEST_F(FindNetworkAdaptersTest, ParametersThatCannotBeReadShowEmpty) {
  source_.adapters = {Wired("eth0")};
  source_.params_fail = true;
  ASSERT_TRUE(Find());
  EXPECT_EQ(source_.params_sizes, std::vector<std::uint32_t>{kNetworkParamsSize});  // no retry
  const NetworkParamsBlock* params = network_.network_params();
  ASSERT_NE(params, nullptr);
  EXPECT_FALSE(params->read);
  // A failed read leaves default values, not the junk that TableSource wrote.
  EXPECT_EQ(params->values, NetworkParams{});
  const PcNetworkTexts texts = MakePcNetworkTexts(network_);
  EXPECT_EQ(texts.host_name, "");
  EXPECT_EQ(texts.dns_server, "");
  // The adapter's own texts still show, because they come from the record and not from the
  // parameters.
  EXPECT_EQ(texts.ip_address, "192.168.1.20");
}

TEST_F(FindNetworkAdaptersTest, RepeatedQueriesHoldOnlyTheLatestParameters) {
  source_.adapters = {Wired("eth0", "0.0.0.0")};
  for (int round = 1; round <= 3; ++round) {
    source_.params.host_name = "PC" + std::to_string(round);
    // Odd rounds need 40 extra bytes and even rounds need exactly kNetworkParamsSize, so the
    // handshake both does and does not retry across rounds.
    source_.params_needed = kNetworkParamsSize + static_cast<std::uint32_t>(round % 2) * 40;
    // The only adapter has no address, so the query fails, yet the parameters are still replaced
    // each round.
    EXPECT_FALSE(Find());
    const NetworkParamsBlock* params = network_.network_params();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->values.host_name, "PC" + std::to_string(round));
    EXPECT_EQ(params->size, source_.params_needed);
  }
  network_.ReleaseNetworkParams();
  EXPECT_EQ(network_.network_params(), nullptr);
  EXPECT_EQ(MakePcNetworkTexts(network_), PcNetworkTexts{});
  network_.ReleaseNetworkParams();  // releasing twice is harmless
}

TEST_F(FindNetworkAdaptersTest, DisplayTextsComeFromTheFirstEntry) {
  AdapterRecord first = Adapter("enp3s0", kAdapterTypeEthernet, "192.168.1.20", 0x5E);
  // The last two address bytes lie beyond address_length 6, and they do not appear in the dashed
  // MAC text.
  first.address = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x77, 0x88};
  source_.adapters = {Adapter("wlan0", kAdapterTypeWireless, "10.0.0.5"), first, Wired("eth1", "10.1.1.1")};
  source_.params = NetworkParams{"PC1", "", "192.168.1.53"};
  ASSERT_TRUE(Find());
  // The wireless adapter is skipped, so enp3s0 is the first entry. The host name is the parameter
  // host name, a dot and the empty domain.
  EXPECT_EQ(MakePcNetworkTexts(network_), (PcNetworkTexts{"PC1.", "00-1A-2B-3C-4D-5E", "enp3s0 (e1000e)",
                                                          "192.168.1.20", "255.255.255.0", "192.168.1.1",
                                                          "192.168.1.53"}));
  // Long names are held in full.
  source_.params = NetworkParams{std::string(131, 'h'), std::string(131, 'd'), "192.168.1.53"};
  ASSERT_TRUE(Find());
  EXPECT_EQ(MakePcNetworkTexts(network_).host_name, std::string(131, 'h') + "." + std::string(131, 'd'));
}

TEST_F(FindNetworkAdaptersTest, PreferredAdapterIsShownFirstWhenItQualifies) {
  struct Case {
    const char* what;
    std::vector<AdapterRecord> adapters;
    const char* preferred;
    std::vector<std::string> kept;
    std::string trace;
  };
  const Case cases[] = {
      {"listed second", {Wired("eth0"), Wired("eth1"), Wired("eth2")}, "eth1", {"eth1", "eth0", "eth2"}, ""},
      {"already first", {Wired("eth0"), Wired("eth1")}, "eth0", {"eth0", "eth1"}, ""},
      {"listed after four others",
       {Wired("e1"), Wired("e2"), Wired("e3"), Wired("e4"), Wired("e5"), Wired("e6")},
       "e6",
       {"e6", "e1", "e2", "e3"},
       ""},
      {"no address", {Wired("eth0"), Wired("eth9", "0.0.0.0")}, "eth9", {"eth0"},
       "adapter 'eth9' not usable, using 'eth0'\n"},
      {"wireless", {Adapter("wlan0", kAdapterTypeWireless, "10.0.0.5"), Wired("eth0")}, "wlan0", {"eth0"},
       "adapter 'wlan0' not usable, using 'eth0'\n"},
      {"unknown", {Wired("eth0")}, "eth9", {"eth0"}, "adapter 'eth9' not usable, using 'eth0'\n"},
      {"nothing qualifies", {Wired("eth0", "0.0.0.0")}, "eth0", {}, ""},
  };
  for (const Case& c : cases) {
    source_.adapters = c.adapters;
    EXPECT_EQ(Find(c.preferred), !c.kept.empty()) << c.what;
    EXPECT_EQ(Names(network_), c.kept) << c.what;
    EXPECT_EQ(trace_, c.trace) << c.what;
  }
}

TEST_F(FindNetworkAdaptersTest, TheProcessWideTableIsOneObject) {
  source_.adapters = {Wired("eth0")};
  testing::internal::CaptureStderr();
  EXPECT_TRUE(FindNetworkAdapters(source_));
  // The captured trace is thrown away; the call is only wrapped so that debug output does not
  // reach the console.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Names(TheHostNetwork()), std::vector<std::string>{"eth0"});
  ASSERT_NE(TheHostNetwork().network_params(), nullptr);
  // Releasing leaves the shared object with no parameter block.
  TheHostNetwork().ReleaseNetworkParams();
  EXPECT_EQ(TheHostNetwork().network_params(), nullptr);
}

}  // namespace
}  // namespace tessaly
