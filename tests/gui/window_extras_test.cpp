// The main window's extras over a scripted search: a double click and the camera list's context
// menu (web page, copying, export), the rows' tool tips, accessible names and the tab order.
// The desktop is recorded: no browser opens, the user's clipboard is untouched, no dialog waits.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QToolTip>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gui_support.h"
#include "tests/support/scripted_endpoint.h"
#include "tests/toolkit/recorded_desktop.h"
#include "ui/Unit1.h"

namespace tessaly {
namespace {

using test_support::Bytes;
using test_support::FakeClock;
using test_support::ScriptedEndpoint;
using testing_gui::RecordedMessageBoxes;
using testing_gui::WidgetOf;
using testing_toolkit::RecordedDesktop;

// One camera's reply: the MAC ends in `last`, and the record carries the in-use address, the
// description and firmware "V2.3.1". The tests below expect network type byte 2 to show as "dhcp".
Bytes Respond(std::uint8_t last, std::string_view description, Ipv4Address in_use) {
  CameraRecord record;
  auto& b = record.bytes();
  std::copy(kRespondMagic.begin(), kRespondMagic.end(), b.begin());
  const MacAddress mac{0x02, 0x00, 0x5E, 0x10, 0x20, last};
  std::copy(mac.begin(), mac.end(), record.Field(record::kMacAddress).begin());
  std::copy(in_use.begin(), in_use.end(), record.Field(record::kUsedIpAddress).begin());
  WriteCountedText(record.Field(record::kCameraDescription), 40, description);
  const std::string_view firmware = "V2.3.1";
  std::copy(firmware.begin(), firmware.end(), record.Field(record::kFirmwareVersion).begin());
  b[record::kNetworkType.offset] = 2;
  return Bytes(b.begin(), b.end());
}

// The context menu's items in order. Each value is both the answer given to the recorded popup and
// the index into a recorded menu's items; for example, kExport is 4, whose caption is "Export
// list...".
enum Item { kOpen, kCopyIp, kCopyMac, kCopyList, kExport };

class WindowExtrasTest : public testing::Test {
 protected:
  // The search timeout is 1 and replies come from the scripted endpoint on the fake clock. tree_
  // is the Qt widget behind the camera list, for events sent at pixel positions.
  void SetUp() override {
    form_ = CreateForm<TForm1>();
    form_->search_timeout = 1;
    form_->UseNetwork(endpoint_, clock_);
    tree_ = WidgetOf<QTreeWidget>(*form_->listIpCamera);
  }

  // Two replies are scheduled 20 and 30 clock units after the send. The second description holds a
  // comma and quotes, so the export tests see CSV quoting at work. Calls the click handler
  // directly, so the form need not be shown.
  void Find() {
    endpoint_.AnswerAfterSend(20, Respond(1, "Front door", {192, 168, 7, 1}));
    endpoint_.AnswerAfterSend(30, Respond(2, "Garage, \"east\"", {192, 168, 7, 2}));
    form_->cmdFindClick(form_->cmdFind);
    ASSERT_EQ(form_->listIpCamera->Items().Count(), 2);
  }

  // The row's centre in viewport coordinates, which is what the mouse helpers and events below
  // take; it needs the form shown and laid out.
  QPoint RowPoint(int row) const {
    return tree_->visualItemRect(tree_->topLevelItem(row)).center();
  }

  // A right click as the window system delivers it: the button, then the context menu event.
  void RightClick(QPoint at) {
    QTest::mousePress(tree_->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree_->viewport(), Qt::RightButton, {}, at);
    // If the press and release alone recorded no menu, a context menu event is sent. Either way
    // each call records one menu, and menus_before_ is updated for the next comparison.
    if (desktop_.menus.size() == menus_before_) {
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree_->viewport()->mapToGlobal(at));
      QApplication::sendEvent(tree_->viewport(), &event);
    }
    menus_before_ = desktop_.menus.size();
  }

