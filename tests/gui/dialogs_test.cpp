// The message box and the wait cursor: the platform's own, and the recorded ones tests install.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/gui_support.h"
#include "ui/toolkit/application.h"

namespace tessaly {
namespace {

// What AnswerNextBox copies from a box before clicking it, since the box is gone once it has been
// answered.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  int buttons = 0;
  QWidget* parent = nullptr;
};

// Answers the next modal message box with `button` once it is up, noting what it showed.
void AnswerNextBox(QMessageBox::StandardButton button, SeenBox* seen) {
  // The timer fires inside the box's modal loop; when no modal message box is up yet, the callback
  // re-arms itself, polling every 50 ms until one appears.
  QTimer::singleShot(50, [button, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      AnswerNextBox(button, seen);
      return;
    }
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->format = box->textFormat();
    seen->buttons = static_cast<int>(box->standardButtons());
    seen->parent = box->parentWidget();
    // Clicking the standard button closes the box, and ShowMessageBox returns that button as its
    // result.
    box->button(button)->click();
  });
}

// With the form's handle the box is parented to the form's widget, text holding markup is shown as
// plain text, and the question icon and OK/Cancel map to Qt's own; a null handle gives a box with
// no parent.
TEST(PlatformMessageBox, ShowsTheRequestAndReturnsTheButtonPressed) {
  auto form = CreateForm<TForm>("ownerForm");
  SeenBox seen;
  AnswerNextBox(QMessageBox::Cancel, &seen);
  const MessageBoxResult answer =
      ShowMessageBox(form->Handle(), "No network adapter is on-line.\n<b>not markup</b>",
                     std::nullopt, MessageBoxIcon::kQuestion, MessageBoxButtons::kOkCancel);
  EXPECT_EQ(answer, MessageBoxResult::kCancel);
  EXPECT_EQ(seen.text.toStdString(), "No network adapter is on-line.\n<b>not markup</b>");
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, static_cast<int>(QMessageBox::Ok | QMessageBox::Cancel));
  EXPECT_EQ(seen.parent, testing_gui::WidgetOf(*form));

  AnswerNextBox(QMessageBox::Ok, &seen);
  EXPECT_EQ(ShowMessageBox(NativeHandle{}, "Settings write ok!\n", "IP CAM",
                           MessageBoxIcon::kInformation, MessageBoxButtons::kOk),
            MessageBoxResult::kOk);
  EXPECT_EQ(seen.title.toStdString(), "IP CAM");
  EXPECT_EQ(seen.icon, QMessageBox::Information);
  EXPECT_EQ(seen.buttons, static_cast<int>(QMessageBox::Ok));
  EXPECT_EQ(seen.parent, nullptr);
}

// While the recorder is alive, calls return its queued answers in order and are recorded without
// any modal loop; once it goes out of scope, the next call brings up the platform's box again.
TEST(RecordedMessageBoxes, RecordAndAnswerWithoutAModalLoopThenStepAside) {
  {
    testing_gui::RecordedMessageBoxes boxes;
    boxes.answers = {MessageBoxResult::kOk, MessageBoxResult::kCancel};
    EXPECT_EQ(ShowMessageBox(NativeHandle{7}, "a", std::nullopt, MessageBoxIcon::kQuestion,
                             MessageBoxButtons::kOkCancel),
              MessageBoxResult::kOk);
    EXPECT_EQ(ShowMessageBox(NativeHandle{7}, "b", std::nullopt, MessageBoxIcon::kQuestion,
                             MessageBoxButtons::kOkCancel),
              MessageBoxResult::kCancel);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "b");
  }
  // Gone again: the platform's box comes up.
  SeenBox seen;
  AnswerNextBox(QMessageBox::Ok, &seen);
  ShowMessageBox(NativeHandle{}, "platform", "t", MessageBoxIcon::kError, MessageBoxButtons::kOk);
  EXPECT_EQ(seen.text.toStdString(), "platform");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
}

// SetCursor returns the cursor it replaced: setting the wait cursor over itself returns the wait
// cursor, and setting the earlier one, no override, removes Qt's override cursor entirely.
TEST(WaitCursor, SetReturnsTheCursorItReplacedAndTheOverrideFollows) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  const Cursor wait = LoadWaitCursor();
  const Cursor previous = SetCursor(wait);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(SetCursor(wait), wait);  // setting it again replaces itself
  EXPECT_EQ(SetCursor(previous), wait);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, TheScopePutsThePreviousCursorBackOnEveryWayOut) {
  // The recorder keeps the cursor off Qt, so history shows exactly the scope's set and its restore
  // despite the exception.
  testing_gui::RecordedCursor cursor;
  EXPECT_THROW(
      {
        WaitCursorScope scope;
        EXPECT_EQ(cursor.current, testing_gui::RecordedCursor::kWait);
        throw std::runtime_error("socket error");
      },
      std::runtime_error);
  EXPECT_EQ(cursor.current, Cursor{});
  EXPECT_EQ(cursor.history, (std::vector<Cursor>{testing_gui::RecordedCursor::kWait, Cursor{}}));
}

}  // namespace
}  // namespace tessaly
