// Find, showing a camera and Save in the main window, over a scripted endpoint and a fake clock:
// what the user sees in the list, on the pages and in the message boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>
#include <string>

#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "protocol/page_table.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gui_support.h"
#include "tests/support/scripted_endpoint.h"
#include "transport/net_exceptions.h"
#include "ui/Unit1.h"

namespace tessaly {
namespace {

using test_support::Bytes;
using test_support::FakeClock;
using test_support::ScriptedEndpoint;
using testing_gui::RecordedCursor;
using testing_gui::RecordedMessageBoxes;
using testing_gui::WidgetOf;

// One answering camera as Find will see it; the fields are brace-initialised in declaration order,
// so {"Garage", 2} sets the description and mac_last, and everything after keeps its default.
struct CameraSetup {
  std::string description;
  // Respond uses this byte as the last byte of the MAC and of the IP address (192.168.7.mac_last),
  // so it tells cameras apart and links a camera to its Ack.
  std::uint8_t mac_last = 1;
  std::uint8_t network_type = 2;
  std::uint8_t image_flags = 0x65;   // QVGA, Low; brightness 2; upside-down
  std::uint8_t option_flags = 0x53;  // motion on, authentication on, time e-mail on, by IP
  std::uint8_t hour = 7;
  std::uint8_t minute = 5;
};

Bytes Respond(const CameraSetup& setup) {
  CameraRecord record;
  auto& b = record.bytes();
  std::copy(kRespondMagic.begin(), kRespondMagic.end(), b.begin());
  const MacAddress mac{0x02, 0x00, 0x5E, 0x10, 0x20, setup.mac_last};
  std::copy(mac.begin(), mac.end(), record.Field(record::kMacAddress).begin());
  b[record::kNetworkType.offset] = setup.network_type;
  b[record::kImageFlags.offset] = setup.image_flags;
  b[record::kOptionFlags.offset] = setup.option_flags;
  const Ipv4Address ip{192, 168, 7, setup.mac_last};
  std::copy(ip.begin(), ip.end(), record.Field(record::kIpAddress).begin());
  std::copy(ip.begin(), ip.end(), record.Field(record::kUsedIpAddress).begin());
  const Ipv4Address mask{255, 255, 255, 0};
  std::copy(mask.begin(), mask.end(), record.Field(record::kSubnetMask).begin());
  WriteCountedText(record.Field(record::kCameraDescription), 40, setup.description);
  WriteCountedText(record.Field(record::kSmtpDomain), 30, "mail.example");
  WriteCountedText(record.Field(record::kEmailSender), 40, "cam@example");
  b[record::kEmailHour.offset] = setup.hour;
  b[record::kEmailMinute.offset] = setup.minute;
  b[record::kEmailTriggerCount.offset] = 3;
  return Bytes(b.begin(), b.end());
}

// Builds the acknowledgement for the camera whose MAC ends in mac_last; Save reports failure when
// this MAC is not the selected camera's, as SaveWithoutAnAckSaysFail shows.
Bytes Ack(std::uint8_t mac_last) {
  const AckDatagram ack = MakeAck({0x02, 0x00, 0x5E, 0x10, 0x20, mac_last});
  return Bytes(ack.begin(), ack.end());
}

// The form is wired to the scripted endpoint and the fake clock before any click, and the message
// boxes and cursor are recorded rather than shown. Members are built in declaration order, so
// clock_ exists before endpoint_ takes it, and form_, declared last, is destroyed first, while the
// endpoint and recorders it uses still exist.
class CameraPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateForm<TForm1>();
    // With search_timeout at 1, the arrival-order test below expects Find to listen for at least
    // 1000 clock ticks.
    form_->search_timeout = 1;
    form_->save_timeout = 2;
    form_->UseNetwork(endpoint_, clock_);
  }

