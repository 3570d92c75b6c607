/*
 * Keeps a list view's rows on the toolkit side, mirrors each change to the peer, and turns the
 * peer's reports back into the public events. TListItems makes one TListItem per peer row, each
 * holding the peer and its row index, and each row's TListSubItems writes cells from column 1 on
 * through the same peer. The selection is not stored here: it is read back from the peer. Peer
 * reports on rows that have no item are dropped, and the events run through Dispatch.
 */
#include "ui/toolkit/list_view.h"

#include <utility>

#include "ui/toolkit/form.h"
#include "ui/toolkit/peer.h"

namespace tessaly {

void TListSubItems::Add(std::string text) {
  texts_.push_back(std::move(text));
  // Pushed first, so Count() is already the new size: the first sub-item lands in column 1, beside
  // the caption in column 0.
  peer_->SetCell(row_, Count(), texts_.back());
}

void TListItem::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  peer_->SetCell(index_, 0, caption_);
}

bool TListItem::Selected() const {
  return peer_->SelectedRow() == index_;
}

void TListItem::SetSelected(bool selected) {
  peer_->SetRowSelected(index_, selected);
}

void TListItem::SetHint(std::string hint) {
  hint_ = std::move(hint);
  peer_->SetRowHint(index_, hint_);
}

TListItem* TListItems::Add() {
  const int row = peer_->AddRow();
  // The item keeps the peer's row index for its whole life; TListItems only appends rows or clears
  // all of them, so these indexes stay in step with the peer.
  items_.push_back(std::unique_ptr<TListItem>(new TListItem(*peer_, row)));
  return items_.back().get();
}

void TListItems::Clear() {
  // The selected row is reported as deselected while it still exists, as when the user clears
  // the selection; whoever shows that row's data hears that it is gone.
  if (const int row = peer_->SelectedRow(); row >= 0) peer_->SetRowSelected(row, false);
  peer_->Clear();
  items_.clear();
}

TSkinListView::TSkinListView(ChildKey, TWinControl& parent, std::string name)
    : TWinControl(&parent, std::move(name)),
      peer_(AttachPeer(
          detail::CreateListViewPeer(detail::PeerInit{&detail::PeerOf(parent), Name(), this}))),
      items_(*peer_) {
  peer_->SetSkinMetric(detail::SkinMetric::kBorderWidth, border_width_);
  peer_->SetSkinColor(detail::SkinColor::kBorder, border_color_);
}

TSkinListView::~TSkinListView() = default;

void TSkinListView::AddColumn(std::string caption, int width, int min_width) {
  peer_->AddColumn(caption, width, min_width);
}

TListItem* TSkinListView::Selected() const {
  const int row = peer_->SelectedRow();
  // A selected peer row with no item gives nullptr rather than letting at() throw.
  return row >= 0 && row < items_.Count() ? items_[row] : nullptr;
}

void TSkinListView::SetBorderWidth(int width) {
  border_width_ = width;
  peer_->SetSkinMetric(detail::SkinMetric::kBorderWidth, width);
}

void TSkinListView::SetBorderColor(TColor color) {
  border_color_ = color;
  peer_->SetSkinColor(detail::SkinColor::kBorder, color);
}

void TSkinListView::PeerRowDoubleClick(int row) {
  // A double click off the rows, reported with a row the items do not have, fires nothing.
  if (row < 0 || row >= items_.Count()) return;
  Dispatch([this] {
    if (OnDblClick) OnDblClick(this);
  });
}

void TSkinListView::PeerContextMenu(int row, TPoint at) {
  // A row of -1 from the peer means no row, and OnContextPopup then gets nullptr.
  TListItem* item = row >= 0 && row < items_.Count() ? items_[row] : nullptr;
  // A right click selects the row under the pointer first, as a left click would.
  if (item != nullptr && !item->Selected()) item->SetSelected(true);
  Dispatch([this, item, at] {
    if (OnContextPopup) OnContextPopup(this, item);
    if (popup_menu_ == nullptr) return;
    NativeHandle owner;
    // Each TForm found overwrites the last, so the outermost form on the way up owns the menu;
    // with none, owner stays default-constructed.
    for (TControl* c = this; c != nullptr; c = c->Parent()) {
      if (auto* form = dynamic_cast<TForm*>(c)) owner = form->Handle();
    }
    popup_menu_->Popup(owner, at);
  });
}

void TSkinListView::PeerRowSelection(int row, bool selected) {
  if (row < 0 || row >= items_.Count()) return;
  TListItem* item = items_[row];
  Dispatch([this, item, selected] {
    if (OnSelectItem) OnSelectItem(this, item, selected);
  });
}

}  // namespace tessaly
