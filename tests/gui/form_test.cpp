// TForm and TSkinForm: creation then OnCreate, closing and the end of the event loop, the title
// bar's buttons and dragging, the native handle, and captions painting at once.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "tests/support/gui_support.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/page_control.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly {
namespace {

using testing_gui::WidgetOf;

// A window as the program builds one: a skinned frame over the client area.
class SkinnedForm : public TForm {
 public:
  explicit SkinnedForm(std::vector<std::string>* log) : TForm("skinnedForm"), log_(log) {
    SetClientSize(400, 200);
    SetBorderStyle(TFormBorderStyle::kSingle);
    frame = Create<TSkinForm>("frame");
    frame->SetBounds(1, 0, 398, 199);
    frame->SetSkinStyle(TSkinStyle::kSilver);
    frame->SetCaption("Tessaly v1.5");
    group = frame->Create<TSkinGroupBox>("group");
    group->SetBounds(8, 32, 200, 100);
    log_->push_back(std::string("built, showing ") + (Showing() ? "yes" : "no"));
    OnCreate = [this](TObject* sender) {
      EXPECT_EQ(sender, this);
      log_->push_back(std::string("OnCreate, showing ") + (Showing() ? "yes" : "no"));
    };
    OnClose = [this](TObject*, TCloseAction& action) {
      log_->push_back(std::string("OnClose, showing ") + (Showing() ? "yes" : "no"));
      action = answer;
    };
  }

  QAbstractButton* TitleButton(const char* name) const {
    return WidgetOf(*frame)->findChild<QAbstractButton*>(name);
  }

  TSkinForm* frame;
  TSkinGroupBox* group;
  TCloseAction answer = TCloseAction::kHide;

 private:
  std::vector<std::string>* log_;
};

class FormTest : public testing::Test {
 protected:
  void SetUp() override { form_ = CreateForm<SkinnedForm>(&log_); }

  // Runs the event loop until the main window closes; `action` runs inside it. Fails instead of
  // hanging when the loop does not end.
  bool RunLoop(std::function<void()> action) {
    bool timed_out = false;
    QTimer::singleShot(0, std::move(action));
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&timed_out] {
      timed_out = true;
      Application().Terminate();
    });
    guard.start(5000);
    Application().Run();
    return !timed_out;
  }

  std::vector<std::string> log_;
  std::unique_ptr<SkinnedForm> form_;
};

TEST_F(FormTest, TheLayoutIsBuiltThenOnCreateRunsOnceBeforeTheWindowIsShown) {
  EXPECT_EQ(Application().MainForm(), form_.get());
  form_->DoCreate();
  EXPECT_EQ(log_, (std::vector<std::string>{"built, showing no", "OnCreate, showing no"}));
  EXPECT_FALSE(form_->Showing());
}

TEST_F(FormTest, TheCloseButtonRunsOnCloseThenEndsTheEventLoop) {
  ASSERT_TRUE(
      RunLoop([this] { QTest::mouseClick(form_->TitleButton("closeButton"), Qt::LeftButton); }));
  EXPECT_EQ(log_.back(), "OnClose, showing yes");
  EXPECT_FALSE(form_->Showing());
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(FormTest, CloseFromTheProgramTakesTheSamePath) {
  ASSERT_TRUE(RunLoop([this] { form_->Close(); }));
  EXPECT_EQ(log_.back(), "OnClose, showing yes");
  EXPECT_FALSE(form_->Showing());
}

TEST_F(FormTest, TheWindowSystemsCloseTakesTheSamePath) {
  ASSERT_TRUE(RunLoop([this] { WidgetOf(*form_)->close(); }));
  EXPECT_EQ(log_.back(), "OnClose, showing yes");
  EXPECT_FALSE(form_->Showing());
}

TEST_F(FormTest, OnCloseCanKeepTheWindowOpen) {
  form_->answer = TCloseAction::kNone;
  form_->Show();
  form_->Close();
  EXPECT_FALSE(WidgetOf(*form_)->close());
  QTest::mouseClick(form_->TitleButton("closeButton"), Qt::LeftButton);
  EXPECT_TRUE(form_->Showing());
  EXPECT_FALSE(Application().Terminated());
  EXPECT_EQ(log_.size(), 5u);  // built, OnCreate, and three OnClose
}

TEST_F(FormTest, AnExceptionInOnCloseIsShownAndTheWindowStays) {
  testing_gui::RecordedMessageBoxes boxes;
  form_->OnClose = [](TObject*, TCloseAction&) { throw Exception("cannot close"); };
  form_->Show();
  form_->Close();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "cannot close");
  EXPECT_TRUE(form_->Showing());
}

