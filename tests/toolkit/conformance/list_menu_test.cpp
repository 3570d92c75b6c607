// TSkinListView's double click, context menu and row tool tips on every backend.

#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/menus.h"

namespace tessaly::testing_toolkit {
namespace {

// The fixture builds a three-row, two-column list and a popup menu that the fixture owns.
// Selection, double clicks, popups and menu clicks all go into the shared log, using row indices,
// so the log shows their order.
class ListMenuTest : public ConformanceTest {
 protected:
  void SetUp() override {
    ConformanceTest::SetUp();
    list_ = form->Create<TSkinListView>("list");
    list_->SetBounds(10, 10, 217, 105);
    list_->AddColumn("", 20, 20);
    list_->AddColumn("Camera Description", 180, 180);
    for (int i = 0; i < 3; ++i) {
      // Rows are captioned "1" to "3" but have indices 0 to 2. The log always records the index.
      TListItem* row = list_->Items().Add();
      row->SetCaption(std::to_string(i + 1));
      row->SubItems().Add("camera " + std::to_string(i + 1));
    }
    // Each entry is the row index plus "+" for selected or "-" for deselected, so moving from row
    // 0 to row 2 logs "0-" then "2+".
    list_->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
      log.push_back(std::to_string(item->Index()) + (selected ? "+" : "-"));
    };
    list_->OnDblClick = [this](TObject* sender) {
      EXPECT_EQ(sender, list_);
      const TListItem* item = list_->Selected();
      // Selected() can be null when the double click lands on no row. That case logs "double
      // none".
      log.push_back("double " + (item != nullptr ? std::to_string(item->Index()) : "none"));
    };
    menu_ = std::make_unique<TPopupMenu>("menu");
    TMenuItem* open = menu_->Add("mnuOpen", "Open web page");
    open->OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, menu_->Find("mnuOpen"));
      // This handler dereferences Selected() directly. The Open item is enabled only when
      // OnContextPopup received a row, which the tests expect to be selected by then.
      log.push_back("open " + std::to_string(list_->Selected()->Index()));
    };
    menu_->Add("mnuCopy", "Copy R&D list")->OnClick = [this](TObject*) { log.push_back("copy"); };
    list_->SetPopupMenu(menu_.get());
    // The handler runs before the menu is shown. The enabled flags that LastPopupMenu records
    // therefore reflect a null item, which is the case for a click off the rows.
    list_->OnContextPopup = [this](TObject*, TListItem* item) {
      log.push_back("popup " + (item != nullptr ? std::to_string(item->Index()) : "none"));
      menu_->Find("mnuOpen")->SetEnabled(item != nullptr);
    };
    ASSERT_TRUE(driver.ShowActive(*form));
  }
  void TearDown() override {
    // The list is detached from menu_ before the base TearDown, because the menu belongs to this
    // fixture rather than to the form.
    list_->SetPopupMenu(nullptr);
    ConformanceTest::TearDown();
  }

  TSkinListView* list_ = nullptr;
  std::unique_ptr<TPopupMenu> menu_;
};

// Double-clicking row 2 while row 0 is selected is expected to move the selection first ("0-",
// "2+") and report the double click once. Once the list is disabled, a double click produces no
// event at all.
TEST_F(ListMenuTest, DoubleClickSelectsTheRowFirstThenReportsOnce) {
  driver.SelectRow(*list_, 0);
  driver.DoubleClickRow(*list_, 2);
  driver.Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+", "double 2"}));
  EXPECT_EQ(driver.SelectedRow(*list_), 2);

  log.clear();
  list_->SetEnabled(false);
  driver.DoubleClickRow(*list_, 1);
  driver.Settle();
  EXPECT_TRUE(log.empty());
}

TEST_F(ListMenuTest, RightClickOnARowSelectsItAndTheChosenItemActsOnIt) {
  // The answer is set in advance, so the next popup picks entry 0 (Open). The right click selects
  // row 1 before the popup, and Open then acts on that row.
  driver.AnswerNextPopupMenu(0);
  driver.RightClickRow(*list_, 1);
  driver.Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"1+", "popup 1", "open 1"}));
  const auto shown = driver.LastPopupMenu();
  ASSERT_TRUE(shown.has_value());
  // Captions as they are: '&' marks no letter in a menu either.
  EXPECT_EQ(*shown,
            (std::vector<PopupMenuEntry>{{"Open web page", true}, {"Copy R&D list", true}}));
}

TEST_F(ListMenuTest, OffTheRowsTheMenuKnowsNoRowAndADisabledItemChoosesNothing) {
  driver.SelectRow(*list_, 0);
  driver.AnswerNextPopupMenu(0);
  // Row -1 means a click off the rows. The earlier selection of row 0 is not dropped, since no
  // "0-" is logged, and the disabled Open item chosen by answer 0 runs nothing. The second round
  // chooses entry 1, Copy, which needs no row.
  driver.RightClickRow(*list_, -1);
  driver.Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "popup none"}));
  const auto shown = driver.LastPopupMenu();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown,
            (std::vector<PopupMenuEntry>{{"Open web page", false}, {"Copy R&D list", true}}));

  log.clear();
  driver.AnswerNextPopupMenu(1);
  driver.RightClickRow(*list_, -1);
  driver.Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"popup none", "copy"}));
}

TEST_F(ListMenuTest, TheMenuKeyOpensTheMenuOnTheSelectedRowAndDismissingChoosesNothing) {
  driver.SelectRow(*list_, 2);
  // An answer of nullopt dismisses the menu, and the menu key opens it on the selected row 2. The
  // second press with answer 0 runs Open on row 2.
  driver.AnswerNextPopupMenu(std::nullopt);
  driver.PressMenuKey(*list_);
  driver.Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"2+", "popup 2"}));
  EXPECT_TRUE(driver.LastPopupMenu().has_value());

  log.clear();
  driver.AnswerNextPopupMenu(0);
  driver.PressMenuKey(*list_);
  driver.Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"popup 2", "open 2"}));
}

TEST_F(ListMenuTest, EachRowShowsItsOwnToolTipWhileTheApplicationShowsHints) {
  list_->Items()[0]->SetHint("MAC 00-11-22-33-44-55");
  // Hints are stored as given, with the newline and '&' unchanged. A row that was never given a
  // hint reports an empty string.
  list_->Items()[2]->SetHint("MAC 00-11-22-33-44-57\nfirmware 1.5 & up");
  EXPECT_EQ(driver.RowHint(*list_, 0), "MAC 00-11-22-33-44-55");
  EXPECT_EQ(driver.RowHint(*list_, 2), "MAC 00-11-22-33-44-57\nfirmware 1.5 & up");
  EXPECT_EQ(driver.RowHint(*list_, 1), "");

  // Turning off the application's ShowHint blanks every row tip. It is switched back on before the
  // next check.
  Application().SetShowHint(false);
  EXPECT_EQ(driver.RowHint(*list_, 0), "");
  Application().SetShowHint(true);

  // Rows made after a clear start without a tip.
  list_->Items().Clear();
  list_->Items().Add()->SetCaption("1");
  EXPECT_EQ(driver.RowHint(*list_, 0), "");
}

}  // namespace
}  // namespace tessaly::testing_toolkit
