// TSkinListView on every backend: rows, the order of OnSelectItem when the selection moves,
// clearing, and Update painting at once.

#include "ui/toolkit/list_view.h"

#include "tests/toolkit/conformance/conformance.h"

namespace tessaly::testing_toolkit {
namespace {

// The rows are the same as in the menu tests. Here OnSelectItem also checks that the sender is the
// list itself.
class ListViewTest : public ConformanceTest {
 protected:
  void SetUp() override {
    ConformanceTest::SetUp();
    list_ = form->Create<TSkinListView>("list");
    list_->SetBounds(10, 10, 217, 105);
    list_->AddColumn("", 20, 20);
    list_->AddColumn("Camera Description", 180, 180);
    for (int i = 0; i < 3; ++i) {
      TListItem* row = list_->Items().Add();
      row->SetCaption(std::to_string(i + 1));
      row->SubItems().Add("camera " + std::to_string(i + 1));
    }
    list_->OnSelectItem = [this](TObject* sender, TListItem* item, bool selected) {
      EXPECT_EQ(sender, list_);
      log.push_back(std::to_string(item->Index()) + (selected ? "+" : "-"));
    };
  }

  TSkinListView* list_ = nullptr;
};

TEST_F(ListViewTest, RowsCarryTheirTextsInColumnsAndKnowTheirIndex) {
  ASSERT_EQ(list_->Items().Count(), 3);
  EXPECT_EQ(list_->Items()[2]->Index(), 2);
  EXPECT_EQ(list_->Items()[2]->Caption(), "3");
  EXPECT_EQ(list_->Items()[2]->SubItems()[0], "camera 3");
  ASSERT_EQ(driver.RowCount(*list_), 3);
  EXPECT_EQ(driver.CellText(*list_, 2, 0), "3");
  EXPECT_EQ(driver.CellText(*list_, 2, 1), "camera 3");
  // A camera's description is shown as it came.
  list_->Items()[0]->SubItems().Add("R&D <Lab>");
  EXPECT_EQ(driver.CellText(*list_, 0, 2), "R&D <Lab>");
}

// Moving the selection is expected to report the row that lost it before the row that gained it.
// Selecting the row that is already selected reports nothing, so the log stays at three entries.
TEST_F(ListViewTest, MovingTheSelectionReportsTheLostRowBeforeTheGainedRow) {
  ASSERT_TRUE(driver.ShowActive(*form));
  driver.SelectRow(*list_, 1);
  driver.SelectRow(*list_, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"1+", "1-", "2+"}));
  EXPECT_EQ(list_->Selected(), list_->Items()[2]);
  EXPECT_TRUE(list_->Items()[2]->Selected());
  EXPECT_FALSE(list_->Items()[1]->Selected());
  EXPECT_EQ(driver.SelectedRow(*list_), 2);
  // The selected row again: nothing changes, nothing is reported.
  driver.SelectRow(*list_, 2);
  EXPECT_EQ(log.size(), 3u);
}

// Selecting row 2 from the program deselects row 0, so only one row is selected at a time.
// Deselecting row 2 leaves no selection, which the driver reports as -1.
TEST_F(ListViewTest, SelectingFromTheProgramReportsLikeTheUser) {
  list_->Items()[0]->SetSelected(true);
  list_->Items()[2]->SetSelected(true);
  list_->Items()[2]->SetSelected(false);
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+", "2-"}));
  EXPECT_EQ(list_->Selected(), nullptr);
  EXPECT_EQ(driver.SelectedRow(*list_), -1);
}

// The replacement handler reads the item's caption while it is being reported. A caption of "2"
// shows that row 1 still exists when Clear announces its deselection.
TEST_F(ListViewTest, ClearingReportsTheSelectedRowAsDeselectedWhileItStillExists) {
  list_->Items()[1]->SetSelected(true);
  std::string caption_seen;
  list_->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    log.push_back(std::to_string(item->Index()) + (selected ? "+" : "-"));
    caption_seen = item->Caption();
  };
  list_->Items().Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"1+", "1-"}));
  EXPECT_EQ(caption_seen, "2");
  EXPECT_EQ(list_->Items().Count(), 0);
  EXPECT_EQ(driver.RowCount(*list_), 0);
  EXPECT_EQ(list_->Selected(), nullptr);

  // A list without a selection clears without a word; rows added afterwards start from 0.
  list_->Items().Add();
  list_->Items().Clear();
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(list_->Items().Add()->Index(), 0);
  EXPECT_EQ(driver.RowCount(*list_), 1);
}

// The list is cleared before Update, so the paint counted inside PaintsDuring comes from Update
// itself.
TEST_F(ListViewTest, UpdatePaintsBeforeReturning) {
  ASSERT_TRUE(driver.ShowActive(*form));
  list_->Items().Clear();
  EXPECT_GE(driver.PaintsDuring(*list_, [this] { list_->Update(); }), 1);
}

// Once the list is disabled, a user click selects nothing and reports nothing, even after Settle.
TEST_F(ListViewTest, TheUsersClicksAreGoneWhileItIsDisabled) {
  ASSERT_TRUE(driver.ShowActive(*form));
  list_->SetEnabled(false);
  driver.SelectRow(*list_, 0);
  driver.Settle();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(driver.SelectedRow(*list_), -1);
}

}  // namespace
}  // namespace tessaly::testing_toolkit
