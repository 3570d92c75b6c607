// The skinned frame: the painted title bar with its icon, caption and buttons, which moves the
// window when dragged, and the border around the form's body.

#include <memory>

#include "ui/toolkit/win32/native.h"
#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

// SkinFramePeerW is the peer for the skinned frame. Its panel window is created visible and clips
// its children. Its message handler keeps four pieces of state that the title painting reads: the
// hovered button, the pressed button, whether mouse-leave tracking is armed, and the drag offset.
// A press or a drag takes the mouse capture until the button is released. If anything else takes
// the capture, both are cancelled. The button positions come from one function, used both for
// hit-testing and for drawing, so a click always lands on what is drawn.
class SkinFramePeerW : public PeerBase<detail::SkinFramePeer> {
 public:
  explicit SkinFramePeerW(const detail::PeerInit& init) : PeerBase(init) {
    Attach(CreateChild(init, kPanelClass, WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT),
           ParentPeer(init));
  }

  // PanelProc uses this colour for erasing and for the colour messages of children without their
  // own background, so they sit on the frame's body.
  COLORREF Background() const override { return body_; }
  void SetTitleFont(const TFont& font) override {
    title_font_ = font;
    InvalidateTitle();
  }

  bool OnMessage(UINT message, WPARAM, LPARAM lparam, LRESULT& result) override {
    // The casts to short keep coordinates signed, so a release left of or above the window while
    // captured gives negative values rather than large positive ones.
    const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    result = 0;
    switch (message) {
      case WM_PAINT:
        PaintBuffered(hwnd(), [this](HDC dc, const RECT& client) { Paint(dc, client); });
        return true;
      case WM_MOUSEMOVE:
        // The window follows the cursor at the offset taken at button-down. For example, grabbed
        // at (40, 10) from the window's corner with the cursor at (500, 300), the window moves to
        // (460, 290).
        if (dragging_) {
          POINT cursor;
          GetCursorPos(&cursor);
          SetWindowPos(GetAncestor(hwnd(), GA_ROOT), nullptr, cursor.x - drag_offset_.x,
                       cursor.y - drag_offset_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          return true;
        }
        SetHot(HitButton(point));
        // Leave tracking is asked for once per entry; without it no WM_MOUSELEAVE arrives and a
        // hovered button would stay lit after the mouse left.
        if (!tracking_) {
          TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd(), 0};
          tracking_ = TrackMouseEvent(&track) != FALSE;
        }
        return true;
      case WM_MOUSELEAVE:
        tracking_ = false;
        SetHot(-1);
        return true;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        const int button = HitButton(point);
        if (button >= 0) {
          // Capturing keeps the release coming here even if it happens outside the window, so the
          // pressed state is always cleared.
          pressed_ = button;
          SetCapture(hwnd());
          InvalidateTitle();
        } else if (point.y < TitleHeight() && !IsZoomed(GetAncestor(hwnd(), GA_ROOT))) {
          // Dragging the title bar moves the window; there is no maximise, so a double click
          // does nothing more.
          RECT window;
          GetWindowRect(GetAncestor(hwnd(), GA_ROOT), &window);
          POINT cursor;
          GetCursorPos(&cursor);
          // The offset is in screen pixels from the window's top-left corner, kept for every later
          // move.
          drag_offset_ = POINT{cursor.x - window.left, cursor.y - window.top};
          dragging_ = true;
          SetCapture(hwnd());
        }
        return true;
      }
      case WM_LBUTTONUP: {
        if (dragging_) {
          dragging_ = false;
          ReleaseCapture();
          return true;
        }
        // A release with nothing pressed and no drag, such as one that began elsewhere, is
        // swallowed.
        if (pressed_ < 0) return true;
        const int button = pressed_;
        pressed_ = -1;
        ReleaseCapture();
        InvalidateTitle();
        // The action fires only if the release is over the button that was pressed, so sliding off
        // before letting go cancels it.
        if (HitButton(point) == button) Press(button);
        return true;
      }
      case WM_CAPTURECHANGED:
        // Another window took the capture: the drag and any press end without an action.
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
    // Buttons are laid right to left with 2-pixel gaps. With client width 400, border 1, button
    // width W and no scaling, right starts at 394: close spans 394−W to 394, minimise 392−2W to
    // 392−W, and the control box 390−3W to 390−2W.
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
    // Any other index gets an empty rectangle, which PtInRect never hits.
    return RECT{};
  }
  int TitleHeight() const { return Scale(silver::kTitleBarHeight); }

