// The program on a LAN it does not control, in the lab: tessaly-camsim in the cameras namespace
// sends junk among its answers and misbehaves around its acks; the window in the pc namespace
// must list every camera once and give each Save the outcome its rules give. A burst sent while
// the program is not reading shows what the larger receive queue keeps.
//
// Run by lab.sh and with_camsim.sh (see CMakeLists.txt); the case is chosen by --gtest_filter.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "protocol/exchange_common.h"
#include "tests/support/gui_support.h"
#include "transport/udp_client.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"

namespace tessaly {
namespace {

using testing_gui::RecordedMessageBoxes;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

nlohmann::json CamsimCameras() {
  std::ifstream file(Env("CAMSIM_STATE"));
  return nlohmann::json::parse(file).at("cameras");
}

class HostileLabTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Env("LAB_PC_IF").empty()) << "run me in the lab";
    config_home_ = Env("LAB_DIR") + "/hostile-config";
    std::filesystem::create_directories(config_home_ + "/tessaly");
    std::ofstream(config_home_ + "/tessaly/tessaly.ini")
        << "[system]\nsearch_timeout=2\nsave_timeout=2\n";
    AppContext context;
    context.config_environment.xdg_config_home = config_home_;
    form_ = CreateMainWindow(context);
    ASSERT_NE(form_, nullptr);
  }

  // Find; the MAC addresses of the rows, in order.
  std::vector<std::string> FindMacs() {
    form_->cmdFindClick(form_->cmdFind);
    std::vector<std::string> macs;
    for (const CameraRecord& record : form_->camera_table.Listed()) {
      macs.push_back(FormatMacAddress(record.mac_address()));
    }
    EXPECT_EQ(static_cast<std::size_t>(form_->listIpCamera->Items().Count()), macs.size());
    return macs;
  }

  static std::vector<std::string> CamsimMacs() {
    std::vector<std::string> macs;
    for (const auto& camera : CamsimCameras()) macs.push_back(camera.at("mac_address"));
    return macs;
  }

  std::string config_home_;
  RecordedMessageBoxes boxes_;
  std::unique_ptr<TForm1> form_;
};

// Every camera once, whatever came between the answers; no box.
TEST_F(HostileLabTest, FindListsEveryCameraOnceAmongJunk) {
  std::vector<std::string> found = FindMacs();
  std::vector<std::string> expected = CamsimMacs();
  ASSERT_FALSE(expected.empty());
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front().text;
}

// camsim misbehaves around the ack as its options say; EXPECT_SAVE names the outcome the rules
// give ("ok" or "fail"). The camera applied the settings either way.
TEST_F(HostileLabTest, SaveGivesTheOutcomeOfTheAck) {
  ASSERT_FALSE(FindMacs().empty());
  form_->listIpCamera->Items()[0]->SetSelected(true);
  const std::string mac = form_->txtMacAddress2->Text();
  form_->txtCameraDescription2->SetText("Renamed in the lab");
  form_->cmdSaveClick(form_->cmdSave);

  ASSERT_EQ(boxes_.shown.size(), 1u);
  const bool ok = Env("EXPECT_SAVE") == "ok";
  EXPECT_EQ(boxes_.shown[0].text, ok ? "Settings write ok!\n" : "Settings write fail!\n");
  EXPECT_EQ(boxes_.shown[0].icon, ok ? MessageBoxIcon::kInformation : MessageBoxIcon::kError);
  bool applied = false;
  for (const auto& camera : CamsimCameras()) {
    if (camera.at("mac_address") == mac) {
      applied = camera.at("camera_description") == "Renamed in the lab";
    }
  }
  EXPECT_TRUE(applied);
}

// The endpoint as the program opens it, but not reading for a while: the answers that follow a
// burst are still queued only when the queue is large enough. RECEIVE_BUFFER is what it asks
// for (0: the system's default); EXPECT_ALL says whether every answer must be there.
TEST(HostileLabBurst, AnswersAfterABurstWhileNotReading) {
  ASSERT_FALSE(Env("LAB_PC_IF").empty()) << "run me in the lab";
  TUdpClient client;
  client.SetOutgoingInterface(Env("LAB_PC_IF"));
  client.SetReceiveBufferSize(std::stoi(Env("RECEIVE_BUFFER")));
  client.SetActive(true);
  const bool expect_all = Env("EXPECT_ALL") == "1";
  const std::int32_t granted = client.GrantedReceiveBufferSize();
  std::printf("receive buffer asked %s, granted %d\n", Env("RECEIVE_BUFFER").c_str(),
              static_cast<int>(granted));
  if (expect_all && granted < (2 << 20)) {
    GTEST_SKIP() << "the system granted only " << granted
                 << " bytes; raise net.core.rmem_max to run this case";
  }
  client.SetBroadcastEnabled(true);
  client.SetHost(std::string(kBroadcastHost));
  client.SetPort(std::stoi(Env("CAMSIM_SEARCH_PORT")));
  const auto search = SearchDatagram();
  client.SendDatagram(search.data(), static_cast<std::int32_t>(search.size()));

  // The program busy elsewhere while the burst and the answers arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  std::vector<std::uint8_t> buffer(2 * kRecordSize);
  int answers = 0;
  int others = 0;
  for (;;) {
    const ReceivedBytes received =
        ReceiveWhatFits(client, buffer.data(), static_cast<std::int32_t>(buffer.size()), 200);
    if (received.length == 0 && !client.WaitForDatagram(0)) break;
    const auto datagram = std::span(buffer).first(static_cast<std::size_t>(received.length));
    (IsRespondDatagram(datagram) ? answers : others) += 1;
  }
  const int cameras = static_cast<int>(CamsimCameras().size());
  std::printf("%d of %d answers and %d other datagrams were still queued\n", answers, cameras,
              others);
  if (expect_all) {
    EXPECT_EQ(answers, cameras);
  } else {
    EXPECT_LT(answers, cameras) << "the default queue held the whole burst: nothing to show";
  }
}

}  // namespace
}  // namespace tessaly

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  tessaly::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