  // Find with the given cameras answering, in this order.
  void Find(std::initializer_list<CameraSetup> cameras) {
    // Because `delay += 10` is evaluated before it is passed, the answers arrive 20, 30, 40 ticks
    // after the send, one after another in list order.
    std::uint32_t delay = 10;
    for (const CameraSetup& camera : cameras)
      endpoint_.AnswerAfterSend(delay += 10, Respond(camera));
    form_->cmdFindClick(form_->cmdFind);
  }

  // Setting the row's selected flag drives the form's selection handling, as the tests below rely
  // on, without any mouse input on an unshown window.
  void Select(int row) { form_->listIpCamera->Items()[row]->SetSelected(true); }

  bool PagesShown() const {
    // isVisibleTo the form, rather than isVisible, because these tests never show the window; it
    // is true when the pages would be visible once the form is shown.
    return WidgetOf(*form_->IpCameraInfoPage)->isVisibleTo(WidgetOf(*form_));
  }

  // Starting 256 ticks below the 32-bit wrap means the one-second search runs through the wrap,
  // and the elapsed-time check at the end of the first test subtracts in uint32 to get the true
  // span.
  FakeClock clock_{0xFFFFFF00u};  // the tick count wraps during the search
  ScriptedEndpoint endpoint_{clock_};
  RecordedMessageBoxes boxes_;
  RecordedCursor cursor_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(CameraPagesTest, FindListsCamerasInArrivalOrderUnderTheWaitCursor) {
  // The first and third answers are the same camera (mac_last 1, same description); each answer
  // still becomes its own row, numbered in arrival order.
  Find({{"Front door"}, {"Garage", 2}, {"Front door"}});

  const TListItems& rows = form_->listIpCamera->Items();
  ASSERT_EQ(rows.Count(), 3);
  EXPECT_EQ(rows[0]->Caption(), "1");
  EXPECT_EQ(rows[0]->SubItems()[0], "Front door");
  EXPECT_EQ(rows[1]->Caption(), "2");
  EXPECT_EQ(rows[1]->SubItems()[0], "Garage");
  EXPECT_EQ(rows[2]->SubItems()[0], "Front door");  // two answers, two rows
  EXPECT_EQ(endpoint_.sent().size(), 1u);

  // Exactly two cursor changes, the wait cursor and then the previous one back, while only one
  // datagram, the search, was sent.
  ASSERT_EQ(cursor_.history.size(), 2u);
  EXPECT_EQ(cursor_.history[0], RecordedCursor::kWait);
  EXPECT_EQ(cursor_.current, Cursor{});
  // Listened the whole second, not less.
  EXPECT_GE(static_cast<std::uint32_t>(clock_.Now() - 0xFFFFFF00u), 1000u);
}

// The second Find must first end the selection made after the first one: Save disabled, pages
// hidden, the group caption reset and nothing selected, even though row 0 exists again.
TEST_F(CameraPagesTest, FindEndsTheSelectionBeforeTheTableChanges) {
  Find({{"Old camera"}});
  Select(0);
  ASSERT_TRUE(form_->cmdSave->Enabled());

  Find({{"New camera"}, {"Other", 2}});
  EXPECT_FALSE(form_->cmdSave->Enabled());
  EXPECT_FALSE(PagesShown());
  EXPECT_EQ(form_->groupIpCameraInfo->Caption(), "Camera Information");
  EXPECT_EQ(form_->listIpCamera->Selected(), nullptr);
}

TEST_F(CameraPagesTest, SocketErrorLeavesTheListEmptyAndTheCursorRestored) {
  // The answer is scripted before the receive failure, yet Find throws ESocketError out of
  // cmdFindClick and adds no row, and the cursor is still restored on the way out.
  endpoint_.AnswerAfterSend(10, Respond({"Front door"}));
  endpoint_.FailReceive(1, 10054);
  EXPECT_THROW(form_->cmdFindClick(form_->cmdFind), ESocketError);
  EXPECT_EQ(form_->listIpCamera->Items().Count(), 0);
  EXPECT_EQ(cursor_.current, Cursor{});
}

TEST_F(CameraPagesTest, InputDuringTheWaitIsDroppedNotReplayed) {
  // A click waiting in the queue when Find starts is dropped by the wait's event pump.
  QWidget* find = WidgetOf(*form_->cmdFind);
  const QPointF centre(find->width() / 2.0, find->height() / 2.0);
  // A press and release are posted to the centre of cmdFind before Find runs, so they sit in the
  // queue when the wait begins.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QCoreApplication::postEvent(
        find, new QMouseEvent(type, centre, find->mapToGlobal(centre), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier));
  }
  Find({{"Front door"}});
  QApplication::processEvents();
  // Still one datagram and one row after the queue is drained, so the posted click never started a
  // second search.
  EXPECT_EQ(endpoint_.sent().size(), 1u);
  EXPECT_EQ(form_->listIpCamera->Items().Count(), 1);
}