  // The menu on row `row` (-1: below the rows), answered with `item`.
  void Choose(int row, Item item) {
    // The answer is queued before the click, since the recorded popup takes it when it opens. Row
    // -1 aims 3 pixels above the viewport's bottom edge, under the two rows.
    desktop_.popup_answers.push_back(static_cast<int>(item));
    RightClick(row >= 0 ? RowPoint(row)
                        : QPoint(tree_->viewport()->width() / 2, tree_->viewport()->height() - 3));
  }

  // The enabled flags of the last menu recorded, in Item order.
  std::vector<bool> EnabledItems() const {
    std::vector<bool> enabled;
    for (const PopupMenuEntry& item : desktop_.menus.back().items) enabled.push_back(item.enabled);
    return enabled;
  }

  // The endpoint schedules its replies on this same clock.
  FakeClock clock_{1000};
  ScriptedEndpoint endpoint_{clock_};
  RecordedMessageBoxes boxes_;
  RecordedDesktop desktop_;
  std::size_t menus_before_ = 0;
  std::unique_ptr<TForm1> form_;
  QTreeWidget* tree_ = nullptr;
};

TEST_F(WindowExtrasTest, DoubleClickShowsTheCameraThenOpensItsWebPage) {
  Find();
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  // The single click first, as a user's double click would be preceded by one.
  QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, RowPoint(1));
  QTest::mouseDClick(tree_->viewport(), Qt::LeftButton, {}, RowPoint(1));
  EXPECT_EQ(desktop_.urls, (std::vector<std::string>{"http://192.168.7.2"}));
  // Selected as a click selects it: the camera's pages show.
  EXPECT_EQ(form_->groupIpCameraInfo->Caption(), "Garage, \"east\"");
  EXPECT_TRUE(form_->cmdSave->Enabled());
  EXPECT_EQ(form_->txtMacAddress2->Text(), "02-00-5E-10-20-02");
}

TEST_F(WindowExtrasTest, TheMenuActsOnTheCameraUnderThePointer) {
  Find();
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  // Copying acts on the row under the pointer and also makes it the camera shown.
  Choose(1, kCopyIp);
  EXPECT_EQ(desktop_.clipboard, "192.168.7.2");
  EXPECT_EQ(form_->txtUsedIPAddress->Text(), "192.168.7.2");  // the row became the camera shown
  Choose(0, kCopyMac);
  EXPECT_EQ(desktop_.clipboard, "02-00-5E-10-20-01");
  Choose(0, kOpen);
  EXPECT_EQ(desktop_.urls, (std::vector<std::string>{"http://192.168.7.1"}));
  // On a row, all five items are enabled.
  EXPECT_EQ(EnabledItems(), (std::vector<bool>{true, true, true, true, true}));
  ASSERT_FALSE(desktop_.menus.empty());
  EXPECT_EQ(desktop_.menus.back().items[kExport].caption, "Export list...");

  // Copy list gives tab-separated lines with a header row. The description with a comma and quotes
  // is copied as it is, without the quoting the CSV export adds.
  Choose(1, kCopyList);
  std::istringstream lines(desktop_.clipboard);
  std::vector<std::string> read;
  for (std::string line; std::getline(lines, line);) read.push_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{
                      "#\tMAC\tIN USE\tDESCRIPTION\tFIRMWARE\tNETWORK",
                      "1\t02-00-5E-10-20-01\t192.168.7.1\tFront door\tV2.3.1\tdhcp",
                      "2\t02-00-5E-10-20-02\t192.168.7.2\tGarage, \"east\"\tV2.3.1\tdhcp"}));
}

