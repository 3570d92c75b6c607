// TSkinEdit on every backend: the typing limit against text set by the program, masking, 8-bit
// texts, and edits the user cannot change.

#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

class EditTest : public ConformanceTest {
 protected:
  void SetUp() override {
    ConformanceTest::SetUp();
    edit_ = form->Create<TSkinEdit>("edit");
    edit_->SetBounds(10, 10, 261, 19);
    edit_->SetMaxLength(10);
    ASSERT_TRUE(driver.ShowActive(*form));
  }

  TSkinEdit* edit_ = nullptr;
};

TEST_F(EditTest, TypingStopsAtTheLimit) {
  driver.TypeText(*edit_, "abcdefghijklmno");
  EXPECT_EQ(edit_->Text(), "abcdefghij");
  // Room made by deleting can be typed into again, up to the limit.
  driver.PressKey(*edit_, Key::kBackspace);
  driver.TypeText(*edit_, "XYZ");
  EXPECT_EQ(edit_->Text(), "abcdefghiX");
}

TEST_F(EditTest, PastingFillsOnlyTheRoomLeft) {
  driver.TypeText(*edit_, "abcdefgh");
  driver.Paste(*edit_, "12345");
  EXPECT_EQ(edit_->Text(), "abcdefgh12");
  driver.Paste(*edit_, "x");
  EXPECT_EQ(edit_->Text(), "abcdefgh12");
  // Over a selection the pasted text takes the selection's room too.
  driver.SelectAll(*edit_);
  driver.Paste(*edit_, "0123456789abc");
  EXPECT_EQ(edit_->Text(), "0123456789");
}

constexpr const char* kLongText = "a description of forty-four characters, long";

TEST_F(EditTest, TextSetByTheProgramIsKeptWholeAndTheUserCannotLengthenIt) {
  const std::string long_text = kLongText;
  edit_->SetText(long_text);
  EXPECT_EQ(edit_->Text(), long_text);
  EXPECT_EQ(driver.DisplayedText(*edit_), long_text);

  driver.PressKey(*edit_, Key::kEnd);
  driver.TypeText(*edit_, "more");
  driver.Paste(*edit_, "pasted");
  EXPECT_EQ(edit_->Text(), long_text);

  // Deleting shortens it; the room freed cannot be typed back while it is over the limit.
  driver.PressKey(*edit_, Key::kBackspace);
  driver.PressKey(*edit_, Key::kBackspace);
  driver.TypeText(*edit_, "zz");
  EXPECT_EQ(edit_->Text(), long_text.substr(0, long_text.size() - 2));
  driver.PressKey(*edit_, Key::kHome);
  driver.PressKey(*edit_, Key::kDelete);
  EXPECT_EQ(edit_->Text(), long_text.substr(1, long_text.size() - 3));

  // Program text under the limit gives the user the rest of the room.
  edit_->SetText("short");
  driver.PressKey(*edit_, Key::kEnd);
  driver.TypeText(*edit_, "123456789");
  EXPECT_EQ(edit_->Text(), "short12345");
}