TEST_F(CameraPagesTest, SelectingShowsTheRecordAndDeselectingHidesThePages) {
  Find({{"Front door", 9}});
  Select(0);

  EXPECT_TRUE(PagesShown());
  EXPECT_TRUE(form_->cmdSave->Enabled());
  EXPECT_EQ(form_->groupIpCameraInfo->Caption(), "Front door");
  EXPECT_EQ(form_->IpCameraInfoPage->ActivePage(), form_->pageMain);
  EXPECT_EQ(form_->txtMacAddress2->Text(), "02-00-5E-10-20-09");
  EXPECT_EQ(form_->txtUsedIPAddress->Text(), "192.168.7.9");
  EXPECT_EQ(form_->txtCameraDescription2->Text(), "Front door");
  EXPECT_EQ(form_->txtIpAddress2->Text(), "192.168.7.9");
  EXPECT_EQ(form_->txtSubnetMask2->Text(), "255.255.255.0");
  EXPECT_EQ(form_->txtSmtpDomain->Text(), "mail.example");
  EXPECT_EQ(form_->txtHour->Text(), "7");
  EXPECT_EQ(form_->txtMinute->Text(), "5");
  EXPECT_EQ(form_->optNetworkType->ItemIndex(), 2);
  EXPECT_EQ(form_->optImageResolution->ItemIndex(), 1);
  EXPECT_EQ(form_->optImageQuality->ItemIndex(), 2);
  EXPECT_EQ(form_->optImageBrightness->ItemIndex(), 2);
  EXPECT_EQ(form_->optUpsideDown->ItemIndex(), 1);
  EXPECT_EQ(form_->optMotionImage->ItemIndex(), 1);
  EXPECT_EQ(form_->optEmailAuthentication->ItemIndex(), 1);
  EXPECT_EQ(form_->optSmtpServerType->ItemIndex(), 1);
  // By IP address, time e-mail on.
  EXPECT_FALSE(form_->txtSmtpDomain->Enabled());
  EXPECT_TRUE(form_->txtSmtpIpAddress->Enabled());
  EXPECT_TRUE(form_->txtHour->Enabled());
  EXPECT_TRUE(form_->lblMinute->Enabled());

  form_->listIpCamera->Items()[0]->SetSelected(false);
  EXPECT_FALSE(PagesShown());
  EXPECT_FALSE(form_->cmdSave->Enabled());
  EXPECT_EQ(form_->groupIpCameraInfo->Caption(), "Camera Information");
  // Deselecting hides the pages and disables Save but leaves selected_camera_index at 0.
  EXPECT_EQ(form_->selected_camera_index, 0);
}

// The edits typed into are thrown away: selecting again reloads the description from the camera's
// record, and the password edit comes back empty.
TEST_F(CameraPagesTest, ReselectingDiscardsEditsAndPasswordsStartEmpty) {
  Find({{"Front door"}});
  Select(0);
  form_->txtCameraDescription2->SetText("typed");
  form_->txtAdminPassword->SetText("secret");
  form_->listIpCamera->Items()[0]->SetSelected(false);
  Select(0);
  EXPECT_EQ(form_->txtCameraDescription2->Text(), "Front door");
  EXPECT_EQ(form_->txtAdminPassword->Text(), "");
}

