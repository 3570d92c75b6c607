// TSkinListView: rows, the order of OnSelectItem when the selection moves, clearing, and Update
// painting at once.

#include "ui/toolkit/list_view.h"

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/gui_support.h"

namespace tessaly {
namespace {

using testing_gui::WidgetOf;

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

class ListViewTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateForm<TForm>("listForm");
    form_->SetClientSize(300, 200);
    list_ = form_->Create<TSkinListView>("list");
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
      events_.push_back(std::to_string(item->Index()) + (selected ? "+" : "-"));
    };
  }

  QTreeWidget* Tree() const { return WidgetOf<QTreeWidget>(*list_); }

  void ClickRow(int row) {
    QTreeWidget* tree = Tree();
    const QRect cell = tree->visualItemRect(tree->topLevelItem(row));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
  }

  std::unique_ptr<TForm> form_;
  TSkinListView* list_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(ListViewTest, RowsCarryTheirTextsInColumnsAndKnowTheirIndex) {
  ASSERT_EQ(list_->Items().Count(), 3);
  EXPECT_EQ(list_->Items()[2]->Index(), 2);
  EXPECT_EQ(list_->Items()[2]->Caption(), "3");
  EXPECT_EQ(list_->Items()[2]->SubItems()[0], "camera 3");
  ASSERT_EQ(Tree()->topLevelItemCount(), 3);
  EXPECT_EQ(Tree()->topLevelItem(2)->text(0).toStdString(), "3");
  EXPECT_EQ(Tree()->topLevelItem(2)->text(1).toStdString(), "camera 3");
}

TEST_F(ListViewTest, MovingTheSelectionReportsTheLostRowBeforeTheGainedRow) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  ClickRow(1);
  ClickRow(2);
  EXPECT_EQ(events_, (std::vector<std::string>{"1+", "1-", "2+"}));
  EXPECT_EQ(list_->Selected(), list_->Items()[2]);
  EXPECT_TRUE(list_->Items()[2]->Selected());
  EXPECT_FALSE(list_->Items()[1]->Selected());
}

TEST_F(ListViewTest, KeyboardMovesReportInTheSameOrder) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  ClickRow(0);
  QTest::keyClick(Tree(), Qt::Key_Down);
  EXPECT_EQ(events_, (std::vector<std::string>{"0+", "0-", "1+"}));
}

TEST_F(ListViewTest, SelectingFromTheProgramReportsLikeTheUser) {
  list_->Items()[0]->SetSelected(true);
  list_->Items()[2]->SetSelected(true);
  list_->Items()[2]->SetSelected(false);
  EXPECT_EQ(events_, (std::vector<std::string>{"0+", "0-", "2+", "2-"}));
  EXPECT_EQ(list_->Selected(), nullptr);
}

TEST_F(ListViewTest, ClearingReportsTheSelectedRowAsDeselectedWhileItStillExists) {
  list_->Items()[1]->SetSelected(true);
  std::string caption_seen;
  list_->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    events_.push_back(std::to_string(item->Index()) + (selected ? "+" : "-"));
    caption_seen = item->Caption();
  };
  list_->Items().Clear();
  EXPECT_EQ(events_, (std::vector<std::string>{"1+", "1-"}));
  EXPECT_EQ(caption_seen, "2");
  EXPECT_EQ(list_->Items().Count(), 0);
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(list_->Selected(), nullptr);

  // A list without a selection clears without a word; rows added afterwards start from 0.
  list_->Items().Add();
  list_->Items().Clear();
  EXPECT_EQ(events_.size(), 2u);
  EXPECT_EQ(list_->Items().Add()->Index(), 0);
}

TEST_F(ListViewTest, UpdatePaintsTheRowsBeforeReturning) {
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*form_)));
  PaintCounter counter(Tree()->viewport());
  list_->Items().Clear();
  const int before = counter.paints;
  list_->Update();  // no event is dispatched in between
  EXPECT_GT(counter.paints, before);
}

TEST_F(ListViewTest, TheUsersClicksAreGoneWhileItIsDisabled) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  list_->SetEnabled(false);
  ClickRow(0);
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace tessaly
