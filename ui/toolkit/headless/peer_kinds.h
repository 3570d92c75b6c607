/*
 * Implements the in-memory peer of each control kind on top of Peer. Each peer answers the
 * toolkit's peer calls by storing state and recording the call. It also offers test-facing methods
 * such as Press, Insert, ClickRow and ClickTab, which act as the user and report back through the
 * control's events. PeerBase sends the calls all kinds share to Peer's Do* helpers, so a concrete
 * peer overrides only what its kind adds. Process-wide state lives in three inline globals: the
 * focused peer, the input-blocked flag and the handle counter.
 */
#pragma once

// The headless peer of each control kind, shared by the peers' own file and the user's actions
// (user_actions.cpp). Internal to the headless backend: tests reach the peers through headless.h
// and user_actions.h.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/headless/headless.h"
#include "ui/toolkit/headless/user_actions.h"
#include "ui/toolkit/edit_rules.h"
#include "ui/toolkit/peer.h"

namespace tessaly::headless {

// The one desktop of the process: the control with the keyboard focus, whether the application
// blocks user input, and the next window handle handed out.
inline Peer* g_focused = nullptr;
// Set by the application peer's SetUserInputBlocked. While true, TakesInput answers false for
// every peer and FormPeerHl::Close refuses.
inline bool g_input_blocked = false;
// Each form's Handle takes the next value on its first call, so handles differ between forms and
// none is 0, the value that marks a form without one yet.
inline std::uintptr_t g_next_handle = 0x1000;

// Text forms for recorded calls, built from the stream operators of graphics.h, e.g. "SetColor
// rgb(240, 240, 240)".
std::string ToString(const TRect& r);
std::string ToString(TColor c);
// A button's caption as shown: '&' marks the next letter, "&&" is one '&'. The marked letter,
// upper case, goes to *accelerator when it is not null.
std::string WithoutMnemonic(std::string_view caption, char* accelerator);

// The calls every kind answers alike.
template <class Interface>
class PeerBase : public Interface, public Peer {
 public:
  PeerBase(Kind kind, const detail::PeerInit& init) : Peer(kind, init) {}

  void SetBounds(const TRect& bounds) override { DoSetBounds(bounds); }
  void SetVisible(bool visible) override { DoSetVisible(visible); }
  void SetEnabled(bool enabled) override { DoSetEnabled(enabled); }
  void SetHint(const std::string& hint, bool show_hint) override { DoSetHint(hint, show_hint); }
  void SetFont(const TFont& font) override { DoSetFont(font); }
  void SetSkinStyle(TSkinStyle style) override { DoSetSkinStyle(style); }
  void SetSkinColor(detail::SkinColor role, TColor color) override { DoSetSkinColor(role, color); }
  void SetSkinMetric(detail::SkinMetric role, int value) override { DoSetSkinMetric(role, value); }
  // Goes through the virtual DoSetText, so EditPeerHl's override also resets its contents and
  // caret.
  void SetText(std::string_view text) override { DoSetText(text); }
  // Returns the text last set; EditPeerHl overrides this to return the user-edited contents
  // instead.
  std::string Text() const override { return text(); }
  void Repaint() override { DoRepaint(); }
  void SetAccessibleName(std::string_view name) override { DoSetAccessibleName(name); }
};

class FormPeerHl : public PeerBase<detail::FormPeer> {
 public:
  explicit FormPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kForm, init) {}

  // Recorded as the enum's number, not its name.
  void SetBorderStyle(detail::BorderStyle style) override {
    Record("SetBorderStyle " + std::to_string(static_cast<int>(style)));
  }
  void SetMinWidth(int min_width) override { Record("SetMinWidth " + std::to_string(min_width)); }
  void SetColor(TColor color) override { Record("SetColor " + ToString(color)); }
  void CenterOnScreen() override { Record("CenterOnScreen"); }
  void Minimize() override {
    minimized_ = true;
    Record("Minimize");
  }
  // Hidden or minimised both count as not showing.
  bool Showing() const override { return visible() && !minimized_; }
  // The handle is made on the first call, whether or not the window is visible.
  NativeHandle Handle() override {
    if (handle_.value == 0) handle_.value = g_next_handle++;
    return handle_;
  }
  TRect ScreenBounds() const override { return bounds(); }
  // Showing the window clears the minimised flag, so Show after Minimize makes Showing true again;
  // hiding leaves the flag as it is.
  void SetVisible(bool visible) override {
    if (visible) minimized_ = false;
    DoSetVisible(visible);
  }

