// The platform's message box and wait cursor on every backend, and the recorded ones tests
// install in their place.

#include <stdexcept>

#include "tests/support/recorded_dialogs.h"
#include "tests/toolkit/conformance/conformance.h"

namespace tessaly::testing_toolkit {
namespace {

TEST(PlatformMessageBox, ShowsTheRequestAndReturnsTheButtonPressed) {
  BackendDriver& driver = Driver();
  auto form = CreateForm<TForm>("ownerForm");
  // The answer is queued before ShowMessageBox because the modal box does not return until it has
  // been answered.
  driver.AnswerNextMessageBox(MessageBoxResult::kCancel);
  // The text holds a line break, tags and ampersands. It must reach the box unchanged, not read as
  // markup or as accelerator marks.
  const MessageBoxResult answer =
      ShowMessageBox(form->Handle(), "No network adapter is on-line.\n<b>not markup</b> & R&D",
                     std::nullopt, MessageBoxIcon::kQuestion, MessageBoxButtons::kOkCancel);
  EXPECT_EQ(answer, MessageBoxResult::kCancel);
  std::optional<ShownMessageBox> seen = driver.LastMessageBox();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->text, "No network adapter is on-line.\n<b>not markup</b> & R&D");
  EXPECT_EQ(seen->icon, MessageBoxIcon::kQuestion);
  EXPECT_EQ(seen->buttons, MessageBoxButtons::kOkCancel);
  EXPECT_EQ(seen->owner, form->Handle());

  driver.AnswerNextMessageBox(MessageBoxResult::kOk);
  // Here there is no owner and an explicit caption, so the box is noted with owner 0 and the
  // caption given.
  EXPECT_EQ(ShowMessageBox(NativeHandle{}, "Settings write ok!\n", "IP CAM",
                           MessageBoxIcon::kInformation, MessageBoxButtons::kOk),
            MessageBoxResult::kOk);
  seen = driver.LastMessageBox();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->caption, "IP CAM");
  EXPECT_EQ(seen->icon, MessageBoxIcon::kInformation);
  EXPECT_EQ(seen->buttons, MessageBoxButtons::kOk);
  EXPECT_EQ(seen->owner, NativeHandle{});
}

TEST(RecordedMessageBoxes, RecordAndAnswerWithoutAModalLoopThenStepAside) {
  BackendDriver& driver = Driver();
  {
    testing_support::RecordedMessageBoxes boxes;
    // Answers are used in order, one for each box, with no modal loop and no driver answer. shown
    // keeps every request in order.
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
  driver.AnswerNextMessageBox(MessageBoxResult::kOk);
  ShowMessageBox(NativeHandle{}, "platform", "t", MessageBoxIcon::kError, MessageBoxButtons::kOk);
  const std::optional<ShownMessageBox> seen = driver.LastMessageBox();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->text, "platform");
  EXPECT_EQ(seen->icon, MessageBoxIcon::kError);
}

TEST(WaitCursor, SetReturnsTheCursorItReplacedAndTheWaitCursorShows) {
  BackendDriver& driver = Driver();
  // A normal cursor is asserted first, so a wait cursor left over from an earlier test stops this
  // one instead of letting it pass falsely.
  ASSERT_FALSE(driver.ShowsWaitCursor());
  const Cursor wait = LoadWaitCursor();
  // SetCursor returns the cursor it replaced, which is what lets the caller put it back
  // afterwards.
  const Cursor previous = SetCursor(wait);
  EXPECT_TRUE(driver.ShowsWaitCursor());
  EXPECT_EQ(SetCursor(wait), wait);  // setting it again replaces itself
  EXPECT_EQ(SetCursor(previous), wait);
  EXPECT_FALSE(driver.ShowsWaitCursor());
}

TEST(WaitCursor, TheScopePutsThePreviousCursorBackOnEveryWayOut) {
  BackendDriver& driver = Driver();
  // The scope shows the wait cursor while it lives and puts the previous cursor back when it ends,
  // also when an exception leaves the block.
  EXPECT_THROW(
      {
        WaitCursorScope scope;
        EXPECT_TRUE(driver.ShowsWaitCursor());
        throw std::runtime_error("socket error");
      },
      std::runtime_error);
  EXPECT_FALSE(driver.ShowsWaitCursor());

  // With RecordedCursor installed, both of the scope's changes are recorded: the wait cursor on
  // entry, then Cursor{}, the value it had replaced, on exit.
  testing_support::RecordedCursor cursor;
  {
    WaitCursorScope scope;
    EXPECT_EQ(cursor.current, testing_support::RecordedCursor::kWait);
  }
  EXPECT_EQ(cursor.history,
            (std::vector<Cursor>{testing_support::RecordedCursor::kWait, Cursor{}}));
}

}  // namespace
}  // namespace tessaly::testing_toolkit
