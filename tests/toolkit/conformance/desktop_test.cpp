// The platform's clipboard, browser, save dialog and pop-up menu on every backend, and their
// replacements for tests. No test reaches a real browser: the driver catches what the
// platform's browser service is handed, or the test does not run.

#include "tests/toolkit/conformance/conformance.h"
#include "tests/toolkit/recorded_desktop.h"
#include "ui/toolkit/menus.h"
#include "ui/toolkit/shell_services.h"

namespace tessaly::testing_toolkit {
namespace {

// Checks the platform clipboard in both directions: what the program copies is what another
// program reads, and the reverse.
TEST(PlatformClipboard, TextGoesToOtherProgramsAndComesBackUnchanged) {
  BackendDriver& driver = Driver();
  // Tabs and line ends survive, and so do the 8-bit characters of a camera's name.
  const std::string text = "#\tMAC\n1\tCaf\xE9 \x80 R&D\n";
  CopyToClipboard(text);
  EXPECT_EQ(driver.ReadClipboard(), text);
  driver.WriteClipboard("from another program\n");
  EXPECT_EQ(ClipboardText(), "from another program\n");
}

TEST(PlatformBrowser, TheUrlReachesTheDesktopAsItIs) {
  BackendDriver& driver = Driver();
  // CatchBrowser must succeed before OpenUrl runs. Otherwise the test ends here as skipped and no
  // browser is reached.
  if (!driver.CatchBrowser()) GTEST_SKIP() << "this backend cannot keep a browser from opening";
  EXPECT_TRUE(OpenUrl("http://192.0.2.17"));
  EXPECT_EQ(driver.CaughtUrls(), (std::vector<std::string>{"http://192.0.2.17"}));
}

TEST(PlatformSaveDialog, GivesThePathTypedInOrNothingOnCancel) {
  BackendDriver& driver = Driver();
  auto form = CreateForm<TForm>("ownerForm");
  // The title and proposed name given here are what the dialog must be seen to show below.
  const SaveDialogRequest request{form->Handle(),
                                  "Export list",
                                  "cameras.csv",
                                  {{"CSV files", "*.csv"}, {"JSON files", "*.json"}},
                                  "csv"};
  const std::filesystem::path folder = testing::TempDir();
  // This first answer also tells whether the backend can be answered at all. The later calls use
  // ASSERT because by then it is known that it can.
  if (!driver.AnswerNextSaveDialog(folder / "list.json")) {
    GTEST_SKIP() << "this backend's save dialog cannot be answered from the test";
  }
  const std::optional<std::filesystem::path> path = AskSaveFileName(request);
  ASSERT_TRUE(path.has_value());
  // The typed path comes back exactly as typed, with its .json extension kept.
  EXPECT_EQ(*path, folder / "list.json");
  const std::optional<ShownSaveDialog> shown = driver.LastSaveDialog();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->title, "Export list");
  EXPECT_EQ(shown->file_name, "cameras.csv");

  // Names the program's 8-bit text cannot spell come back as the file system has them.
  std::filesystem::create_directories(folder / std::filesystem::path(u8"\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b"));
  // One name lies directly in the folder and the other lies inside the directory made above.
  // Together they cover a file name and a folder name that 8-bit text cannot spell.
  for (const char8_t* name : {u8"\u62a5\u544a.csv", u8"\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b/cameras.csv"}) {
    ASSERT_TRUE(driver.AnswerNextSaveDialog(folder / std::filesystem::path(name)));
    EXPECT_EQ(AskSaveFileName(request), std::optional(folder / std::filesystem::path(name)));
  }

  // Cancel gives nullopt, not an empty path.
  ASSERT_TRUE(driver.AnswerNextSaveDialog(std::nullopt));
  EXPECT_EQ(AskSaveFileName(request), std::nullopt);
}

TEST(PlatformPopupMenu, ReturnsTheEnabledItemChosen) {
  BackendDriver& driver = Driver();
  auto form = CreateForm<TForm>("ownerForm");
  form->SetClientSize(200, 100);
  ASSERT_TRUE(driver.ShowActive(*form));
  const TRect where = form->BoundsRect();
  // The point is taken from the form's bounds, so the menu opens over the form.
  const PopupMenuRequest request{form->Handle(),
                                 TPoint{where.left + 20, where.top + 20},
                                 {{"Open web page", false}, {"Copy list", true}}};
  driver.AnswerNextPopupMenu(1);
  EXPECT_EQ(ShowPopupMenu(request), std::optional<int>(1));
  EXPECT_EQ(driver.LastPopupMenu(), std::optional(request.items));
  // Item 0 is the disabled one. The click on it chooses nothing, the driver then dismisses the
  // menu, and ShowPopupMenu returns nullopt.
  driver.AnswerNextPopupMenu(0);
  EXPECT_EQ(ShowPopupMenu(request), std::nullopt);
}

// While RecordedDesktop lives, clipboard, URL, menu and save dialog calls go to it and take its
// queued answers. Afterwards the platform clipboard still holds what was written before the block.
TEST(RecordedDesktop, StandsInForThePlatformAndStepsAsideAfterwards) {
  BackendDriver& driver = Driver();
  driver.WriteClipboard("kept");
  {
    testing_toolkit::RecordedDesktop desktop;
    desktop.popup_answers = {1};
    desktop.save_answers = {"x.csv"};
    CopyToClipboard("copied");
    EXPECT_TRUE(OpenUrl("http://192.0.2.1"));
    EXPECT_EQ(ShowPopupMenu({NativeHandle{}, TPoint{}, {{"a", true}, {"b", true}}}),
              std::optional<int>(1));
    // The queued save answer is returned as it was given, even for an empty request.
    EXPECT_EQ(AskSaveFileName({}), std::optional<std::string>("x.csv"));
    EXPECT_EQ(desktop.clipboard, "copied");
    EXPECT_EQ(desktop.urls, (std::vector<std::string>{"http://192.0.2.1"}));
    ASSERT_EQ(desktop.menus.size(), 1u);
    EXPECT_EQ(desktop.dialogs.size(), 1u);
  }
  EXPECT_EQ(driver.ReadClipboard(), "kept");
}

}  // namespace
}  // namespace tessaly::testing_toolkit