// "Copy list" is for pasting into a spreadsheet, and descriptions come from the network: a cell
// that would run as a formula gets the apostrophe, as in the CSV export.
TEST_F(WindowExtrasTest, CopyListDefusesCellsASpreadsheetWouldRun) {
  // One description starts with "=", the other with a tab and then "@". The expected lines show an
  // apostrophe put in front of each, and the tab turned into a space so it cannot split the cell:
  // "\t@SUM(A1)" becomes "' @SUM(A1)".
  endpoint_.AnswerAfterSend(20, Respond(1, "=HYPERLINK(\"http://x\",\"y\")", {192, 168, 7, 1}));
  endpoint_.AnswerAfterSend(30, Respond(2, "\t@SUM(A1)", {192, 168, 7, 2}));
  form_->cmdFindClick(form_->cmdFind);
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  Choose(0, kCopyList);
  std::istringstream lines(desktop_.clipboard);
  std::vector<std::string> read;
  for (std::string line; std::getline(lines, line);) read.push_back(line);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1],
            "1\t02-00-5E-10-20-01\t192.168.7.1\t'=HYPERLINK(\"http://x\",\"y\")\tV2.3.1\tdhcp");
  EXPECT_EQ(read[2], "2\t02-00-5E-10-20-02\t192.168.7.2\t' @SUM(A1)\tV2.3.1\tdhcp");
}

