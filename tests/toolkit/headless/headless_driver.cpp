// The conformance suite's driver on the headless backend: its own driver API, one to one.

#include "tests/toolkit/backend_driver.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/headless/headless.h"

namespace tessaly::testing_toolkit {

namespace {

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

class HeadlessDriver : public BackendDriver {
 public:
  bool ShowActive(TForm& form) override {
    form.Show();
    return form.Showing();
  }
  bool RunEventLoop(const std::function<void()>& inside) override {
    headless::Post(inside);
    Application().Run();
    // The loop returns when it ran dry; a loop that should have ended did so by Terminate.
    return Application().Terminated();
  }
  void Settle() override { Application().ProcessMessages(); }

  void Click(TControl& control) override { headless::Click(control); }
  void QueueClick(TControl& control) override {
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
  void SelectAll(TSkinEdit& edit) override { headless::SelectAll(edit); }
  void ClickItem(TSkinRadioGroup& group, int index) override { headless::ClickItem(group, index); }
  void SelectRow(TSkinListView& list, int row) override { headless::SelectRow(list, row); }
  void ClickTab(TSkinPageControl& pages, int index) override { headless::ClickTab(pages, index); }
  bool RequestClose(TForm& form) override { return headless::RequestClose(form); }
  void ClickTitleButton(TSkinForm& frame, TitleButton button) override {
    headless::ClickTitleButton(frame, ToHeadless(button));
  }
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
  int PaintsDuring(const TControl& control, const std::function<void()>& action) override {
    const int before = headless::PeerFor(control).repaints();
    action();
    return headless::PeerFor(control).repaints() - before;
  }
  std::optional<ShownMessageBox> LastMessageBox() override {
    const auto& shown = headless::MessageBoxes().shown;
    if (shown.size() <= answered_from_) return std::nullopt;
    const MessageBoxRequest& box = shown.back();
    return ShownMessageBox{box.owner, box.caption.value_or(""), box.text, box.icon, box.buttons};
  }
  bool ShowsWaitCursor() override { return headless::CurrentCursor() == headless::kWaitCursor; }

 private:
  std::size_t answered_from_ = 0;
};

}  // namespace

void PrepareBackend() {}

std::unique_ptr<BackendDriver> MakeBackendDriver() {
  return std::make_unique<HeadlessDriver>();
}

}  // namespace tessaly::testing_toolkit
