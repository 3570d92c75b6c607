// A push button: a native owner-drawn BUTTON window with the silver face, clicked by the mouse,
// Space, Enter and its accelerator letter.

#include <memory>

#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

// The letter after a single '&', upper case; "&&" stands for '&' itself.
char MnemonicOf(const std::string& caption) {
  // Stops one short of the end, so a trailing '&' has no letter and yields 0. In "Save && &Quit"
  // the "&&" pair is skipped whole (i moves onto its second '&'), then "&Q" gives 'Q'; in "&ok"
  // the 'o' comes back as 'O'.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    char letter[2] = {caption[i + 1], '\0'};
    CharUpperBuffA(letter, 1);
    return letter[0];
  }
  return 0;
}

// The subclass id; RemoveWindowSubclass in the destructor must pass the same id and procedure.
constexpr UINT_PTR kButtonSubclass = 0x7E57;

class ButtonPeerW : public PeerBase<detail::ControlPeer> {
 public:
  explicit ButtonPeerW(const detail::PeerInit& init) : PeerBase(init) {
    // BS_OWNERDRAW makes the parent get WM_DRAWITEM, which reaches OnReflected and Draw.
    Attach(CreateChild(init, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW), ParentPeer(init));
    // The peer itself is the reference data that ButtonProc casts back, so the subclass is removed
    // in the destructor before the object goes.
    SetWindowSubclass(hwnd(), ButtonProc, kButtonSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  ~ButtonPeerW() override { RemoveWindowSubclass(hwnd(), ButtonProc, kButtonSubclass); }

  char Mnemonic() const override { return MnemonicOf(text_); }
  void MnemonicClick() override { Click(); }

  bool OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    // The native button sends BN_CLICKED for the mouse and Space; Enter and the mnemonic reach
    // Click by their own paths.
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
    // Every path to a click goes through here, so a disabled button never reports one, whichever
    // way it was triggered.
    if (IsWindowEnabled(hwnd())) events_->PeerClick();
  }

  void Draw(const DRAWITEMSTRUCT& item) {
    silver::ButtonState state;
    state.enabled = !(item.itemState & ODS_DISABLED);
    state.pressed = (item.itemState & ODS_SELECTED) != 0;
    state.focused = (item.itemState & ODS_FOCUS) != 0;
    state.hot = hot_;
    const RECT r = item.rcItem;
    // The face is drawn into a bitmap of the item's size and copied in one BitBlt, so the window
    // never shows it half drawn.
    HDC memory = CreateCompatibleDC(item.hDC);
    HBITMAP bitmap = CreateCompatibleBitmap(item.hDC, r.right - r.left, r.bottom - r.top);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The bitmap starts at 0,0: for rcItem {10,20,85,43} it is 75 by 23 and is copied back to
    // (10,20).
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
      DrawTextA(memory, text_.c_str(), -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(memory, old_font);
    }
    BitBlt(item.hDC, r.left, r.top, local.right, local.bottom, memory, 0, 0, SRCCOPY);
    // The old bitmap goes back into the DC before the new one is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }

  static LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<ButtonPeerW*>(data);
    switch (message) {
      case WM_MOUSEMOVE:
        // Only the first move after entering arms tracking; TME_LEAVE gives one WM_MOUSELEAVE,
        // which clears hot_ so the next move arms it again.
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
          // Bit 30 is set on auto-repeat, so holding Enter presses once; returning 0 keeps Enter
          // from the native procedure.
          if (!(lparam & (1 << 30))) SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
          return 0;
        }
        break;
      case WM_KEYUP:
        if (wparam == VK_RETURN) {
          // No click if the push was already released, for instance by WM_KILLFOCUS below.
          if (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) {
            SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
            self->Click();
          }
          return 0;
        }
        break;
      case WM_KILLFOCUS:
        // A push left by Enter is released when the focus leaves, so the later key up, sent
        // elsewhere, cannot leave it stuck down.
        if (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) {
          SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
        }
        break;
      case WM_ENABLE:
        // An owner-drawn button gets no repaint for its disabled look on its own.
        Invalidate(hwnd);
        break;
      default:
        break;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  bool hot_ = false;
};

}  // namespace

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<ControlPeer> CreateButtonPeer(const PeerInit& init) {
  return std::make_unique<win32::ButtonPeerW>(init);
}

}  // namespace tessaly::detail
