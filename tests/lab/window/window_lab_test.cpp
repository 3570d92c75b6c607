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
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "hostinfo/host_network.h"
#include "platform/clock.h"
#include "protocol/codecs.h"
#include "tests/lab/window/paint_probe.h"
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
    // Time-outs other than the defaults, so the window shows that it read them; a case may ask
    // for others. The lab's folder is a Unix path, which Wine opens as it is.
    if (const std::string search = Env("LAB_SEARCH_TIMEOUT"); !search.empty()) {
      search_timeout_ = std::stoi(search);
    }
    if (const std::string save = Env("LAB_SAVE_TIMEOUT"); !save.empty()) {
      save_timeout_ = std::stoi(save);
    }
    const std::string config_file = Env("LAB_DIR") + "/tessaly.ini";
    std::ofstream(config_file) << "[system]\nsearch_timeout=" << search_timeout_
                               << "\nsave_timeout=" << save_timeout_ << "\n";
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

  int search_timeout_ = 1;
  int save_timeout_ = 2;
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
  ExpectStartedInTheLab(*form_, search_timeout_, save_timeout_);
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
    EXPECT_GE(elapsed, static_cast<std::uint32_t>(save_timeout_) * 1000u);
  }
  EXPECT_EQ(CamsimState()[0].at("camera_description"), "Renamed");
}

// Time-outs of 0: camsim holds its answer and its ack back some milliseconds, and the window
// takes both, as the first receive of each exchange waits its whole slice.
TEST_F(WindowLabTest, TimeOutsOf0TakeAnswersThatComeJustAfterTheSend) {
  ExpectStartedInTheLab(*form_, 0, 0);
  std::uint32_t start = SystemClock().TickCount();
  EXPECT_EQ(FindDescriptions(), StateDescriptions());
  EXPECT_LT(SystemClock().TickCount() - start, 1000u);

  ASSERT_EQ(form_->listIpCamera->Items().Count(), 1);
  form_->listIpCamera->Items()[0]->SetSelected(true);
  form_->txtCameraDescription2->SetText("Quick");
  start = SystemClock().TickCount();
  form_->cmdSaveClick(form_->cmdSave);
  EXPECT_LT(SystemClock().TickCount() - start, 1000u);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "Settings write ok!\n");
  EXPECT_EQ(CamsimState()[0].at("camera_description"), "Quick");
}

struct StormReport {
  std::uint64_t sent = 0;
  std::uint64_t dropped = 0;
  std::string text;
};

// with_storm.sh writes its figures once the storm is over.
StormReport WaitForStormReport() {
  StormReport report;
  for (int i = 0; i < 200 && report.text.empty(); ++i) {
    std::ifstream file(Env("STORM_REPORT"));
    std::getline(file, report.text);
    if (report.text.empty()) SystemClock().Sleep(50);
  }
  std::istringstream words(report.text);
  for (std::string word; words >> word;) {
    const auto equals = word.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    if (key == "sent") report.sent = std::stoull(value);
    if (key == "dropped") report.dropped = std::stoull(value);
  }
  return report;
}

// A host sends small datagrams back to back, faster than the window reads, for the first seconds
// of a search (with_storm.sh); the cameras answer after the storm (camsim --answer-delay). The
// window keeps painting all along, lists the cameras and ends the search on time.
TEST_F(WindowLabTest, FindStaysAliveThroughAStorm) {
  ASSERT_FALSE(Env("STORM_REPORT").empty()) << "run me under with_storm.sh";
  form_->Show();
  Application().ProcessMessages();
  const lab::PaintProbe probe(*form_->cmdFind);

  const std::uint32_t start = SystemClock().TickCount();
  const std::vector<std::string> rows = FindDescriptions();
  const std::uint32_t end = SystemClock().TickCount();

  const StormReport storm = WaitForStormReport();
  ASSERT_FALSE(storm.text.empty()) << "no storm came";
  EXPECT_GT(storm.dropped, 0u) << "the window kept up with the storm (" << storm.text << ")";
  EXPECT_EQ(rows, StateDescriptions()) << storm.text;
  const std::uint32_t limit_ms = static_cast<std::uint32_t>(search_timeout_) * 1000u;
  EXPECT_GE(end - start, limit_ms);
  // The search ends at most 60 ms past its time-out (checked exactly with a fake clock in
  // window_waiter's tests); here the storm shares two cores with the window (and, under Wine, with
  // the wineserver), so a late scheduler slice may add to it, never a whole receive wait.
  EXPECT_LE(end - start, limit_ms + 200u);

  // The longest stretch without a paint, from the click to the search's end.
  std::vector<std::uint32_t> paints{start};
  for (const std::uint32_t tick : probe.Paints()) {
    if (tick - start <= end - start) paints.push_back(tick);
  }
  paints.push_back(end);
  // Gaps over 40 ms, as "length@start" from the click.
  std::uint32_t longest = 0;
  std::uint32_t longest_from = 0;
  std::ostringstream long_gaps;
  for (std::size_t i = 1; i < paints.size(); ++i) {
    const std::uint32_t gap = paints[i] - paints[i - 1];
    if (gap > 40) long_gaps << ' ' << gap << '@' << paints[i - 1] - start;
    if (gap > longest) {
      longest = gap;
      longest_from = paints[i - 1] - start;
    }
  }
  std::cout << "storm: " << storm.text << "; " << paints.size() - 2 << " paints in " << end - start
            << " ms; gaps over 40 ms:" << long_gaps.str() << "\n";
  // Events are dispatched every 25 ms and the probe asks for a paint every 10 ms: on average a
  // paint every 50 ms at the very least. A single gap may be longer on a busy machine (under Wine
  // the wineserver takes its share of the storm too: 289 ms has been seen on two loaded cores),
  // but never anything like the storm itself (2 s).
  EXPECT_GE(paints.size() - 2, (end - start) / 50u);
  EXPECT_LE(longest, 400u) << "from " << longest_from << " ms into the search";
}

}  // namespace
}  // namespace tessaly

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The window's toolkit needs its application object, as in the program.
  tessaly::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