  // Every ControlPeer in the order must also be a headless Peer, or the reference dynamic_cast
  // throws std::bad_cast. An empty order makes TabOrder fall back to creation order.
  void SetTabOrder(const std::vector<detail::ControlPeer*>& order) override {
    tab_order_.clear();
    for (detail::ControlPeer* peer : order) tab_order_.push_back(&dynamic_cast<Peer&>(*peer));
    Record("SetTabOrder " + std::to_string(tab_order_.size()));
  }
  // Peer's destructor calls this on the root window, so the set tab order never keeps a destroyed
  // peer.
  void Forget(const Peer* gone) override {
    tab_order_.erase(std::remove(tab_order_.begin(), tab_order_.end(), gone), tab_order_.end());
  }
  // The controls in tab order: the one set, else the order they were made in.
  std::vector<Peer*> TabOrder() const {
    if (!tab_order_.empty()) return tab_order_;
    std::vector<Peer*> order;
    AppendMade(*this, order);
    return order;
  }

  bool minimized() const { return minimized_; }
  // The window system asks to close; the window goes when the control agrees.
  bool Close() {
    // Refused while input is blocked or once the peer's destruction has cleared its events;
    // otherwise the control's PeerCloseQuery answers whether the window goes.
    if (g_input_blocked || events() == nullptr) return false;
    return events()->PeerCloseQuery();
  }

 private:
  // Depth-first, each child followed by its own children before the next sibling. E.g. a form
  // holding group G (with A inside), then button B, gives G, A, B.
  static void AppendMade(const Peer& parent, std::vector<Peer*>& order) {
    for (Peer* child : parent.children()) {
      order.push_back(child);
      AppendMade(*child, order);
    }
  }

  bool minimized_ = false;
  NativeHandle handle_;
  std::vector<Peer*> tab_order_;
};

class SkinFramePeerHl : public PeerBase<detail::SkinFramePeer> {
 public:
  explicit SkinFramePeerHl(const detail::PeerInit& init) : PeerBase(Kind::kSkinFrame, init) {}
  void SetTitleFont(const TFont& font) override {
    Record("SetTitleFont " + font.name + (font.bold ? " bold" : ""));
  }
  void Press(TitleButton button) {
    // A hidden, disabled or blocked frame takes no press.
    if (!TakesInput() || events() == nullptr) return;
    switch (button) {
      case TitleButton::kControlBox:
        break;  // no menu attached
      case TitleButton::kMinimize:
        events()->PeerTitleMinimize();
        break;
      case TitleButton::kClose:
        events()->PeerTitleClose();
        break;
    }
  }
};

class LabelPeerHl : public PeerBase<detail::LabelPeer> {
 public:
  explicit LabelPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kLabel, init) {}
  void SetAlignment(TAlignment alignment) override {
    Record("SetAlignment " + std::to_string(static_cast<int>(alignment)));
  }
};

