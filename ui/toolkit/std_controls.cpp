/*
 * Builds the plain controls, each of which creates its backend peer through a detail::Create*Peer
 * factory. Each setter stores its value in the control and then passes it to the peer, so the
 * getters answer without asking the backend. The exceptions are the edit's text and the radio
 * group's checked item, which are read back from the peer. User actions come back from the peer
 * through overridden Peer* hooks, which hand the OnClick handler to Dispatch.
 */
#include "ui/toolkit/std_controls.h"

#include <utility>

#include "ui/toolkit/peer.h"

namespace tessaly {

namespace {

// The control passes itself as the events sink, so the peer reports user actions back to this
// object.
detail::PeerInit InitFor(detail::ControlPeer& parent, std::string_view name,
                         detail::PeerEvents* events) {
  return detail::PeerInit{&parent, name, events};
}

}  // namespace

TLabel::TLabel(TWinControl::ChildKey, TWinControl& parent, std::string name)
    : TControl(&parent, std::move(name)),
      peer_(AttachPeer(detail::CreateLabelPeer(InitFor(detail::PeerOf(parent), Name(), this)))) {}

void TLabel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  peer_->SetText(caption_);
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  peer_->SetAlignment(alignment);
}

TSkinEdit::TSkinEdit(ChildKey, TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)),
      peer_(AttachPeer(detail::CreateEditPeer(InitFor(detail::PeerOf(parent), Name(), this)))) {
  // Sends the default border colour at once, so the peer's look matches BorderColor() before any
  // setter is called.
  peer_->SetSkinColor(detail::SkinColor::kBorder, border_color_);
}

void TSkinEdit::SetText(std::string_view text) {
  peer_->SetText(text);
}

std::string TSkinEdit::Text() const {
  return peer_->Text();
}

void TSkinEdit::SetMaxLength(int max_length) {
  // A negative limit is stored as 0, which means no limit. For example, -5 becomes 0.
  max_length_ = max_length < 0 ? 0 : max_length;
  peer_->SetMaxLength(max_length_);
}

void TSkinEdit::SetPasswordChar(char password_char) {
  password_char_ = password_char;
  peer_->SetPasswordChar(password_char);
}

void TSkinEdit::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  peer_->SetReadOnly(read_only);
}

void TSkinEdit::SetBorderColor(TColor color) {
  border_color_ = color;
  peer_->SetSkinColor(detail::SkinColor::kBorder, color);
}

TSkinButton::TSkinButton(ChildKey, TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)) {
  AttachPeer(detail::CreateButtonPeer(InitFor(detail::PeerOf(parent), Name(), this)));
}

void TSkinButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Peer().SetText(caption_);
}

void TSkinButton::SetSkinStyle(TSkinStyle style) {
  skin_style_ = style;
  Peer().SetSkinStyle(style);
}

void TSkinButton::PeerClick() {
  // The peer reports only clicks the user could make on an enabled button; the check stays
  // here too so no backend can slip one through.
  if (!Enabled()) return;
  Dispatch([this] {
    if (OnClick) OnClick(this);
  });
}

TSkinGroupBox::TSkinGroupBox(ChildKey, TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)) {
  AttachPeer(detail::CreateGroupBoxPeer(InitFor(detail::PeerOf(parent), Name(), this)));
  Peer().SetSkinColor(detail::SkinColor::kBorder, border_color_);
}

// Attaches no peer and sends no colour, so the subclass can attach a peer of its own kind in its
// place.
TSkinGroupBox::TSkinGroupBox(PeerTag, TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)) {}

void TSkinGroupBox::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Peer().SetText(caption_);
  // Repaints explicitly because the caption is drawn in the frame, not by a child text control.
  Peer().Repaint();
}

void TSkinGroupBox::SetBorderColor(TColor color) {
  border_color_ = color;
  Peer().SetSkinColor(detail::SkinColor::kBorder, color);
}

TSkinRadioGroup::TSkinRadioGroup(ChildKey, TWinControl& parent, std::string name)
    : TSkinGroupBox(PeerTag{}, parent, std::move(name)),
      peer_(
          AttachPeer(detail::CreateRadioGroupPeer(InitFor(detail::PeerOf(parent), Name(), this)))) {
  // The base's PeerTag constructor sent nothing, so the inherited default border colour and the
  // top margin are sent to this peer here.
  peer_->SetSkinColor(detail::SkinColor::kBorder, BorderColor());
  peer_->SetSkinMetric(detail::SkinMetric::kTopMargin, top_margin_);
}

void TSkinRadioGroup::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  peer_->SetItems(items_);
}

int TSkinRadioGroup::ItemIndex() const {
  return peer_->ItemIndex();
}

void TSkinRadioGroup::SetItemIndex(int index) {
  // With three items this accepts -1 to 2. Values such as 3 or -2 return before the peer is
  // touched.
  if (index < -1 || index >= static_cast<int>(items_.size())) return;
  peer_->SetItemIndex(index);
}

void TSkinRadioGroup::SetSkinStyle(TSkinStyle style) {
  skin_style_ = style;
  peer_->SetSkinStyle(style);
}

void TSkinRadioGroup::SetTopMargin(int top_margin) {
  top_margin_ = top_margin;
  peer_->SetSkinMetric(detail::SkinMetric::kTopMargin, top_margin);
}

// The index is not passed on: the handler reads the checked item through ItemIndex, which the peer
// already reports as the new one.
void TSkinRadioGroup::PeerItemClick(int /*index*/) {
  Dispatch([this] {
    if (OnClick) OnClick(this);
  });
}

}  // namespace tessaly
