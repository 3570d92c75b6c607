// TSkinRadioGroup: which ItemIndex values are taken, and when OnClick fires.

#include <gtest/gtest.h>

#include <QRadioButton>
#include <memory>
#include <ostream>
#include <vector>

#include "tests/support/gui_support.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly {
namespace {

using testing_gui::WidgetOf;

class RadioGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateForm<TForm>("radioForm");
    form_->SetClientSize(300, 200);
    group_ = form_->Create<TSkinRadioGroup>("group");
    group_->SetBounds(10, 10, 200, 120);
    group_->SetCaption("Image Quality");
    group_->SetItems({"High", "Middle", "Low"});
    // An ordinary control inside the group, as the hour field sits in its group.
    inner_ = group_->Create<TSkinEdit>("inner");
    inner_->SetBounds(120, 40, 60, 19);
    group_->OnClick = [this](TObject* sender) {
      clicks_.push_back(dynamic_cast<TSkinRadioGroup*>(sender)->ItemIndex());
    };
  }

  QRadioButton* Item(int index) const {
    return WidgetOf(*group_)->findChild<QRadioButton*>(QStringLiteral("item%1").arg(index));
  }

  std::unique_ptr<TForm> form_;
  TSkinRadioGroup* group_ = nullptr;
  TSkinEdit* inner_ = nullptr;
  std::vector<int> clicks_;  // ItemIndex as each OnClick saw it
};

struct IndexCase {
  int start;
  int set;
  int expected;
};

void PrintTo(const IndexCase& c, std::ostream* out) {
  *out << "from " << c.start << " set " << c.set << " expect " << c.expected;
}

class RadioGroupIndexTest : public RadioGroupTest, public testing::WithParamInterface<IndexCase> {};

TEST_P(RadioGroupIndexTest, SetTakesMinusOneOrAPositionAndIgnoresTheRest) {
  const IndexCase& c = GetParam();
  group_->SetItemIndex(c.start);
  group_->SetItemIndex(c.set);
  EXPECT_EQ(group_->ItemIndex(), c.expected);
  int checked = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Item(i)->isChecked(), i == c.expected) << "item " << i;
    checked += Item(i)->isChecked() ? 1 : 0;
  }
  EXPECT_LE(checked, 1);
  EXPECT_TRUE(clicks_.empty()) << "setting ItemIndex fired OnClick";
}

INSTANTIATE_TEST_SUITE_P(Values, RadioGroupIndexTest,
                         testing::Values(IndexCase{-1, 0, 0}, IndexCase{-1, 2, 2},
                                         IndexCase{0, 2, 2}, IndexCase{2, 0, 0}, IndexCase{1, 1, 1},
                                         IndexCase{1, -1, -1}, IndexCase{-1, -1, -1},
                                         // Out of range: the selection stays as it was.
                                         IndexCase{1, 3, 1}, IndexCase{-1, 3, -1},
                                         IndexCase{2, -2, 2}, IndexCase{0, 1000, 0}));

TEST_F(RadioGroupTest, AUserClickFiresOnClickAfterTheItemIsChecked) {
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*form_)));
  QTest::mouseClick(Item(1), Qt::LeftButton);
  QTest::mouseClick(Item(2), Qt::LeftButton);
  EXPECT_EQ(clicks_, (std::vector<int>{1, 2}));
  EXPECT_EQ(group_->ItemIndex(), 2);
}

TEST_F(RadioGroupTest, ClickingTheCheckedItemFiresOnClickAgain) {
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*form_)));
  group_->SetItemIndex(1);
  QTest::mouseClick(Item(1), Qt::LeftButton);
  EXPECT_EQ(clicks_, (std::vector<int>{1}));
  EXPECT_EQ(group_->ItemIndex(), 1);
}

TEST_F(RadioGroupTest, ControlsInsideTheGroupTakeNoPartInTheSelection) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  group_->SetItemIndex(0);
  QTest::mouseClick(WidgetOf(*inner_), Qt::LeftButton);
  QTest::keyClicks(WidgetOf(*inner_), "12");
  EXPECT_EQ(inner_->Text(), "12");
  EXPECT_EQ(group_->ItemIndex(), 0);
  EXPECT_TRUE(clicks_.empty());
  // The items are laid out in one column and leave the inner control clear.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Item(i)->x(), Item(0)->x());
    EXPECT_FALSE(Item(i)->geometry().intersects(WidgetOf(*inner_)->geometry())) << "item " << i;
    if (i > 0) {
      EXPECT_GT(Item(i)->y(), Item(i - 1)->y());
    }
  }
}

TEST_F(RadioGroupTest, ADisabledGroupTakesNoClicks) {
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*form_)));
  group_->SetEnabled(false);
  QTest::mouseClick(Item(1), Qt::LeftButton);
  EXPECT_EQ(group_->ItemIndex(), -1);
  EXPECT_TRUE(clicks_.empty());
}

}  // namespace
}  // namespace tessaly
