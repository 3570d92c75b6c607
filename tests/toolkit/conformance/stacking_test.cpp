// Controls that overlap stand in the order the layout makes them, the later one above: it is
// drawn over the earlier one and takes the click there. The e-mail page stands two edits over the
// radio group whose items name them.

#include <string>

#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

std::string AtCentre(BackendDriver& driver, const TControl& control) {
  return driver.ControlAt(control, control.Width() / 2, control.Height() / 2);
}

class StackingTest : public ConformanceTest {
 protected:
  TSkinRadioGroup* MakeGroup() {
    auto* group = form->Create<TSkinRadioGroup>("group");
    group->SetCaption("SMTP Server Type");
    group->SetItems({"SMTP Domain Name:", "SMTP IP Address:"});
    return group;
  }
  TSkinEdit* MakeEdit(const char* name) { return form->Create<TSkinEdit>(name); }
  void PlaceGroup(TControl& group) { group.SetBounds(17, 4, 380, 69); }
  void PlaceEdit(TControl& edit) { edit.SetBounds(152, 22, 217, 19); }
};

TEST_F(StackingTest, OfTwoOverlappingControlsTheOneMadeLaterIsOnTop) {
  struct Case {
    const char* what;
    bool group_first;         // made first
    bool group_placed_first;  // bounds set first
    const char* on_top;
  };
  const Case cases[] = {
      {"edit made after the group", true, true, "edit"},
      {"edit made after the group, placed before it", true, false, "edit"},
      {"group made after the edit", false, true, "group"},
      {"group made after the edit, placed after it", false, false, "group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form.reset();
    form = CreateForm<TForm>("stackingForm");
    form->SetClientSize(420, 240);
    TSkinRadioGroup* group = c.group_first ? MakeGroup() : nullptr;
    TSkinEdit* edit = MakeEdit("edit");
    if (group == nullptr) group = MakeGroup();
    if (c.group_placed_first) {
      PlaceGroup(*group);
      PlaceEdit(*edit);
    } else {
      PlaceEdit(*edit);
      PlaceGroup(*group);
    }
    ASSERT_TRUE(driver.ShowActive(*form));
    EXPECT_EQ(AtCentre(driver, *edit), c.on_top);
    // Beside the edit, the group is all there is.
    EXPECT_EQ(driver.ControlAt(*group, group->Width() - 6, group->Height() - 6), "group");
  }
}

TEST_F(StackingTest, TheEditsOfTheEmailPageStandOverTheGroupAndTakeInput) {
  TSkinRadioGroup* group = MakeGroup();
  PlaceGroup(*group);
  TSkinEdit* domain = MakeEdit("txtSmtpDomain");
  domain->SetBounds(152, 22, 217, 19);
  TSkinEdit* address = MakeEdit("txtSmtpIpAddress");
  address->SetBounds(152, 45, 217, 19);
  ASSERT_TRUE(driver.ShowActive(*form));
  EXPECT_EQ(AtCentre(driver, *domain), "txtSmtpDomain");
  EXPECT_EQ(AtCentre(driver, *address), "txtSmtpIpAddress");
  driver.TypeText(*address, "10.0.0.1");
  EXPECT_EQ(address->Text(), "10.0.0.1");
  // The items stay the group's: a click on one checks it.
  driver.ClickItem(*group, 1);
  EXPECT_EQ(driver.CheckedItem(*group), 1);
}

TEST_F(StackingTest, AControlPlacedInARadioGroupStandsOverItsItems) {
  // As the hour and minute fields in their group, but over the item's text.
  auto* group = form->Create<TSkinRadioGroup>("group");
  group->SetBounds(9, 20, 300, 70);
  group->SetCaption("Time E-mail");
  group->SetItems({"Off and on and off again", "On"});
  auto* inside = group->Create<TSkinEdit>("inside");
  inside->SetBounds(40, 16, 60, 19);
  ASSERT_TRUE(driver.ShowActive(*form));
  EXPECT_EQ(AtCentre(driver, *inside), "inside");
  // Items set again later still stand below it.
  group->SetItems({"Off and on and off again, and on", "On"});
  driver.Settle();
  EXPECT_EQ(AtCentre(driver, *inside), "inside");
}

}  // namespace
}  // namespace tessaly::testing_toolkit
