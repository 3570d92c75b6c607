// The conformance suite's driver on the headless backend: its own driver API, one to one.

#include "tests/toolkit/backend_driver.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/headless/headless.h"
#include "ui/toolkit/headless/user_actions.h"

namespace tessaly::testing_toolkit {

namespace {

// Maps the suite's keys onto the headless backend's keys. kEnd, and any value the switch doesn't
// name, falls through to headless kEnd after it.
headless::Key ToHeadless(Key key) {
  switch (key) {
    case Key::kSpace:
      return headless::Key::kSpace;
    case Key::kEnter:
      return headless::Key::kEnter;
    case Key::kBackspace:
      return headless::Key::kBackspace;
    case Key::kDelete:
      return headless::Key::kDelete;
    case Key::kHome:
      return headless::Key::kHome;
    case Key::kEnd:
      break;
  }
  return headless::Key::kEnd;
}

// Maps the same way for title buttons: kClose, and any unnamed value, becomes headless kClose.
headless::TitleButton ToHeadless(TitleButton button) {
  switch (button) {
    case TitleButton::kControlBox:
      return headless::TitleButton::kControlBox;
    case TitleButton::kMinimize:
      return headless::TitleButton::kMinimize;
    case TitleButton::kClose:
      break;
  }
  return headless::TitleButton::kClose;
}

// Forwards each suite action to the headless function of the same name, and reads state from the
// control's peer. The only state kept here is the three counters at the bottom, used by the
// message box, popup menu and save dialog queries.
class HeadlessDriver : public BackendDriver {
 public:
  // Checked right after Show, with no waiting for exposure or activation.
  bool ShowActive(TForm& form) override {
    form.Show();
    return form.Showing();
  }
  // Posting before Run puts `inside` at the front of the queue, so it is the loop's first piece of
  // work.
  bool RunEventLoop(const std::function<void()>& inside) override {
    headless::Post(inside);
    Application().Run();
    // The loop returns when it ran dry; a loop that should have ended did so by Terminate.
    return Application().Terminated();
  }
  // Drains the pending posted work once, without starting the event loop that RunEventLoop uses.
  void Settle() override { Application().ProcessMessages(); }

  void Click(TControl& control) override { headless::Click(control); }
  void QueueClick(TControl& control) override {
    // The control is captured by reference and clicked only when the loop reaches this job, so it
    // must still exist then.
    headless::Post([&control] { headless::Click(control); });
  }
  bool Focus(TControl& control) override { return headless::Focus(control); }
  void PressKey(TControl& control, Key key) override {
    headless::PressKey(control, ToHeadless(key));
  }
  void PressAccelerator(TForm& form, char letter) override {
    headless::PressAccelerator(form, letter);
  }
  void TypeText(TSkinEdit& edit, std::string_view text) override { headless::TypeText(edit, text); }
  void Paste(TSkinEdit& edit, std::string_view text) override { headless::Paste(edit, text); }
  // Both UTF-16 input actions return false here and leave the edit untouched.
  bool TypeCharacters(TSkinEdit&, std::u16string_view) override { return false; }
  bool PasteCharacters(TSkinEdit&, std::u16string_view) override { return false; }
  void SelectAll(TSkinEdit& edit) override { headless::SelectAll(edit); }
  void ClickItem(TSkinRadioGroup& group, int index) override { headless::ClickItem(group, index); }
  void SelectRow(TSkinListView& list, int row) override { headless::SelectRow(list, row); }
  void DoubleClickRow(TSkinListView& list, int row) override {
    headless::DoubleClickRow(list, row);
  }
  void RightClickRow(TSkinListView& list, int row) override { headless::RightClickRow(list, row); }
  void PressMenuKey(TSkinListView& list) override { headless::PressMenuKey(list); }
  void PressTab(TForm& form, bool backwards) override { headless::PressTab(form, backwards); }
  void ClickTab(TSkinPageControl& pages, int index) override { headless::ClickTab(pages, index); }
  bool RequestClose(TForm& form) override { return headless::RequestClose(form); }
  void ClickTitleButton(TSkinForm& frame, TitleButton button) override {
    headless::ClickTitleButton(frame, ToHeadless(button));
  }
  // Queues the answer and records how many boxes had been shown so far. LastMessageBox then
  // reports only a box shown after this call. For example, with two boxes shown earlier,
  // answered_from_ becomes 2, and LastMessageBox gives nullopt until a third box appears.
  void AnswerNextMessageBox(MessageBoxResult answer) override {
    headless::MessageBoxes().answers.push_back(answer);
    answered_from_ = headless::MessageBoxes().shown.size();
  }

