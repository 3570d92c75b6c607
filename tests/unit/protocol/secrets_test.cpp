// Passwords: never in what the program prints about a datagram or a write, and gone from memory
// once the datagram or the page values that held them are.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/parameter_builder.h"
#include "protocol/settings_write.h"

namespace tessaly {
namespace {

constexpr std::string_view kSecret = "Zq9!wx";  // short enough to live inside a std::string

// Page values whose seven passwords are all kSecret and whose checks pass.
PageValues PagesWithPasswords() {
  PageValues page;
  page.ip_address = page.subnet_mask = page.gateway = page.dns_server = "10.0.0.1";
  page.hour = "7";
  page.adsl_password = page.ddns_password = page.email_password = page.admin_password =
      page.new_admin_password = page.user_password = page.new_user_password = std::string(kSecret);
  return page;
}

bool Holds(const unsigned char* bytes, std::size_t size, std::string_view text) {
  return std::search(bytes, bytes + size, text.begin(), text.end()) != bytes + size;
}

TEST(Secrets, PrintedDatagramsAndWriteOutcomesNeverShowAPassword) {
  const ParameterBuild build = BuildParameterDatagram(PagesWithPasswords(), CameraRecord{});
  ASSERT_TRUE(build.ok());
  const auto& bytes = build.datagram->bytes();
  ASSERT_TRUE(Holds(bytes.data(), bytes.size(), kSecret));  // the datagram does carry them

  std::ostringstream printed;
  printed << *build.datagram;
  SettingsWriteOutcome outcome;
  printed << outcome;
  EXPECT_EQ(printed.str().find(kSecret), std::string::npos) << printed.str();
}

// Each object is built in storage of its own and destroyed there, so what it leaves behind in
// that storage can be read.
TEST(Secrets, ADatagramAndPageValuesClearTheirPasswordsWhenTheyGo) {
  alignas(ParameterDatagram) unsigned char datagram_storage[sizeof(ParameterDatagram)];
  const ParameterBuild build = BuildParameterDatagram(PagesWithPasswords(), CameraRecord{});
  ASSERT_TRUE(build.ok());
  auto* datagram = new (datagram_storage) ParameterDatagram(*build.datagram);
  ASSERT_TRUE(Holds(datagram_storage, sizeof datagram_storage, kSecret));
  datagram->~ParameterDatagram();
  EXPECT_FALSE(Holds(datagram_storage, sizeof datagram_storage, kSecret));

  alignas(PageValues) unsigned char page_storage[sizeof(PageValues)];
  auto* page = new (page_storage) PageValues(PagesWithPasswords());
  ASSERT_TRUE(Holds(page_storage, sizeof page_storage, kSecret));
  page->~PageValues();
  EXPECT_FALSE(Holds(page_storage, sizeof page_storage, kSecret));
}

}  // namespace
}  // namespace tessaly
