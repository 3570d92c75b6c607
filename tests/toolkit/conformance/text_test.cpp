// Which texts read '&' as an accelerator mark: only a button's caption. Everything else, and
// above all text that comes from a camera, shows as it is.

#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/page_control.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

// A fixture with no members of its own. The form and the driver come from ConformanceTest, and
// each test builds its controls on that form.
class CaptionTest : public ConformanceTest {};

TEST_F(CaptionTest, GroupCaptionsLabelsTabsAndItemsShowAnAmpersandAsItIs) {
  auto* group = form->Create<TSkinGroupBox>("groupIpCameraInfo");
  group->SetBounds(10, 10, 300, 200);
  auto* label = group->Create<TLabel>("label");
  label->SetBounds(8, 20, 100, 13);
  auto* radio = group->Create<TSkinRadioGroup>("radio");
  radio->SetBounds(8, 40, 120, 60);
  radio->SetItems({"A&B", "C"});
  auto* pages = group->Create<TSkinPageControl>("pages");
  pages->SetBounds(130, 20, 160, 120);
  auto* page = pages->Create<TSkinTabSheet>("page");
  ASSERT_TRUE(driver.ShowActive(*form));

  // Each string covers a different '&' case: a mark before a letter, a doubled pair, a lone mark,
  // several marks, and markup beside a mark. Group, label, radio group and tab must each show the
  // string unchanged, so "Tom && Jerry" keeps both marks.
  for (const std::string text : {"R&D Lab", "Tom && Jerry", "&", "a&b&c", "<b>bold</b> & co"}) {
    SCOPED_TRACE(text);
    group->SetCaption(text);
    label->SetCaption(text);
    radio->SetCaption(text);
    page->SetCaption(text);
    EXPECT_EQ(driver.DisplayedText(*group), text);
    EXPECT_EQ(driver.DisplayedText(*label), text);
    EXPECT_EQ(driver.DisplayedText(*radio), text);
    EXPECT_EQ(driver.DisplayedText(*page), text);
  }
}

// Alt+D could match the 'D' after the group's '&' or the button's "&Done". Only the button reads
// its mark, so the keypress must click the button exactly once and move focus to it, even though
// focus starts in an edit inside the group.
TEST_F(CaptionTest, AGroupCaptionWithAnAmpersandIsNoAccelerator) {
  auto* group = form->Create<TSkinGroupBox>("groupIpCameraInfo");
  group->SetBounds(10, 10, 300, 100);
  auto* edit = group->Create<TSkinEdit>("edit");
  edit->SetBounds(8, 20, 100, 19);
  auto* button = form->Create<TSkinButton>("cmdDone");
  button->SetBounds(10, 120, 80, 23);
  button->SetCaption("&Done");
  button->OnClick = [this](TObject*) { log.push_back("done"); };
  group->SetCaption("R&D Lab");
  ASSERT_TRUE(driver.ShowActive(*form));
  ASSERT_TRUE(driver.Focus(*edit));
  driver.PressAccelerator(*form, 'D');
  EXPECT_EQ(log, (std::vector<std::string>{"done"}));
  EXPECT_TRUE(driver.HasFocus(*button));
}

}  // namespace
}  // namespace tessaly::testing_toolkit