  std::string DisplayedText(const TControl& control) override {
    return headless::PeerFor(control).Displayed();
  }
  bool IsShownEnabled(const TControl& control) override {
    return headless::PeerFor(control).ShownEnabled();
  }
  bool IsShown(const TControl& control) override { return headless::PeerFor(control).Shown(); }
  std::string ControlAt(const TControl& control, int x, int y) override {
    return headless::ControlAt(control, x, y);
  }
  bool HasFocus(const TControl& control) override {
    return headless::FocusedPeer() == &headless::PeerFor(control);
  }
  bool IsMinimized(const TForm& form) override { return headless::IsMinimized(form); }
  int CheckedItem(const TSkinRadioGroup& group) override { return headless::CheckedItem(group); }
  int RowCount(const TSkinListView& list) override { return headless::RowCount(list); }
  std::string CellText(const TSkinListView& list, int row, int column) override {
    return headless::CellText(list, row, column);
  }
  int SelectedRow(const TSkinListView& list) override { return headless::SelectedRow(list); }
  int ShownPage(const TSkinPageControl& pages) override { return headless::ShownPage(pages); }
  // The result is the difference in the peer's repaint counter around the action; 4 before and 6
  // after gives 2.
  int PaintsDuring(const TControl& control, const std::function<void()>& action) override {
    const int before = headless::PeerFor(control).repaints();
    action();
    return headless::PeerFor(control).repaints() - before;
  }
  std::optional<ShownMessageBox> LastMessageBox() override {
    const auto& shown = headless::MessageBoxes().shown;
    if (shown.size() <= answered_from_) return std::nullopt;
    const MessageBoxRequest& box = shown.back();
    // A box shown without a caption reports an empty one.
    return ShownMessageBox{box.owner, box.caption.value_or(""), box.text, box.icon, box.buttons};
  }
  bool ShowsWaitCursor() override { return headless::CurrentCursor() == headless::kWaitCursor; }

  // Uses the same scheme as message boxes: answers are queued in order, and LastPopupMenu reports
  // only menus shown after this call.
  void AnswerNextPopupMenu(std::optional<int> choice) override {
    headless::PopupMenus().answers.push_back(choice);
    menus_from_ = headless::PopupMenus().shown.size();
  }
  std::optional<std::vector<PopupMenuEntry>> LastPopupMenu() override {
    const auto& shown = headless::PopupMenus().shown;
    if (shown.size() <= menus_from_) return std::nullopt;
    return shown.back().items;
  }
  // Always returns true, because this backend records every save dialog and answers it from the
  // queue.
  bool AnswerNextSaveDialog(std::optional<std::filesystem::path> path) override {
    headless::SaveDialogs().answers.push_back(std::move(path));
    dialogs_from_ = headless::SaveDialogs().shown.size();
    return true;
  }
  std::optional<ShownSaveDialog> LastSaveDialog() override {
    const auto& shown = headless::SaveDialogs().shown;
    if (shown.size() <= dialogs_from_) return std::nullopt;
    return ShownSaveDialog{shown.back().title, shown.back().file_name};
  }
  bool CatchBrowser() override {
    headless::OpenedUrls().clear();  // this backend's browser only ever records
    return true;
  }
  std::vector<std::string> CaughtUrls() override { return headless::OpenedUrls(); }
  std::string ReadClipboard() override { return headless::Clipboard(); }
  // The text goes straight into the backend's clipboard string, which ReadClipboard returns as it
  // is.
  void WriteClipboard(std::string_view text) override { headless::Clipboard() = text; }
  std::string RowHint(TSkinListView& list, int row) override {
    return headless::RowHint(list, row);
  }
  std::string AccessibleName(const TControl& control) override {
    return headless::PeerFor(control).accessible_name();
  }

 private:
  // Each field holds the size of its "shown" list at the most recent answer. Each Last* query
  // returns a record only when its list has grown past this size.
  std::size_t answered_from_ = 0;
  std::size_t menus_from_ = 0;
  std::size_t dialogs_from_ = 0;
};

}  // namespace

// This backend needs no setup before the tests run.
void PrepareBackend() {}

// Each call gives a fresh driver whose three counters start at zero.
std::unique_ptr<BackendDriver> MakeBackendDriver() {
  return std::make_unique<HeadlessDriver>();
}

}  // namespace tessaly::testing_toolkit