TEST_F(WindowExtrasTest, OffTheRowsOrOnAnEmptyListTheItemsThatNeedACameraAreOff) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  // With no rows, every item is off and choosing Copy list leaves the clipboard empty.
  Choose(-1, kCopyList);
  EXPECT_EQ(EnabledItems(), (std::vector<bool>{false, false, false, false, false}));
  EXPECT_EQ(desktop_.clipboard, "");

  Find();
  form_->listIpCamera->Items()[0]->SetSelected(true);
  // Below the rows, even with row 0 selected, Open, Copy IP and Copy MAC are off; Copy list and
  // Export, which need only a list, stay on.
  Choose(-1, kCopyMac);
  EXPECT_EQ(EnabledItems(), (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(desktop_.clipboard, "");       // a disabled item does nothing
  EXPECT_TRUE(form_->cmdSave->Enabled());  // and the camera shown stays
}

TEST_F(WindowExtrasTest, ExportWritesCsvOrJsonByTheChosenNameAndReadsBack) {
  Find();
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  const std::filesystem::path dir = testing::TempDir() + "window_extras_export";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  // Three dialogs: a .csv name, an upper-case .JSON name (the format goes by the extension
  // whatever its case), and a cancel.
  desktop_.save_answers = {(dir / "list.csv").string(), (dir / "LIST.JSON").string(), std::nullopt};
  Choose(0, kExport);
  Choose(0, kExport);
  Choose(0, kExport);  // cancelled: nothing written
  ASSERT_EQ(desktop_.dialogs.size(), 3u);
  EXPECT_EQ(desktop_.dialogs[0].title, "Export list");
  // The dialog suggests "cameras.csv".
  EXPECT_EQ(desktop_.dialogs[0].file_name, "cameras.csv");

  // CSV lines end in CRLF, and a field holding a comma or quote is wrapped in quotes with its
  // inner quotes doubled.
  EXPECT_EQ(read(dir / "list.csv"),
            "#,MAC,IN USE,DESCRIPTION,FIRMWARE,NETWORK\r\n"
            "1,02-00-5E-10-20-01,192.168.7.1,Front door,V2.3.1,dhcp\r\n"
            "2,02-00-5E-10-20-02,192.168.7.2,\"Garage, \"\"east\"\"\",V2.3.1,dhcp\r\n");
  const nlohmann::json list = nlohmann::json::parse(read(dir / "LIST.JSON"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["mac"], "02-00-5E-10-20-02");
  EXPECT_EQ(list[1]["ip-in-use"], "192.168.7.2");
  EXPECT_EQ(list[1]["description"], "Garage, \"east\"");
  // Two files only: the cancelled export wrote nothing.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  EXPECT_TRUE(boxes_.shown.empty());

  // A place that cannot be written: an error, and no file half written.
  desktop_.save_answers = {(dir / "missing" / "list.csv").string()};
  // The folder "missing" does not exist. The error box names it, and the directory still holds
  // only the two earlier files.
  Choose(0, kExport);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].icon, MessageBoxIcon::kError);
  EXPECT_NE(boxes_.shown[0].text.find("missing"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  std::filesystem::remove_all(dir);
}

TEST_F(WindowExtrasTest, ExportWritesTheFileChosenAndNothingElse) {
  Find();
  namespace fs = std::filesystem;
  const fs::path dir = testing::TempDir() + "window_extras_export_names";
  fs::remove_all(dir);
  // A folder with a non-ASCII name, to check that such paths reach the file system unchanged.
  const fs::path documents = dir / fs::path(u8"\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b");
  fs::create_directories(documents);
  const auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // What a user already has: a file whose name is all marks, a private list, and a link where
  // a careless write would put its temporary file.
  std::ofstream(dir / "??.csv") << "mine";
  // private.csv is limited to owner read and write; the test checks that an overwrite keeps those
  // permissions.
  std::ofstream(dir / "private.csv") << "old list";
  fs::permissions(dir / "private.csv", fs::perms::owner_read | fs::perms::owner_write);
  // private.csv.part is a link to victim; victim must keep its content after private.csv is
  // exported over.
  std::ofstream(dir / "victim") << "precious";
  fs::create_symlink(dir / "victim", dir / "private.csv.part");

  const fs::path report = dir / fs::path(u8"\u62a5\u544a.csv");
  desktop_.save_answers = {report, documents / "cameras.csv", dir / "private.csv"};
  Choose(0, kExport);
  Choose(0, kExport);
  Choose(0, kExport);
  EXPECT_TRUE(boxes_.shown.empty());
  const std::string header = "#,MAC,IN USE,DESCRIPTION,FIRMWARE,NETWORK\r\n";
  EXPECT_EQ(read(report).substr(0, header.size()), header);
  EXPECT_EQ(read(documents / "cameras.csv").substr(0, header.size()), header);
  EXPECT_EQ(read(dir / "private.csv").substr(0, header.size()), header);
  EXPECT_EQ(fs::status(dir / "private.csv").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read(dir / "??.csv"), "mine");
  EXPECT_EQ(read(dir / "victim"), "precious");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 6);  // nothing left behind
  fs::remove_all(dir);
}

TEST_F(WindowExtrasTest, NoBrowserIsSentToAnAddressThatIsNoCamerasOwn) {
  // An all-zero, a loopback, a broadcast and a multicast address, each found alone, selected and
  // double-clicked through the handler.
  for (const Ipv4Address address : {Ipv4Address{0, 0, 0, 0}, Ipv4Address{127, 0, 0, 1},
                                    Ipv4Address{255, 255, 255, 255}, Ipv4Address{224, 0, 0, 1}}) {
    endpoint_.AnswerAfterSend(20, Respond(9, "Odd", address));
    form_->cmdFindClick(form_->cmdFind);
    ASSERT_EQ(form_->listIpCamera->Items().Count(), 1);
    form_->listIpCamera->Items()[0]->SetSelected(true);
    form_->listIpCameraDblClick(form_->listIpCamera);
  }
  EXPECT_TRUE(desktop_.urls.empty());
  // No browser opens and one error box is shown per address; the first box names 0.0.0.0.
  ASSERT_EQ(boxes_.shown.size(), 4u);
  EXPECT_NE(boxes_.shown[0].text.find("0.0.0.0"), std::string::npos);
  EXPECT_EQ(boxes_.shown[3].icon, MessageBoxIcon::kError);

  // The browser refusing is said too.
  desktop_.browser_answer = false;
  Find();
  form_->listIpCamera->Items()[0]->SetSelected(true);
  form_->mnuOpenWebPageClick(form_->mnuOpenWebPage);
  ASSERT_EQ(boxes_.shown.size(), 5u);
  EXPECT_NE(boxes_.shown[4].text.find("http://192.168.7.1"), std::string::npos);
}

TEST_F(WindowExtrasTest, EachRowsToolTipGivesMacAddressInUseAndFirmware) {
  Find();
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  const std::string expected =
      "MAC Address: 02-00-5E-10-20-02\nIP Address: 192.168.7.2\nFirmware Version: V2.3.1";
  // The hint has three lines: MAC, in-use address and firmware.
  EXPECT_EQ(form_->listIpCamera->Items()[1]->Hint(), expected);
  const QPoint at = RowPoint(1);
  // A tool tip event at row 1 must show the same text through QToolTip; it is hidden afterwards so
  // it does not stay on screen for later tests.
  QHelpEvent event(QEvent::ToolTip, at, tree_->viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree_->viewport(), &event);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), expected);
  QToolTip::hideText();
}

