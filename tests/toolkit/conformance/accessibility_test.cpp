// Accessible names and the tab order on every backend.

#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

class AccessibilityTest : public ConformanceTest {
 protected:
  // Made out of their order on the screen: the tab order must follow the place, not the making.
  void SetUp() override {
    ConformanceTest::SetUp();
    group_ = form->Create<TSkinRadioGroup>("group");
    group_->SetBounds(10, 120, 180, 70);
    group_->SetCaption("Network Type");
    group_->SetItems({"Fixed IP", "DHCP"});
    group_->SetItemIndex(1);  // a group is one stop, at its checked item
    right_ = form->Create<TSkinEdit>("right");
    right_->SetBounds(220, 10, 121, 19);
    list_ = form->Create<TSkinListView>("list");
    list_->SetBounds(10, 40, 180, 70);
    // Made right before the edit it names, as screen readers on some platforms expect.
    label_ = form->Create<TLabel>("label");
    label_->SetBounds(10, 10, 60, 19);
    label_->SetCaption("Host Name:");
    left_ = form->Create<TSkinEdit>("left");
    left_->SetBounds(74, 10, 121, 19);
    button_ = form->Create<TSkinButton>("button");
    button_->SetBounds(200, 200, 80, 23);
    button_->SetCaption("&Find");
  }

  TSkinRadioGroup* group_ = nullptr;
  TLabel* label_ = nullptr;
  TSkinEdit* right_ = nullptr;
  TSkinListView* list_ = nullptr;
  TSkinEdit* left_ = nullptr;
  TSkinButton* button_ = nullptr;
};

TEST_F(AccessibilityTest, NamesReachTheAccessibilityLayer) {
  left_->SetAccessibleName("Host Name:");
  group_->SetAccessibleName("Network Type");
  list_->SetAccessibleName("IP CAM on LAN");
  EXPECT_EQ(left_->AccessibleName(), "Host Name:");
  EXPECT_EQ(driver.AccessibleName(*left_), "Host Name:");
  EXPECT_EQ(driver.AccessibleName(*group_), "Network Type");
  EXPECT_EQ(driver.AccessibleName(*list_), "IP CAM on LAN");
}

TEST_F(AccessibilityTest, TabFollowsThePlaceTopToBottomThenLeftToRight) {
  form->SetTabOrderByPlace();
  ASSERT_TRUE(driver.ShowActive(*form));
  ASSERT_TRUE(driver.Focus(*left_));
  std::vector<std::string> seen;
  const std::vector<TControl*> controls{left_, right_, list_, group_, button_};
  const auto focused = [&] {
    for (TControl* control : controls) {
      if (driver.HasFocus(*control)) return control->Name();
    }
    return std::string("?");
  };
  for (int i = 0; i < 5; ++i) {
    driver.PressTab(*form, false);
    seen.push_back(focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"right", "list", "group", "button", "left"}));

  // A disabled control is passed over, forwards and backwards.
  list_->SetEnabled(false);
  ASSERT_TRUE(driver.Focus(*right_));
  driver.PressTab(*form, false);
  EXPECT_EQ(focused(), "group");
  driver.PressTab(*form, true);
  EXPECT_EQ(focused(), "right");
}

}  // namespace
}  // namespace tessaly::testing_toolkit
