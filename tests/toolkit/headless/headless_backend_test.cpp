// What is the headless backend's own: the record of what the controls asked, and the lifetime
// rules of peer.h checked as the controls are torn down.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/headless/headless.h"
#include "ui/toolkit/headless/user_actions.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/page_control.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

// True when the control's peer recorded exactly this call string anywhere among its calls. The
// position of the call and any repeats of it don't matter.
bool Asked(const TControl& control, const std::string& call) {
  const auto& calls = headless::PeerFor(control).calls();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(HeadlessBackend, RecordsWhatTheControlsAsked) {
  auto form = CreateForm<TForm>("recordForm");
  auto* group = form->Create<TSkinGroupBox>("group");
  group->SetBounds(8, 32, 233, 201);
  group->SetCaption("R&D Lab");
  auto* edit = group->Create<TSkinEdit>("txtEmailPassword");
  edit->SetMaxLength(20);
  edit->SetPasswordChar('*');
  auto* radio = form->Create<TSkinRadioGroup>("optTimeEmail");
  radio->SetSkinStyle(TSkinStyle::kSilver);
  radio->SetItems({"Off", "On"});

  EXPECT_TRUE(Asked(*group, "SetBounds (8, 32, 233 x 201)"));
  // The caption goes as it is, and is painted at once.
  const auto& calls = headless::PeerFor(*group).calls();
  // The last two entries are read by position below, so at least two calls must have been
  // recorded.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "SetText R&D Lab");
  EXPECT_EQ(calls.back(), "Repaint");
  EXPECT_TRUE(Asked(*edit, "SetMaxLength 20"));
  EXPECT_TRUE(Asked(*edit, "SetPasswordChar *"));
  EXPECT_TRUE(Asked(*radio, "SetSkinStyle Silver"));
  EXPECT_TRUE(Asked(*radio, "SetItems [Off] [On]"));
  // The test never sets this metric, so the radio group asks for it on its own.
  EXPECT_TRUE(Asked(*radio, "SetSkinMetric top margin 8"));
  // The nesting shows in the peers too: the edit created inside the group gets the group's peer as
  // its parent.
  EXPECT_EQ(headless::PeerFor(*edit).parent(), &headless::PeerFor(*group));
}

// Builds a nested tree and destroys it at the closing brace. The global violation count must not
// grow across that. Comparing against the count taken before lets violations from earlier tests
// stand without failing this one.
TEST(HeadlessBackend, PeersGoChildrenFirstWhileTheirParentsStand) {
  const int before = headless::LifetimeViolations();
  {
    auto form = CreateForm<TForm>("teardownForm");
    auto* frame = form->Create<TSkinForm>("frame");
    auto* pages = frame->Create<TSkinPageControl>("pages");
    for (int i = 0; i < 3; ++i) {
      auto* page = pages->Create<TSkinTabSheet>("page" + std::to_string(i));
      auto* radio = page->Create<TSkinRadioGroup>("radio" + std::to_string(i));
      radio->Create<TSkinEdit>("inner" + std::to_string(i));
    }
    auto* list = frame->Create<TSkinListView>("list");
    list->Items().Add();
    list->Items()[0]->SetSelected(true);
    // A list that reported its rows while being torn down would reach a dead control.
    list->OnSelectItem = [](TObject*, TListItem*, bool) {
      ADD_FAILURE() << "reported in teardown";
    };
    // The list holds the focus when the tree is torn down, so teardown must also clear the focused
    // peer, which is checked after the block.
    ASSERT_TRUE(headless::Focus(*list));
  }
  EXPECT_EQ(headless::LifetimeViolations(), before);
  EXPECT_EQ(headless::FocusedPeer(), nullptr);
}

TEST(HeadlessBackend, TheEventLoopRunsPostedWorkUntilQuit) {
  auto form = CreateForm<TForm>("loopForm");
  std::vector<int> ran;
  headless::Post([&] { ran.push_back(1); });
  headless::Post([&] {
    ran.push_back(2);
    form->Close();
  });
  headless::Post([&] { ran.push_back(3); });
  // Run executes the posted work in order. The second job closes the form, which ends the loop
  // before the third job runs, so only 1 and 2 are recorded.
  Application().Run();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // The third job is still queued, and ProcessMessages drains it without needing the form.
  Application().ProcessMessages();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace tessaly::testing_toolkit
