// TForm and TSkinForm on every backend: creation then OnCreate, the close paths and the end of
// the event loop, the title bar's buttons, the native handle, and captions.

#include "platform/exception.h"
#include "tests/support/recorded_dialogs.h"
#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/page_control.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

// A window as the program builds one: a skinned frame over the client area.
class SkinnedForm : public TForm {
 public:
  // The constructor logs whether the window is already showing once the layout is built, then
  // installs OnCreate and OnClose. The tests compare the log's exact strings, so the "built" entry
  // always comes first.
  explicit SkinnedForm(std::vector<std::string>* log) : TForm("skinnedForm"), log_(log) {
    SetClientSize(400, 200);
    SetBorderStyle(TFormBorderStyle::kSingle);
    // The skinned frame is a child of the form, and the group box is created inside the frame
    // rather than on the form. Tests reach both through these public pointers.
    frame = Create<TSkinForm>("frame");
    frame->SetBounds(1, 0, 398, 199);
    frame->SetSkinStyle(TSkinStyle::kSilver);
    frame->SetCaption("Tessaly v1.5");
    group = frame->Create<TSkinGroupBox>("group");
    group->SetBounds(8, 32, 200, 100);
    // This entry is made during construction, before any OnCreate can run. The creation test
    // expects it to read "showing no".
    log_->push_back(std::string("built, showing ") + (Showing() ? "yes" : "no"));
    OnCreate = [this](TObject* sender) {
      EXPECT_EQ(sender, this);
      log_->push_back(std::string("OnCreate, showing ") + (Showing() ? "yes" : "no"));
    };
    // The handler logs the window's state at the moment of closing, then hands back whatever
    // answer holds. A test chooses the outcome of a close by setting answer before it triggers
    // one.
    OnClose = [this](TObject*, TCloseAction& action) {
      log_->push_back(std::string("OnClose, showing ") + (Showing() ? "yes" : "no"));
      action = answer;
    };
  }

  TSkinForm* frame;
  TSkinGroupBox* group;
  // With the default kHide, a close hides the window. Setting it to kNone is expected to make
  // every close path leave the window open.
  TCloseAction answer = TCloseAction::kHide;

 private:
  // This points at FormTest::log_. That member is declared before form_, so it is destroyed after
  // the form, and TearDown also resets the form explicitly.
  std::vector<std::string>* log_;
};

class FormTest : public testing::Test {
 protected:
  // Each test gets a fresh form, built before the test body runs. The first test checks that
  // CreateForm makes it the application's MainForm.
  void SetUp() override { form_ = CreateForm<SkinnedForm>(&log_); }
  void TearDown() override { form_.reset(); }

  BackendDriver& driver = Driver();
  std::vector<std::string> log_;
  std::unique_ptr<SkinnedForm> form_;
};

// DoCreate is called explicitly here. The log must still hold exactly two entries, so OnCreate
// runs only once across CreateForm and this call, and the window must stay hidden.
TEST_F(FormTest, TheLayoutIsBuiltThenOnCreateRunsOnceBeforeTheWindowIsShown) {
  EXPECT_EQ(Application().MainForm(), form_.get());
  form_->DoCreate();
  EXPECT_EQ(log_, (std::vector<std::string>{"built, showing no", "OnCreate, showing no"}));
  EXPECT_FALSE(form_->Showing());
}

