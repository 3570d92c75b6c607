// Socket calls failing one at a time under the window's Find and Save, over the fake socket stack:
// the failure reaches the exception display with its class and numbered message, the cursor and
// the user's input come back, and the next Find or Save works.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/exception_display.h"
#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_socket_stack.h"
#include "tests/support/gui_support.h"
#include "transport/net_exceptions.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"

namespace tessaly {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::FakeSharedStack;
using testing::FakeSocketStack;
using testing_gui::RecordedCursor;
using testing_gui::RecordedMessageBoxes;

constexpr MacAddress kMac{0x02, 0x00, 0x5E, 0x10, 0x20, 0x01};

Bytes Respond(const std::string& description) {
  CameraRecord record;
  std::copy(kRespondMagic.begin(), kRespondMagic.end(), record.bytes().begin());
  std::copy(kMac.begin(), kMac.end(), record.Field(record::kMacAddress).begin());
  WriteCountedText(record.Field(record::kCameraDescription), 40, description);
  record.bytes()[record::kEmailHour.offset] = 7;
  return Bytes(record.bytes().begin(), record.bytes().end());
}

Bytes Ack() {
  const AckDatagram ack = MakeAck(kMac);
  return Bytes(ack.begin(), ack.end());
}

// One fault, put into the stack before a click.
struct Fault {
  const char* name;
  void (*inject)(FakeSocketStack&);
  // What the exception display shows; nothing when the fault is no error to the user.
  const char* exception_class;
  const char* text;
};

const Fault kSendFaults[] = {
    {"sendto 10040", [](FakeSocketStack& s) { s.send_result = -1, s.send_error = 10040; },
     typeid(EPackageSizeTooBig).name(), "Package Size Too Big."},
    {"sendto 10051", [](FakeSocketStack& s) { s.send_result = -1, s.send_error = 10051; },
     typeid(ESocketError).name(), "Socket Error # 10051\r\nNetwork is unreachable."},
    {"sendto 10065", [](FakeSocketStack& s) { s.send_result = -1, s.send_error = 10065; },
     typeid(ESocketError).name(), "Socket Error # 10065\r\nNo route to host."},
    {"sendto short", [](FakeSocketStack& s) { s.send_result = 5; }, typeid(ENotAllBytesSent).name(),
     "Not all bytes sent."},
    {"recvfrom 10054", [](FakeSocketStack& s) { s.receive_error = 10054; },
     typeid(ESocketError).name(), "Socket Error # 10054\r\nConnection reset by peer."},
    {"recvfrom 10050", [](FakeSocketStack& s) { s.receive_error = 10050; },
     typeid(ESocketError).name(), "Socket Error # 10050\r\nNetwork is down."},
};

class SocketFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateForm<TForm1>();
    form_->search_timeout = 1;
    form_->save_timeout = 1;
    clock_.SetAdvancePerRead(10);  // the fake stack answers at once; time moves as it is read
    form_->UseNetwork(form_->UdpClient1, clock_);
    Application().OnException = [this](const std::exception& error) {
      classes_.push_back(typeid(error).name());
      ShowException(error);
    };
    ASSERT_TRUE(testing_gui::ShowActive(*form_));
  }
  void TearDown() override { Application().OnException = nullptr; }

  FakeSocketStack& stack() { return shared_.stack(); }

  void Click(TSkinButton* button) {
    QTest::mouseClick(testing_gui::WidgetOf<QPushButton>(*button), Qt::LeftButton);
  }

  // Find with one camera answering; the list shows it.
  void FindOneCamera(const std::string& description) {
    stack().answers = {Respond(description)};
    Click(form_->cmdFind);
    ASSERT_EQ(form_->listIpCamera->Items().Count(), 1);
    EXPECT_EQ(form_->listIpCamera->Items()[0]->SubItems()[0], description);
  }

  // After the click: the display showed what the fault calls for (or nothing), the cursor and
  // the input are back.
  void ExpectShown(const Fault& fault) {
    if (fault.text == nullptr) {
      EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front().text;
    } else {
      ASSERT_EQ(boxes_.shown.size(), 1u);
      EXPECT_EQ(boxes_.shown[0].text, fault.text);
      EXPECT_EQ(boxes_.shown[0].icon, MessageBoxIcon::kError);
      ASSERT_EQ(classes_.size(), 1u);
      EXPECT_EQ(classes_[0], fault.exception_class);
    }
    EXPECT_EQ(cursor_.current, Cursor{});
    EXPECT_FALSE(Application().UserInputBlocked());
    boxes_.shown.clear();
    classes_.clear();
  }

  FakeSharedStack shared_;  // before the form, so its endpoint uses the fake stack
  RecordedMessageBoxes boxes_;
  RecordedCursor cursor_;
  test_support::FakeClock clock_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> classes_;
};

