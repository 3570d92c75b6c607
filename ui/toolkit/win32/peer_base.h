#pragma once

// The base of every Win32 control peer: what the toolkit's peer interfaces ask of any control
// (place, visibility, hint, font, skin, text, accessible name) done once on the peer's window.
// Internal to the Win32 backend; each control kind lives in its own <kind>_win32.cpp.

#include <algorithm>
#include <string>
#include <string_view>

#include "ui/toolkit/application.h"
#include "ui/toolkit/peer.h"
#include "ui/toolkit/win32/silver_paint.h"
#include "ui/toolkit/win32/win32_peer.h"

namespace tessaly::win32 {

// The peer of the control a new one is placed in; nullptr for a form.
Win32Peer* ParentPeer(const detail::PeerInit& init);
// A child window of the parent's window, not yet placed (the layout places it).
HWND CreateChild(const detail::PeerInit& init, const char* window_class, DWORD style,
                 DWORD ex_style = 0);
void Invalidate(HWND hwnd);

template <class Interface>
class PeerBase : public Interface, public Win32Peer {
 public:
  explicit PeerBase(const detail::PeerInit& init) : events_(init.events) {}

  void SetBounds(const TRect& r) override {
    bounds_ = r;
    placed_ = true;
    Place();
    // Where it now overlaps a sibling, the one made later must stand above.
    StackInMakingOrder(GetParent(hwnd()));
    Relayout();
  }
  void Rescale() override {
    ApplyFont();
    if (placed_) Place();
    Relayout();
    Restyle();
    Invalidate(hwnd());
  }
  void SetVisible(bool visible) override { ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE); }
  void SetEnabled(bool enabled) override {
    EnableWindow(hwnd(), enabled);
    Invalidate(hwnd());
  }
  void SetHint(const std::string& hint, bool show_hint) override {
    hint_ = hint;
    const TApplication* application = ApplicationOrNull();
    const bool wanted =
        show_hint && !hint_.empty() && (application == nullptr || application->ShowHint());
    if (!wanted) {
      if (tip_ != nullptr) SendMessageA(tip_.get(), TTM_ACTIVATE, FALSE, 0);
      return;
    }
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(hwnd());
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd());
    tool.lpszText = hint_.data();
    if (tip_ == nullptr) {
      tip_.reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 GetAncestor(hwnd(), GA_ROOT), nullptr, Instance(), nullptr));
      SendMessageA(tip_.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
      SendMessageA(tip_.get(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // The application's hint timing: the pause before the tip shows and how long it stays.
    const int pause = application != nullptr ? application->HintPause() : 500;
    const int hide = application != nullptr ? application->HintHidePause() : 2500;
    SendMessageA(tip_.get(), TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(pause, 0));
    SendMessageA(tip_.get(), TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(hide, 0));
    SendMessageA(tip_.get(), TTM_ACTIVATE, TRUE, 0);
  }
  void SetFont(const TFont& font) override {
    font_ = font;
    ApplyFont();
    Relayout();
    Invalidate(hwnd());
  }
  void SetSkinStyle(TSkinStyle style) override {
    skin_ = style;
    Invalidate(hwnd());
  }
  void SetSkinColor(detail::SkinColor role, TColor color) override {
    (role == detail::SkinColor::kBorder ? border_ : body_) = ToColorRef(color);
    Restyle();
  }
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
  void Repaint() override {
    RedrawWindow(hwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  // Screen readers name a control by its window text, or an edit by the static text made just
  // before it (the label). Only controls whose window text shows nothing else take the name.
  // The name also goes to the system's accessibility property service, which screen readers ask
  // first: there it is the whole name, also where a label's text alone is not unique.
  void SetAccessibleName(std::string_view name) override {
    accessible_name_ = std::string(name);
    if (NameIsWindowText()) SetWindowTextA(hwnd(), accessible_name_.c_str());
    HandAccessibleName(accessible_name_);
  }

 protected:
  virtual void ShowText() { SetWindowTextA(hwnd(), text_.c_str()); }
  virtual bool NameIsWindowText() const { return false; }
  virtual void Relayout() {}
  virtual void Restyle() { Invalidate(hwnd()); }

  HFONT hfont() const { return FontFor(font_, dpi()); }
  // The control's place in its parent at the form's DPI.
  void Place() {
    SetWindowPos(hwnd(), nullptr, Scale(bounds_.left), Scale(bounds_.top), Scale(bounds_.width),
                 Scale(bounds_.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  int ClientWidth() const {
    RECT r;
    GetClientRect(hwnd(), &r);
    return r.right;
  }
  int ClientHeight() const {
    RECT r;
    GetClientRect(hwnd(), &r);
    return r.bottom;
  }

  detail::PeerEvents* events_;
  TRect bounds_;  // at 96 DPI, as the layout gives it
  bool placed_ = false;
  std::string text_;
  std::string hint_;
  std::string accessible_name_;
  // A popup of the form, not a child of the control: it goes when the control goes.
  UniqueWindow tip_;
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

// A captioned frame drawn on the parent's background; its caption is plain text.
template <class Interface>
class FramePanelBase : public PeerBase<Interface> {
 public:
  using Base = PeerBase<Interface>;
  explicit FramePanelBase(const detail::PeerInit& init) : Base(init) {
    this->Attach(CreateChild(init, kPanelClass, WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT),
                 ParentPeer(init));
  }

  bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
    if (message != WM_PAINT) return false;
    PaintBuffered(this->hwnd(), [this](HDC dc, const RECT& client) {
      silver::FillSolid(dc, client, this->Background());
      const COLORREF text =
          IsWindowEnabled(this->hwnd()) ? ToColorRef(this->font_.color) : silver::kGreyText;
      silver::DrawGroupFrame(dc, client, this->border_, this->hfont(), text, this->text_);
    });
    result = 0;
    return true;
  }

 protected:
  void ShowText() override {
    SetWindowTextA(this->hwnd(), this->text_.c_str());
    Invalidate(this->hwnd());
  }
};

}  // namespace tessaly::win32
