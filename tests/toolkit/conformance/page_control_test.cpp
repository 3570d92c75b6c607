// TSkinPageControl on every backend: the first page shows, the program and the user change it,
// and hiding the control hides everything inside.

#include "ui/toolkit/page_control.h"

#include "platform/exception.h"
#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

// The fixture builds three pages, each holding one edit. edits_[i] belongs to page i, which lets
// tests tell which page is visible by checking its edit.
class PageControlTest : public ConformanceTest {
 protected:
  void SetUp() override {
    ConformanceTest::SetUp();
    pages_ = form->Create<TSkinPageControl>("IpCameraInfoPage");
    pages_->SetBounds(8, 16, 400, 200);
    for (const char* caption : {"Main", "Image Parameter", "Network Config"}) {
      // Names are built from the captions, for example "pageMain" and "txtMain". Each edit is
      // created inside its own tab sheet.
      TSkinTabSheet* page = pages_->Create<TSkinTabSheet>(std::string("page") + caption);
      page->SetCaption(caption);
      auto* edit = page->Create<TSkinEdit>(std::string("txt") + caption);
      edit->SetBounds(10, 10, 100, 19);
      edits_.push_back(edit);
    }
  }

  TSkinPageControl* pages_ = nullptr;
  std::vector<TSkinEdit*> edits_;
};

// Page 0 is active by default. Choosing page 2 from the program swaps which edit is shown, and a
// page that is not active still shows its caption on its tab.
TEST_F(PageControlTest, TheFirstPageShowsUntilAnotherIsChosen) {
  ASSERT_TRUE(driver.ShowActive(*form));
  EXPECT_EQ(pages_->ActivePageIndex(), 0);
  EXPECT_EQ(driver.ShownPage(*pages_), 0);
  EXPECT_TRUE(driver.IsShown(*edits_[0]));
  EXPECT_FALSE(driver.IsShown(*edits_[1]));

  pages_->SetActivePage(pages_->Pages(2));
  EXPECT_EQ(driver.ShownPage(*pages_), 2);
  EXPECT_TRUE(driver.IsShown(*edits_[2]));
  EXPECT_FALSE(driver.IsShown(*edits_[0]));
  EXPECT_EQ(driver.DisplayedText(*pages_->Pages(1)), "Image Parameter");
}

TEST_F(PageControlTest, TheUsersTabClickChangesTheActivePage) {
  ASSERT_TRUE(driver.ShowActive(*form));
  // A user's tab click is expected to update both ActivePageIndex and ActivePage.
  driver.ClickTab(*pages_, 1);
  EXPECT_EQ(pages_->ActivePageIndex(), 1);
  EXPECT_EQ(pages_->ActivePage(), pages_->Pages(1));
  EXPECT_EQ(driver.ShownPage(*pages_), 1);
}

TEST_F(PageControlTest, HiddenItHidesItsPagesAndTheirControlsAndKeepsThePage) {
  ASSERT_TRUE(driver.ShowActive(*form));
  pages_->SetActivePage(pages_->Pages(1));
  // While the control is hidden, the active page's edit is hidden and cannot take focus, and a tab
  // click does not change the page. Page 1 is then shown again once the control is made visible.
  pages_->SetVisible(false);
  EXPECT_FALSE(driver.IsShown(*pages_));
  EXPECT_FALSE(driver.IsShown(*edits_[1]));
  EXPECT_FALSE(driver.Focus(*edits_[1]));
  driver.ClickTab(*pages_, 2);
  EXPECT_EQ(pages_->ActivePageIndex(), 1);

  pages_->SetVisible(true);
  EXPECT_EQ(driver.ShownPage(*pages_), 1);
  EXPECT_TRUE(driver.IsShown(*edits_[1]));
}

TEST_F(PageControlTest, APageOfAnotherControlIsIgnored) {
  auto* other = form->Create<TSkinPageControl>("other");
  TSkinTabSheet* foreign = other->Create<TSkinTabSheet>("foreign");
  // Neither a page owned by another control nor nullptr is accepted, so the first page stays
  // active.
  pages_->SetActivePage(foreign);
  pages_->SetActivePage(nullptr);
  EXPECT_EQ(pages_->ActivePageIndex(), 0);
}

TEST_F(PageControlTest, ATabSheetOutsideAPageControlIsRefused) {
  // Creating a tab sheet directly on a form is expected to throw Exception.
  EXPECT_THROW(form->Create<TSkinTabSheet>("page"), Exception);
}

}  // namespace
}  // namespace tessaly::testing_toolkit
