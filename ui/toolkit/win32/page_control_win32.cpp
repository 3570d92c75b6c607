// The page control: a panel with a native tab control as its strip, drawn in the skin, which
// shows one of its tab sheets at a time.

#include "ui/toolkit/win32/page_control_win32.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/win32/native.h"
#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

// The subclass id under which StripProc is installed on the strip; the destructor must pass the
// same id to remove it.
constexpr UINT_PTR kTabSubclass = 0x7E59;

// The peer also implements PageHost, so tab sheets can hand it their windows. pages_, captions_
// and the strip's items run in step: index i of each stands for the same sheet.
class PageControlPeerW : public PeerBase<detail::PageControlPeer>, public PageHost {
 public:
  // The panel is attached first because the strip is created as a child of hwnd(). The tab padding
  // is given in pixels scaled to the form's DPI.
  explicit PageControlPeerW(const detail::PeerInit& init) : PeerBase(init) {
    Attach(CreateChild(init, kPanelClass, WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT),
           ParentPeer(init));
    strip_ = CreateWindowExA(
        0, WC_TABCONTROLA, "",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | TCS_FOCUSONBUTTONDOWN, 0, 0, 0, 0,
        hwnd(), nullptr, Instance(), nullptr);
    SendMessageA(strip_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont()), FALSE);
    SendMessageA(strip_, TCM_SETPADDING, 0, MAKELPARAM(Scale(9), Scale(5)));
    // The subclass gets this peer as its data, so the strip's painting goes through PaintStrip.
    // The destructor removes the subclass before the peer goes.
    SetWindowSubclass(strip_, StripProc, kTabSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  ~PageControlPeerW() override { RemoveWindowSubclass(strip_, StripProc, kTabSubclass); }

  COLORREF Background() const override { return body_; }

  // TCM_SETCURSEL does not send TCN_SELCHANGE, so the pages are shown here and PeerTabChange is
  // not raised for a change the program makes.
  void SetActivePage(int index) override {
    SendMessageA(strip_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowPage(index);
  }
  // In layout units: the strip's height is reserved at the top. If kTabStripHeight were 24, a
  // control 300 high would get a page at y 24 that is 276 high; a control lower than the strip
  // gets a page of height 0.
  TRect PageRect(int width, int height) const override {
    return TRect{0, silver::kTabStripHeight, width, std::max(0, height - silver::kTabStripHeight)};
  }

  // A new sheet gets an empty tab at the end until its caption arrives through SetPageCaption.
  // Which pages show is then read back from the strip's current selection, so a new page stays
  // hidden unless the strip makes it current.
  void AddPage(HWND page) override {
    pages_.push_back(page);
    captions_.emplace_back();
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("");
    const auto index = static_cast<WPARAM>(pages_.size() - 1);
    SendMessageA(strip_, TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
    ShowPage(static_cast<int>(SendMessageA(strip_, TCM_GETCURSEL, 0, 0)));
    Relayout();
  }
  // A window that was never added is ignored. The caption at the same index is erased too, so the
  // two vectors stay aligned with the strip's items.
  void RemovePage(HWND page) override {
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found == pages_.end()) return;
    const auto index = static_cast<std::size_t>(found - pages_.begin());
    pages_.erase(found);
    captions_.erase(captions_.begin() + static_cast<std::ptrdiff_t>(index));
    SendMessageA(strip_, TCM_DELETEITEM, index, 0);
  }
  // The caption is stored before its c_str is handed to the strip, so the pointer refers to this
  // peer's copy. Relayout follows because a new caption can change the first tab's rectangle,
  // which sets the strip's height.
  void SetPageCaption(HWND page, const std::string& caption) override {
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found == pages_.end()) return;
    const auto index = static_cast<std::size_t>(found - pages_.begin());
    captions_[index] = caption;
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(captions_[index].c_str());
    SendMessageA(strip_, TCM_SETITEMA, index, reinterpret_cast<LPARAM>(&item));
    Relayout();
  }
  HWND strip() const { return strip_; }

  // The strip's TCN_SELCHANGE reaches this panel as WM_NOTIFY because the panel is the strip's
  // parent. The user's choice is shown first and then reported.
  bool OnMessage(UINT message, WPARAM, LPARAM lparam, LRESULT& result) override {
    if (message == WM_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->hwndFrom == strip_ && header->code == TCN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageA(strip_, TCM_GETCURSEL, 0, 0));
        ShowPage(index);
        events_->PeerTabChange(index);
        result = 0;
        return true;
      }
    }
    return false;
  }

 protected:
  void ShowText() override {}
  void ApplyFont() override {
    Win32Peer::ApplyFont();
    if (strip_ != nullptr)
      SendMessageA(strip_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont()), TRUE);
  }
  // The strip's height is the first tab's bottom edge, or a line height plus 12 scaled pixels when
  // there are no tabs. The strip is placed so that its bottom meets the scaled strip height: with
  // 24 there and a first tab ending at 22, it stands at y 2 and is 22 high.
  void Relayout() override {
    if (strip_ == nullptr) return;
    // The tabs stand on the pages' top line; the current one joins its page.
    SendMessageA(strip_, TCM_SETPADDING, 0, MAKELPARAM(Scale(9), Scale(5)));
    int height = LineHeight(font_, dpi()) + Scale(12);
    RECT first{};
    if (!pages_.empty() &&
        SendMessageA(strip_, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first))) {
      height = first.bottom;
    }
    SetWindowPos(strip_, nullptr, Scale(left_margin_), Scale(silver::kTabStripHeight) - height,
                 std::max(0, ClientWidth() - Scale(left_margin_) - 2), height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(strip_);
  }
  void Restyle() override {
    Invalidate(hwnd());
    Invalidate(strip_);
  }

 private:
  // An index outside the pages, such as -1 when nothing is selected, hides every page. SW_SHOWNA
  // shows a page without activating it.
  void ShowPage(int index) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      ShowWindow(pages_[i], static_cast<int>(i) == index ? SW_SHOWNA : SW_HIDE);
    }
    Invalidate(strip_);
  }

  // Unselected tabs are drawn in a first pass. The selected tab is drawn last, one pixel wider and
  // running from the top to the bottom of the strip, so it stands over its neighbours and meets
  // its page.
  void PaintStrip(HDC dc, const RECT& client) {
    silver::FillSolid(dc, client, body_);
    const int current = static_cast<int>(SendMessageA(strip_, TCM_GETCURSEL, 0, 0));
    RECT selected{};
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      RECT r{};
      SendMessageA(strip_, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
      r.bottom = client.bottom;
      if (static_cast<int>(i) == current) {
        selected = RECT{r.left, 0, r.right + 1, client.bottom};
        continue;
      }
      r.top = std::max(0L, r.top);
      silver::DrawTab(dc, r, false, border_, body_, hfont(), captions_[i]);
    }
    if (current >= 0 && static_cast<std::size_t>(current) < pages_.size()) {
      silver::DrawTab(dc, selected, true, border_, body_, hfont(),
                      captions_[static_cast<std::size_t>(current)]);
    }
  }

  // Returning 1 for WM_ERASEBKGND skips the erase, and the buffered paint replaces the tab
  // control's own drawing. Every other message goes on to the tab control.
  static LRESULT CALLBACK StripProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                    DWORD_PTR data) {
    auto* self = reinterpret_cast<PageControlPeerW*>(data);
    switch (message) {
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT:
        PaintBuffered(hwnd, [self](HDC dc, const RECT& client) { self->PaintStrip(dc, client); });
        return 0;
      default:
        break;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  HWND strip_ = nullptr;
  std::vector<HWND> pages_;
  std::vector<std::string> captions_;
};

}  // namespace

// Returns nullptr when the control's peer is not a page control peer.
HWND TabStripWindow(const TControl& page_control) {
  auto* peer = dynamic_cast<PageControlPeerW*>(&detail::PeerOf(page_control));
  return peer != nullptr ? peer->strip() : nullptr;
}

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<PageControlPeer> CreatePageControlPeer(const PeerInit& init) {
  return std::make_unique<win32::PageControlPeerW>(init);
}

}  // namespace tessaly::detail
