// An edit: a native EDIT window with the skin's border, which takes only characters the
// camera's 8-bit texts can carry and holds its limit for typing and pasting alike.

#include <algorithm>
#include <memory>
#include <string>

#include "base/windows1252.h"
#include "ui/toolkit/win32/native.h"
#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

constexpr UINT_PTR kEditSubclass = 0x7E56;

class EditPeerW : public PeerBase<detail::EditPeer> {
 public:
  explicit EditPeerW(const detail::PeerInit& init) : PeerBase(init) {
    Attach(
        CreateChild(init, "EDIT", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL),
        ParentPeer(init));
    SendMessageA(hwnd(), EM_LIMITTEXT, 0, 0);
    InstallSkinBorder(hwnd(), border_, 1, true, LineHeight(font_, dpi()));
    SetWindowSubclass(hwnd(), EditProc, kEditSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  ~EditPeerW() override { RemoveWindowSubclass(hwnd(), EditProc, kEditSubclass); }

  void SetText(std::string_view text) override {
    // WM_SETTEXT is never cut to the limit.
    SetWindowTextA(hwnd(), std::string(text).c_str());
  }
  std::string Text() const override {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd())) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(hwnd(), text.data(), static_cast<int>(text.size()))));
    return text;
  }
  void SetMaxLength(int max_length) override {
    limit_ = std::max(0, max_length);
    SendMessageA(hwnd(), EM_LIMITTEXT, static_cast<WPARAM>(limit_), 0);
  }
  void SetPasswordChar(char password_char) override {
    SendMessageA(hwnd(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(password_char), 0);
    Invalidate(hwnd());
  }
  void SetReadOnly(bool read_only) override {
    SendMessageA(hwnd(), EM_SETREADONLY, read_only ? TRUE : FALSE, 0);
  }

  bool OnReflected(UINT message, WPARAM wparam, LPARAM, LRESULT& result) override {
    HDC dc = reinterpret_cast<HDC>(wparam);
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
      // WM_CTLCOLORSTATIC: disabled or read-only.
      const COLORREF field = message == WM_CTLCOLOREDIT ? silver::kField : silver::kDisabledField;
      SetTextColor(dc, IsWindowEnabled(hwnd()) ? ToColorRef(font_.color) : silver::kGreyText);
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
    UpdateSkinBorder(hwnd(), border_, 1, LineHeight(font_, dpi()));
  }
  void Restyle() override {
    UpdateSkinBorder(hwnd(), border_, 1, LineHeight(font_, dpi()));
    Invalidate(hwnd());
  }

 private:
  // How many characters the user may still put in, replacing the selection: the limit holds
  // for whatever the user types or pastes, also while a longer text set by the program is shown.
  std::size_t Room() const {
    if (limit_ == 0) return static_cast<std::size_t>(-1);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const auto length = static_cast<std::size_t>(GetWindowTextLengthA(hwnd()));
    const std::size_t kept = length - std::min<std::size_t>(length, end - start);
    const auto limit = static_cast<std::size_t>(limit_);
    return kept >= limit ? 0 : limit - kept;
  }

  // Read as UTF-16 (Windows makes it from CF_TEXT when only that was put there), so a character
  // outside the ANSI code page arrives as itself and not as the '?' of the ANSI conversion.
  static std::wstring ClipboardText(HWND hwnd) {
    std::wstring text;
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
    if (!ByteOfCodePoint(c).has_value()) return false;
    char bytes[4];
    BOOL used_default = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof bytes,
                                         nullptr, &used_default);
    return size == 1 && !used_default;
  }

  static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                   DWORD_PTR data) {
    auto* self = reinterpret_cast<EditPeerW*>(data);
    switch (message) {
      case WM_CHAR:
        // Subclass procedures get the Unicode form of every message: wparam is UTF-16.
        if (wparam >= 0x20 && !Representable(static_cast<wchar_t>(wparam))) {
          if ((GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY) == 0) MessageBeep(MB_OK);
          return 0;
        }
        if (self->limit_ > 0 && wparam >= 0x20 && wparam != 0x7F && self->Room() == 0) {
          MessageBeep(MB_OK);
          return 0;
        }
        break;
      case WM_PASTE: {
        if (GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY) return 0;
        std::wstring text = ClipboardText(hwnd);
        // One line: a paste stops at the first line break.
        text = text.substr(0, text.find_first_of(L"\r\n"));
        // A paste with a character the texts cannot carry is refused whole, as on Qt.
        if (!std::all_of(text.begin(), text.end(), Representable)) {
          MessageBeep(MB_OK);
          return 0;
        }
        SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        return 0;
      }
      case EM_REPLACESEL: {
        // Subclass procedures get the Unicode form of every message.
        if (lparam == 0) break;
        std::wstring text = reinterpret_cast<const wchar_t*>(lparam);
        const std::size_t room = self->Room();
        if (text.size() > room) {
          text.resize(room);
          MessageBeep(MB_OK);
        }
        return DefSubclassProc(hwnd, message, wparam, reinterpret_cast<LPARAM>(text.c_str()));
      }
      default:
        break;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  int limit_ = 0;
};

}  // namespace

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<EditPeer> CreateEditPeer(const PeerInit& init) {
  return std::make_unique<win32::EditPeerW>(init);
}

}  // namespace tessaly::detail
