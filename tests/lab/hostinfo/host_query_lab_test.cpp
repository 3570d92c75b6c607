// Runs inside the namespaces run_in_netns.sh sets up; LAB_MODE says which.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "hostinfo/host_network.h"

namespace tessaly {
namespace {

bool InMode(const char* mode) {
  const char* current = std::getenv("LAB_MODE");
  return current != nullptr && std::string(current) == mode;
}

// The probe runs once per namespace, so a fresh table per test is the process-wide one too.
bool Find(HostNetwork& network, std::string_view preferred, std::string& trace) {
  testing::internal::CaptureStderr();
  const bool found = network.FindNetworkAdapters(SystemAdapterSource(), preferred);
  trace = testing::internal::GetCapturedStderr();
  return found;
}

TEST(HostQueryLab, ReportsTheVethAdapters) {
  if (!InMode("veth")) GTEST_SKIP() << "runs in the veth namespace";
  HostNetwork network;
  std::string trace;
  ASSERT_TRUE(Find(network, {}, trace));
  EXPECT_EQ(trace, "");
  // lab0 and lab1 qualify, lab2 is down and lab3 has no address; the order is by index.
  ASSERT_EQ(network.adapter_count(), 2);
  EXPECT_LT(network.adapters()[0].interface_index, network.adapters()[1].interface_index);

  ASSERT_TRUE(Find(network, "lab0", trace));
  ASSERT_EQ(network.adapter_count(), 2);
  const AdapterRecord& lab0 = network.adapters()[0];
  const AdapterRecord& lab1 = network.adapters()[1];
  EXPECT_EQ(lab0.interface_name, "lab0");
  EXPECT_EQ(lab0.type, kAdapterTypeEthernet);
  EXPECT_EQ(lab0.address_length, 6u);
  EXPECT_EQ(lab0.description, "lab0 (veth)");
  EXPECT_EQ(lab1.interface_name, "lab1");
  EXPECT_EQ(lab1.ip_address, "10.88.0.2");
  EXPECT_EQ(lab1.ip_mask, "255.255.0.0");
  EXPECT_EQ(lab1.gateway, "0.0.0.0");

  const NetworkParamsBlock* params = network.network_params();
  ASSERT_NE(params, nullptr);
  EXPECT_TRUE(params->read);
  EXPECT_GT(params->size, kNetworkParamsSize);  // two DNS servers: asked again with more room

  EXPECT_EQ(MakePcNetworkTexts(network), (PcNetworkTexts{"labpc.lab.example", "02-11-22-33-44-55", "lab0 (veth)",
                                                         "10.77.0.2", "255.255.255.0", "10.77.0.1",
                                                         "10.77.0.53"}));

  ASSERT_TRUE(Find(network, "lab2", trace));
  EXPECT_EQ(trace, "adapter 'lab2' not usable, using '" + network.adapters()[0].interface_name + "'\n");
}

TEST(HostQueryLab, LooksBehindTheResolverStub) {
  if (!InMode("stub")) GTEST_SKIP() << "runs in the stub namespace";
  HostNetwork network;
  std::string trace;
  ASSERT_TRUE(Find(network, {}, trace));
  const PcNetworkTexts texts = MakePcNetworkTexts(network);
  // The host name's first label is the host; "domain ." reads as no domain.
  EXPECT_EQ(texts.host_name, "labpc.");
  EXPECT_EQ(texts.dns_server, "10.77.0.77");
  EXPECT_EQ(texts.ip_address, "10.77.0.2");
  EXPECT_EQ(texts.gateway, "0.0.0.0");  // no default route here
}

TEST(HostQueryLab, FindsNothingBesideLoopback) {
  if (!InMode("loopback")) GTEST_SKIP() << "runs in the loopback namespace";
  HostNetwork network;
  std::string trace;
  EXPECT_FALSE(Find(network, {}, trace));
  EXPECT_EQ(trace, "GetAdaptersInfo(), buff_size = 0\n");
  EXPECT_EQ(network.adapter_count(), 0);
  EXPECT_EQ(network.network_params(), nullptr);
}

}  // namespace
}  // namespace tessaly