 protected:
  void ShowText() override {
    SetWindowTextA(hwnd(), text_.c_str());
    InvalidateTitle();
  }

 private:
  // Returns 0 to 2 for the button under the point, or −1 if none.
  int HitButton(POINT point) const {
    for (int button = 0; button < 3; ++button) {
      const RECT r = ButtonRect(button);
      if (PtInRect(&r, point)) return button;
    }
    return -1;
  }

  void SetHot(int button) {
    // Repaints only when the hovered button changes, so mouse moves within one button cost
    // nothing.
    if (hot_ == button) return;
    hot_ = button;
    InvalidateTitle();
  }

  void InvalidateTitle() {
    RECT title{0, 0, ClientWidth(), TitleHeight()};
    // No erase: Paint covers the whole strip itself, and erasing first would flicker.
    InvalidateRect(hwnd(), &title, FALSE);
  }

  void Press(int button) {
    // The control box has no menu attached, so it does nothing.
    if (button == 1) events_->PeerTitleMinimize();
    if (button == 2) events_->PeerTitleClose();
  }

  // Layers in order: body, title bar, icon, caption shadow, caption, buttons, then the border
  // last, so nothing covers the frame line.
  void Paint(HDC dc, const RECT& client) {
    const int width = client.right;
    const int height = TitleHeight();
    silver::FillSolid(dc, client, body_);
    if (skin_ == TSkinStyle::kSilver) {
      silver::DrawTitleBar(dc, width, height);
    } else {
      // Skins other than silver get a flat title in the border colour.
      silver::FillSolid(dc, RECT{0, 0, width, height}, border_);
    }
    // The icon drawn from the picture of its size, not a small one blown up.
    const int icon_size = Scale(16);
    const int icon_left = border_width_ + Scale(7);
    DrawIconEx(dc, icon_left, (height - icon_size) / 2, ProgramIcon(icon_size), icon_size,
               icon_size, 0, nullptr, DI_NORMAL);
    const int text_left = icon_left + icon_size + Scale(6);
    // The caption stops 4 pixels short of the control box and ends in an ellipsis if it is too
    // long.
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
      // The pressed picture shows only while the pointer is still over the pressed button.
      // Dragging off shows it normal, and no other button lights up while one is held.
      if (pressed_ == button && hot_ == button) {
        picture = silver::Picture::kPressed;
      } else if (hot_ == button && pressed_ < 0) {
        picture = silver::Picture::kHover;
      }
      silver::DrawTitleButton(dc, ButtonRect(button), height, kinds[button], picture, dpi());
    }
    if (border_width_ > 0) silver::FrameSolid(dc, client, border_, border_width_);
  }

  // The default caption font is bold white Tahoma, replaced by SetTitleFont.
  TFont title_font_{"Tahoma", -11, true, kClWhite};
  int hot_ = -1;
  int pressed_ = -1;
  bool tracking_ = false;
  bool dragging_ = false;
  POINT drag_offset_{0, 0};
};

}  // namespace

// Gives an empty rectangle when the control's peer is not a skinned frame.
RECT TitleButtonRect(const TControl& frame, int button) {
  auto* peer = dynamic_cast<SkinFramePeerW*>(&detail::PeerOf(frame));
  return peer != nullptr ? peer->ButtonRect(button) : RECT{};
}

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<SkinFramePeer> CreateSkinFramePeer(const PeerInit& init) {
  return std::make_unique<win32::SkinFramePeerW>(init);
}

}  // namespace tessaly::detail
