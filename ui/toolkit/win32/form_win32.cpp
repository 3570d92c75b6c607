// The top-level window: a popup without the system's caption (the skinned frame draws it),
// with the program's Tab order, mnemonics, minimum width and DPI changes.

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

class FormPeerW : public PeerBase<detail::FormPeer> {
 public:
  explicit FormPeerW(const detail::PeerInit& init) : PeerBase(init) {
    // A popup without the system's caption: the skinned frame draws the title bar. The system
    // menu and the minimise box keep the task bar's menu and minimising working.
    HWND window = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kFormClass, "",
                                  WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_SYSMENU, 0, 0,
                                  100, 100, nullptr, nullptr, Instance(), nullptr);
    SetFormDpi(window, MonitorDpi(window));
    Attach(window, nullptr);
    SendMessageA(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(32)));
    SendMessageA(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(16)));
  }

  COLORREF Background() const override { return color_; }

  void SetBounds(const TRect& r) override {
    bounds_ = r;
    SetWindowPos(hwnd(), nullptr, r.left, r.top, Scale(std::max(r.width, min_width_)),
                 Scale(r.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The window itself takes the rectangle Windows suggests (see WM_DPICHANGED).
  void Rescale() override { ApplyFont(); }
  void SetVisible(bool visible) override {
    if (!visible) {
      ShowWindow(hwnd(), SW_HIDE);
      return;
    }
    ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd());
    UpdateWindow(hwnd());
  }
  void SetBorderStyle(detail::BorderStyle style) override { style_ = style; }
  void SetMinWidth(int min_width) override {
    min_width_ = min_width;
    SetBounds(bounds_);
  }
  void SetColor(TColor color) override {
    color_ = ToColorRef(color);
    Invalidate(hwnd());
  }
  void CenterOnScreen() override {
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT window;
    GetWindowRect(hwnd(), &window);
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;
    SetWindowPos(hwnd(), nullptr, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void Minimize() override { ShowWindow(hwnd(), SW_MINIMIZE); }
  bool Showing() const override { return IsWindowVisible(hwnd()) && !IsIconic(hwnd()); }
  NativeHandle Handle() override { return NativeHandle{reinterpret_cast<std::uintptr_t>(hwnd())}; }
  TRect ScreenBounds() const override {
    RECT r;
    GetWindowRect(hwnd(), &r);
    return TRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  void SetTabOrder(const std::vector<detail::ControlPeer*>& order) override {
    // A control takes the focus itself (edits, buttons, the list) or through the parts it is
    // made of that have no peer (a radio group's items, a page control's tab strip).
    tab_order_.clear();
    for (detail::ControlPeer* peer : order) {
      HWND hwnd = dynamic_cast<Win32Peer&>(*peer).hwnd();
      if (GetWindowLongA(hwnd, GWL_STYLE) & WS_TABSTOP) {
        tab_order_.push_back(hwnd);
        continue;
      }
      for (HWND part = GetWindow(hwnd, GW_CHILD); part != nullptr;
           part = GetWindow(part, GW_HWNDNEXT)) {
        if (Win32Peer::FromHwnd(part) == nullptr) tab_order_.push_back(part);
      }
    }
  }
  HWND NextTabStop(HWND from, bool backwards) const override {
    if (tab_order_.empty()) return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(tab_order_.size());
    const auto found = std::find(tab_order_.begin(), tab_order_.end(), from);
    std::ptrdiff_t at =
        found == tab_order_.end() ? (backwards ? n : -1) : found - tab_order_.begin();
    for (std::ptrdiff_t step = 0; step < n; ++step) {
      at = ((backwards ? at - 1 : at + 1) % n + n) % n;
      HWND candidate = tab_order_[static_cast<std::size_t>(at)];
      if (!IsWindow(candidate) || !IsWindowVisible(candidate) || !IsWindowEnabled(candidate)) {
        continue;
      }
      if (!(GetWindowLongA(candidate, GWL_STYLE) & WS_TABSTOP)) continue;
      bool enabled = true;
      for (HWND w = GetParent(candidate); w != nullptr && w != hwnd(); w = GetParent(w)) {
        if (!IsWindowEnabled(w)) enabled = false;
      }
      if (enabled) return candidate;
    }
    return nullptr;
  }

  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    switch (message) {
      case WM_CLOSE:
        // Never destroyed here: the window lives as long as its control.
        if (!App().input_blocked) events_->PeerCloseQuery();
        result = 0;
        return true;
      case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, Scale(min_width_));
        result = 0;
        return true;
      }
      case WM_DPICHANGED: {
        // Moved to a monitor of another DPI (or its setting changed): everything again at the
        // new DPI, in the rectangle Windows suggests, which keeps the window where the user put
        // it and gives it the size the layout has there.
        SetFormDpi(hwnd(), HIWORD(wparam));
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        if (suggested != nullptr) {
          SetWindowPos(hwnd(), nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        }
        RescaleForm(hwnd());
        RedrawWindow(hwnd(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        result = 0;
        return true;
      }
      case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_KEYMENU && lparam != 0 &&
            HandleMnemonic(hwnd(), static_cast<char>(lparam))) {
          result = 0;
          return true;
        }
        return false;
      case WM_ACTIVATE:
        // Keep the focused control across a switch to another window and back.
        if (LOWORD(wparam) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus != nullptr && IsChild(hwnd(), focus)) last_focus_ = focus;
        } else if (last_focus_ != nullptr && IsWindow(last_focus_) &&
                   IsChild(hwnd(), last_focus_)) {
          SetFocus(last_focus_);
          result = 0;
          return true;
        }
        return false;
      default:
        return false;
    }
  }

 private:
  detail::BorderStyle style_ = detail::BorderStyle::kSizeable;
  int min_width_ = 0;
  COLORREF color_ = silver::kFace;
  HWND last_focus_ = nullptr;
  std::vector<HWND> tab_order_;
};

}  // namespace

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<FormPeer> CreateFormPeer(const PeerInit& init) {
  return std::make_unique<win32::FormPeerW>(init);
}

}  // namespace tessaly::detail
