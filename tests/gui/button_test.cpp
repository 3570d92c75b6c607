// TSkinButton: what fires OnClick, what does not, and the hint.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "tests/support/gui_support.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly {
namespace {

using testing_gui::WidgetOf;

class ButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateForm<TForm>("buttonForm");
    form_->SetClientSize(400, 100);
    find_ = MakeButton("cmdFind", "&Find", 10);
    save_ = MakeButton("cmdSave", "&Save", 120);
    edit_ = form_->Create<TSkinEdit>("edit");
    edit_->SetBounds(230, 10, 100, 19);
    ASSERT_TRUE(testing_gui::ShowActive(*form_));
  }

  TSkinButton* MakeButton(std::string name, std::string caption, int left) {
    TSkinButton* button = form_->Create<TSkinButton>(name);
    button->SetBounds(left, 40, 96, 23);
    button->SetSkinStyle(TSkinStyle::kSilver);
    button->SetCaption(std::move(caption));
    button->OnClick = [this, name](TObject* sender) {
      EXPECT_EQ(dynamic_cast<TControl*>(sender)->Name(), name);
      clicks_.push_back(name);
    };
    return button;
  }

  QPushButton* Push(TSkinButton* button) const { return WidgetOf<QPushButton>(*button); }

  std::unique_ptr<TForm> form_;
  TSkinButton* find_ = nullptr;
  TSkinButton* save_ = nullptr;
  TSkinEdit* edit_ = nullptr;
  std::vector<std::string> clicks_;
};

TEST_F(ButtonTest, MouseSpaceAndEnterClick) {
  QTest::mouseClick(Push(find_), Qt::LeftButton);
  Push(save_)->setFocus();
  QTest::keyClick(Push(save_), Qt::Key_Space);
  QTest::keyClick(Push(save_), Qt::Key_Return);
  QTest::keyClick(Push(save_), Qt::Key_Enter);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"cmdFind", "cmdSave", "cmdSave", "cmdSave"}));
  // Other buttons and the right button do nothing.
  QTest::mouseClick(Push(find_), Qt::RightButton);
  EXPECT_EQ(clicks_.size(), 4u);
}

TEST_F(ButtonTest, TheAcceleratorClicksAtOnceAndTakesTheFocus) {
  WidgetOf(*edit_)->setFocus();
  QTest::keyClick(WidgetOf(*edit_), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"cmdSave"}));
  EXPECT_TRUE(Push(save_)->hasFocus());
  QTest::keyClick(Push(save_), Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"cmdSave", "cmdFind"}));
  EXPECT_TRUE(Push(find_)->hasFocus());
}

TEST_F(ButtonTest, ADisabledButtonFiresNothingByClickKeyOrAccelerator) {
  save_->SetEnabled(false);
  EXPECT_FALSE(Push(save_)->isEnabled());
  QTest::mouseClick(Push(save_), Qt::LeftButton);
  WidgetOf(*edit_)->setFocus();
  QTest::keyClick(WidgetOf(*edit_), Qt::Key_S, Qt::AltModifier);
  Push(save_)->setFocus();
  QTest::keyClick(Push(save_), Qt::Key_Space);
  QTest::qWait(150);  // long enough for any delayed click
  EXPECT_TRUE(clicks_.empty());
  EXPECT_FALSE(Push(save_)->hasFocus());

  // Enabled again, it works as before.
  save_->SetEnabled(true);
  QTest::keyClick(WidgetOf(*edit_), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"cmdSave"}));
}

TEST_F(ButtonTest, AnExceptionInOnClickGoesToTheExceptionDisplayAndTheProgramGoesOn) {
  std::vector<std::string> shown;
  Application().OnException = [&shown](const std::exception& error) {
    shown.push_back(error.what());
  };
  find_->OnClick = [](TObject*) { throw Exception("Socket error # 10051"); };
  QTest::mouseClick(Push(find_), Qt::LeftButton);
  QTest::mouseClick(Push(save_), Qt::LeftButton);
  Application().OnException = nullptr;
  EXPECT_EQ(shown, (std::vector<std::string>{"Socket error # 10051"}));
  EXPECT_EQ(clicks_, (std::vector<std::string>{"cmdSave"}));
}

TEST_F(ButtonTest, WithoutAHandlerTheExceptionIsShownInAnErrorBox) {
  testing_gui::RecordedMessageBoxes boxes;
  Application().SetTitle("Tessaly");
  find_->OnClick = [](TObject*) { throw std::runtime_error("out of range"); };
  QTest::mouseClick(Push(find_), Qt::LeftButton);
  Application().SetTitle("");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0],
            (MessageBoxRequest{form_->Handle(), "out of range", std::string("Tessaly"),
                               MessageBoxIcon::kError, MessageBoxButtons::kOk}));
}

// The hint appears once the pointer has rested on the button for the application's pause and
// goes again after its hide pause. Waits about four seconds.
TEST_F(ButtonTest, TheHintShowsAfterThePauseAndHidesAfterTheHidePause) {
  find_->SetHint("Find all available IP CAM on LAN");
  find_->SetShowHint(true);
  EXPECT_EQ(Push(find_)->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, Push(find_)),
            500);

  QTest::mouseMove(Push(find_), QPoint(20, 10));
  QTest::qWait(250);
  EXPECT_FALSE(QToolTip::isVisible()) << "shown before the pause was over";
  QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
  EXPECT_EQ(QToolTip::text().toStdString(), "Find all available IP CAM on LAN");
  QTest::qWait(1200);
  EXPECT_TRUE(QToolTip::isVisible()) << "hidden before the hide pause was over";
  QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 4000);
}

TEST_F(ButtonTest, AButtonWithoutShowHintShowsNoTip) {
  save_->SetHint("not shown");
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), Push(save_)->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Push(save_), &help);
  EXPECT_FALSE(QToolTip::isVisible());

  save_->SetShowHint(true);
  QApplication::sendEvent(Push(save_), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "not shown");
  QToolTip::hideText();
}

}  // namespace
}  // namespace tessaly