TEST_F(FormTest, TheCloseButtonRunsOnCloseThenEndsTheEventLoop) {
  // The title-bar click runs inside the event loop. Closing this main form is expected to log
  // OnClose while still visible, hide the window and terminate the application, which ends the
  // loop.
  ASSERT_TRUE(
      driver.RunEventLoop([this] { driver.ClickTitleButton(*form_->frame, TitleButton::kClose); }));
  EXPECT_EQ(log_.back(), "OnClose, showing yes");
  EXPECT_FALSE(form_->Showing());
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(FormTest, CloseFromTheProgramTakesTheSamePath) {
  ASSERT_TRUE(driver.RunEventLoop([this] { form_->Close(); }));
  EXPECT_EQ(log_.back(), "OnClose, showing yes");
  EXPECT_FALSE(form_->Showing());
}

TEST_F(FormTest, TheWindowSystemsCloseTakesTheSamePath) {
  ASSERT_TRUE(driver.RunEventLoop([this] { EXPECT_TRUE(driver.RequestClose(*form_)); }));
  EXPECT_EQ(log_.back(), "OnClose, showing yes");
  EXPECT_FALSE(form_->Showing());
}

// With kNone, Close, RequestClose and the title-bar close button each run OnClose once. That gives
// 2 + 3 = 5 log entries, while the window stays up and the application keeps running. RequestClose
// reports the refusal by returning false.
TEST_F(FormTest, OnCloseCanKeepTheWindowOpen) {
  form_->answer = TCloseAction::kNone;
  ASSERT_TRUE(driver.ShowActive(*form_));
  form_->Close();
  EXPECT_FALSE(driver.RequestClose(*form_));
  driver.ClickTitleButton(*form_->frame, TitleButton::kClose);
  EXPECT_TRUE(form_->Showing());
  EXPECT_FALSE(Application().Terminated());
  EXPECT_EQ(log_.size(), 5u);  // built, OnCreate, and three OnClose
}

// Inside the block, a window-system close request and a title-bar click are both expected to be
// ignored. Settle flushes anything deferred, so a close that was only postponed would still appear
// as an OnClose entry.
TEST_F(FormTest, CloseRequestsAreDroppedWhileUserInputIsBlocked) {
  ASSERT_TRUE(driver.ShowActive(*form_));
  {
    UserInputBlock block;
    EXPECT_FALSE(driver.RequestClose(*form_));
    driver.ClickTitleButton(*form_->frame, TitleButton::kClose);
    driver.Settle();
  }
  EXPECT_TRUE(form_->Showing());
  EXPECT_EQ(log_.size(), 2u);  // no OnClose
}

// RecordedMessageBoxes captures message boxes instead of showing them. The throwing OnClose
// replaces the logging one, so each of the two close attempts shows one box with the exception's
// text, and neither closes the window.
TEST_F(FormTest, AnExceptionInOnCloseIsShownAndTheWindowStays) {
  testing_support::RecordedMessageBoxes boxes;
  form_->OnClose = [](TObject*, TCloseAction&) { throw Exception("cannot close"); };
  ASSERT_TRUE(driver.ShowActive(*form_));
  form_->Close();
  EXPECT_FALSE(driver.RequestClose(*form_));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text, "cannot close");
  EXPECT_TRUE(form_->Showing());
}

// The control-box click must neither close the window nor log anything. Minimising then hides the
// form and leaves the application running.
TEST_F(FormTest, TheMinimiseButtonMinimisesAndTheControlBoxDoesNothing) {
  ASSERT_TRUE(driver.ShowActive(*form_));
  driver.ClickTitleButton(*form_->frame, TitleButton::kControlBox);
  EXPECT_TRUE(form_->Showing());
  EXPECT_EQ(log_.size(), 2u);  // built, OnCreate: no OnClose
  driver.ClickTitleButton(*form_->frame, TitleButton::kMinimize);
  EXPECT_TRUE(driver.IsMinimized(*form_));
  EXPECT_FALSE(form_->Showing());
  EXPECT_FALSE(Application().Terminated());
}

// The handle exists before the window is ever shown and stays the same between calls. A message
// box given that handle records it as its owner, and the nullopt caption passes through unchanged.
TEST_F(FormTest, TheNativeHandleExistsWhileTheWindowIsHiddenAndOwnsMessageBoxes) {
  const NativeHandle handle = form_->Handle();
  EXPECT_NE(handle.value, 0u);
  EXPECT_FALSE(form_->Showing());
  EXPECT_EQ(form_->Handle(), handle);

  testing_support::RecordedMessageBoxes boxes;
  boxes.answers = {MessageBoxResult::kCancel};
  EXPECT_EQ(ShowMessageBox(form_->Handle(), "Do you want to find network adapters again?",
                           std::nullopt, MessageBoxIcon::kQuestion, MessageBoxButtons::kOkCancel),
            MessageBoxResult::kCancel);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].owner, handle);
  EXPECT_EQ(boxes.shown[0].caption, std::nullopt);
}

// Settle first drains the paints left over from showing the window. PaintsDuring then counts only
// the paints made inside SetCaption, so a count of at least one means the caption painted
// synchronously.
TEST_F(FormTest, AGroupCaptionPaintsBeforeSetCaptionReturns) {
  ASSERT_TRUE(driver.ShowActive(*form_));
  driver.Settle();
  EXPECT_GE(driver.PaintsDuring(*form_->group,
                                [this] { form_->group->SetCaption("Camera Information"); }),
            1);
  EXPECT_EQ(driver.DisplayedText(*form_->group), "Camera Information");
}

// Terminate is called before the loop starts, so RunEventLoop is expected to return without ever
// showing the form. Its empty action is left queued and runs at Settle.
TEST_F(FormTest, RunReturnsAtOnceWhenTerminateCameFirst) {
  Application().Terminate();
  ASSERT_TRUE(driver.RunEventLoop([] {}));
  EXPECT_FALSE(form_->Showing());
  driver.Settle();  // the queued action runs here, harmlessly
}

TEST_F(FormTest, TheCaptionsShowInTheTitleAndTheTitleBar) {
  form_->SetCaption("Tessaly v1.5");
  EXPECT_EQ(driver.DisplayedText(*form_), "Tessaly v1.5");
  EXPECT_EQ(driver.DisplayedText(*form_->frame), "Tessaly v1.5");
}

}  // namespace
}  // namespace tessaly::testing_toolkit