class EditPeerHl : public PeerBase<detail::EditPeer> {
 public:
  explicit EditPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kEdit, init) {}

  // Only stored for Insert; how the limit applies is decided by detail::InsertableLength.
  void SetMaxLength(int max_length) override {
    max_length_ = max_length;
    Record("SetMaxLength " + std::to_string(max_length));
  }
  // '\0' means no masking; Displayed then shows the contents as they are.
  void SetPasswordChar(char password_char) override {
    password_char_ = password_char;
    Record(password_char == '\0' ? std::string("SetPasswordChar none")
                                 : "SetPasswordChar " + std::string(1, password_char));
  }
  void SetReadOnly(bool read_only) override {
    read_only_ = read_only;
    Record(read_only ? "SetReadOnly true" : "SetReadOnly false");
  }
  std::string Text() const override { return contents_; }
  std::string Displayed() const override {
    // E.g. contents "abc" with '*' display as "***", one mask per byte.
    return password_char_ == '\0' ? contents_ : std::string(contents_.size(), password_char_);
  }
  bool Focusable() const override { return true; }

  // The user's input; the edit has the focus.
  void Insert(std::string_view inserted) {
    if (read_only_) return;
    const std::size_t fits =
        detail::InsertableLength(contents_.size(), selection_length_, inserted.size(), max_length_);
    // The emptiness test lets a deletion, whose fit is always 0, through.
    if (!inserted.empty() && fits == 0) return;  // refused: nothing changes
    contents_.replace(selection_start_, selection_length_, inserted.substr(0, fits));
    caret_ = selection_start_ + fits;
    Deselect();
  }
  // Home and End move the caret and drop the selection. Backspace and Delete with no selection
  // first select the one byte before or after the caret, then delete it through Insert(""), so
  // deleting follows the same path as typing.
  void PressKey(headless::Key key) {
    switch (key) {
      case headless::Key::kHome:
        caret_ = 0;
        Deselect();
        return;
      case headless::Key::kEnd:
        caret_ = contents_.size();
        Deselect();
        return;
      case headless::Key::kBackspace:
      case headless::Key::kDelete:
        if (read_only_) return;
        if (selection_length_ == 0) {
          if (key == headless::Key::kBackspace) {
            // At the start there is nothing before the caret to delete.
            if (caret_ == 0) return;
            selection_start_ = caret_ - 1;
          } else {
            // At the end there is nothing after the caret to delete.
            if (caret_ >= contents_.size()) return;
            selection_start_ = caret_;
          }
          selection_length_ = 1;
        }
        Insert("");
        return;
      case headless::Key::kSpace:
        Insert(" ");
        return;
      case headless::Key::kEnter:
        return;
    }
  }
  // The caret ends after the last byte, like a platform's select-all.
  void SelectAll() {
    selection_start_ = 0;
    selection_length_ = contents_.size();
    caret_ = contents_.size();
  }

 private:
  // Text set by the program replaces the contents whole and puts the caret at the end, regardless
  // of read-only.
  void DoSetText(std::string_view text) override {
    PeerBase::DoSetText(text);
    contents_ = std::string(text);  // never cut to the limit
    caret_ = contents_.size();
    Deselect();
  }
  void Deselect() {
    selection_start_ = caret_;
    selection_length_ = 0;
  }

  std::string contents_;
  // Offsets into contents_; selection_start_ + selection_length_ stays within contents_.size() on
  // every path here.
  std::size_t caret_ = 0;
  std::size_t selection_start_ = 0;
  std::size_t selection_length_ = 0;
  int max_length_ = 0;
  char password_char_ = '\0';
  bool read_only_ = false;
};

class ButtonPeerHl : public PeerBase<detail::ControlPeer> {
 public:
  explicit ButtonPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kButton, init) {}
  std::string Displayed() const override { return WithoutMnemonic(text(), nullptr); }
  bool Focusable() const override { return true; }
  // The marked letter upper-cased, or '\0' when the caption marks none; e.g. "&Save" gives 'S'.
  char Accelerator() const {
    char letter = '\0';
    WithoutMnemonic(text(), &letter);
    return letter;
  }
  void Press() {
    // Reports the click to the control while it still has events.
    if (events() != nullptr) events()->PeerClick();
  }
};

class GroupBoxPeerHl : public PeerBase<detail::ControlPeer> {
 public:
  explicit GroupBoxPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kGroupBox, init) {}
};

