// TSkinEdit: the typing limit against text set by the program, masking, 8-bit texts, and edits
// the user cannot reach.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <memory>
#include <string>

#include "tests/support/gui_support.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly {
namespace {

using testing_gui::WidgetOf;

class EditTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateForm<TForm>("editForm");
    form_->SetClientSize(300, 100);
    edit_ = form_->Create<TSkinEdit>("edit");
    edit_->SetBounds(10, 10, 261, 19);
    edit_->SetMaxLength(10);
    ASSERT_TRUE(testing_gui::ShowActive(*form_));
    Line()->setFocus();
  }

  QLineEdit* Line() const { return WidgetOf<QLineEdit>(*edit_); }

  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
  }

  std::unique_ptr<TForm> form_;
  TSkinEdit* edit_ = nullptr;
};

TEST_F(EditTest, TypingStopsAtTheLimit) {
  QTest::keyClicks(Line(), "abcdefghijklmno");
  EXPECT_EQ(edit_->Text(), "abcdefghij");
  // Room made by deleting can be typed into again, up to the limit.
  QTest::keyClick(Line(), Qt::Key_Backspace);
  QTest::keyClicks(Line(), "XYZ");
  EXPECT_EQ(edit_->Text(), "abcdefghiX");
}

TEST_F(EditTest, PastingFillsOnlyTheRoomLeft) {
  QTest::keyClicks(Line(), "abcdefgh");
  Paste(QStringLiteral("12345"));
  EXPECT_EQ(edit_->Text(), "abcdefgh12");
  Paste(QStringLiteral("x"));
  EXPECT_EQ(edit_->Text(), "abcdefgh12");
}

TEST_F(EditTest, TextSetByTheProgramIsKeptWholeAndTheUserCannotLengthenIt) {
  const std::string long_text = "a description of forty-four characters, long";
  edit_->SetText(long_text);
  EXPECT_EQ(edit_->Text(), long_text);
  EXPECT_EQ(Line()->text().toStdString(), long_text);  // shown whole

  Line()->end(false);
  QTest::keyClicks(Line(), "more");
  Paste(QStringLiteral("pasted"));
  EXPECT_EQ(edit_->Text(), long_text);

  // Deleting shortens it; the room freed cannot be typed back while it is over the limit.
  QTest::keyClick(Line(), Qt::Key_Backspace);
  QTest::keyClick(Line(), Qt::Key_Backspace);
  QTest::keyClicks(Line(), "zz");
  EXPECT_EQ(edit_->Text(), long_text.substr(0, long_text.size() - 2));
  // Editing in the middle keeps the cursor where the user put it.
  Line()->setCursorPosition(1);
  QTest::keyClick(Line(), Qt::Key_Delete);
  EXPECT_EQ(edit_->Text(), "a" + long_text.substr(2, long_text.size() - 4));
  EXPECT_EQ(Line()->cursorPosition(), 1);

  // Program text under the limit gives the user the rest of the room.
  edit_->SetText("short");
  Line()->end(false);
  QTest::keyClicks(Line(), "123456789");
  EXPECT_EQ(edit_->Text(), "short12345");
}

TEST_F(EditTest, ALimitOfZeroIsNoLimit) {
  edit_->SetMaxLength(0);
  const std::string text(300, 'x');
  QTest::keyClicks(Line(), QString::fromStdString(text));
  EXPECT_EQ(edit_->Text(), text);
}

TEST_F(EditTest, PasswordCharacterMasksTheDisplayButNotTheText) {
  edit_->SetPasswordChar('*');
  QTest::keyClicks(Line(), "s3cret");
  EXPECT_EQ(edit_->Text(), "s3cret");
  EXPECT_EQ(Line()->displayText(), QStringLiteral("******"));
  edit_->SetText("other");
  EXPECT_EQ(Line()->displayText(), QStringLiteral("*****"));
  edit_->SetPasswordChar('\0');
  EXPECT_EQ(Line()->displayText(), QStringLiteral("other"));
}

TEST_F(EditTest, EveryByteValueComesBackAsItWasSet) {
  edit_->SetMaxLength(0);
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  edit_->SetText(bytes);
  EXPECT_EQ(edit_->Text(), bytes);
  // Shown in the western code page: 0x80 is the euro sign, 0xE9 e acute.
  edit_->SetText("\x80\xE9");
  EXPECT_EQ(Line()->text(), QString::fromUtf8("\u20AC\u00E9"));
}

TEST_F(EditTest, CharactersTheTextCannotCarryAreRefused) {
  testing_gui::TypeText(Line(), QString::fromUtf8("caf\u00E9 \u20AC"));
  EXPECT_EQ(edit_->Text(), "caf\xE9 \x80");
  Paste(QString::fromUtf8("\u4E2D\u6587"));
  testing_gui::TypeText(Line(), QString::fromUtf8("\u0416"));
  EXPECT_EQ(edit_->Text(), "caf\xE9 \x80");
}

TEST_F(EditTest, ReadOnlyAndDisabledEditsCannotBeFocusedOrChanged) {
  auto* other = form_->Create<TSkinEdit>("other");
  other->SetBounds(10, 40, 100, 19);
  edit_->SetText("fixed");
  edit_->SetReadOnly(true);
  edit_->SetEnabled(false);
  WidgetOf(*other)->setFocus();
  QTest::keyClick(WidgetOf(*other), Qt::Key_Tab);
  EXPECT_FALSE(Line()->hasFocus());
  Line()->setFocus();
  EXPECT_FALSE(Line()->hasFocus());
  QTest::mouseClick(Line(), Qt::LeftButton);
  QTest::keyClicks(Line(), "x");
  EXPECT_EQ(edit_->Text(), "fixed");

  // Read-only alone: focusable, still unchangeable by the user.
  edit_->SetEnabled(true);
  Line()->setFocus();
  QTest::keyClicks(Line(), "x");
  EXPECT_EQ(edit_->Text(), "fixed");
}

}  // namespace
}  // namespace tessaly
