// The Win32 realisation of every control: native EDIT, BUTTON, STATIC, list view and tab
// control windows where Windows has them, and the backend's own panels for the skinned frame,
// group boxes, radio groups and tab sheets; the silver skin is painted by the program.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/windows1252.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/peer.h"
#include "ui/toolkit/win32/native.h"
#include "ui/toolkit/win32/silver_paint.h"
#include "ui/toolkit/win32/win32_peer.h"

namespace tessaly::win32 {

namespace {

// Also returns nullptr when the parent peer is not a Win32Peer, because the dynamic_cast fails.
Win32Peer* ParentPeer(const detail::PeerInit& init) {
  return init.parent != nullptr ? dynamic_cast<Win32Peer*>(init.parent) : nullptr;
}

// WS_CHILD and WS_CLIPSIBLINGS are added to every style. The window starts at size zero; with no
// parent peer it is made with no parent window.
HWND CreateChild(const detail::PeerInit& init, const char* window_class, DWORD style,
                 DWORD ex_style = 0) {
  Win32Peer* parent = ParentPeer(init);
  return CreateWindowExA(ex_style, window_class, "", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                         parent != nullptr ? parent->hwnd() : nullptr, nullptr, Instance(),
                         nullptr);
}

// Passing TRUE also marks the background for erasing before the repaint.
void Invalidate(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The letter after a single '&', upper case; "&&" stands for '&' itself.
char MnemonicOf(const std::string& caption) {
  // The bound i + 1 < size ignores an '&' in the last place. For "Save && &Quit" the pair is
  // skipped and 'Q' is found; "&open" gives 'O'; a caption with no mark gives 0.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      // Steps over the second '&' of the pair, so it is not taken as a mark of the character after
      // it.
      ++i;
      continue;
    }
    char letter[2] = {caption[i + 1], '\0'};
    // Upper-casing follows the system's rules, so a letter outside ASCII is handled too.
    CharUpperBuffA(letter, 1);
    return letter[0];
  }
  return 0;
}

// Joins a toolkit peer interface to Win32Peer and keeps the state that every peer shares. Bounds
// and skin metrics are held in layout units and scaled at the form's DPI when used.
template <class Interface>
class PeerBase : public Interface, public Win32Peer {
 public:
  explicit PeerBase(const detail::PeerInit& init) : events_(init.events) {}
  // The tooltip is a popup owned by the form, not a child of the control, so destroying the
  // control's window would not take it along.
  ~PeerBase() override {
    if (tip_ != nullptr) DestroyWindow(tip_);
    DestroyNative();
  }

