// TSkinListView on Qt: the keyboard, which is Qt's own input path. The rules every backend keeps
// are in tests/toolkit/conformance.

#include "ui/toolkit/list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/gui_support.h"

namespace tessaly {
namespace {

using testing_gui::WidgetOf;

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

TEST_F(ListViewTest, KeyboardMovesReportInTheSameOrder) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  ClickRow(0);
  QTest::keyClick(Tree(), Qt::Key_Down);
  EXPECT_EQ(events_, (std::vector<std::string>{"0+", "0-", "1+"}));
}

// The header measures its captions itself (in the list's font, not Qt's bold); the measure has
// to follow the font, or a larger font would be cut off at the header's foot.
TEST_F(ListViewTest, HeaderIsAsTallAsItsCaptionsInTheListsFont) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  QHeaderView* header = Tree()->header();
  const int before = header->sizeHint().height();
  EXPECT_GE(before, QFontMetrics(header->font()).height());

  TFont larger;
  larger.height = -24;
  list_->SetFont(larger);
  QApplication::processEvents();
  EXPECT_GE(header->sizeHint().height(), QFontMetrics(header->font()).height());
  EXPECT_GT(header->height(), before);
}

}  // namespace
}  // namespace tessaly