TEST_F(CameraPagesTest, EnableRulesKeepTheTexts) {
  // Brace order gives network type 0, image flags 0, option flags 0, hour 23 and minute 59; with
  // the option flags at 0, the time e-mail is off and the server is chosen by domain, so the hour
  // edit is disabled yet still shows 23.
  Find({{"Off and by domain", 1, 0, 0, 0x00, 23, 59}});
  Select(0);
  EXPECT_FALSE(form_->txtHour->Enabled());
  EXPECT_FALSE(form_->lblHour->Enabled());
  EXPECT_EQ(form_->txtHour->Text(), "23");
  EXPECT_TRUE(form_->txtSmtpDomain->Enabled());
  EXPECT_FALSE(form_->txtSmtpIpAddress->Enabled());

  // The item index is set and then the click handler is called by hand, the way a user's choice
  // would reach it.
  form_->optTimeEmail->SetItemIndex(1);
  form_->optTimeEmailClick(form_->optTimeEmail);
  EXPECT_TRUE(form_->txtMinute->Enabled());
  EXPECT_EQ(form_->txtMinute->Text(), "59");
}

TEST_F(CameraPagesTest, ValueOutsideAGroupClearsItInsteadOfKeepingThePreviousCamera) {
  // Network type 5 and brightness 3 fall outside their three-item groups; the first camera's
  // values, 1 and 1, must not stay on show after switching to this one.
  CameraSetup odd{"Odd", 2, 5, 0x06};  // network type 5, brightness 3
  Find({{"Normal", 1, 1, 0x02}, odd});
  Select(0);
  ASSERT_EQ(form_->optNetworkType->ItemIndex(), 1);
  ASSERT_EQ(form_->optImageBrightness->ItemIndex(), 1);
  Select(1);
  EXPECT_EQ(form_->optNetworkType->ItemIndex(), -1);
  EXPECT_EQ(form_->optImageBrightness->ItemIndex(), -1);
}

TEST_F(CameraPagesTest, KeepMarkerDescriptionShowsEmpty) {
  Bytes respond = Respond({"named"});
  // Overwriting the description's first byte with kKeepMarker must make the list row, the group
  // caption and the edit all empty.
  respond[record::kCameraDescription.offset] = kKeepMarker;
  endpoint_.AnswerAfterSend(5, respond);
  form_->cmdFindClick(form_->cmdFind);
  EXPECT_EQ(form_->listIpCamera->Items()[0]->SubItems()[0], "");
  Select(0);
  EXPECT_EQ(form_->groupIpCameraInfo->Caption(), "");
  EXPECT_EQ(form_->txtCameraDescription2->Text(), "");
}

// Each text entry gets its own control name as text and each choice entry its last item
// (item_count minus 1), so every value is distinct and in range; ShowPages then ReadPages must
// give back the same PageValues, proving each entry is wired both ways.
TEST_F(CameraPagesTest, EveryPageValueHasItsControl) {
  PageValues values;
  for (const PageEntry& entry : kPageTable) {
    if (entry.is_text()) {
      values.*entry.text = std::string(entry.control);
    } else {
      values.*entry.index = static_cast<int>(entry.item_count) - 1;
    }
  }
  form_->ShowPages(values);
  EXPECT_EQ(form_->ReadPages(), values);
}