TEST_F(SocketFaultsTest, OpeningTheSocketFailsThenTheNextFindWorks) {
  const Fault faults[] = {
      {"socket", [](FakeSocketStack& s) { s.fail_create = true; }, typeid(EInvalidSocket).name(),
       "Cannot allocate socket."},
      {"setsockopt 10042", [](FakeSocketStack& s) { s.option_result = -1, s.option_error = 10042; },
       typeid(ESocketError).name(), "Socket Error # 10042\r\nBad protocol option."},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    SetUp();  // a window whose socket is not open yet
    fault.inject(stack());
    stack().answers = {Respond("lost")};
    Click(form_->cmdFind);
    ExpectShown(fault);
    EXPECT_EQ(form_->listIpCamera->Items().Count(), 0);

    stack().fail_create = false;
    stack().option_result = 0;
    FindOneCamera("Front door");
    EXPECT_TRUE(boxes_.shown.empty());
    TearDown();
  }
}

TEST_F(SocketFaultsTest, FindFailsOnceThenTheNextFindWorks) {
  std::vector<Fault> faults(std::begin(kSendFaults), std::end(kSendFaults));
  // A failed wait reads as "nothing arrived"; a datagram longer than the buffer counts as what
  // fits. Neither is an error to the user.
  faults.push_back({"select -1", [](FakeSocketStack& s) { s.wait_result = -1; }, nullptr, nullptr});
  faults.push_back({"recvfrom 10040",
                    [](FakeSocketStack& s) { s.answers.push_front(Bytes(3000, 7)); }, nullptr,
                    nullptr});
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    stack().answers = {Respond("Front door")};
    fault.inject(stack());
    Click(form_->cmdFind);
    ExpectShown(fault);
    if (fault.text != nullptr) {
      EXPECT_EQ(form_->listIpCamera->Items().Count(), 0);
    }

    stack().send_result.reset();
    stack().wait_result.reset();
    stack().receive_error = 0;
    stack().answers.clear();
    stack().incoming.clear();
    FindOneCamera("Front door");
    EXPECT_TRUE(boxes_.shown.empty());
  }
}

TEST_F(SocketFaultsTest, SaveFailsOnceThenTheNextSaveWorks) {
  FindOneCamera("Front door");
  form_->listIpCamera->Items()[0]->SetSelected(true);
  ASSERT_TRUE(form_->cmdSave->Enabled());

  std::vector<Fault> faults(std::begin(kSendFaults), std::end(kSendFaults));
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    form_->txtAdminPassword->SetText("s3cret");
    stack().answers = {Ack()};
    fault.inject(stack());
    Click(form_->cmdSave);
    ExpectShown(fault);
    // Nothing on the pages was lost.
    EXPECT_EQ(form_->txtAdminPassword->Text(), "s3cret");
    EXPECT_TRUE(form_->cmdSave->Enabled());

    stack().send_result.reset();
    stack().receive_error = 0;
    stack().answers = {Ack()};
    stack().incoming.clear();
    Click(form_->cmdSave);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "Settings write ok!\n");
    EXPECT_TRUE(classes_.empty());
    boxes_.shown.clear();
    stack().incoming.clear();
  }

  // A failed wait hears no ack and a datagram longer than the room fills it with other bytes:
  // both are the write's failure, not the socket's.
  for (auto inject : {+[](FakeSocketStack& s) { s.wait_result = -1; },
                      +[](FakeSocketStack& s) {
                        s.answers = {Bytes(300, 7), Ack()};
                      }}) {
    stack().answers = {Ack()};
    inject(stack());
    Click(form_->cmdSave);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "Settings write fail!\n");
    EXPECT_TRUE(classes_.empty());
    EXPECT_EQ(cursor_.current, Cursor{});
    EXPECT_FALSE(Application().UserInputBlocked());
    boxes_.shown.clear();
    stack().wait_result.reset();
    stack().incoming.clear();
  }
}

}  // namespace
}  // namespace tessaly