class RadioGroupPeerHl : public PeerBase<detail::RadioGroupPeer> {
 public:
  explicit RadioGroupPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kRadioGroup, init) {}
  void SetItems(const std::vector<std::string>& items) override {
    items_ = items;
    // New items clear the chosen index, so an index must be set after the items.
    index_ = -1;
    std::string call = "SetItems";
    for (const std::string& item : items) call += " [" + item + "]";
    Record(call);
  }
  void SetItemIndex(int index) override {
    index_ = index;
    Record("SetItemIndex " + std::to_string(index));
  }
  int ItemIndex() const override { return index_; }
  // An empty group has nothing to focus.
  bool Focusable() const override { return !items_.empty(); }

  void ClickItem(int index) {
    // Clicks outside the items are dropped.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    // Focus and index change before PeerItemClick, so the handler already sees the new ItemIndex.
    g_focused = this;
    index_ = index;
    if (events() != nullptr) events()->PeerItemClick(index);
  }

 private:
  std::vector<std::string> items_;
  int index_ = -1;
};

class ListViewPeerHl : public PeerBase<detail::ListViewPeer> {
 public:
  explicit ListViewPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kListView, init) {}
  void AddColumn(const std::string& caption, int width, int min_width) override {
    // Only counted; rows take cells at any column regardless of this count.
    ++columns_;
    Record("AddColumn " + caption + " " + std::to_string(width) + " " + std::to_string(min_width));
  }
  int AddRow() override {
    rows_.emplace_back();
    Record("AddRow");
    // The new row's index, e.g. 0 for the first row after Clear.
    return static_cast<int>(rows_.size()) - 1;
  }
  void SetCell(int row, int column, const std::string& text) override {
    // Recorded before the range check, so calls that change nothing still show up.
    Record("SetCell " + std::to_string(row) + " " + std::to_string(column) + " " + text);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return;
    auto& cells = rows_[static_cast<std::size_t>(row)];
    // A short row grows: a row with one cell given column 3 gets four cells, columns 1 and 2
    // empty.
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(column + 1u);
    cells[static_cast<std::size_t>(column)] = text;
  }
  void Clear() override {
    rows_.clear();
    hints_.clear();
    // The selection is dropped without a PeerRowSelection report.
    selected_ = -1;
    Record("Clear");
  }
  void SetRowSelected(int row, bool selected) override {
    Record("SetRowSelected " + std::to_string(row) + (selected ? " true" : " false"));
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (selected) {
      // Through Move, so the row that loses the selection is reported before the new one.
      Move(row);
    } else if (selected_ == row) {
      selected_ = -1;
      Report(row, false);
    }
  }
  int SelectedRow() const override { return selected_; }
  bool Focusable() const override { return true; }
  void SetRowHint(int row, const std::string& hint) override {
    Record("SetRowHint " + std::to_string(row) + " " + hint);
    if (row < 0 || row >= row_count()) return;
    // Hints grow lazily to the row count; rows without one answer an empty string.
    if (hints_.size() < rows_.size()) hints_.resize(rows_.size());
    hints_[static_cast<std::size_t>(row)] = hint;
  }

  std::string Hint(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= hints_.size()) return {};
    return hints_[static_cast<std::size_t>(row)];
  }
  void DoubleClickRow(int row) {
    if (row < 0 || row >= row_count()) return;
    // Clicks first (focus and selection), then reports the double click, as a user's two clicks
    // would.
    ClickRow(row);
    if (events() != nullptr) events()->PeerRowDoubleClick(row);
  }
  void RightClickRow(int row) {
    g_focused = this;
    // Rows past the end become -1 (the empty area); a negative row keeps its value and uses the
    // list's bounds.
    if (row >= row_count()) row = -1;
    const TRect at = row >= 0 ? RowRect(row) : bounds();
    // Reports a point 8 pixels inside the row or list. E.g. row 2 of a list whose top is 40: y =
    // 40 + 34 + 8 = 82.
    if (events() != nullptr) events()->PeerContextMenu(row, TPoint{at.left + 8, at.top + 8});
  }
  void PressMenuKey() {
    g_focused = this;
    // With no selection the point is the list's own top-left corner.
    const TRect at = selected_ >= 0 ? RowRect(selected_) : bounds();
    if (events() != nullptr) events()->PeerContextMenu(selected_, TPoint{at.left, at.top});
  }

  int row_count() const { return static_cast<int>(rows_.size()); }
  std::string Cell(int row, int column) const {
    if (row < 0 || row >= row_count() || column < 0) return {};
    const auto& cells = rows_[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                           : std::string();
  }
  void ClickRow(int row) {
    // Focus moves even when the row is out of range; only the selection needs a real row.
    g_focused = this;
    if (row >= 0 && row < row_count()) Move(row);
  }

 private:
  // One selected row at a time: the row that loses the selection is reported first.
  void Move(int row) {
    const int previous = selected_;
    // Selecting the row already selected reports nothing.
    if (previous == row) return;
    selected_ = row;
    if (previous >= 0) Report(previous, false);
    Report(row, true);
  }
  void Report(int row, bool selected) {
    if (events() != nullptr) events()->PeerRowSelection(row, selected);
  }

  static constexpr int kRowHeight = 17;

  // Rows of 17 pixels from the top of the list, as if the window stood at (0, 0).
  TRect RowRect(int row) const {
    // E.g. row 3 of a list whose top is 20 spans y 71 to 88.
    return TRect{bounds().left, bounds().top + kRowHeight * row, bounds().width, kRowHeight};
  }

  int columns_ = 0;
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::string> hints_;
  int selected_ = -1;
};