TEST_F(CameraPagesTest, SaveAcknowledgedSaysOkAfterTheCursorIsBack) {
  Find({{"Front door", 4}});
  Select(0);
  form_->txtCameraDescription2->SetText("Back door");
  // Find's cursor changes are cleared so that only Save's are compared below.
  cursor_.history.clear();
  endpoint_.AnswerAfterSend(30, Ack(4));
  form_->cmdSaveClick(form_->cmdSave);

  ASSERT_EQ(endpoint_.sent().size(), 2u);
  // Entry 0 of sent() is the search and entry 1 is Save's parameter datagram, which must parse and
  // carry the selected camera's MAC.
  const auto sent = ParameterDatagram::FromDatagram(endpoint_.sent()[1]);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->mac_address(), (MacAddress{0x02, 0x00, 0x5E, 0x10, 0x20, 4}));
  EXPECT_EQ(ReadCountedText(sent->Field(parameter::kCameraDescription)), "Back door");
  // The SMTP domain shown was left untouched and the admin password stayed empty, and both go out
  // as kKeepMarker, while the edited description goes out as typed.
  EXPECT_EQ(sent->Field(parameter::kSmtpDomain)[0], kKeepMarker);
  EXPECT_EQ(sent->Field(parameter::kAdminPassword)[0], kKeepMarker);

  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "Settings write ok!\n");
  EXPECT_EQ(boxes_.shown[0].caption, "IP CAM");
  EXPECT_EQ(boxes_.shown[0].icon, MessageBoxIcon::kInformation);
  EXPECT_EQ(boxes_.shown[0].owner, form_->Handle());
  // Save's cursor history is the wait cursor followed by the default cursor.
  EXPECT_EQ(cursor_.history, (std::vector<Cursor>{RecordedCursor::kWait, Cursor{}}));

  // Save changes neither the table, nor the selection, nor the pages.
  EXPECT_EQ(form_->camera_table.records[0].camera_description(), "Front door");
  EXPECT_TRUE(form_->cmdSave->Enabled());
  EXPECT_EQ(form_->txtCameraDescription2->Text(), "Back door");
}

TEST_F(CameraPagesTest, SaveWithoutAnAckSaysFail) {
  Find({{"Front door", 4}});
  Select(0);
  // The only answer is an Ack for MAC ending 5 while the selected camera ends in 4, so no matching
  // acknowledgement arrives before the save timeout.
  endpoint_.AnswerAfterSend(30, Ack(5));  // another camera's MAC
  form_->cmdSaveClick(form_->cmdSave);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "Settings write fail!\n");
  EXPECT_EQ(boxes_.shown[0].caption, "IP CAM");
  EXPECT_EQ(boxes_.shown[0].icon, MessageBoxIcon::kError);
}

TEST_F(CameraPagesTest, SaveRefusesTheFirstBadFieldAndSendsNothing) {
  Find({{"Front door"}});
  Select(0);
  // Both the three-part mask and hour 24 are invalid, but only the first bad field found, the
  // subnet mask, is reported; the box has no caption, an error icon and OK only, and nothing
  // beyond the search is sent.
  form_->txtSubnetMask2->SetText("255.255.0");
  form_->txtHour->SetText("24");
  cursor_.history.clear();
  form_->cmdSaveClick(form_->cmdSave);

  EXPECT_EQ(endpoint_.sent().size(), 1u);  // only the search
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "Invalid input in Subnet Mask field.\n\nPlease check again.\n");
  EXPECT_EQ(boxes_.shown[0].caption, std::nullopt);
  EXPECT_EQ(boxes_.shown[0].icon, MessageBoxIcon::kError);
  EXPECT_EQ(boxes_.shown[0].buttons, MessageBoxButtons::kOk);
  EXPECT_EQ(cursor_.current, Cursor{});
}

TEST_F(CameraPagesTest, SaveSocketErrorRestoresTheCursorAndShowsNoOutcome) {
  Find({{"Front door"}});
  Select(0);
  // Using the current receive count as the index makes the next receive, the one Save waits on,
  // fail.
  endpoint_.FailReceive(static_cast<int>(endpoint_.receives().size()), 10051);
  EXPECT_THROW(form_->cmdSaveClick(form_->cmdSave), ESocketError);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(cursor_.current, Cursor{});
}

}  // namespace
}  // namespace tessaly
