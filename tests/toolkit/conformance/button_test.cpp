// TSkinButton on every backend: what fires OnClick, what does not, and where exceptions go.

#include <stdexcept>

#include "platform/exception.h"
#include "tests/support/recorded_dialogs.h"
#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

// The fixture has two skinned buttons side by side and an edit to their right, on a form that is
// already shown and active. Each button's handler appends its own name to log.
class ButtonTest : public ConformanceTest {
 protected:
  void SetUp() override {
    ConformanceTest::SetUp();
    find_ = MakeButton("cmdFind", "&Find", 10);
    save_ = MakeButton("cmdSave", "&Save", 120);
    edit_ = form->Create<TSkinEdit>("edit");
    edit_->SetBounds(230, 10, 100, 19);
    // Keys and accelerators reach the form only once it is active. A failed ASSERT here stops the
    // test before its body runs.
    ASSERT_TRUE(driver.ShowActive(*form));
  }

  TSkinButton* MakeButton(const std::string& name, const std::string& caption, int left) {
    TSkinButton* button = form->Create<TSkinButton>(name);
    button->SetBounds(left, 40, 96, 23);
    button->SetSkinStyle(TSkinStyle::kSilver);
    button->SetCaption(caption);
    // The name is captured by value, so the handler still has it after MakeButton returns. The
    // check on sender proves the event reports the button that fired.
    button->OnClick = [this, name](TObject* sender) {
      EXPECT_EQ(dynamic_cast<TControl*>(sender)->Name(), name);
      log.push_back(name);
    };
    return button;
  }

  TSkinButton* find_ = nullptr;
  TSkinButton* save_ = nullptr;
  TSkinEdit* edit_ = nullptr;
};

// A mouse click, Space and Enter each fire OnClick once. They arrive in this order because every
// driver action returns only after the backend has handled it.
TEST_F(ButtonTest, ClickSpaceAndEnterClick) {
  driver.Click(*find_);
  driver.PressKey(*save_, Key::kSpace);
  driver.PressKey(*save_, Key::kEnter);
  EXPECT_EQ(log, (std::vector<std::string>{"cmdFind", "cmdSave", "cmdSave"}));
}

TEST_F(ButtonTest, TheAcceleratorClicksAtOnceAndTakesTheFocus) {
  ASSERT_TRUE(driver.Focus(*edit_));
  driver.PressAccelerator(*form, 'S');
  EXPECT_EQ(log, (std::vector<std::string>{"cmdSave"}));
  EXPECT_TRUE(driver.HasFocus(*save_));
  // A lower-case 'f' still reaches the button captioned "&Find", so accelerator letters are
  // matched without regard to case.
  driver.PressAccelerator(*form, 'f');
  EXPECT_EQ(log, (std::vector<std::string>{"cmdSave", "cmdFind"}));
  EXPECT_TRUE(driver.HasFocus(*find_));
  // A letter no caption marks does nothing.
  driver.PressAccelerator(*form, 'Q');
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ButtonTest, ADisabledButtonFiresNothingByClickKeyOrAccelerator) {
  save_->SetEnabled(false);
  EXPECT_FALSE(driver.IsShownEnabled(*save_));
  ASSERT_TRUE(driver.Focus(*edit_));
  driver.Click(*save_);
  driver.PressAccelerator(*form, 'S');
  driver.PressKey(*save_, Key::kSpace);
  driver.Settle();  // long enough for any delayed click
  EXPECT_TRUE(log.empty());
  // The focus must stay on the edit, because the disabled button cannot take it, not even through
  // its accelerator.
  EXPECT_FALSE(driver.HasFocus(*save_));

  // Enabled again, it works as before.
  save_->SetEnabled(true);
  EXPECT_TRUE(driver.IsShownEnabled(*save_));
  driver.PressAccelerator(*form, 'S');
  EXPECT_EQ(log, (std::vector<std::string>{"cmdSave"}));
}

