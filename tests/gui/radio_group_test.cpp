// TSkinRadioGroup on Qt: where the items stand. Which ItemIndex values are taken and when OnClick
// fires, every backend alike, is in tests/toolkit/conformance.

#include <gtest/gtest.h>

#include <QRadioButton>
#include <memory>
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

TEST_F(RadioGroupTest, TheItemsStandInOneColumnClearOfTheControlsInside) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Item(i)->x(), Item(0)->x());
    EXPECT_FALSE(Item(i)->geometry().intersects(WidgetOf(*inner_)->geometry())) << "item " << i;
    if (i > 0) {
      EXPECT_GT(Item(i)->y(), Item(i - 1)->y());
    }
  }
}

}  // namespace
}  // namespace tessaly