  // The bounds are kept in layout units. placed_ lets a later Rescale place the window again at
  // the new DPI.
  void SetBounds(const TRect& r) override {
    bounds_ = r;
    placed_ = true;
    Place();
    // Where it now overlaps a sibling, the one made later must stand above.
    StackInMakingOrder(GetParent(hwnd_));
    Relayout();
  }
  // The font comes first because Relayout measures text with it. Place runs only once SetBounds
  // has given real bounds.
  void Rescale() override {
    ApplyFont();
    if (placed_) Place();
    Relayout();
    Restyle();
    Invalidate(hwnd_);
  }
  // SW_SHOWNA shows the control without taking activation from the focused window.
  void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
  void SetEnabled(bool enabled) override {
    EnableWindow(hwnd_, enabled);
    Invalidate(hwnd_);
  }
  // The tooltip window is created on the first hint that is wanted. Turning hints off only
  // deactivates it, so a later hint reuses the same window.
  void SetHint(const std::string& hint, bool show_hint) override {
    hint_ = hint;
    const TApplication* application = ApplicationOrNull();
    const bool wanted =
        show_hint && !hint_.empty() && (application == nullptr || application->ShowHint());
    if (!wanted) {
      if (tip_ != nullptr) SendMessageA(tip_, TTM_ACTIVATE, FALSE, 0);
      return;
    }
    TTTOOLINFOA tool{};
    // The size of the structure's first version; every field set here lies within it.
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    // With TTF_IDISHWND, uId is the control's own window. TTF_SUBCLASS lets the tip watch that
    // window's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(hwnd_);
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    // The text pointer refers into hint_, which the peer keeps.
    tool.lpszText = hint_.data();
    if (tip_ == nullptr) {
      // Owned by the root window, so the tip appears above the form and belongs to it.
      tip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(hwnd_, GA_ROOT), nullptr,
                             Instance(), nullptr);
      SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
      SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // The application's hint timing: the pause before the tip shows and how long it stays.
    const int pause = application != nullptr ? application->HintPause() : 500;
    // Without an application the pauses are 500 ms before the tip shows and 2500 ms before it
    // hides.
    const int hide = application != nullptr ? application->HintHidePause() : 2500;
    // The milliseconds go in the low word of lparam.
    SendMessageA(tip_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(pause, 0));
    SendMessageA(tip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(hide, 0));
    SendMessageA(tip_, TTM_ACTIVATE, TRUE, 0);
  }
  // The font is applied before Relayout, which measures with it.
  void SetFont(const TFont& font) override {
    font_ = font;
    ApplyFont();
    Relayout();
    Invalidate(hwnd_);
  }
  void SetSkinStyle(TSkinStyle style) override {
    skin_ = style;
    Invalidate(hwnd_);
  }
  // Any role other than kBorder sets the body colour.
  void SetSkinColor(detail::SkinColor role, TColor color) override {
    (role == detail::SkinColor::kBorder ? border_ : body_) = ToColorRef(color);
    Restyle();
  }
  // The metric is kept in layout units and scaled where it is used. Restyle runs before Relayout,
  // so the layout sees the new metric.
  void SetSkinMetric(detail::SkinMetric role, int value) override {
    switch (role) {
      case detail::SkinMetric::kBorderWidth:
        border_width_ = value;
        break;
      case detail::SkinMetric::kTopMargin:
        top_margin_ = value;
        break;
      case detail::SkinMetric::kLeftMargin:
        left_margin_ = value;
        break;
    }
    Restyle();
    Relayout();
  }
  void SetText(std::string_view text) override {
    text_ = std::string(text);
    ShowText();
  }
  std::string Text() const override { return text_; }
  // RDW_UPDATENOW paints the window and all its children before the call returns.
  void Repaint() override {
    RedrawWindow(hwnd_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  // Screen readers name a control by its window text, or an edit by the static text made just
  // before it (the label). Only controls whose window text shows nothing else take the name.
  // The name also goes to the system's accessibility property service, which screen readers ask
  // first: there it is the whole name, also where a label's text alone is not unique.
  void SetAccessibleName(std::string_view name) override {
    // The name is kept, so it can be handed to the system's service and, where NameIsWindowText is
    // true, shown as the window text.
    accessible_name_ = std::string(name);
    if (NameIsWindowText()) SetWindowTextA(hwnd_, accessible_name_.c_str());
    HandAccessibleName(accessible_name_);
  }

 protected:
  virtual void ShowText() { SetWindowTextA(hwnd_, text_.c_str()); }
  // False here; the list view overrides it with true.
  virtual bool NameIsWindowText() const { return false; }
  virtual void Relayout() {}
  virtual void Restyle() { Invalidate(hwnd_); }

  // The font for the current DPI, so text scales with the form.
  HFONT hfont() const { return FontFor(font_, dpi()); }
  // The control's place in its parent at the form's DPI.
  void Place() {
    SetWindowPos(hwnd_, nullptr, Scale(bounds_.left), Scale(bounds_.top), Scale(bounds_.width),
                 Scale(bounds_.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A client rectangle starts at 0,0, so its right edge is the width.
  int ClientWidth() const {
    RECT r;
    GetClientRect(hwnd_, &r);
    return r.right;
  }
  int ClientHeight() const {
    RECT r;
    GetClientRect(hwnd_, &r);
    return r.bottom;
  }

  // Taken from PeerInit; where the peer reports what the user does.
  detail::PeerEvents* events_;
  // Held in layout units; Place scales them.
  TRect bounds_;  // at 96 DPI, as the layout gives it
  bool placed_ = false;
  std::string text_;
  std::string hint_;
  std::string accessible_name_;
  // Stays nullptr until a hint is first wanted.
  HWND tip_ = nullptr;
  TSkinStyle skin_ = TSkinStyle::kNone;
  COLORREF border_ = silver::kBorder;
  int border_width_ = 1;
  COLORREF body_ = silver::kBody;
  int top_margin_ = 0;
  int left_margin_ = 0;
};

// Paints a panel through a memory bitmap, so gradients drawn line by line never flicker.
template <class Paint>
void PaintBuffered(HWND hwnd, Paint&& paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap =
      CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom));
  HGDIOBJ old = SelectObject(memory, bitmap);
  paint(memory, client);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(hwnd, &ps);
}

// ---------------------------------------------------------------------------------------------

class FormPeerW : public PeerBase<detail::FormPeer> {
 public:
  // Starts 100 by 100 at 0,0 until SetBounds places it.
  explicit FormPeerW(const detail::PeerInit& init) : PeerBase(init) {
    // A popup without the system's caption: the skinned frame draws the title bar. The system
    // menu and the minimise box keep the task bar's menu and minimising working.
    HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kFormClass, "",
                                WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_SYSMENU, 0, 0, 100,
                                100, nullptr, nullptr, Instance(), nullptr);
    // The DPI of the monitor the window starts on is recorded before the peer is attached.
    SetFormDpi(hwnd, MonitorDpi(hwnd));
    Attach(hwnd, nullptr);
    // Big and small icons from pictures of their own size.
    SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ProgramIcon(32)));
    SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ProgramIcon(16)));
  }

  COLORREF Background() const override { return color_; }

  // The position is used as given, in screen pixels; only the width and height are scaled. The
  // width is at least min_width_: a width of 300 with a minimum of 400 gives 400 before scaling.
  void SetBounds(const TRect& r) override {
    bounds_ = r;
    SetWindowPos(hwnd_, nullptr, r.left, r.top, Scale(std::max(r.width, min_width_)),
                 Scale(r.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The window itself takes the rectangle Windows suggests (see WM_DPICHANGED).
  void Rescale() override { ApplyFont(); }
  // A minimised form is restored rather than just shown. It is then brought to the foreground and
  // painted at once.
  void SetVisible(bool visible) override {
    if (!visible) {
      ShowWindow(hwnd_, SW_HIDE);
      return;
    }
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
  }
  // Only stored here.
  void SetBorderStyle(detail::BorderStyle style) override { style_ = style; }
  // Places the form again, so its current width obeys the new minimum.
  void SetMinWidth(int min_width) override {
    min_width_ = min_width;
    SetBounds(bounds_);
  }
  void SetColor(TColor color) override {
    color_ = ToColorRef(color);
    Invalidate(hwnd_);
  }
  // The work area leaves out the task bar. For a work area 1920 wide and a window 800 wide, the
  // left edge is (1920 − 800) / 2 = 560.
  void CenterOnScreen() override {
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT window;
    GetWindowRect(hwnd_, &window);
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;
    SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void Minimize() override { ShowWindow(hwnd_, SW_MINIMIZE); }
  // A minimised form counts as not showing.
  bool Showing() const override { return IsWindowVisible(hwnd_) && !IsIconic(hwnd_); }
  NativeHandle Handle() override { return NativeHandle{reinterpret_cast<std::uintptr_t>(hwnd_)}; }
  // In screen pixels, not layout units.
  TRect ScreenBounds() const override {
    RECT r;
    GetWindowRect(hwnd_, &r);
    return TRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  void SetTabOrder(const std::vector<detail::ControlPeer*>& order) override {
    // A control takes the focus itself (edits, buttons, the list) or through the parts it is
    // made of that have no peer (a radio group's items, a page control's tab strip).
    tab_order_.clear();
    // The list is rebuilt on each call. A peer without WS_TABSTOP adds its own child windows that
    // have no peer, in the order Windows keeps them, whatever their style; NextTabStop filters
    // them later.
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
  // When from is not in the list, the search starts just before the first entry or just after the
  // last. The modulo wraps around, and n steps try each entry once. Going backwards with n = 4
  // from index 0 gives ((−1 % 4) + 4) % 4 = 3.
  HWND NextTabStop(HWND from, bool backwards) const override {
    if (tab_order_.empty()) return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(tab_order_.size());
    const auto found = std::find(tab_order_.begin(), tab_order_.end(), from);
    std::ptrdiff_t at =
        found == tab_order_.end() ? (backwards ? n : -1) : found - tab_order_.begin();
    for (std::ptrdiff_t step = 0; step < n; ++step) {
      at = ((backwards ? at - 1 : at + 1) % n + n) % n;
      HWND candidate = tab_order_[static_cast<std::size_t>(at)];
      // Windows that are closed, hidden or disabled are passed over.
      if (!IsWindow(candidate) || !IsWindowVisible(candidate) || !IsWindowEnabled(candidate)) {
        continue;
      }
      // Only the first item of a radio group carries WS_TABSTOP, so the Tab key stops once per
      // group.
      if (!(GetWindowLongA(candidate, GWL_STYLE) & WS_TABSTOP)) continue;
      bool enabled = true;
      // Walks up to the form: a disabled container, such as a disabled group box, also excludes
      // the controls inside it.
      for (HWND w = GetParent(candidate); w != nullptr && w != hwnd_; w = GetParent(w)) {
        if (!IsWindowEnabled(w)) enabled = false;
      }
      if (enabled) return candidate;
    }
    return nullptr;
  }

  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    switch (message) {
      // While App().input_blocked is set, the close request is dropped.
      case WM_CLOSE:
        // Never destroyed here: the window lives as long as its control.
        if (!App().input_blocked) events_->PeerCloseQuery();
        result = 0;
        return true;
      case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        // Raises the smallest width the user can drag the form to, to the scaled minimum width.
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, Scale(min_width_));
        result = 0;
        return true;
      }
      // HIWORD(wparam) carries the new DPI; the form's DPI is recorded before anything is rescaled
      // with it.
      case WM_DPICHANGED: {
        // Moved to a monitor of another DPI (or its setting changed): everything again at the
        // new DPI, in the rectangle Windows suggests, which keeps the window where the user put
        // it and gives it the size the layout has there.
        SetFormDpi(hwnd_, HIWORD(wparam));
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        if (suggested != nullptr) {
          SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Runs after the resize, so the layout fills the new rectangle.
        RescaleForm(hwnd_);
        RedrawWindow(hwnd_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        result = 0;
        return true;
      }
      case WM_SYSCOMMAND:
        // Alt with a letter arrives as SC_KEYMENU with the character in lparam; lparam 0 is Alt
        // alone, which goes on to default handling. The low four bits of wparam are masked off
        // because the system uses them internally.
        if ((wparam & 0xFFF0) == SC_KEYMENU && lparam != 0 &&
            HandleMnemonic(hwnd_, static_cast<char>(lparam))) {
          result = 0;
          return true;
        }
        return false;
      case WM_ACTIVATE:
        // Keep the focused control across a switch to another window and back.
        if (LOWORD(wparam) == WA_INACTIVE) {
          // On deactivation the focused child is remembered.
          HWND focus = GetFocus();
          if (focus != nullptr && IsChild(hwnd_, focus)) last_focus_ = focus;
        } else if (last_focus_ != nullptr && IsWindow(last_focus_) && IsChild(hwnd_, last_focus_)) {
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
  // A window that has since closed is skipped by the IsWindow check.
  HWND last_focus_ = nullptr;
  std::vector<HWND> tab_order_;
};

// ---------------------------------------------------------------------------------------------

class SkinFramePeerW : public PeerBase<detail::SkinFramePeer> {
 public:
  // A panel that paints the title bar, its buttons and the border itself, and moves the root
  // window when its title is dragged.
  explicit SkinFramePeerW(const detail::PeerInit& init) : PeerBase(init) {
    Attach(CreateChild(init, kPanelClass, WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT),
           ParentPeer(init));
  }

  COLORREF Background() const override { return body_; }
  void SetTitleFont(const TFont& font) override {
    title_font_ = font;
    InvalidateTitle();
  }

  bool OnMessage(UINT message, WPARAM, LPARAM lparam, LRESULT& result) override {
    // Read as signed shorts, so points left of or above the panel, which arrive while the mouse is
    // captured, stay negative. The point is used only by the mouse messages.
    const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    result = 0;
    switch (message) {
      case WM_PAINT:
        PaintBuffered(hwnd_, [this](HDC dc, const RECT& client) { Paint(dc, client); });
        return true;
      case WM_MOUSEMOVE:
        // The cursor is read in screen coordinates and the root window is placed at the cursor
        // minus the offset, so the grab point stays under the pointer wherever it goes.
        if (dragging_) {
          POINT cursor;
          GetCursorPos(&cursor);
          SetWindowPos(GetAncestor(hwnd_, GA_ROOT), nullptr, cursor.x - drag_offset_.x,
                       cursor.y - drag_offset_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          return true;
        }
        SetHot(HitButton(point));
        // One leave notification is asked for until WM_MOUSELEAVE clears tracking_.
        if (!tracking_) {
          TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
          tracking_ = TrackMouseEvent(&track) != FALSE;
        }
        return true;
      case WM_MOUSELEAVE:
        tracking_ = false;
        SetHot(-1);
        return true;
      // A double click is handled like a press. Capturing the mouse lets the release be seen even
      // off the button.
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        const int button = HitButton(point);
        if (button >= 0) {
          pressed_ = button;
          SetCapture(hwnd_);
          InvalidateTitle();
        } else if (point.y < TitleHeight() && !IsZoomed(GetAncestor(hwnd_, GA_ROOT))) {
          // Dragging the title bar moves the window; there is no maximise, so a double click
          // does nothing more.
          RECT window;
          GetWindowRect(GetAncestor(hwnd_, GA_ROOT), &window);
          POINT cursor;
          GetCursorPos(&cursor);
          // The cursor's offset from the window's top-left corner, kept fixed while dragging.
          drag_offset_ = POINT{cursor.x - window.left, cursor.y - window.top};
          dragging_ = true;
          SetCapture(hwnd_);
        }
        return true;
      }
      // A click happens only when the release is over the same button that was pressed.
      case WM_LBUTTONUP: {
        if (dragging_) {
          dragging_ = false;
          ReleaseCapture();
          return true;
        }
        if (pressed_ < 0) return true;
        const int button = pressed_;
        pressed_ = -1;
        ReleaseCapture();
        InvalidateTitle();
        if (HitButton(point) == button) Press(button);
        return true;
      }
      // Losing the capture, for instance to another window, ends both a drag and a press.
      case WM_CAPTURECHANGED:
        dragging_ = false;
        if (pressed_ >= 0) {
          pressed_ = -1;
          InvalidateTitle();
        }
        return true;
      default:
        return false;
    }
  }

  // For tests: where each title-bar button stands (0 control box, 1 minimise, 2 close).
  // The title bar and its buttons are drawn at the form's DPI, as everything else.
  RECT ButtonRect(int button) const {
    // From the right: close, minimise, control box.
    int right = ClientWidth() - border_width_ - Scale(5);
    const int width = Scale(silver::kTitleButtonWidth);
    const int top = Scale(silver::kTitleButtonTop);
    const int order[] = {2, 1, 0};
    for (int kind : order) {
      right -= width;
      if (kind == button) {
        return RECT{right, top, right + width, top + Scale(silver::kTitleButtonHeight)};
      }
      right -= Scale(2);
    }
    return RECT{};
  }
  int TitleHeight() const { return Scale(silver::kTitleBarHeight); }

 protected:
  void ShowText() override {
    SetWindowTextA(hwnd_, text_.c_str());
    InvalidateTitle();
  }

 private:
  // -1 when the point is over no button.
  int HitButton(POINT point) const {
    for (int button = 0; button < 3; ++button) {
      const RECT r = ButtonRect(button);
      if (PtInRect(&r, point)) return button;
    }
    return -1;
  }

  // Repaints only when the hot button changes.
  void SetHot(int button) {
    if (hot_ == button) return;
    hot_ = button;
    InvalidateTitle();
  }

  // Only the title band is invalidated, with no erase, since Paint fills it completely.
  void InvalidateTitle() {
    RECT title{0, 0, ClientWidth(), TitleHeight()};
    InvalidateRect(hwnd_, &title, FALSE);
  }

  // 1 minimise, 2 close, as in ButtonRect.
  void Press(int button) {
    // The control box has no menu attached, so it does nothing.
    if (button == 1) events_->PeerTitleMinimize();
    if (button == 2) events_->PeerTitleClose();
  }

  // Drawn in order: body, title band (the gradient under the silver skin, the border colour
  // otherwise), icon, shadow and text, buttons, and the border last so it lies over everything.
  void Paint(HDC dc, const RECT& client) {
    const int width = client.right;
    const int height = TitleHeight();
    silver::FillSolid(dc, client, body_);
    if (skin_ == TSkinStyle::kSilver) {
      silver::DrawTitleBar(dc, width, height);
    } else {
      silver::FillSolid(dc, RECT{0, 0, width, height}, border_);
    }
    // The icon drawn from the picture of its size, not a small one blown up.
    const int icon_size = Scale(16);
    const int icon_left = border_width_ + Scale(7);
    DrawIconEx(dc, icon_left, (height - icon_size) / 2, ProgramIcon(icon_size), icon_size,
               icon_size, 0, nullptr, DI_NORMAL);
    const int text_left = icon_left + icon_size + Scale(6);
    // The text ends 4 scaled pixels before the control box and is cut with an ellipsis.
    RECT text{text_left, 0, ButtonRect(0).left - Scale(4), height - 1};
    HGDIOBJ old = SelectObject(dc, FontFor(title_font_, dpi()));
    SetBkMode(dc, TRANSPARENT);
    // A faint shadow keeps white text crisp on the lighter top of the gradient.
    RECT shadow = text;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, RGB(96, 100, 108));
    DrawTextA(dc, text_.c_str(), -1, &shadow,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(dc, ToColorRef(title_font_.color));
    DrawTextA(dc, text_.c_str(), -1, &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    const silver::TitleButton kinds[] = {silver::TitleButton::kControlBox,
                                         silver::TitleButton::kMinimize,
                                         silver::TitleButton::kClose};
    for (int button = 0; button < 3; ++button) {
      silver::Picture picture = silver::Picture::kNormal;
      // The pressed picture shows only while the pointer is still over the pressed button; hover
      // shows only while nothing is pressed.
      if (pressed_ == button && hot_ == button) {
        picture = silver::Picture::kPressed;
      } else if (hot_ == button && pressed_ < 0) {
        picture = silver::Picture::kHover;
      }
      silver::DrawTitleButton(dc, ButtonRect(button), height, kinds[button], picture, dpi());
    }
    if (border_width_ > 0) silver::FrameSolid(dc, client, border_, border_width_);
  }

  // The title's font until SetTitleFont replaces it.
  TFont title_font_{"Tahoma", -11, true, kClWhite};
  // Button numbers as in ButtonRect; -1 for none.
  int hot_ = -1;
  int pressed_ = -1;
  bool tracking_ = false;
  bool dragging_ = false;
  POINT drag_offset_{0, 0};
};

// ---------------------------------------------------------------------------------------------

class LabelPeerW : public PeerBase<detail::LabelPeer> {
 public:
  explicit LabelPeerW(const detail::PeerInit& init) : PeerBase(init) {
    // Plain text, one line, centred on the label's height; '&' is shown as it is.
    Attach(CreateChild(init, "STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE),
           ParentPeer(init));
  }

  // Clearing SS_TYPEMASK leaves left alignment, since SS_LEFT is zero; SS_NOPREFIX and
  // SS_CENTERIMAGE lie outside the mask and stay.
  void SetAlignment(TAlignment alignment) override {
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)) & ~DWORD{SS_TYPEMASK};
    if (alignment == TAlignment::kRightJustify) style |= SS_RIGHT;
    if (alignment == TAlignment::kCenter) style |= SS_CENTER;
    SetWindowLongA(hwnd_, GWL_STYLE, static_cast<LONG>(style));
    Invalidate(hwnd_);
  }
};

// ---------------------------------------------------------------------------------------------

constexpr UINT_PTR kEditSubclass = 0x7E56;

class EditPeerW : public PeerBase<detail::EditPeer> {
 public:
  explicit EditPeerW(const detail::PeerInit& init) : PeerBase(init) {
    Attach(
        CreateChild(init, "EDIT", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL),
        ParentPeer(init));
    // 0 raises the native limit to its largest value; the length set by SetMaxLength is enforced
    // in EditProc.
    SendMessageA(hwnd_, EM_LIMITTEXT, 0, 0);
    InstallSkinBorder(hwnd_, border_, 1, true, LineHeight(font_, dpi()));
    // The subclass keeps this peer as its data, for limit_ and Room.
    SetWindowSubclass(hwnd_, EditProc, kEditSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  ~EditPeerW() override { RemoveWindowSubclass(hwnd_, EditProc, kEditSubclass); }

  // text_ is not used: Text reads the window, so the user's edits are included.
  void SetText(std::string_view text) override {
    // WM_SETTEXT is never cut to the limit.
    SetWindowTextA(hwnd_, std::string(text).c_str());
  }
  std::string Text() const override {
    // One more than the length, for the terminating zero; then cut to the count actually copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  void SetMaxLength(int max_length) override {
    // A negative length becomes 0, which Room reads as no limit.
    limit_ = std::max(0, max_length);
    SendMessageA(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(limit_), 0);
  }
  void SetPasswordChar(char password_char) override {
    // Cast through unsigned char, so a character above 127 is not sign-extended; 0 shows the text
    // plainly.
    SendMessageA(hwnd_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(password_char), 0);
    Invalidate(hwnd_);
  }
  void SetReadOnly(bool read_only) override {
    SendMessageA(hwnd_, EM_SETREADONLY, read_only ? TRUE : FALSE, 0);
  }

  // The parent reflects the colour messages here. A writable edit asks with WM_CTLCOLOREDIT and
  // gets a white field; the greyed field is for the static case.
  bool OnReflected(UINT message, WPARAM wparam, LPARAM, LRESULT& result) override {
    HDC dc = reinterpret_cast<HDC>(wparam);
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
      // WM_CTLCOLORSTATIC: disabled or read-only.
      const COLORREF field =
          message == WM_CTLCOLOREDIT ? RGB(255, 255, 255) : silver::kDisabledField;
      SetTextColor(dc, IsWindowEnabled(hwnd_) ? ToColorRef(font_.color) : silver::kGreyText);
      SetBkColor(dc, field);
      result = reinterpret_cast<LRESULT>(BrushFor(field));
      return true;
    }
    return false;
  }

 protected:
  void ShowText() override {}
  void ApplyFont() override {
    Win32Peer::ApplyFont();
    UpdateSkinBorder(hwnd_, border_, 1, LineHeight(font_, dpi()));
  }
  void Restyle() override {
    UpdateSkinBorder(hwnd_, border_, 1, LineHeight(font_, dpi()));
    Invalidate(hwnd_);
  }

 private:
  // How many characters the user may still put in, replacing the selection: the limit holds
  // for whatever the user types or pastes, also while a longer text set by the program is shown.
  std::size_t Room() const {
    // Without a limit the room is the largest size_t. Otherwise: limit 10, text 8, selection of 3
    // → kept 5, room 5. A longer text set by the program with no selection gives 0.
    if (limit_ == 0) return static_cast<std::size_t>(-1);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const auto length = static_cast<std::size_t>(GetWindowTextLengthA(hwnd_));
    // min keeps kept from wrapping when the selection reported is longer than the text.
    const std::size_t kept = length - std::min<std::size_t>(length, end - start);
    const auto limit = static_cast<std::size_t>(limit_);
    return kept >= limit ? 0 : limit - kept;
  }

  // Read as UTF-16 (Windows makes it from CF_TEXT when only that was put there), so a character
  // outside the ANSI code page arrives as itself and not as the '?' of the ANSI conversion.
  static std::wstring ClipboardText(HWND hwnd) {
    std::wstring text;
    // Empty when the clipboard cannot be opened or holds no text.
    if (!OpenClipboard(hwnd)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) text = ClipboardBlockWideText(data);
    CloseClipboard();
    return text;
  }

  // Whether the camera's 8-bit texts can carry the character. The Qt build refuses the others
  // in its edits; here the ANSI calls would turn them into '?' or a look-alike, so they are
  // refused the same way. The edit's text is read with the ANSI calls, so the character must
  // also have a byte of its own in the system's ANSI code page (always so under Windows-1252).
  static bool Representable(wchar_t c) {
    // Both tests must pass: a byte in the camera's 8-bit texts, and one byte of its own in the
    // ANSI code page.
    if (!ByteOfCodePoint(c).has_value()) return false;
    char bytes[4];
    BOOL used_default = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, bytes,
                                         sizeof bytes, nullptr, &used_default);
    // WC_NO_BEST_FIT_CHARS with used_default turns a look-alike into a refusal instead of a silent
    // swap.
    return size == 1 && !used_default;
  }

  static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                   DWORD_PTR data) {
    auto* self = reinterpret_cast<EditPeerW*>(data);
    switch (message) {
      case WM_CHAR:
        // Subclass procedures get the Unicode form of every message: wparam is UTF-16.
        if (wparam >= 0x20 && !Representable(static_cast<wchar_t>(wparam))) {
          // In a read-only edit the character is dropped without a beep.
          if ((GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY) == 0) MessageBeep(MB_OK);
          return 0;
        }
        // 0x7F, which Ctrl+Backspace produces, is let through like the other control characters.
        if (self->limit_ > 0 && wparam >= 0x20 && wparam != 0x7F && self->Room() == 0) {
          MessageBeep(MB_OK);
          return 0;
        }
        break;
      case WM_PASTE: {
        // A paste into a read-only edit does nothing.
        if (GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY) return 0;
        std::wstring text = ClipboardText(hwnd);
        // One line: a paste stops at the first line break.
        text = text.substr(0, text.find_first_of(L"\r\n"));
        // A paste with a character the texts cannot carry is refused whole, as on Qt.
        if (!std::all_of(text.begin(), text.end(), Representable)) {
          MessageBeep(MB_OK);
          return 0;
        }
        // Sent to this same window, so the EM_REPLACESEL case below cuts it to the room left. TRUE
        // makes the paste undoable.
        SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        return 0;
      }
      case EM_REPLACESEL: {
        // Subclass procedures get the Unicode form of every message.
        if (lparam == 0) break;
        std::wstring text = reinterpret_cast<const wchar_t*>(lparam);
        const std::size_t room = self->Room();
        // Cut to the room left, with a beep: with room 5, a 9-character paste keeps its first 5.
        if (text.size() > room) {
          text.resize(room);
          MessageBeep(MB_OK);
        }
        // The pointer refers to the local copy, which lives until the call returns.
        return DefSubclassProc(hwnd, message, wparam, reinterpret_cast<LPARAM>(text.c_str()));
      }
      default:
        break;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  // 0 means no limit.
  int limit_ = 0;
};

// ---------------------------------------------------------------------------------------------

constexpr UINT_PTR kButtonSubclass = 0x7E57;

class ButtonPeerW : public PeerBase<detail::ControlPeer> {
 public:
  explicit ButtonPeerW(const detail::PeerInit& init) : PeerBase(init) {
    // BS_OWNERDRAW: the parent reflects WM_DRAWITEM here and Draw paints the whole face.
    Attach(CreateChild(init, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW), ParentPeer(init));
    SetWindowSubclass(hwnd_, ButtonProc, kButtonSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  ~ButtonPeerW() override { RemoveWindowSubclass(hwnd_, ButtonProc, kButtonSubclass); }

  // From text_, so "&OK" answers 'O'.
  char Mnemonic() const override { return MnemonicOf(text_); }
  void MnemonicClick() override { Click(); }

  bool OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    // BN_CLICKED and WM_DRAWITEM come from the parent, reflected to this peer.
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
      Click();
      result = 0;
      return true;
    }
    if (message == WM_DRAWITEM) {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      Draw(*item);
      result = TRUE;
      return true;
    }
    return false;
  }

 private:
  void Click() {
    // A disabled button reports no click, also from a mnemonic.
    if (IsWindowEnabled(hwnd_)) events_->PeerClick();
  }

  void Draw(const DRAWITEMSTRUCT& item) {
    silver::ButtonState state;
    state.enabled = !(item.itemState & ODS_DISABLED);
    state.pressed = (item.itemState & ODS_SELECTED) != 0;
    state.focused = (item.itemState & ODS_FOCUS) != 0;
    // hot_ is kept up to date by ButtonProc's mouse tracking.
    state.hot = hot_;
    const RECT r = item.rcItem;
    HDC memory = CreateCompatibleDC(item.hDC);
    // Drawn in a bitmap of the item's size and copied at the item's place in one step.
    HBITMAP bitmap = CreateCompatibleBitmap(item.hDC, r.right - r.left, r.bottom - r.top);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT local{0, 0, r.right - r.left, r.bottom - r.top};
    if (skin_ == TSkinStyle::kSilver) {
      silver::DrawPushButton(memory, local, state, border_, Background(), hfont(), text_);
    } else {
      RECT face = local;
      DrawFrameControl(memory, &face, DFC_BUTTON,
                       DFCS_BUTTONPUSH | (state.pressed ? DFCS_PUSHED : 0) |
                           (state.enabled ? 0 : DFCS_INACTIVE));
      HGDIOBJ old_font = SelectObject(memory, hfont());
      SetBkMode(memory, TRANSPARENT);
      SetTextColor(memory, GetSysColor(state.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      // Without DT_NOPREFIX, an '&' underlines the letter after it in the classic look.
      DrawTextA(memory, text_.c_str(), -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(memory, old_font);
    }
    BitBlt(item.hDC, r.left, r.top, local.right, local.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }

  static LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<ButtonPeerW*>(data);
    switch (message) {
      case WM_MOUSEMOVE:
        // The first move marks the button hot and asks for one WM_MOUSELEAVE; later moves change
        // nothing until then.
        if (!self->hot_) {
          self->hot_ = true;
          TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
          TrackMouseEvent(&track);
          Invalidate(hwnd);
        }
        break;
      case WM_MOUSELEAVE:
        self->hot_ = false;
        Invalidate(hwnd);
        break;
      case WM_KEYDOWN:
        // Enter works like Space: pressed on the way down, clicked on the way up.
        if (wparam == VK_RETURN) {
          // Bit 30 of lparam is set on auto-repeat, so only the first key-down pushes the button;
          // returning 0 keeps the default handling out.
          if (!(lparam & (1 << 30))) SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
          return 0;
        }
        break;
      case WM_KEYUP:
        if (wparam == VK_RETURN) {
          // The click happens only if the button is still pushed, which WM_KILLFOCUS clears in
          // between.
          if (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) {
            SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
            self->Click();
          }
          return 0;
        }
        break;
      case WM_KILLFOCUS:
        // Losing the focus with Enter held releases the button, so the later key-up does not
        // click.
        if (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) {
          SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
        }
        break;
      case WM_ENABLE:
        // Repaints so the enabled or disabled look follows at once.
        Invalidate(hwnd);
        break;
      default:
        break;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  bool hot_ = false;
};

// ---------------------------------------------------------------------------------------------

// A captioned frame drawn on the parent's background; its caption is plain text.
template <class Interface>
class FramePanelBase : public PeerBase<Interface> {
 public:
  using Base = PeerBase<Interface>;
  // A panel that paints its frame and caption itself; any child windows sit on it.
  explicit FramePanelBase(const detail::PeerInit& init) : Base(init) {
    this->Attach(CreateChild(init, kPanelClass, WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT),
                 ParentPeer(init));
  }

  bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
    if (message != WM_PAINT) return false;
    // Filled with Background() first, then the frame; the caption is greyed while the panel is
    // disabled.
    PaintBuffered(this->hwnd_, [this](HDC dc, const RECT& client) {
      silver::FillSolid(dc, client, this->Background());
      const COLORREF text =
          IsWindowEnabled(this->hwnd_) ? ToColorRef(this->font_.color) : silver::kGreyText;
      silver::DrawGroupFrame(dc, client, this->border_, this->hfont(), text, this->text_);
    });
    result = 0;
    return true;
  }

 protected:
  void ShowText() override {
    // The window text is kept equal to text_ as well as shown in the painted caption.
    SetWindowTextA(this->hwnd_, this->text_.c_str());
    Invalidate(this->hwnd_);
  }
};

// A group box needs nothing beyond the captioned frame.
class GroupBoxPeerW : public FramePanelBase<detail::ControlPeer> {
 public:
  using FramePanelBase::FramePanelBase;
};

class RadioGroupPeerW : public FramePanelBase<detail::RadioGroupPeer> {
 public:
  explicit RadioGroupPeerW(const detail::PeerInit& init) : FramePanelBase(init) {}

  // The old items are destroyed and new ones made. BS_AUTORADIOBUTTON checks an item when clicked;
  // WS_GROUP on the first item keeps arrow-key movement within the group.
  void SetItems(const std::vector<std::string>& items) override {
    for (HWND item : items_) DestroyWindow(item);
    items_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The first item starts the group and takes the Tab key's stops.
      const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON |
                          (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
      // Buttons read '&' as an accelerator mark; item texts show as they are.
      std::string shown;
      // Each '&' is doubled: "R&D" becomes "R&&D", which the button shows as "R&D".
      for (char c : items[i]) {
        shown.push_back(c);
        if (c == '&') shown.push_back('&');
      }
      // Children of the panel without a peer, so SetTabOrder finds them as the group's parts.
      HWND item = CreateWindowExA(0, "BUTTON", shown.c_str(), style, 0, 0, 0, 0, hwnd_, nullptr,
                                  Instance(), nullptr);
      SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(hfont()), FALSE);
      items_.push_back(item);
    }
    // The item texts are kept without doubling, for measuring in Relayout.
    texts_ = items;
    // Below the controls placed beside the items, also those made before.
    StackInMakingOrder(hwnd_);
    Relayout();
  }
  void SetItemIndex(int index) override {
    // An index outside the items unchecks them all.
    for (std::size_t i = 0; i < items_.size(); ++i) {
      SendMessageA(items_[i], BM_SETCHECK,
                   static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  int ItemIndex() const override {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (SendMessageA(items_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
    }
    // -1 when no item is checked.
    return -1;
  }

  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    // The items' BN_CLICKED reaches the panel as their parent. A command from any other window
    // goes on to the frame's handling, which takes only WM_PAINT.
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
      const auto found = std::find(items_.begin(), items_.end(), reinterpret_cast<HWND>(lparam));
      if (found == items_.end()) return false;
      // The clicked item is the checked one, also when it was checked already, and no other.
      SetItemIndex(static_cast<int>(found - items_.begin()));
      events_->PeerItemClick(static_cast<int>(found - items_.begin()));
      result = 0;
      return true;
    }
    return FramePanelBase::OnMessage(message, wparam, lparam, result);
  }

  // nullptr for an index outside the items.
  HWND Item(int index) const {
    return index >= 0 && index < static_cast<int>(items_.size())
               ? items_[static_cast<std::size_t>(index)]
               : nullptr;
  }

 protected:
  void ApplyFont() override {
    // The items were given the font when made; they are given it again here at the new DPI.
    Win32Peer::ApplyFont();
    for (HWND item : items_)
      SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(hfont()), TRUE);
  }
  void Relayout() override {
    if (items_.empty()) return;
    // One column below the caption line and the top margin, the rest shared out evenly.
    const int count = static_cast<int>(items_.size());
    const int line = LineHeight(font_, dpi());
    const int top = Scale(top_margin_) + line / 2;
    const int room = std::max(0, ClientHeight() - top - Scale(4));
    // When the items do not fit, each is still a line plus 2 high and spare is 0, so the last
    // items run past the bottom.
    const int item_height = std::max(line + Scale(2), room / count);
    const int spare = std::max(0, (room - item_height * count) / 2);
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, hfont());
    for (int i = 0; i < count; ++i) {
      const std::string& text = texts_[static_cast<std::size_t>(i)];
      SIZE size{0, 0};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      // The circle, a gap, the text: only as wide as that, so controls placed beside the items
      // stay reachable.
      const int width = std::min(static_cast<int>(size.cx) + Scale(13 + 4 + 6),
                                 std::max(0, ClientWidth() - Scale(10)));
      SetWindowPos(items_[static_cast<std::size_t>(i)], nullptr, Scale(8),
                   top + spare + i * item_height, width, item_height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  }

 private:
  // items_ and texts_ share their indexes.
  std::vector<HWND> items_;
  std::vector<std::string> texts_;
};

// ---------------------------------------------------------------------------------------------

constexpr UINT_PTR kListSubclass = 0x7E58;

class ListViewPeerW : public PeerBase<detail::ListViewPeer> {
 public:
  explicit ListViewPeerW(const detail::PeerInit& init) : PeerBase(init) {
    Attach(CreateChild(init, WC_LISTVIEWA,
                       WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL |
                           LVS_SHOWSELALWAYS | LVS_NOSORTHEADER),
           ParentPeer(init));
    // Full-row selection; LVS_EX_INFOTIP makes the list ask for each row's tip with
    // LVN_GETINFOTIP.
    SendMessageA(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP,
                 LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    InstallSkinBorder(hwnd_, border_, border_width_, false, 0);
    SetWindowSubclass(hwnd_, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  ~ListViewPeerW() override {
    // quiet_ keeps the item changes made while the list goes from reaching events_.
    quiet_ = true;
    RemoveWindowSubclass(hwnd_, ListProc, kListSubclass);
  }

  // The column is at least its minimum wide, and its number is the count of columns already made.
  // columns_dpi_ records the DPI its width is in.
  void AddColumn(const std::string& caption, int width, int min_width) override {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = Scale(std::max(width, min_width));
    column.pszText = const_cast<char*>(caption.c_str());
    column.iSubItem = static_cast<int>(min_widths_.size());
    SendMessageA(hwnd_, LVM_INSERTCOLUMNA, min_widths_.size(), reinterpret_cast<LPARAM>(&column));
    min_widths_.push_back(min_width);
    columns_dpi_ = dpi();
  }
  // Appended after the last row; returns the new row's index from the list.
  int AddRow() override {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(SendMessageA(hwnd_, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<char*>("");
    return static_cast<int>(
        SendMessageA(hwnd_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  }
  void SetCell(int row, int column, const std::string& text) override {
    // A text beyond the columns is kept in a column of no width, as the row's data.
    while (static_cast<int>(min_widths_.size()) <= column) AddColumn("", 0, 0);
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(hwnd_, LVM_SETITEMTEXTA, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
  }
  void Clear() override {
    // The hints belong to the old rows, so they go too.
    hints_.clear();
    // Reports nothing: whoever clears has dealt with the selection first.
    quiet_ = true;
    SendMessageA(hwnd_, LVM_DELETEALLITEMS, 0, 0);
    quiet_ = false;
    reported_ = -1;
  }
  void SetRowSelected(int row, bool selected) override {
    LVITEMA item{};
    // Selecting also focuses the row; deselecting leaves the focus state as it is. LVN_ITEMCHANGED
    // then reports the change unless quiet_ is set.
    item.stateMask = LVIS_SELECTED | (selected ? LVIS_FOCUSED : 0);
    item.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageA(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
  }
  int SelectedRow() const override {
    // The search starts at -1, which means from the first row; -1 when no row is selected.
    return static_cast<int>(
        SendMessageA(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  void SetRowHint(int row, const std::string& hint) override {
    // Rows without a hint get an empty one when the vector grows.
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
      // A double click below the last row, with iItem -1, reports nothing.
      if (activate->iItem >= 0) events_->PeerRowDoubleClick(activate->iItem);
      result = 0;
      return true;
    }
    if (header->code == LVN_GETINFOTIPA) {
      auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(lparam);
      const std::string hint = ShownHint(tip->iItem);
      if (tip->pszText != nullptr && tip->cchTextMax > 0) {
        // lstrcpynA cuts the hint to the buffer and always ends it with a zero.
        lstrcpynA(tip->pszText, hint.c_str(), tip->cchTextMax);
      }
      result = 0;
      return true;
    }
    if (header->code == LVN_GETINFOTIPW) {
      auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(lparam);
      const std::string hint = ShownHint(tip->iItem);
      if (tip->pszText != nullptr && tip->cchTextMax > 0) {
        // The conversion returns 0 when it fails, for instance when the hint does not fit in the
        // buffer; the tip is then emptied. The last character is set to zero in every case.
        const int written =
            MultiByteToWideChar(CP_ACP, 0, hint.c_str(), -1, tip->pszText, tip->cchTextMax);
        if (written == 0) tip->pszText[0] = L'\0';
        tip->pszText[tip->cchTextMax - 1] = L'\0';
      }
      result = 0;
      return true;
    }
    if (header->code != LVN_ITEMCHANGED) return false;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lparam);
    result = 0;
    // Notifications while quiet_ is set, and changes other than state, are marked handled and not
    // reported.
    if (quiet_ || !(change->uChanged & LVIF_STATE)) return true;
    const bool was = (change->uOldState & LVIS_SELECTED) != 0;
    const bool now = (change->uNewState & LVIS_SELECTED) != 0;
    if (was == now) return true;
    // reported_ keeps the reports paired whatever the list's order. With row 2 selected and row 5
    // clicked, the list may tell of 5 first: 2 is reported as deselected, then 5 as selected, and
    // the later notice for 2 no longer matches reported_ and is passed over.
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
  // The list's window text shows nothing else, so it takes the accessible name.
  bool NameIsWindowText() const override { return true; }
  void Restyle() override { UpdateSkinBorder(hwnd_, border_, border_width_, 0); }
  void Relayout() override {
    // At another DPI the columns keep their width in the layout's terms, also one the user
    // dragged.
    const int now = dpi();
    // Column widths are rescaled from the DPI they were set at, including widths the user dragged:
    // 150 pixels at 96 DPI become MulDiv(150, 144, 96) = 225 at 144.
    if (columns_dpi_ != 0 && columns_dpi_ != now) {
      for (std::size_t i = 0; i < min_widths_.size(); ++i) {
        const auto width = static_cast<int>(SendMessageA(hwnd_, LVM_GETCOLUMNWIDTH, i, 0));
        SendMessageA(hwnd_, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(MulDiv(width, now, columns_dpi_), 0));
      }
    }
    columns_dpi_ = now;
  }

 private:
  std::string ShownHint(int row) const {
    const TApplication* application = ApplicationOrNull();
    // Empty while the application has hints turned off, and for a row without a hint.
    if (application != nullptr && !application->ShowHint()) return {};
    if (row < 0 || static_cast<std::size_t>(row) >= hints_.size()) return {};
    return hints_[static_cast<std::size_t>(row)];
  }

  // A right click is the list's to handle, row or no row, so every platform's list behaves
  // alike: the row under the pointer is selected by the control, then the menu comes.
  void ContextMenuAt(POINT client) {
    LVHITTESTINFO hit{};
    hit.pt = client;
    const int row =
        static_cast<int>(SendMessageA(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    POINT screen = client;
    ClientToScreen(hwnd_, &screen);
    events_->PeerContextMenu(row, TPoint{screen.x, screen.y});
  }
  // The menu goes at the bottom-left of the selected row, or at the list's top-left corner when no
  // row is selected.
  void ContextMenuFromKeyboard() {
    const int row = SelectedRow();
    POINT at{0, 0};
    RECT r{};
    // LVM_GETITEMRECT reads which part to measure from r.left, so it is set before the call.
    r.left = LVIR_BOUNDS;
    if (row >= 0 && SendMessageA(hwnd_, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                                 reinterpret_cast<LPARAM>(&r))) {
      at = POINT{r.left, r.bottom};
    }
    ClientToScreen(hwnd_, &at);
    events_->PeerContextMenu(row, TPoint{at.x, at.y});
  }

  void Report(int row, bool selected) {
    // reported_ is cleared before the event, so a handler that reads the list's state sees no row
    // reported as selected.
    if (!selected && row == reported_) reported_ = -1;
    events_->PeerRowSelection(row, selected);
  }

  static LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                   DWORD_PTR data) {
    auto* self = reinterpret_cast<ListViewPeerW*>(data);
    switch (message) {
      // Only the focus is taken; the list's own right-click handling is skipped, and the menu
      // comes on button up.
      case WM_RBUTTONDOWN:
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
    // The header is a child of the list, so its notifications come through this procedure.
    // Returning TRUE for HDN_ITEMCHANGING cancels a drag below the scaled minimum.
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

  // One per column, in layout units.
  std::vector<int> min_widths_;
  int columns_dpi_ = 0;  // the DPI the columns' widths are at
  std::vector<std::string> hints_;
  // The row last reported as selected, -1 for none.
  int reported_ = -1;
  // While set, LVN_ITEMCHANGED reports nothing.
  bool quiet_ = false;
};

// ---------------------------------------------------------------------------------------------

class TabSheetPeerW;
// Subclass id of the page control's strip, distinct from the ids of the edit, button and list.
constexpr UINT_PTR kTabSubclass = 0x7E59;

class PageControlPeerW : public PeerBase<detail::PageControlPeer> {
 public:
  // The panel comes first, since the strip is its child; the strip's painting is taken over by
  // StripProc.
  explicit PageControlPeerW(const detail::PeerInit& init) : PeerBase(init) {
    Attach(CreateChild(init, kPanelClass, WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT),
           ParentPeer(init));
    strip_ = CreateWindowExA(
        0, WC_TABCONTROLA, "",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | TCS_FOCUSONBUTTONDOWN, 0, 0, 0, 0,
        hwnd_, nullptr, Instance(), nullptr);
    SendMessageA(strip_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont()), FALSE);
    SendMessageA(strip_, TCM_SETPADDING, 0, MAKELPARAM(Scale(9), Scale(5)));
    SetWindowSubclass(strip_, StripProc, kTabSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  ~PageControlPeerW() override { RemoveWindowSubclass(strip_, StripProc, kTabSubclass); }

  COLORREF Background() const override { return body_; }

  // No TCN_SELCHANGE follows TCM_SETCURSEL, so a change the program makes is not reported back.
  void SetActivePage(int index) override {
    SendMessageA(strip_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowPage(index);
  }
  // The strip's height is reserved at the top, in layout units; the page height does not go below
  // 0.
  TRect PageRect(int width, int height) const override {
    return TRect{0, silver::kTabStripHeight, width, std::max(0, height - silver::kTabStripHeight)};
  }

  // A new tab starts with an empty caption; the strip's selection decides which pages show.
  void AddPage(HWND page) {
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
  // A window that was never added is ignored; the caption at the same index is erased to keep both
  // vectors aligned.
  void RemovePage(HWND page) {
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found == pages_.end()) return;
    const auto index = static_cast<std::size_t>(found - pages_.begin());
    pages_.erase(found);
    captions_.erase(captions_.begin() + static_cast<std::ptrdiff_t>(index));
    SendMessageA(strip_, TCM_DELETEITEM, index, 0);
  }
  // The pointer handed to the strip refers to the stored copy of the caption.
  void SetPageCaption(HWND page, const std::string& caption) {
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

  // The strip's TCN_SELCHANGE comes to its parent, this panel.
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
  // The strip's bottom meets the scaled strip height, its height being the first tab's bottom or a
  // line plus 12 scaled pixels when there are no tabs.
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
    Invalidate(hwnd_);
    Invalidate(strip_);
  }

 private:
  // An index outside the pages hides them all.
  void ShowPage(int index) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      ShowWindow(pages_[i], static_cast<int>(i) == index ? SW_SHOWNA : SW_HIDE);
    }
    Invalidate(strip_);
  }

  // The selected tab is drawn last, one pixel wider and full height, so it covers its neighbours'
  // edges and meets its page.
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

  // Skips the erase and paints through a buffer; everything else goes to the tab control.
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

// A sheet finds its page control through its parent peer; with another kind of parent,
// page_control_ is null and the sheet stands on its own.
class TabSheetPeerW : public PeerBase<detail::ControlPeer> {
 public:
  explicit TabSheetPeerW(const detail::PeerInit& init)
      : PeerBase(init), page_control_(dynamic_cast<PageControlPeerW*>(ParentPeer(init))) {
    // Made without WS_VISIBLE: the page control's ShowPage decides whether it shows.
    Attach(CreateChild(init, kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT), ParentPeer(init));
    if (page_control_ != nullptr) page_control_->AddPage(hwnd_);
  }
  ~TabSheetPeerW() override {
    // Takes the sheet's tab out of the strip.
    if (page_control_ != nullptr) page_control_->RemovePage(hwnd_);
  }

  COLORREF Background() const override { return body_; }
  // Which page shows is the page control's affair.
  void SetVisible(bool) override {}

  bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
    if (message != WM_PAINT) return false;
    // The sheet's body with a one-line frame in the border colour.
    PaintBuffered(hwnd_, [this](HDC dc, const RECT& client) {
      silver::FillSolid(dc, client, body_);
      silver::FrameSolid(dc, client, border_);
    });
    result = 0;
    return true;
  }

 protected:
  void ShowText() override {
    // The caption goes to the sheet's tab; the sheet's own window text is not set.
    if (page_control_ != nullptr) page_control_->SetPageCaption(hwnd_, text_);
  }

 private:
  PageControlPeerW* page_control_;
};

}  // namespace

RECT TitleButtonRect(const TControl& frame, int button) {
  // An empty rectangle when the control's peer is not a skinned frame.
  auto* peer = dynamic_cast<SkinFramePeerW*>(&detail::PeerOf(frame));
  return peer != nullptr ? peer->ButtonRect(button) : RECT{};
}

bool AccessibleNameHeldBySystem(const TControl& control) {
  // The dynamic_cast to a reference throws std::bad_cast when the peer is not a Win32Peer.
  return dynamic_cast<Win32Peer&>(detail::PeerOf(control)).accessible_name_held();
}

int FormDpi(const TControl& control) {
  return dynamic_cast<Win32Peer&>(detail::PeerOf(control)).dpi();
}

HWND NativeWindow(const TControl& control) {
  return dynamic_cast<Win32Peer&>(detail::PeerOf(control)).hwnd();
}

HWND RadioItemWindow(const TControl& radio_group, int index) {
  // nullptr when the control is not a radio group or the index is outside its items.
  auto* peer = dynamic_cast<RadioGroupPeerW*>(&detail::PeerOf(radio_group));
  return peer != nullptr ? peer->Item(index) : nullptr;
}

HWND TabStripWindow(const TControl& page_control) {
  auto* peer = dynamic_cast<PageControlPeerW*>(&detail::PeerOf(page_control));
  return peer != nullptr ? peer->strip() : nullptr;
}

}  // namespace tessaly::win32

namespace tessaly::detail {

// Each factory makes the Win32 peer for its kind of control; a tab sheet made under a page control
// adds its tab as it is created.
std::unique_ptr<FormPeer> CreateFormPeer(const PeerInit& init) {
  return std::make_unique<win32::FormPeerW>(init);
}
std::unique_ptr<SkinFramePeer> CreateSkinFramePeer(const PeerInit& init) {
  return std::make_unique<win32::SkinFramePeerW>(init);
}
std::unique_ptr<LabelPeer> CreateLabelPeer(const PeerInit& init) {
  return std::make_unique<win32::LabelPeerW>(init);
}
std::unique_ptr<EditPeer> CreateEditPeer(const PeerInit& init) {
  return std::make_unique<win32::EditPeerW>(init);
}
std::unique_ptr<ControlPeer> CreateButtonPeer(const PeerInit& init) {
  return std::make_unique<win32::ButtonPeerW>(init);
}
std::unique_ptr<ControlPeer> CreateGroupBoxPeer(const PeerInit& init) {
  return std::make_unique<win32::GroupBoxPeerW>(init);
}
std::unique_ptr<RadioGroupPeer> CreateRadioGroupPeer(const PeerInit& init) {
  return std::make_unique<win32::RadioGroupPeerW>(init);
}
std::unique_ptr<ListViewPeer> CreateListViewPeer(const PeerInit& init) {
  return std::make_unique<win32::ListViewPeerW>(init);
}
std::unique_ptr<PageControlPeer> CreatePageControlPeer(const PeerInit& init) {
  return std::make_unique<win32::PageControlPeerW>(init);
}
std::unique_ptr<ControlPeer> CreateTabSheetPeer(const PeerInit& init) {
  return std::make_unique<win32::TabSheetPeerW>(init);
}

}  // namespace tessaly::detail