// What the user puts over the whole of a longer text set by the program is held to the limit
// too; it must not get the longer text's room.
TEST_F(EditTest, ReplacingALongerProgramTextYieldsAtMostTheLimit) {
  edit_->SetText(kLongText);
  driver.SelectAll(*edit_);
  driver.Paste(*edit_, "0123456789abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(edit_->Text(), "0123456789");

  edit_->SetText(kLongText);
  driver.SelectAll(*edit_);
  driver.TypeText(*edit_, "typed over the whole text");
  EXPECT_EQ(edit_->Text(), "typed over");

  // Typing over part of it, where nothing fits, changes nothing.
  edit_->SetText(kLongText);
  driver.PressKey(*edit_, Key::kEnd);
  driver.PressKey(*edit_, Key::kBackspace);
  const std::string shorter = edit_->Text();
  driver.Paste(*edit_, "x");
  EXPECT_EQ(edit_->Text(), shorter);
}

TEST_F(EditTest, ALimitOfZeroIsNoLimit) {
  edit_->SetMaxLength(0);
  const std::string text(300, 'x');
  driver.TypeText(*edit_, text);
  EXPECT_EQ(edit_->Text(), text);
}

TEST_F(EditTest, LoweringTheLimitKeepsTheTextAndStopsItGrowing) {
  driver.TypeText(*edit_, "abcdefgh");
  edit_->SetMaxLength(4);
  EXPECT_EQ(edit_->Text(), "abcdefgh");
  driver.PressKey(*edit_, Key::kEnd);
  driver.TypeText(*edit_, "x");
  EXPECT_EQ(edit_->Text(), "abcdefgh");
}

TEST_F(EditTest, PasswordCharacterMasksTheDisplayButNotTheText) {
  edit_->SetPasswordChar('*');
  driver.TypeText(*edit_, "s3cret");
  EXPECT_EQ(edit_->Text(), "s3cret");
  EXPECT_EQ(driver.DisplayedText(*edit_), "******");
  edit_->SetText("other");
  EXPECT_EQ(driver.DisplayedText(*edit_), "*****");
  edit_->SetPasswordChar('\0');
  EXPECT_EQ(driver.DisplayedText(*edit_), "other");
}

TEST_F(EditTest, EveryByteValueComesBackAsItWasSet) {
  edit_->SetMaxLength(0);
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  edit_->SetText(bytes);
  EXPECT_EQ(edit_->Text(), bytes);
  // Typed 8-bit characters come back as the same bytes.
  edit_->SetText("");
  driver.TypeText(*edit_, "caf\xE9 \x80");
  EXPECT_EQ(edit_->Text(), "caf\xE9 \x80");
}

// The cameras keep Windows-1252: a character outside it is refused as it is typed or pasted
// (the whole paste), never kept as '?'; the code page's own marks come back as their bytes.
TEST_F(EditTest, CharactersOutsideWindows1252AreRefused) {
  edit_->SetMaxLength(0);
  if (!driver.TypeCharacters(*edit_, u"Caf\u00E9\u0162 \u20AC\U0001F600")) {
    GTEST_SKIP() << "this backend's input is bytes only";
  }
  EXPECT_EQ(edit_->Text(), "Caf\xE9 \x80");
  driver.SelectAll(*edit_);
  ASSERT_TRUE(driver.PasteCharacters(*edit_, u"x\u0416y"));
  EXPECT_EQ(edit_->Text(), "Caf\xE9 \x80");
  driver.PasteCharacters(*edit_, u"\u201Cok\u201D \u0161");
  EXPECT_EQ(edit_->Text(), "\x93ok\x94 \x9A");
}

TEST_F(EditTest, ReadOnlyAndDisabledEditsCannotBeFocusedOrChanged) {
  auto* other = form->Create<TSkinEdit>("other");
  other->SetBounds(10, 40, 100, 19);
  edit_->SetText("fixed");
  edit_->SetReadOnly(true);
  edit_->SetEnabled(false);
  EXPECT_FALSE(driver.IsShownEnabled(*edit_));
  EXPECT_FALSE(driver.Focus(*edit_));
  EXPECT_FALSE(driver.HasFocus(*edit_));
  driver.Click(*edit_);
  driver.TypeText(*edit_, "x");
  driver.Paste(*edit_, "y");
  EXPECT_EQ(edit_->Text(), "fixed");

  // Read-only alone: focusable, still unchangeable by the user.
  edit_->SetEnabled(true);
  EXPECT_TRUE(driver.Focus(*edit_));
  driver.TypeText(*edit_, "x");
  driver.SelectAll(*edit_);
  driver.Paste(*edit_, "y");
  driver.PressKey(*edit_, Key::kBackspace);
  EXPECT_EQ(edit_->Text(), "fixed");
  EXPECT_EQ(driver.DisplayedText(*edit_), "fixed");
}

}  // namespace
}  // namespace tessaly::testing_toolkit
