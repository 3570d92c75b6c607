/*
 * Each setter stores the value and passes it straight on to the control's peer, so the getters
 * read stored values without asking the peer. TWinControl owns its children in creation order,
 * destroys them last first and searches them depth first by name. Dispatch sends any exception
 * from a handler to the application's display.
 */
#include "ui/toolkit/control.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "ui/toolkit/application.h"
#include "ui/toolkit/peer.h"

namespace tessaly {

detail::ControlPeer& detail::PeerOf(const TControl& control) {
  return *control.peer_;
}

TControl::TControl(TWinControl* parent, std::string name)
    : parent_(parent), name_(std::move(name)), font_(parent ? parent->Font() : TFont{}) {}

TControl::~TControl() = default;

void TControl::SetPeer(std::unique_ptr<detail::ControlPeer> peer) {
  peer_ = std::move(peer);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  bounds_ = TRect{left, top, width, height};
  // Resized runs only after the peer has the new bounds.
  peer_->SetBounds(bounds_);
  Resized();
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  peer_->SetVisible(visible);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  peer_->SetEnabled(enabled);
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  peer_->SetFont(font);
}

void TControl::SetHint(std::string hint) {
  hint_ = std::move(hint);
  // The hint and its flag go to the peer together, so either setter alone brings the tool tip up
  // to date.
  peer_->SetHint(hint_, show_hint_);
}

void TControl::SetShowHint(bool show_hint) {
  show_hint_ = show_hint;
  peer_->SetHint(hint_, show_hint_);
}

void TControl::Update() {
  peer_->Repaint();
}

void TControl::SetAccessibleName(std::string name) {
  accessible_name_ = std::move(name);
  peer_->SetAccessibleName(accessible_name_);
}

void TControl::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    Application().HandleException(error);
  } catch (...) {
    // A thrown non-standard value becomes a runtime_error so the display still gets a message.
    Application().HandleException(std::runtime_error("Unknown exception"));
  }
}

TWinControl::TWinControl(TWinControl* parent, std::string name)
    : TControl(parent, std::move(name)) {}

TWinControl::~TWinControl() {
  // The children go first, last made first, while this control's own peer still stands.
  while (!children_.empty()) children_.pop_back();
}

void TWinControl::Adopt(std::unique_ptr<TControl> child) {
  children_.push_back(std::move(child));
}

std::vector<TControl*> TWinControl::Controls() const {
  std::vector<TControl*> controls;
  controls.reserve(children_.size());
  for (const auto& child : children_) controls.push_back(child.get());
  return controls;
}

TControl* TWinControl::FindChildControl(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->Name() == name) return child.get();
    // Each child is checked before its own children, so with duplicate names a container made
    // earlier that holds a match wins over a later sibling of that name.
    if (const auto* container = dynamic_cast<const TWinControl*>(child.get())) {
      if (TControl* found = container->FindChildControl(name)) return found;
    }
  }
  return nullptr;
}

}  // namespace tessaly
