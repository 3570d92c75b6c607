// TSkinRadioGroup on every backend: which ItemIndex values are taken, and when OnClick fires.

#include <ostream>

#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

// The fixture builds a three-item group with an ordinary edit inside it. OnClick records ItemIndex
// at the moment it fires, which shows whether the item was checked before the handler ran.
class RadioGroupTest : public ConformanceTest {
 protected:
  void SetUp() override {
    ConformanceTest::SetUp();
    group_ = form->Create<TSkinRadioGroup>("group");
    group_->SetBounds(10, 10, 200, 120);
    group_->SetCaption("Image Quality");
    group_->SetItems({"High", "Middle", "Low"});
    // An ordinary control inside the group, as the hour field sits in its group.
    inner_ = group_->Create<TSkinEdit>("inner");
    inner_->SetBounds(120, 40, 60, 19);
    group_->OnClick = [this](TObject* sender) {
      // OnClick is only ever set on the group, so the sender is cast back to the group to read its
      // index.
      clicks_.push_back(dynamic_cast<TSkinRadioGroup*>(sender)->ItemIndex());
    };
  }

  TSkinRadioGroup* group_ = nullptr;
  TSkinEdit* inner_ = nullptr;
  std::vector<int> clicks_;  // ItemIndex as each OnClick saw it
};

// Each case sets start first, then set, and expects expected afterwards.
struct IndexCase {
  int start;
  int set;
  int expected;
};

// PrintTo lets gtest print a readable description of each case in failure messages.
void PrintTo(const IndexCase& c, std::ostream* out) {
  *out << "from " << c.start << " set " << c.set << " expect " << c.expected;
}

class RadioGroupIndexTest : public RadioGroupTest, public testing::WithParamInterface<IndexCase> {};

// Valid values are -1 and 0 to 2, and anything else is ignored. For example, {1, 3, 1} starts at
// 1, and 3 is out of range for three items, so 1 stays. Setting ItemIndex from the program never
// fires OnClick.
TEST_P(RadioGroupIndexTest, SetTakesMinusOneOrAPositionAndIgnoresTheRest) {
  const IndexCase& c = GetParam();
  group_->SetItemIndex(c.start);
  group_->SetItemIndex(c.set);
  EXPECT_EQ(group_->ItemIndex(), c.expected);
  EXPECT_EQ(driver.CheckedItem(*group_), c.expected);
  EXPECT_TRUE(clicks_.empty()) << "setting ItemIndex fired OnClick";
}

INSTANTIATE_TEST_SUITE_P(Values, RadioGroupIndexTest,
                         testing::Values(IndexCase{-1, 0, 0}, IndexCase{-1, 2, 2},
                                         IndexCase{0, 2, 2}, IndexCase{2, 0, 0}, IndexCase{1, 1, 1},
                                         IndexCase{1, -1, -1}, IndexCase{-1, -1, -1},
                                         // Out of range: the selection stays as it was.
                                         IndexCase{1, 3, 1}, IndexCase{-1, 3, -1},
                                         IndexCase{2, -2, 2}, IndexCase{0, 1000, 0}));

// Each OnClick saw the item just clicked, 1 and then 2, so the item is checked before OnClick
// fires.
TEST_F(RadioGroupTest, AUserClickFiresOnClickAfterTheItemIsChecked) {
  ASSERT_TRUE(driver.ShowActive(*form));
  driver.ClickItem(*group_, 1);
  driver.ClickItem(*group_, 2);
  EXPECT_EQ(clicks_, (std::vector<int>{1, 2}));
  EXPECT_EQ(group_->ItemIndex(), 2);
  EXPECT_EQ(driver.CheckedItem(*group_), 2);
}

// The click fires OnClick even though the item was already checked and nothing changed.
TEST_F(RadioGroupTest, ClickingTheCheckedItemFiresOnClickAgain) {
  ASSERT_TRUE(driver.ShowActive(*form));
  group_->SetItemIndex(1);
  driver.ClickItem(*group_, 1);
  EXPECT_EQ(clicks_, (std::vector<int>{1}));
  EXPECT_EQ(group_->ItemIndex(), 1);
}

// Clicking and typing in the inner edit neither changes ItemIndex nor fires OnClick.
TEST_F(RadioGroupTest, ControlsInsideTheGroupTakeNoPartInTheSelection) {
  ASSERT_TRUE(driver.ShowActive(*form));
  group_->SetItemIndex(0);
  driver.Click(*inner_);
  driver.TypeText(*inner_, "12");
  EXPECT_EQ(inner_->Text(), "12");
  EXPECT_EQ(group_->ItemIndex(), 0);
  EXPECT_TRUE(clicks_.empty());
}

// Disabling the group is expected to show the inner edit as disabled as well. A click on an item
// is ignored, and ItemIndex keeps its starting value of -1.
TEST_F(RadioGroupTest, ADisabledGroupTakesNoClicks) {
  ASSERT_TRUE(driver.ShowActive(*form));
  group_->SetEnabled(false);
  EXPECT_FALSE(driver.IsShownEnabled(*inner_));
  driver.ClickItem(*group_, 1);
  driver.Settle();
  EXPECT_EQ(group_->ItemIndex(), -1);
  EXPECT_TRUE(clicks_.empty());
}

// SetItems clears the checked item back to -1. With only two items, index 2 is now out of range
// and is ignored.
TEST_F(RadioGroupTest, NewItemsStartUnchecked) {
  group_->SetItemIndex(1);
  group_->SetItems({"Off", "On"});
  EXPECT_EQ(group_->ItemIndex(), -1);
  EXPECT_EQ(driver.CheckedItem(*group_), -1);
  group_->SetItemIndex(2);  // beyond the new items
  EXPECT_EQ(group_->ItemIndex(), -1);
}

}  // namespace
}  // namespace tessaly::testing_toolkit
