/*
 * Builds tabbed pages: each tab sheet made inside a page control registers itself there, takes the
 * next page index, and is placed in the page area the peer computes. The page control keeps its
 * pages in order and the active index, changed by SetActivePage or by the peer's tab-change
 * report. Every page is placed again when the control is resized.
 */
#include "ui/toolkit/page_control.h"

#include <utility>

#include "platform/exception.h"
#include "ui/toolkit/peer.h"

namespace tessaly {

TSkinPageControl::TSkinPageControl(ChildKey, TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)),
      peer_(AttachPeer(
          detail::CreatePageControlPeer(detail::PeerInit{&detail::PeerOf(parent), Name(), this}))) {
  peer_->SetSkinColor(detail::SkinColor::kBody, body_color_);
}

TSkinTabSheet* TSkinPageControl::ActivePage() const {
  // -1 means no page has been added yet.
  return active_index_ >= 0 ? pages_[static_cast<std::size_t>(active_index_)] : nullptr;
}

void TSkinPageControl::SetActivePage(TSkinTabSheet* page) {
  // nullptr or a page of another page control is ignored, and the active page stays as it was.
  if (page == nullptr || page->page_control_ != this) return;
  active_index_ = page->page_index_;
  peer_->SetActivePage(active_index_);
}

void TSkinPageControl::SetSkinStyle(TSkinStyle style) {
  skin_style_ = style;
  peer_->SetSkinStyle(style);
}

void TSkinPageControl::SetLeftMargin(int left_margin) {
  left_margin_ = left_margin;
  peer_->SetSkinMetric(detail::SkinMetric::kLeftMargin, left_margin);
}

void TSkinPageControl::SetBodyColor(TColor color) {
  body_color_ = color;
  peer_->SetSkinColor(detail::SkinColor::kBody, color);
}

void TSkinPageControl::AddPage(TSkinTabSheet* page) {
  pages_.push_back(page);
  // Placed at once with the current size; Resized places every page again when the size changes.
  page->Place(peer_->PageRect(Width(), Height()));
  // The first page is the current one until the program or the user picks another.
  if (active_index_ < 0) active_index_ = 0;
}

void TSkinPageControl::PeerTabChange(int index) {
  // Indexes outside the pages are ignored and leave the active index unchanged.
  if (index >= 0 && index < PageCount()) active_index_ = index;
}

void TSkinPageControl::Resized() {
  const TRect page_rect = peer_->PageRect(Width(), Height());
  for (TSkinTabSheet* page : pages_) page->Place(page_rect);
}

namespace {

// Throws, naming the parent, when a tab sheet is made inside anything but a page control.
TSkinPageControl& RequirePageControl(TWinControl& parent) {
  auto* page_control = dynamic_cast<TSkinPageControl*>(&parent);
  if (page_control == nullptr) {
    throw Exception("A tab sheet belongs inside a page control, not inside \"" + parent.Name() +
                    "\"");
  }
  return *page_control;
}

}  // namespace

TSkinTabSheet::TSkinTabSheet(ChildKey, TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)),
      page_control_(&RequirePageControl(parent)),
      page_index_(page_control_->PageCount()) {
  AttachPeer(detail::CreateTabSheetPeer(detail::PeerInit{&detail::PeerOf(parent), Name(), this}));
  Peer().SetSkinColor(detail::SkinColor::kBody, body_color_);
  // Registered last, once the peer exists, because AddPage places the sheet straight away.
  page_control_->AddPage(this);
}

void TSkinTabSheet::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Peer().SetText(caption_);
}

void TSkinTabSheet::SetBodyColor(TColor color) {
  body_color_ = color;
  Peer().SetSkinColor(detail::SkinColor::kBody, color);
}

void TSkinTabSheet::Place(const TRect& bounds) {
  SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
}

}  // namespace tessaly
