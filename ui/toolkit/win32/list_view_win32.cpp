// The list: a native list view in report mode with the skin's border, one selected row, hints
// per row, columns that keep their minimum width, and the context menu.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/application.h"
#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

constexpr UINT_PTR kListSubclass = 0x7E58;

class ListViewPeerW : public PeerBase<detail::ListViewPeer> {
 public:
  explicit ListViewPeerW(const detail::PeerInit& init) : PeerBase(init) {
    Attach(CreateChild(init, WC_LISTVIEWA,
                       WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL |
                           LVS_SHOWSELALWAYS | LVS_NOSORTHEADER),
           ParentPeer(init));
    // LVS_EX_INFOTIP makes the list ask for row tips through LVN_GETINFOTIP, answered from hints_
    // in OnReflected.
    SendMessageA(hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP,
                 LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    InstallSkinBorder(hwnd(), border_, border_width_, false, 0);
    SetWindowSubclass(hwnd(), ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  ~ListViewPeerW() override {
    // Items removed while the window is torn down send LVN_ITEMCHANGED; quiet_ keeps those from
    // reaching events_.
    quiet_ = true;
    RemoveWindowSubclass(hwnd(), ListProc, kListSubclass);
  }

  void AddColumn(const std::string& caption, int width, int min_width) override {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    // The width is at least the minimum, at the current DPI.
    column.cx = Scale(std::max(width, min_width));
    column.pszText = const_cast<char*>(caption.c_str());
    // Columns are only appended, so the size of min_widths_ is both the column count and the new
    // column's index.
    column.iSubItem = static_cast<int>(min_widths_.size());
    SendMessageA(hwnd(), LVM_INSERTCOLUMNA, min_widths_.size(), reinterpret_cast<LPARAM>(&column));
    min_widths_.push_back(min_width);
    // Recorded so Relayout knows what DPI the widths are at.
    columns_dpi_ = dpi();
  }
  int AddRow() override {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // The row is appended after the last one; the index the list returns, or -1 on failure, is
    // passed on.
    item.iItem = static_cast<int>(SendMessageA(hwnd(), LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<char*>("");
    return static_cast<int>(
        SendMessageA(hwnd(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  }
  void SetCell(int row, int column, const std::string& text) override {
    // A text beyond the columns is kept in a column of no width, as the row's data.
    while (static_cast<int>(min_widths_.size()) <= column) AddColumn("", 0, 0);
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(hwnd(), LVM_SETITEMTEXTA, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
  }
  void Clear() override {
    hints_.clear();
    // Reports nothing: whoever clears has dealt with the selection first.
    quiet_ = true;
    // reported_ is reset only after the deletion, so nothing about the old rows is reported later
    // either.
    SendMessageA(hwnd(), LVM_DELETEALLITEMS, 0, 0);
    quiet_ = false;
    reported_ = -1;
  }
  void SetRowSelected(int row, bool selected) override {
    LVITEMA item{};
    // Deselecting touches only LVIS_SELECTED and leaves the focus where it is; selecting also
    // moves the focus.
    item.stateMask = LVIS_SELECTED | (selected ? LVIS_FOCUSED : 0);
    item.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageA(hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
  }
  int SelectedRow() const override {
    // Searching from -1 starts at the first row; -1 comes back when no row is selected.
    return static_cast<int>(
        SendMessageA(hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  void SetRowHint(int row, const std::string& hint) override {
    // hints_ grows on demand; rows past its end, or never given a hint, show an empty tip.
    if (row < 0) return;
    if (hints_.size() <= static_cast<std::size_t>(row))
      hints_.resize(static_cast<std::size_t>(row) + 1);
    hints_[static_cast<std::size_t>(row)] = hint;
  }

  bool OnReflected(UINT message, WPARAM, LPARAM lparam, LRESULT& result) override {
    if (message != WM_NOTIFY) return false;
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->code == NM_DBLCLK) {
      const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lparam);
      // iItem is -1 for a double click on empty space, which reports nothing.
      if (activate->iItem >= 0) events_->PeerRowDoubleClick(activate->iItem);
      result = 0;
      return true;
    }
    // Both the ANSI and the Unicode form are answered, whichever the list sends.
    if (header->code == LVN_GETINFOTIPA) {
      auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(lparam);
      const std::string hint = ShownHint(tip->iItem);
      if (tip->pszText != nullptr && tip->cchTextMax > 0) {
        // lstrcpynA cuts the hint to fit cchTextMax, terminator included.
        lstrcpynA(tip->pszText, hint.c_str(), tip->cchTextMax);
      }
      result = 0;
      return true;
    }
    if (header->code == LVN_GETINFOTIPW) {
      auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(lparam);
      const std::string hint = ShownHint(tip->iItem);
      if (tip->pszText != nullptr && tip->cchTextMax > 0) {
        const int written =
            MultiByteToWideChar(CP_ACP, 0, hint.c_str(), -1, tip->pszText, tip->cchTextMax);
        // MultiByteToWideChar returns 0 when the buffer is too small, so the tip is emptied rather
        // than left partly written.
        if (written == 0) tip->pszText[0] = L'\0';
        tip->pszText[tip->cchTextMax - 1] = L'\0';
      }
      result = 0;
      return true;
    }
    if (header->code != LVN_ITEMCHANGED) return false;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lparam);
    result = 0;
    // Changes other than state, such as text, are not reported.
    if (quiet_ || !(change->uChanged & LVIF_STATE)) return true;
    const bool was = (change->uOldState & LVIS_SELECTED) != 0;
    const bool now = (change->uNewState & LVIS_SELECTED) != 0;
    // Focus-only changes leave the selection as it was.
    if (was == now) return true;
    if (now) {
      if (change->iItem < 0 || change->iItem == reported_) return true;
      // Whatever order the list tells it in, the row that lost the selection comes first.
      if (reported_ >= 0) Report(reported_, false);
      reported_ = change->iItem;
      events_->PeerRowSelection(change->iItem, true);
    } else if (reported_ >= 0 && (change->iItem < 0 || change->iItem == reported_)) {
      Report(reported_, false);
    }
    return true;
  }

 protected:
  void ShowText() override {}
  bool NameIsWindowText() const override { return true; }
  void Restyle() override { UpdateSkinBorder(hwnd(), border_, border_width_, 0); }
  void Relayout() override {
    // At another DPI the columns keep their width in the layout's terms, also one the user
    // dragged.
    const int now = dpi();
    // A columns_dpi_ of 0 means no column exists yet. At a new DPI each width is scaled as it is
    // now: 100 at 96 becomes MulDiv(100, 144, 96) = 150 at 144, a dragged width included.
    if (columns_dpi_ != 0 && columns_dpi_ != now) {
      for (std::size_t i = 0; i < min_widths_.size(); ++i) {
        const auto width = static_cast<int>(SendMessageA(hwnd(), LVM_GETCOLUMNWIDTH, i, 0));
        SendMessageA(hwnd(), LVM_SETCOLUMNWIDTH, i,
                     MAKELPARAM(MulDiv(width, now, columns_dpi_), 0));
      }
    }
    columns_dpi_ = now;
  }

 private:
  std::string ShownHint(int row) const {
    const TApplication* application = ApplicationOrNull();
    // With the application's hints switched off, every row's tip is empty.
    if (application != nullptr && !application->ShowHint()) return {};
    if (row < 0 || static_cast<std::size_t>(row) >= hints_.size()) return {};
    return hints_[static_cast<std::size_t>(row)];
  }

  // A right click is the list's to handle, row or no row, so every platform's list behaves
  // alike: the row under the pointer is selected by the control, then the menu comes.
  void ContextMenuAt(POINT client) {
    LVHITTESTINFO hit{};
    hit.pt = client;
    // row is -1 off the rows and is reported just the same.
    const int row =
        static_cast<int>(SendMessageA(hwnd(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    POINT screen = client;
    ClientToScreen(hwnd(), &screen);
    events_->PeerContextMenu(row, TPoint{screen.x, screen.y});
  }
  void ContextMenuFromKeyboard() {
    const int row = SelectedRow();
    POINT at{0, 0};
    RECT r{};
    // LVM_GETITEMRECT reads which rectangle to give from left, so it must be set first.
    r.left = LVIR_BOUNDS;
    if (row >= 0 && SendMessageA(hwnd(), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                                 reinterpret_cast<LPARAM>(&r))) {
      // The menu opens at the selected row's bottom-left corner, or at the client origin when no
      // row is selected.
      at = POINT{r.left, r.bottom};
    }
    ClientToScreen(hwnd(), &at);
    events_->PeerContextMenu(row, TPoint{at.x, at.y});
  }

  void Report(int row, bool selected) {
    if (!selected && row == reported_) reported_ = -1;
    events_->PeerRowSelection(row, selected);
  }

  static LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                   DWORD_PTR data) {
    auto* self = reinterpret_cast<ListViewPeerW*>(data);
    switch (message) {
      case WM_RBUTTONDOWN:
        // Only the focus moves on the press; the list's own handling is skipped and the menu comes
        // on release.
        SetFocus(hwnd);
        return 0;
      case WM_RBUTTONUP:
        self->ContextMenuAt(
            POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
        return 0;
      case WM_KEYUP:
        if (wparam == VK_APPS) {
          self->ContextMenuFromKeyboard();
          return 0;
        }
        break;
      case WM_CONTEXTMENU:
        // Shift+F10 and the like; the mouse's menu came with the button already.
        if (lparam == -1) self->ContextMenuFromKeyboard();
        return 0;
      default:
        break;
    }
    // The header is the list's child, so its notifications arrive here; TRUE vetoes a
    // HDN_ITEMCHANGING that would go below the column's scaled minimum.
    if (message == WM_NOTIFY) {
      // Columns keep their minimum width however the header is dragged.
      const auto* header = reinterpret_cast<const NMHEADERA*>(lparam);
      if ((header->hdr.code == HDN_ITEMCHANGINGA || header->hdr.code == HDN_ITEMCHANGINGW) &&
          header->pitem != nullptr && (header->pitem->mask & HDI_WIDTH) && header->iItem >= 0 &&
          header->iItem < static_cast<int>(self->min_widths_.size()) &&
          header->pitem->cxy <
              self->Scale(self->min_widths_[static_cast<std::size_t>(header->iItem)])) {
        return TRUE;
      }
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  // One entry per column, in layout units, unscaled.
  std::vector<int> min_widths_;
  int columns_dpi_ = 0;  // the DPI the columns' widths are at
  std::vector<std::string> hints_;
  // The row last reported as selected, or -1.
  int reported_ = -1;
  // While set, selection changes reach no one.
  bool quiet_ = false;
};

}  // namespace

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<ListViewPeer> CreateListViewPeer(const PeerInit& init) {
  return std::make_unique<win32::ListViewPeerW>(init);
}

}  // namespace tessaly::detail