// The inner button is never disabled or hidden itself. Only its group box changes, so this checks
// that the state is inherited from the parent.
TEST_F(ButtonTest, AButtonInADisabledOrHiddenParentTakesNoClick) {
  auto* group = form->Create<TSkinGroupBox>("group");
  group->SetBounds(10, 80, 200, 60);
  auto* inner = group->Create<TSkinButton>("cmdInner");
  inner->SetBounds(8, 20, 80, 23);
  inner->SetCaption("&Inner");
  inner->OnClick = [this](TObject*) { log.push_back("inner"); };

  group->SetEnabled(false);
  EXPECT_FALSE(driver.IsShownEnabled(*inner));
  driver.Click(*inner);
  driver.PressAccelerator(*form, 'I');
  group->SetEnabled(true);
  // The group is enabled again first, so that hiding is the only thing that can stop the
  // accelerator.
  group->SetVisible(false);
  EXPECT_FALSE(driver.IsShown(*inner));
  driver.PressAccelerator(*form, 'I');
  driver.Settle();
  EXPECT_TRUE(log.empty());

  group->SetVisible(true);
  EXPECT_TRUE(driver.IsShown(*inner));
  driver.Click(*inner);
  EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
}

TEST_F(ButtonTest, TheCaptionShowsWithoutItsAcceleratorMark) {
  EXPECT_EQ(driver.DisplayedText(*find_), "Find");
  save_->SetCaption("E&xit");
  EXPECT_EQ(driver.DisplayedText(*save_), "Exit");
  // A doubled ampersand shows as one literal ampersand, while Caption() keeps the raw text with
  // both.
  save_->SetCaption("R&&D");
  EXPECT_EQ(driver.DisplayedText(*save_), "R&D");
  EXPECT_EQ(save_->Caption(), "R&&D");
}

// With OnException set, the exception thrown in OnClick goes to that handler instead of leaving
// the driver call, and the next click still works. TearDown clears the handler for later tests.
TEST_F(ButtonTest, AnExceptionInOnClickGoesToTheExceptionDisplayAndTheProgramGoesOn) {
  std::vector<std::string> shown;
  Application().OnException = [&shown](const std::exception& error) {
    shown.push_back(error.what());
  };
  find_->OnClick = [](TObject*) { throw Exception("Socket error # 10051"); };
  driver.Click(*find_);
  driver.Click(*save_);
  EXPECT_EQ(shown, (std::vector<std::string>{"Socket error # 10051"}));
  EXPECT_EQ(log, (std::vector<std::string>{"cmdSave"}));
}

// With no OnException handler set, the exception's what() is shown in an error box owned by the
// form and captioned with the application title. RecordedMessageBoxes captures that box in place
// of the platform one.
TEST_F(ButtonTest, WithoutAHandlerTheExceptionIsShownInAnErrorBox) {
  testing_support::RecordedMessageBoxes boxes;
  Application().SetTitle("Tessaly");
  find_->OnClick = [](TObject*) { throw std::runtime_error("out of range"); };
  driver.Click(*find_);
  // The title is cleared right after the click so later tests do not inherit it. The expectation
  // below compares against the literal title instead.
  Application().SetTitle("");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0],
            (MessageBoxRequest{form->Handle(), "out of range", std::string("Tessaly"),
                               MessageBoxIcon::kError, MessageBoxButtons::kOk}));
}

TEST_F(ButtonTest, UserInputIsDroppedWhileBlocked) {
  {
    // While the block lives, clicks and accelerators are dropped, not held back. Even after Settle
    // nothing has fired, and a click after the block ends works.
    UserInputBlock block;
    driver.Click(*find_);
    driver.PressAccelerator(*form, 'S');
    driver.Settle();
  }
  EXPECT_TRUE(log.empty());
  driver.Click(*find_);
  EXPECT_EQ(log, (std::vector<std::string>{"cmdFind"}));
}

}  // namespace
}  // namespace tessaly::testing_toolkit
