#pragma once

// A list in report view: rows of texts under column headings.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/control.h"
#include "ui/toolkit/menus.h"
#include "ui/toolkit/silver_palette.h"

namespace tessaly {

namespace detail {
class ListViewPeer;
}  // namespace detail

class TSkinListView;

// The texts of a row's columns after the first.
class TListSubItems {
 public:
  // Appends the text of the next column.
  void Add(std::string text);
  int Count() const { return static_cast<int>(texts_.size()); }
  const std::string& operator[](int index) const {
    return texts_.at(static_cast<std::size_t>(index));
  }

 private:
  friend class TListItem;
  TListSubItems(detail::ListViewPeer& peer, int row) : peer_(&peer), row_(row) {}

  detail::ListViewPeer* peer_;
  int row_;
  std::vector<std::string> texts_;
};

// One row. It lives until the list is cleared.
class TListItem {
 public:
  // The text of the first column.
  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  TListSubItems& SubItems() { return sub_items_; }
  const TListSubItems& SubItems() const { return sub_items_; }
  // Position in the list, from 0.
  int Index() const { return index_; }

  bool Selected() const;
  // Selects the row (only one row is selected at a time) or clears its selection; fires
  // OnSelectItem like the user's choice.
  void SetSelected(bool selected);

  // The row's tool tip, shown while the pointer rests on it when the application shows hints
  // (the list's own ShowHint is not needed); empty for none.
  void SetHint(std::string hint);
  const std::string& Hint() const { return hint_; }

 private:
  friend class TListItems;
  TListItem(detail::ListViewPeer& peer, int index)
      : peer_(&peer), index_(index), sub_items_(peer, index) {}

  detail::ListViewPeer* peer_;
  int index_;
  std::string caption_;
  std::string hint_;
  TListSubItems sub_items_;
};

class TListItems {
 public:
  // Appends an empty row and returns it.
  TListItem* Add();
  // Removes every row. A selected row first loses its selection, reported by OnSelectItem.
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* operator[](int index) const {
    return items_.at(static_cast<std::size_t>(index)).get();
  }

 private:
  friend class TSkinListView;
  explicit TListItems(detail::ListViewPeer& peer) : peer_(&peer) {}

  detail::ListViewPeer* peer_;
  std::vector<std::unique_ptr<TListItem>> items_;
};

// Sender, the row whose state changed, and whether it is now selected.
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
// Sender and the row a context menu is opened on; nullptr when it is opened where there is no
// row.
using TLVContextPopupEvent = std::function<void(TObject* Sender, TListItem* Item)>;

// Report view, whole rows selected, one row at a time, no editing of the texts in place, and
// the selection still drawn while the list has no focus.
class TSkinListView : public TWinControl {
 public:
  TSkinListView(ChildKey, TWinControl& parent, std::string name);
  ~TSkinListView() override;

  void AddColumn(std::string caption, int width, int min_width);

  TListItems& Items() { return items_; }
  const TListItems& Items() const { return items_; }
  // The selected row, or nullptr.
  TListItem* Selected() const;

  void SetBorderWidth(int width);
  int BorderWidth() const { return border_width_; }
  void SetBorderColor(TColor color);
  TColor BorderColor() const { return border_color_; }

  // Fired whenever a row's selected state changes; when the selection moves from one row to
  // another, first for the row that lost it, then for the row that gained it.
  TLVSelectItemEvent OnSelectItem;

  // Fired when the user double-clicks a row, after the first click has selected it as a click
  // does. A double click where there is no row fires nothing.
  TNotifyEvent OnDblClick;

  // The menu shown on a right click or the menu key. A right click on a row first selects that
  // row as a left click does; the menu key opens the menu on the selected row. Then
  // OnContextPopup runs with the row (nullptr where there is none), then the menu's OnPopup,
  // then the menu shows. Not owned; nullptr for none.
  void SetPopupMenu(TPopupMenu* menu) { popup_menu_ = menu; }
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  TLVContextPopupEvent OnContextPopup;

 private:
  void PeerRowSelection(int row, bool selected) override;
  void PeerRowDoubleClick(int row) override;
  void PeerContextMenu(int row, TPoint at) override;

  detail::ListViewPeer* peer_;
  TListItems items_;
  int border_width_ = 2;
  TColor border_color_ = silver::kBorder;
  TPopupMenu* popup_menu_ = nullptr;
};

}  // namespace tessaly
