/*
 * A TForm registers with the application when made and unregisters when destroyed, so the first
 * form becomes the main window. Closing runs OnClose, whose answer keeps, minimizes or hides the
 * window; hiding the main form terminates the application. Tab order can be rebuilt from the
 * controls' places, and a TSkinForm's title buttons pass close to the enclosing form and minimize
 * to the application.
 */
#include "ui/toolkit/form.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/toolkit/application.h"
#include "ui/toolkit/peer.h"

namespace tessaly {

namespace {

// kSizeable and any value outside the enumeration give the sizeable border.
detail::BorderStyle ToPeer(TFormBorderStyle style) {
  switch (style) {
    case TFormBorderStyle::kNone:
      return detail::BorderStyle::kNone;
    case TFormBorderStyle::kSingle:
      return detail::BorderStyle::kSingle;
    case TFormBorderStyle::kSizeable:
      break;
  }
  return detail::BorderStyle::kSizeable;
}

void AppendInPlaceOrder(const TWinControl& parent, std::vector<detail::ControlPeer*>& order) {
  std::vector<TControl*> children = parent.Controls();
  // Siblings sort by top, then left: a control at top 10, left 50 comes before one at top 20, left
  // 0; equal places keep their creation order.
  std::stable_sort(children.begin(), children.end(), [](const TControl* a, const TControl* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  for (TControl* child : children) {
    order.push_back(&detail::PeerOf(*child));
    // A container's contents follow it at once, before its next sibling, so tabbing goes through a
    // group before leaving it.
    if (const auto* container = dynamic_cast<const TWinControl*>(child)) {
      AppendInPlaceOrder(*container, order);
    }
  }
}

// Widgets need the application object, so it must come first.
std::string CheckedName(std::string name) {
  // Called only for its throw: it runs before the base constructor, so a missing application
  // object fails before any widget exists.
  Application();
  return name;
}

}  // namespace

TForm::TForm(std::string name)
    : TWinControl(nullptr, CheckedName(std::move(name))),
      peer_(AttachPeer(detail::CreateFormPeer(detail::PeerInit{nullptr, Name(), this}))) {
  peer_->SetColor(color_);
  peer_->SetBorderStyle(ToPeer(border_style_));
  // The form starts hidden, so the first Show sees a change and fires OnShow.
  SetVisible(false);
  Application().FormCreated(this);
}

TForm::~TForm() {
  if (TApplication* application = ApplicationOrNull()) application->FormDestroyed(this);
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  peer_->SetText(caption_);
}

void TForm::SetClientSize(int width, int height) {
  SetBounds(Left(), Top(), width, height);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  border_style_ = style;
  peer_->SetBorderStyle(ToPeer(style));
}

void TForm::SetMinWidth(int min_width) {
  min_width_ = min_width;
  peer_->SetMinWidth(min_width);
}

void TForm::SetPosition(TPosition position) {
  position_ = position;
}

void TForm::SetColor(TColor color) {
  color_ = color;
  peer_->SetColor(color);
}

void TForm::SetTabOrderByPlace() {
  std::vector<detail::ControlPeer*> order;
  AppendInPlaceOrder(*this, order);
  peer_->SetTabOrder(order);
}

void TForm::Show() {
  // Only the first Show centers, so later Shows leave the window where it is.
  if (!shown_once_ && position_ == TPosition::kScreenCenter) peer_->CenterOnScreen();
  shown_once_ = true;
  const bool was_hidden = !Visible();
  SetVisible(true);
  if (was_hidden) {
    Dispatch([this] {
      if (OnShow) OnShow(this);
    });
  }
}

bool TForm::Showing() const {
  return peer_->Showing();
}

void TForm::Minimize() {
  peer_->Minimize();
}

NativeHandle TForm::Handle() {
  return peer_->Handle();
}

void TForm::DoCreate() {
  // created_ keeps OnCreate to one run however often DoCreate is called.
  if (created_) return;
  created_ = true;
  Dispatch([this] {
    if (OnCreate) OnCreate(this);
  });
}

void TForm::Close() {
  CloseWindow();
}

bool TForm::PeerCloseQuery() {
  return CloseWindow();
}

bool TForm::CloseWindow() {
  TCloseAction action = TCloseAction::kHide;
  // Cleared only as the handler's last step, so an exception leaves it true.
  bool handler_failed = true;
  Dispatch([this, &action, &handler_failed] {
    if (OnClose) OnClose(this, action);
    handler_failed = false;
  });
  // A handler that failed has been shown to the user; the window stays, as it would had the
  // handler answered kNone.
  if (handler_failed || action == TCloseAction::kNone) return false;
  if (action == TCloseAction::kMinimize) {
    Minimize();
    return false;
  }
  SetVisible(false);
  // Hiding the main form ends the event loop, so Run returns.
  if (Application().MainForm() == this) Application().Terminate();
  return true;
}

TSkinForm::TSkinForm(ChildKey, TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)),
      peer_(AttachPeer(
          detail::CreateSkinFramePeer(detail::PeerInit{&detail::PeerOf(parent), Name(), this}))) {
  peer_->SetTitleFont(title_font_);
  peer_->SetSkinColor(detail::SkinColor::kBorder, border_color_);
  peer_->SetSkinColor(detail::SkinColor::kBody, body_color_);
  peer_->SetSkinMetric(detail::SkinMetric::kBorderWidth, border_width_);
}

void TSkinForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  peer_->SetText(caption_);
}

void TSkinForm::SetTitleFont(const TFont& font) {
  title_font_ = font;
  peer_->SetTitleFont(font);
}

void TSkinForm::SetSkinStyle(TSkinStyle style) {
  skin_style_ = style;
  peer_->SetSkinStyle(style);
}

void TSkinForm::SetBorderColor(TColor color) {
  border_color_ = color;
  peer_->SetSkinColor(detail::SkinColor::kBorder, color);
}

void TSkinForm::SetBorderWidth(int width) {
  border_width_ = width;
  peer_->SetSkinMetric(detail::SkinMetric::kBorderWidth, width);
}

void TSkinForm::SetBodyColor(TColor color) {
  body_color_ = color;
  peer_->SetSkinColor(detail::SkinColor::kBody, color);
}

void TSkinForm::PeerTitleClose() {
  TWinControl* owner = Parent();
  while (owner != nullptr && dynamic_cast<TForm*>(owner) == nullptr) owner = owner->Parent();
  if (auto* form = dynamic_cast<TForm*>(owner)) form->Close();
}

void TSkinForm::PeerTitleMinimize() {
  // Minimizes the application's main form, which need not be the form holding this frame.
  Application().Minimize();
}

}  // namespace tessaly