// Every control a screen reader reaches has a name of its own, from its label or caption.
TEST_F(WindowExtrasTest, AccessibleNamesAreUniqueAndComeFromTheLabels) {
  std::set<std::string> names;
  int named = 0;
  // Walks every control recursively. Edits, radio groups and the list need a name that is not
  // empty, that no other control uses, and that matches what Qt hands a screen reader.
  const std::function<void(const TWinControl&)> visit = [&](const TWinControl& parent) {
    const std::vector<TControl*> controls = parent.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      TControl* control = controls[i];
      const bool wants_name = dynamic_cast<TSkinEdit*>(control) != nullptr ||
                              dynamic_cast<TSkinRadioGroup*>(control) != nullptr ||
                              dynamic_cast<TSkinListView*>(control) != nullptr;
      if (wants_name) {
        const std::string& name = control->AccessibleName();
        EXPECT_FALSE(name.empty()) << control->Name();
        EXPECT_TRUE(names.insert(name).second) << control->Name() << ": " << name;
        // What Qt's accessibility layer hands a screen reader.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(WidgetOf(*control))
                      ->text(QAccessible::Name)
                      .toStdString(),
                  name);
        ++named;
        // When the control just before it is a label, the name must start with the label's
        // caption. rfind(caption, 0) == 0 is a prefix test, so "IP Address: (Fixed IP)" passes for
        // the label "IP Address:".
        if (i > 0) {
          if (const auto* label = dynamic_cast<const TLabel*>(controls[i - 1])) {
            EXPECT_EQ(name.rfind(label->Caption(), 0), 0u) << control->Name() << ": " << name;
          }
        }
      }
      if (const auto* container = dynamic_cast<const TWinControl*>(control)) visit(*container);
    }
  };
  visit(*form_);
  // 46 controls in all: 34 edits, 11 radio groups and the list.
  EXPECT_EQ(named, 34 + 11 + 1);  // edits, radio groups, the list
  EXPECT_EQ(form_->txtHostName->AccessibleName(), "Host Name:");
  EXPECT_EQ(form_->txtMacAddress->AccessibleName(), "Mac Address:");
  EXPECT_EQ(form_->txtIpAddress2->AccessibleName(), "IP Address: (Fixed IP)");
  EXPECT_EQ(form_->txtUsedIPAddress->AccessibleName(), "IP Address: (Main)");
  EXPECT_EQ(form_->txtSmtpIpAddress->AccessibleName(), "SMTP IP Address:");
  EXPECT_EQ(form_->optNetworkType->AccessibleName(), "Network Type");
  EXPECT_EQ(form_->listIpCamera->AccessibleName(), "IP CAM on LAN");
}

// Tab runs top to bottom, then left to right: the camera pages (top right) before the list
// (below the PC group), then the buttons.
TEST_F(WindowExtrasTest, TabFollowsTheLayout) {
  Find();
  form_->listIpCamera->Items()[0]->SetSelected(true);
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  // Focus starts in the camera description field, with a camera selected so the camera pages take
  // part.
  WidgetOf(*form_->txtCameraDescription2)->setFocus();
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    std::string name = focus->objectName().toStdString();
    // A radio button or tab bar is reported by its parent's name, so a radio group counts as one
    // stop and the page tabs appear as IpCameraInfoPage.
    if (qobject_cast<QRadioButton*>(focus) || qobject_cast<QTabBar*>(focus)) {
      name = focus->parentWidget()->objectName().toStdString();
    }
    seen.push_back(name);
  }
  // The seventh Tab lands back on the starting field, so with a camera selected the tab order is a
  // cycle of seven stops.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"optMotionImage", "listIpCamera", "cmdFind", "cmdSave",
                                      "cmdExit", "IpCameraInfoPage", "txtCameraDescription2"}));
}

}  // namespace
}  // namespace tessaly
