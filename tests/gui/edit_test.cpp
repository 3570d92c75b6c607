// TSkinEdit on Qt: what is Qt's own (the code page between the 8-bit texts and Unicode, the
// cursor). The typing limit and the rest every backend keeps are in tests/toolkit/conformance.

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

TEST_F(EditTest, EditingALongerProgramTextKeepsTheCursorWhereTheUserPutIt) {
  const std::string long_text = "a description of forty-four characters, long";
  edit_->SetText(long_text);
  Line()->setCursorPosition(1);
  QTest::keyClick(Line(), Qt::Key_Delete);
  QTest::keyClicks(Line(), "x");  // refused: over the limit
  EXPECT_EQ(edit_->Text(), "a" + long_text.substr(2));
  EXPECT_EQ(Line()->cursorPosition(), 1);
  // Undoing the refused key leaves nothing to undo of it; the delete comes back.
  Line()->setSelection(2, 3);
  QTest::keyClicks(Line(), "y");
  EXPECT_EQ(Line()->selectionStart(), 2) << "the refused key lost the selection";
}

TEST_F(EditTest, TheBytesShowInTheWesternCodePage) {
  edit_->SetMaxLength(0);
  // 0x80 is the euro sign, 0xE9 e acute.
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

TEST_F(EditTest, DisabledEditsAreSkippedByTab) {
  auto* other = form_->Create<TSkinEdit>("other");
  other->SetBounds(10, 40, 100, 19);
  edit_->SetEnabled(false);
  WidgetOf(*other)->setFocus();
  QTest::keyClick(WidgetOf(*other), Qt::Key_Tab);
  EXPECT_FALSE(Line()->hasFocus());
}

}  // namespace
}  // namespace tessaly
