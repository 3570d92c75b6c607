// TSkinButton on Qt: what is Qt's own. The rules every backend keeps are in
// tests/toolkit/conformance.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/gui_support.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly {
namespace {

using testing_gui::WidgetOf;

// Each test gets a shown, active form holding two silver buttons, cmdFind and cmdSave, whose
// OnClick handlers append the button's name to clicks_, so a test checks both which buttons fired
// and in what order.
class ButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateForm<TForm>("buttonForm");
    form_->SetClientSize(400, 100);
    find_ = MakeButton("cmdFind", "&Find", 10);
    save_ = MakeButton("cmdSave", "&Save", 120);
    // The window is made active only after both buttons exist, so key and mouse events reach
    // widgets that are already shown; the ASSERT ends the test when activation fails rather than
    // letting input go nowhere.
    ASSERT_TRUE(testing_gui::ShowActive(*form_));
  }

  // Every button is 96 by 23 at top 40, and only the left edge varies: cmdFind spans 10 to 106 and
  // cmdSave 120 to 216, so a click in one never lands on the other.
  TSkinButton* MakeButton(std::string name, std::string caption, int left) {
    TSkinButton* button = form_->Create<TSkinButton>(name);
    button->SetBounds(left, 40, 96, 23);
    button->SetSkinStyle(TSkinStyle::kSilver);
    button->SetCaption(std::move(caption));
    // The name is captured by value because the parameter dies when MakeButton returns; `this`
    // lets the handler reach clicks_ on the fixture that also owns the form.
    button->OnClick = [this, name](TObject*) { clicks_.push_back(name); };
    return button;
  }

  QPushButton* Push(TSkinButton* button) const { return WidgetOf<QPushButton>(*button); }

  std::unique_ptr<TForm> form_;
  TSkinButton* find_ = nullptr;
  TSkinButton* save_ = nullptr;
  std::vector<std::string> clicks_;
};

// Return and the keypad's Enter each count as one click of the focused button, while a
// right-button click on cmdFind adds nothing, so exactly two cmdSave entries are expected.
TEST_F(ButtonTest, BothEnterKeysClickAndTheRightButtonDoesNot) {
  Push(save_)->setFocus();
  QTest::keyClick(Push(save_), Qt::Key_Return);
  QTest::keyClick(Push(save_), Qt::Key_Enter);
  QTest::mouseClick(Push(find_), Qt::RightButton);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"cmdSave", "cmdSave"}));
}

// The hint appears once the pointer has rested on the button for the application's pause and
// goes again after its hide pause. Waits about four seconds.
TEST_F(ButtonTest, TheHintShowsAfterThePauseAndHidesAfterTheHidePause) {
  find_->SetHint("Find all available IP CAM on LAN");
  find_->SetShowHint(true);
  // The style's tooltip wake-up delay must be 500 ms, because the 250 ms wait below is only
  // meaningful as a point inside that pause.
  EXPECT_EQ(Push(find_)->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, Push(find_)),
            500);

  QTest::mouseMove(Push(find_), QPoint(20, 10));
  QTest::qWait(250);
  EXPECT_FALSE(QToolTip::isVisible()) << "shown before the pause was over";
  QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
  EXPECT_EQ(QToolTip::text().toStdString(), "Find all available IP CAM on LAN");
  // The 1200 ms is measured from the moment the tip was found showing, so the tip must outlast it
  // before the final poll waits up to 4000 ms for it to go.
  QTest::qWait(1200);
  EXPECT_TRUE(QToolTip::isVisible()) << "hidden before the hide pause was over";
  QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 4000);
}

TEST_F(ButtonTest, AButtonWithoutShowHintShowsNoTip) {
  save_->SetHint("not shown");
  // A ToolTip help event goes straight to the button at a point inside it, so no pointer pause is
  // involved; only ShowHint decides whether the tip appears.
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), Push(save_)->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Push(save_), &help);
  EXPECT_FALSE(QToolTip::isVisible());

  save_->SetShowHint(true);
  QApplication::sendEvent(Push(save_), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "not shown");
  // QToolTip is one application-wide tip, so it is hidden here to keep it from carrying over into
  // the next test.
  QToolTip::hideText();
}

}  // namespace
}  // namespace tessaly