TEST_F(FormTest, TheMinimiseButtonMinimisesAndTheControlBoxDoesNothing) {
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*form_)));
  QTest::mouseClick(form_->TitleButton("controlBoxButton"), Qt::LeftButton);
  EXPECT_TRUE(form_->Showing());
  EXPECT_EQ(log_.size(), 2u);  // built, OnCreate: no OnClose
  QTest::mouseClick(form_->TitleButton("minimizeButton"), Qt::LeftButton);
  EXPECT_TRUE(WidgetOf(*form_)->isMinimized());
  EXPECT_FALSE(form_->Showing());
  EXPECT_FALSE(Application().Terminated());
}

TEST_F(FormTest, DraggingTheTitleBarMovesTheWindowAndADoubleClickDoesNothing) {
  form_->Show();
  QWidget* window = WidgetOf(*form_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QWidget* frame = WidgetOf(*form_->frame);
  const QPoint start = window->pos();

  // Positions are in the frame's own coordinates, which move with the window: a pointer that
  // travels (20, 10), then (40, 20) more, is seen at these two places.
  QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(150, 12));
  QTest::mouseMove(frame, QPoint(170, 22));
  QTest::mouseMove(frame, QPoint(190, 32));
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(150, 12));
  EXPECT_EQ(window->pos(), start + QPoint(60, 30));

  const QRect before = window->geometry();
  QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(150, 12));
  EXPECT_EQ(window->geometry(), before);
  EXPECT_FALSE(window->isMaximized());

  // Below the title bar the body does not drag.
  const QPoint settled = window->pos();
  QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(300, 150));
  QTest::mouseMove(frame, QPoint(340, 180));
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(340, 180));
  EXPECT_EQ(window->pos(), settled);
}

TEST_F(FormTest, TheNativeHandleExistsWhileTheWindowIsHiddenAndOwnsMessageBoxes) {
  const NativeHandle handle = form_->Handle();
  EXPECT_NE(handle.value, 0u);
  EXPECT_FALSE(form_->Showing());
  EXPECT_EQ(form_->Handle(), handle);

  testing_gui::RecordedMessageBoxes boxes;
  boxes.answers = {MessageBoxResult::kCancel};
  EXPECT_EQ(ShowMessageBox(form_->Handle(), "Do you want to find network adapters again?",
                           std::nullopt, MessageBoxIcon::kQuestion, MessageBoxButtons::kOkCancel),
            MessageBoxResult::kCancel);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].owner, handle);
  EXPECT_EQ(boxes.shown[0].caption, std::nullopt);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

TEST_F(FormTest, AGroupCaptionRepaintsBeforeSetCaptionReturns) {
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*form_)));
  QTest::qWait(20);
  PaintCounter counter(WidgetOf(*form_->group));
  form_->group->SetCaption("Camera Information");
  EXPECT_GE(counter.paints, 1);
  EXPECT_EQ(form_->group->Caption(), "Camera Information");
}

TEST_F(FormTest, RunReturnsAtOnceWhenTerminateCameFirst) {
  Application().Terminate();
  ASSERT_TRUE(RunLoop([] {}));
  EXPECT_FALSE(form_->Showing());
}

TEST(FormWithoutApplicationParts, ATabSheetOutsideAPageControlIsRefused) {
  TForm form("lonelyForm");
  EXPECT_THROW(form.Create<TSkinTabSheet>("page"), Exception);
  EXPECT_EQ(form.Controls().size(), 0u);
}

}  // namespace
}  // namespace tessaly