class PageControlPeerHl : public PeerBase<detail::PageControlPeer> {
 public:
  static constexpr int kTabStripHeight = 24;

  explicit PageControlPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kPageControl, init) {}
  void SetActivePage(int index) override {
    Record("SetActivePage " + std::to_string(index));
    Activate(index);
  }
  TRect PageRect(int width, int height) const override {
    // The page area below the tab strip: 200 x 100 gives (0, 24, 200 x 76); a height of 10 gives a
    // height of 0.
    return TRect{0, kTabStripHeight, width, std::max(0, height - kTabStripHeight)};
  }
  // A page control with no pages has nothing to focus.
  bool Focusable() const override { return page_count_ > 0; }

  // A page was made inside; the first one is current.
  void AddPage() {
    // Counts pages as their sheets are made; only the first becomes active on its own.
    if (page_count_++ == 0) active_ = 0;
  }
  int active() const { return active_; }
  void ClickTab(int index) {
    g_focused = this;
    Activate(index);
  }

 private:
  void Activate(int index) {
    // Out-of-range and current indexes are ignored, so PeerTabChange fires only on a real change,
    // from the program or the user.
    if (index < 0 || index >= page_count_ || index == active_) return;
    active_ = index;
    if (events() != nullptr) events()->PeerTabChange(index);
  }

  int page_count_ = 0;
  int active_ = -1;
};

class TabSheetPeerHl : public PeerBase<detail::ControlPeer> {
 public:
  // When the parent is not a page control the sheet gets index -1 and is never shown.
  explicit TabSheetPeerHl(const detail::PeerInit& init)
      : PeerBase(Kind::kTabSheet, init),
        pages_(dynamic_cast<PageControlPeerHl*>(parent())),
        index_(pages_ != nullptr ? CountPagesBefore() : -1) {
    // The index is the number of sheets made before this one under the same page control.
    if (pages_ != nullptr) pages_->AddPage();
  }
  // Which page shows is the page control's affair.
  void SetVisible(bool visible) override {
    // Only recorded; visible_ stays as it is, and Shown does not read it.
    Record(visible ? "SetVisible true" : "SetVisible false");
  }
  bool Shown() const override {
    // Shown only while its page is active and the page control itself is shown.
    return pages_ != nullptr && pages_->active() == index_ && pages_->Shown();
  }

 private:
  int CountPagesBefore() const {
    int pages = 0;
    for (const Peer* sibling : parent()->children()) {
      // The sheet is already among its parent's children at this point, so it skips itself.
      if (sibling != this && sibling->kind() == Kind::kTabSheet) ++pages;
    }
    return pages;
  }

  PageControlPeerHl* pages_;
  int index_;
};

}  // namespace tessaly::headless
