// The window against tessaly-camsim across the lab's virtual cable: the program's own start-up
// (configuration, adapter query, outgoing interface) in the pc namespace, Find and Save driven as
// a user would, and the simulator's state file showing what the cameras applied. The same test
// drives the window on every toolkit backend; on Windows it runs under Wine with a wineserver of
// its own in the pc namespace.
//
// Run by lab.sh and with_camsim.sh (see CMakeLists.txt); the case is chosen by --gtest_filter.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/startup.h"
#include "hostinfo/host_network.h"
#include "platform/clock.h"
#include "protocol/codecs.h"
#include "tests/support/recorded_dialogs.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"

namespace tessaly {
namespace {

using testing_support::RecordedMessageBoxes;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

nlohmann::json CamsimState() {
  std::ifstream file(Env("CAMSIM_STATE"));
  return nlohmann::json::parse(file).at("cameras");
}

class WindowLabTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Env("LAB_PC_IF").empty()) << "run me in the lab";
    // Time-outs other than the defaults, so the window shows that it read them. The lab's folder
    // is a Unix path, which Wine opens as it is.
    const std::string config_file = Env("LAB_DIR") + "/tessaly.ini";
    std::ofstream(config_file) << "[system]\nsearch_timeout=" << kSearchTimeout
                               << "\nsave_timeout=" << kSaveTimeout << "\n";
    AppContext context;
    context.config_file = config_file;
    form_ = CreateMainWindow(context);
    ASSERT_NE(form_, nullptr);
  }

  std::vector<std::string> FindDescriptions() {
    form_->cmdFindClick(form_->cmdFind);
    std::vector<std::string> rows;
    for (int i = 0; i < form_->listIpCamera->Items().Count(); ++i) {
      rows.push_back(form_->listIpCamera->Items()[i]->SubItems()[0]);
    }
    return rows;
  }

  static std::vector<std::string> StateDescriptions() {
    std::vector<std::string> descriptions;
    for (const auto& camera : CamsimState())
      descriptions.push_back(camera.at("camera_description"));
    return descriptions;
  }

  static constexpr int kSearchTimeout = 1;
  static constexpr int kSaveTimeout = 2;
  RecordedMessageBoxes boxes_;
  std::unique_ptr<TForm1> form_;
};

// The window read its configuration, comes up on the lab's adapter and goes out through it. The
// adapter is shown by its description, which starts with the interface's name on Linux and is
// that name under Wine; a socket names it by interface name (Linux) or adapter name (Windows).
void ExpectStartedInTheLab(TForm1& form, int search_timeout, int save_timeout) {
  EXPECT_EQ(form.search_timeout, search_timeout);
  EXPECT_EQ(form.save_timeout, save_timeout);
  EXPECT_EQ(form.txtIpAddress->Text(), Env("LAB_PC_ADDR"));
  EXPECT_EQ(form.txtAdapterName->Text().rfind(Env("LAB_PC_IF"), 0), 0u)
      << form.txtAdapterName->Text();
  ASSERT_GT(TheHostNetwork().adapter_count(), 0);
  const AdapterRecord& shown = TheHostNetwork().adapters().front();
  EXPECT_EQ(shown.ip_address, Env("LAB_PC_ADDR"));
  EXPECT_FALSE(shown.interface_name.empty());
  EXPECT_EQ(form.UdpClient1.OutgoingInterface(), shown.interface_name);
}

TEST_F(WindowLabTest, FindListsEveryCamera) {
  ExpectStartedInTheLab(*form_, kSearchTimeout, kSaveTimeout);
  EXPECT_EQ(FindDescriptions(), StateDescriptions());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(WindowLabTest, SaveIsAppliedAndFoundAgain) {
  const nlohmann::json before = CamsimState();
  ASSERT_GE(before.size(), 2u);
  ASSERT_EQ(FindDescriptions(), StateDescriptions());

  form_->listIpCamera->Items()[1]->SetSelected(true);
  form_->txtCameraDescription2->SetText("Loading bay");
  form_->txtIpAddress2->SetText("192.168.50.77");
  form_->optNetworkType->SetItemIndex(1);
  form_->optImageQuality->SetItemIndex(2);
  form_->optUserPassword->SetItemIndex(1);
  form_->txtAdminPassword->SetText("n3w-admin");
  form_->cmdSaveClick(form_->cmdSave);

  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "Settings write ok!\n");
  EXPECT_EQ(boxes_.shown[0].icon, MessageBoxIcon::kInformation);

  const nlohmann::json after = CamsimState();
  nlohmann::json expected = before;
  auto& camera = expected[1];
  camera["camera_description"] = "Loading bay";
  camera["ip_address"] = "192.168.50.77";
  camera["network_type"] = 1;
  // Quality Low (2) in bits 4-5, user password on in bit 7; reserved option bits are not sent.
  const ImageSettings image = DecodeImageFlags(before[1].at("image_flags").get<std::uint8_t>());
  camera["image_flags"] = EncodeImageFlags(
      {image.orientation, image.brightness, image.anti_flicker, 2, image.resolution});
  OptionSettings options = DecodeOptionFlags(before[1].at("option_flags").get<std::uint8_t>());
  options.user_password = 1;
  camera["option_flags"] = EncodeOptionFlags(options);
  camera["passwords"]["admin_password"] = "n3w-admin";
  // Everything else, every untouched text and password included, is as it was.
  EXPECT_EQ(after, expected) << "before: " << before[1].dump(1) << "\nafter: " << after[1].dump(1);

  // A new search shows what the camera holds now.
  EXPECT_EQ(FindDescriptions()[1], "Loading bay");
  form_->listIpCamera->Items()[1]->SetSelected(true);
  EXPECT_EQ(form_->txtIpAddress2->Text(), "192.168.50.77");
  EXPECT_EQ(form_->optNetworkType->ItemIndex(), 1);
  EXPECT_EQ(form_->optImageQuality->ItemIndex(), 2);
}

// camsim acknowledges wrongly (no ack, or another camera's MAC): Save reports the failure once the
// wait is over, although the camera applied the settings.
TEST_F(WindowLabTest, SaveWithoutTheRightAckFails) {
  ASSERT_FALSE(FindDescriptions().empty());
  form_->listIpCamera->Items()[0]->SetSelected(true);
  form_->txtCameraDescription2->SetText("Renamed");
  const std::uint32_t start = SystemClock().TickCount();
  form_->cmdSaveClick(form_->cmdSave);
  const std::uint32_t elapsed = SystemClock().TickCount() - start;

  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "Settings write fail!\n");
  EXPECT_EQ(boxes_.shown[0].caption, "IP CAM");
  EXPECT_EQ(boxes_.shown[0].icon, MessageBoxIcon::kError);
  if (Env("EXPECT_FULL_WAIT") == "1") {
    EXPECT_GE(elapsed, static_cast<std::uint32_t>(kSaveTimeout) * 1000u);
  }
  EXPECT_EQ(CamsimState()[0].at("camera_description"), "Renamed");
}

}  // namespace
}  // namespace tessaly

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The window's toolkit needs its application object, as in the program.
  tessaly::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
