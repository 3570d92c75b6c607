
/*
 * This file holds the shared machinery of the Win32 backend. Each peer is tied to its window
 * through a window property, and PanelProc, the procedure of both registered classes, uses it to
 * pass a child's notifications back to the child's peer before the panel's own peer sees the
 * message. Fonts and brushes are created once per key and reused. The form's DPI is stored as a
 * property on the top-level window, and a form rescales each peer top-down. Native controls can
 * take a painted border through a subclass, which owns its settings until the window is destroyed.
 * There are also helpers for mnemonics, tab order and stacking children in the order their peers
 * were made.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ui/toolkit/peer.h"
#include "ui/toolkit/win32/native.h"
#include "ui/toolkit/win32/peer_base.h"
#include "ui/toolkit/win32/win32_peer.h"

namespace tessaly::win32 {

namespace {

// The property names are only meaningful within this process; the peer pointer is stored on every
// peer window, and the DPI only on the top-level form.
constexpr const char* kPeerProperty = "TessalyPeer";
constexpr const char* kDpiProperty = "TessalyDpi";

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The child a notification came from, for the messages a parent passes back.
HWND SourceOf(UINT message, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      return reinterpret_cast<HWND>(lparam);
    case WM_NOTIFY:
      return reinterpret_cast<const NMHDR*>(lparam)->hwndFrom;
    case WM_DRAWITEM: {
      // Our children carry no control IDs, so wparam is 0 for them too: tell menus by type.
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      return item->CtlType == ODT_MENU ? nullptr : item->hwndItem;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<HWND>(lparam);
    default:
      return nullptr;
  }
}

bool IsColourMessage(UINT message) {
  return message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN ||
         message == WM_CTLCOLORLISTBOX;
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Win32Peer* peer = Win32Peer::FromHwnd(hwnd);
  LRESULT result = 0;
  // A child's notification goes first to that child's peer. Only if the child's peer declines does
  // the parent's own handler see it, so a control can answer its own colour or draw requests.
  if (HWND source = SourceOf(message, lparam); source != nullptr && source != hwnd) {
    if (Win32Peer* child = Win32Peer::FromHwnd(source)) {
      if (child->OnReflected(message, wparam, lparam, result)) return result;
    }
    // Children without a peer of their own (radio items, labels) show their parent's
    // background and the font colour of the peer they belong to.
    if (IsColourMessage(message)) {
      // The owner is the child's peer when it has one but did not handle the message, otherwise
      // the panel's own peer.
      const Win32Peer* owner = Win32Peer::FromHwnd(source);
      if (owner == nullptr) owner = peer;
      if (owner != nullptr) {
        HDC dc = reinterpret_cast<HDC>(wparam);
        const COLORREF background = owner->Background();
        SetTextColor(dc, ToColorRef(owner->font().color));
        SetBkColor(dc, background);
        // The brush comes from the shared cache, so the system never deletes it.
        return reinterpret_cast<LRESULT>(BrushFor(background));
      }
    }
  }
  // The peer's own handler runs before the defaults below and can replace any of them.
  if (peer != nullptr && peer->OnMessage(message, wparam, lparam, result)) return result;
  switch (message) {
    case WM_SETCURSOR:
      // A cursor forced for the whole application, such as a busy cursor, overrides the class
      // cursor over every panel.
      if (App().forced_cursor != nullptr) {
        ::SetCursor(App().forced_cursor);
        return TRUE;
      }
      break;
    case WM_GETFONT:
      // What the panel's caption and items are drawn in, for whoever measures them.
      if (peer != nullptr) return reinterpret_cast<LRESULT>(FontFor(peer->font(), peer->dpi()));
      break;
    case WM_ERASEBKGND:
      if (peer != nullptr) {
        RECT rect;
        GetClientRect(hwnd, &rect);
        // The background is filled here instead of by a class brush, since each peer may pick its
        // own colour.
        FillRect(reinterpret_cast<HDC>(wparam), &rect, BrushFor(peer->Background()));
        return 1;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

// --- skinned border of native controls ------------------------------------------------------

struct SkinBorder {
  // This is the colour of the painted frame; disabled controls draw it lighter.
  COLORREF color;
  int width;
  // When set, the client area is moved down so one text line sits in the middle of the control's
  // height.
  bool centre_text;
  // This is the height in pixels of the line to centre, as measured by LineHeight.
  int line_height;
};

// This ID tells our subclass apart from any other on the same window and must match in every
// subclass call.
constexpr UINT_PTR kBorderSubclass = 0x7E55;

// For a control 24 high with a 2-pixel border and a 14-pixel line, the inset is (24 − 4 − 14) / 2
// = 3. A control too short for its line gives 0, not a negative inset.
int TopInset(const SkinBorder& border, int window_height) {
  if (!border.centre_text) return 0;
  return std::max(0, (window_height - 2 * border.width - border.line_height) / 2);
}

LRESULT CALLBACK BorderProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                            DWORD_PTR data) {
  auto* border = reinterpret_cast<SkinBorder*>(data);
  switch (message) {
    case WM_NCCALCSIZE: {
      // The system keeps room for a one-pixel border and the scroll bars; we widen the border
      // and, for an edit, move its line to the middle.
      auto* rect = reinterpret_cast<RECT*>(lparam);
      const RECT window = *rect;
      // The default runs first so the system's one-pixel border and scroll bars are already taken
      // off; only the extra is removed on top.
      const LRESULT result = DefSubclassProc(hwnd, message, wparam, lparam);
      // A border of width 1 needs no extra room; width 3 takes 2 more pixels on each side.
      const int extra = std::max(0, border->width - 1);
      rect->left += extra;
      rect->right -= extra;
      rect->top += extra + TopInset(*border, window.bottom - window.top);
      rect->bottom -= extra;
      // A very small control could end up with a negative height, so it is clamped to zero.
      if (rect->bottom < rect->top) rect->bottom = rect->top;
      return result;
    }
    case WM_NCPAINT: {
      DefSubclassProc(hwnd, message, wparam, lparam);
      RECT window;
      GetWindowRect(hwnd, &window);
      const int w = window.right - window.left;
      const int h = window.bottom - window.top;
      HDC dc = GetWindowDC(hwnd);
      RECT client;
      GetClientRect(hwnd, &client);
      POINT origin{0, 0};
      ClientToScreen(hwnd, &origin);
      // This is the client area's offset within the window, used to find the gap between our frame
      // and the client.
      const int client_left = origin.x - window.left;
      const int client_top = origin.y - window.top;
      // The ring between our border and the client area takes the control's own background.
      HBRUSH fill = reinterpret_cast<HBRUSH>(
          SendMessageA(GetParent(hwnd),
                       IsWindowEnabled(hwnd) && !(GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY)
                           ? WM_CTLCOLOREDIT
                           : WM_CTLCOLORSTATIC,
                       reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
      if (fill == nullptr) fill = GetSysColorBrush(COLOR_WINDOW);
      const int b = border->width;
      const RECT top_gap{b, b, w - b, client_top};
      const RECT left_gap{b, b, client_left, h - b};
      const RECT bottom_gap{b, client_top + client.bottom, w - b, h - b};
      if (top_gap.bottom > top_gap.top) FillRect(dc, &top_gap, fill);
      if (left_gap.right > left_gap.left) FillRect(dc, &left_gap, fill);
      if (bottom_gap.bottom > bottom_gap.top) FillRect(dc, &bottom_gap, fill);
      // When disabled, each channel is raised by 40, capped at 255: RGB(120, 130, 250) becomes
      // RGB(160, 170, 255).
      HBRUSH frame =
          BrushFor(IsWindowEnabled(hwnd) ? border->color
                                         : RGB(std::min(255, GetRValue(border->color) + 40),
                                               std::min(255, GetGValue(border->color) + 40),
                                               std::min(255, GetBValue(border->color) + 40)));
      // These are the top, bottom, left and right strips, each b pixels thick, drawn over the
      // window DC.
      const RECT edges[] = {{0, 0, w, b}, {0, h - b, w, h}, {0, 0, b, h}, {w - b, 0, w, h}};
      for (const RECT& edge : edges) FillRect(dc, &edge, frame);
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_ENABLE:
    case EM_SETREADONLY: {
      const LRESULT result = DefSubclassProc(hwnd, message, wparam, lparam);
      // The frame colour and the gap fill depend on these states, so the non-client area is
      // repainted after each change.
      RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, BorderProc, kBorderSubclass);
      // The SkinBorder allocated in InstallSkinBorder is freed here, after the subclass is
      // removed, so no later call reads it.
      delete border;
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

struct FontKey {
  std::string name;
  int height;
  bool bold;
  int dpi;
  // Orders keys field by field, as std::map needs, so equal fonts at the same DPI share one
  // handle.
  bool operator<(const FontKey& other) const {
    return std::tie(name, height, bold, dpi) <
           std::tie(other.name, other.height, other.bold, other.dpi);
  }
};

BOOL CALLBACK CollectDescendant(HWND hwnd, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
  return TRUE;
}

}  // namespace

HINSTANCE Instance() {
  return GetModuleHandleA(nullptr);
}

void RegisterClasses() {
  // Runs once; later calls return at once, and the two classes are registered a single time.
  static bool registered = false;
  if (registered) return;
  registered = true;
  WNDCLASSEXA form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = PanelProc;
  form.hInstance = Instance();
  form.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  form.hIcon = ProgramIcon(32);
  form.hIconSm = ProgramIcon(16);
  form.lpszClassName = kFormClass;
  RegisterClassExA(&form);
  // Panels copy the form class but carry no icon.
  WNDCLASSEXA panel = form;
  panel.hIcon = nullptr;
  panel.hIconSm = nullptr;
  panel.lpszClassName = kPanelClass;
  RegisterClassExA(&panel);
}

int SystemDpi() {
  // The screen's DPI is read once. If no screen DC is available or the value is not positive, 96
  // is used.
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int value = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return value > 0 ? value : 96;
  }();
  return dpi;
}

int WindowDpi(HWND hwnd) {
  HWND root = hwnd != nullptr ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  if (root != nullptr) {
    // A form without the property reads as 0 and falls back to the system DPI.
    const auto dpi = reinterpret_cast<INT_PTR>(GetPropA(root, kDpiProperty));
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

void SetFormDpi(HWND form, int dpi) {
  // A DPI of zero or below is stored as 96, so WindowDpi never reads a non-positive value.
  SetPropA(form, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi > 0 ? dpi : 96)));
}

int MonitorDpi(HWND form) {
  // Looked up rather than imported: Windows before 10 (version 1607) has only the system's DPI.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get_dpi_for_window = [] {
    HMODULE user = GetModuleHandleA("USER32.DLL");
    return user != nullptr ? reinterpret_cast<GetDpiForWindowFn>(
                                 reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")))
                           : nullptr;
  }();
  // Falls back to the system DPI where the function is missing or reports 0.
  if (get_dpi_for_window != nullptr) {
    if (const UINT dpi = get_dpi_for_window(form); dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

void RescaleForm(HWND form) {
  // The form itself is first in the list, ahead of all its descendants.
  std::vector<HWND> windows{form};
  EnumChildWindows(form, CollectDescendant, reinterpret_cast<LPARAM>(&windows));
  // EnumChildWindows goes down each branch before the next sibling: a parent comes first, so
  // a child lays itself out in its parent's new size.
  for (HWND hwnd : windows) {
    if (Win32Peer* peer = Win32Peer::FromHwnd(hwnd)) peer->Rescale();
  }
}

HFONT FontFor(const TFont& font, int dpi) {
  static std::map<FontKey, HFONT> fonts;
  const FontKey key{font.name, font.height, font.bold, dpi};
  // Handles stay in this cache for the rest of the run and are shared, so callers must never
  // delete them.
  if (auto found = fonts.find(key); found != fonts.end()) return found->second;
  // The form designer's height: negative is the character height, positive the cell height,
  // which is what CreateFont's sign means too.
  HFONT handle =
      CreateFontA(Scaled(font.height, dpi), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                  FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
  fonts.emplace(key, handle);
  return handle;
}

HBRUSH BrushFor(COLORREF color) {
  static std::map<COLORREF, HBRUSH> brushes;
  if (auto found = brushes.find(color); found != brushes.end()) return found->second;
  // Each colour gets one brush for the rest of the run; callers must not delete it.
  HBRUSH brush = CreateSolidBrush(color);
  brushes.emplace(color, brush);
  return brush;
}

int LineHeight(const TFont& font, int dpi) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontFor(font, dpi));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // This is the full cell height of the font at that DPI, measured on a screen DC.
  return metrics.tmHeight;
}

HICON ProgramIcon(int size) {
  // Resource 1 of the executable (packaging/windows/tessaly.rc).
  HANDLE icon = LoadImageA(Instance(), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, LR_SHARED);
  // If the executable has no such icon, the stock application icon is used instead.
  if (icon == nullptr) {
    icon = LoadImageA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION), IMAGE_ICON, size, size,
                      LR_SHARED);
  }
  return static_cast<HICON>(icon);
}

Win32Peer* ParentPeer(const detail::PeerInit& init) {
  return init.parent != nullptr ? dynamic_cast<Win32Peer*>(init.parent) : nullptr;
}

HWND CreateChild(const detail::PeerInit& init, const char* window_class, DWORD style,
                 DWORD ex_style) {
  Win32Peer* parent = ParentPeer(init);
  // The child is created at zero size and position, so the caller must place it. Without a parent
  // peer, no parent window is passed.
  return CreateWindowExA(ex_style, window_class, "", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                         parent != nullptr ? parent->hwnd() : nullptr, nullptr, Instance(),
                         nullptr);
}

void Invalidate(HWND hwnd) {
  // Invalidates the whole client area and erases it.
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool AccessibleNameHeldBySystem(const TControl& control) {
  return dynamic_cast<Win32Peer&>(detail::PeerOf(control)).accessible_name_held();
}

int FormDpi(const TControl& control) {
  return dynamic_cast<Win32Peer&>(detail::PeerOf(control)).dpi();
}

HWND NativeWindow(const TControl& control) {
  return dynamic_cast<Win32Peer&>(detail::PeerOf(control)).hwnd();
}

COLORREF Win32Peer::Background() const {
  // The colour is inherited up the chain of parents; a peer without a parent uses the system
  // button face.
  return parent_ != nullptr ? parent_->Background() : GetSysColor(COLOR_BTNFACE);
}

Win32Peer* Win32Peer::FromHwnd(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  // Returns null for windows no peer is attached to, such as parts of native controls.
  return static_cast<Win32Peer*>(GetPropA(hwnd, kPeerProperty));
}

Win32Peer::~Win32Peer() {
  if (!window_) return;
  if (accessible_name_held_) HandAccessibleName({});
  // Messages sent while the window goes (to it and, reflected, from its parent) find no peer.
  RemovePropA(hwnd(), kPeerProperty);
  RemovePropA(hwnd(), kDpiProperty);
  // window_ destroys the window once the peer is forgotten.
}

void Win32Peer::Attach(HWND hwnd, Win32Peer* parent) {
  static unsigned long made = 0;
  // Each attach gets a higher number, giving the creation order that StackInMakingOrder sorts by.
  made_ = ++made;
  window_.reset(hwnd);
  parent_ = parent;
  // The parent's font is inherited before it is applied, so a new control starts in its
  // container's font.
  if (parent_ != nullptr) font_ = parent_->font_;
  SetPropA(hwnd, kPeerProperty, this);
  ApplyFont();
  // Restacks the siblings once this window is tagged, so the new control takes its place among
  // them.
  if (parent_ != nullptr) StackInMakingOrder(GetParent(hwnd));
}

void Win32Peer::ApplyFont() {
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(font_, dpi())), TRUE);
}

AppState& App() {
  static AppState state;
  return state;
}

bool IsUserInput(UINT message) {
  // Covers keys, mouse buttons and wheels in the client area, and non-client buttons; mouse moves
  // are not in these ranges.
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return true;
  if (message >= WM_LBUTTONDOWN && message <= WM_MOUSELAST) return true;
  if (message >= WM_NCLBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK) return true;
  return false;
}

namespace {

bool ShownAndEnabled(HWND hwnd) {
  if (!IsWindowVisible(hwnd)) return false;
  // Walks up through child windows and stops after the first top-level one, so a disabled form or
  // container disqualifies the control.
  for (HWND w = hwnd; w != nullptr; w = GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return true;
}

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
  return TRUE;
}

bool IsOurForm(HWND root) {
  // The class name is read into 32 chars, truncated if longer, and compared exactly with the form
  // class.
  char name[32] = {};
  GetClassNameA(root, name, sizeof(name));
  return lstrcmpA(name, kFormClass) == 0;
}

}  // namespace

bool BelongsToForm(HWND hwnd) {
  HWND root = hwnd != nullptr ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  return root != nullptr && IsOurForm(root);
}

bool HandleMnemonic(HWND any_window_of_form, char letter) {
  HWND root = GetAncestor(any_window_of_form, GA_ROOT);
  if (root == nullptr || !IsOurForm(root)) return false;
  char wanted[2] = {letter, '\0'};
  // The letter is upper-cased in place before comparing with each peer's mnemonic.
  CharUpperBuffA(wanted, 1);
  std::vector<HWND> windows;
  EnumChildWindows(root, CollectWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND hwnd : windows) {
    Win32Peer* peer = Win32Peer::FromHwnd(hwnd);
    // The first shown and enabled match, in child enumeration order, is focused and clicked. Peers
    // with no mnemonic are never matched.
    if (peer == nullptr || peer->Mnemonic() == 0 || peer->Mnemonic() != wanted[0]) continue;
    if (!ShownAndEnabled(hwnd)) continue;
    SetFocus(hwnd);
    peer->MnemonicClick();
    return true;
  }
  // Returns false when nothing matches, so the key can be handled some other way.
  return false;
}

bool HandleTabKey(HWND focus, bool backwards) {
  HWND root = GetAncestor(focus, GA_ROOT);
  if (root == nullptr || !IsOurForm(root)) return false;
  HWND next = nullptr;
  // The form's own tab order is tried first, then the dialog order of the window tree.
  if (const Win32Peer* form = Win32Peer::FromHwnd(root)) next = form->NextTabStop(focus, backwards);
  if (next == nullptr) next = GetNextDlgTabItem(root, focus == root ? nullptr : focus, backwards);
  if (next != nullptr) SetFocus(next);
  // Returns true for any of our forms even when no next stop exists, so the Tab key is consumed.
  return true;
}

// Restacks the children of a parent with two rules: a later-made control that overlaps an earlier
// one stays above it, and children without a peer go to the bottom. Suppose A was made first, B
// overlaps A, and C overlaps neither. A is covered by B and is skipped. B has no later overlap, so
// it goes on top. Then A, then C.
void StackInMakingOrder(HWND parent) {
  if (parent == nullptr) return;
  std::vector<HWND> now;
  std::vector<HWND> controls;
  std::vector<HWND> parts;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    now.push_back(child);
    (Win32Peer::FromHwnd(child) != nullptr ? controls : parts).push_back(child);
  }
  const auto made = [](HWND hwnd) { return Win32Peer::FromHwnd(hwnd)->made(); };
  std::sort(controls.begin(), controls.end(),
            [&made](HWND a, HWND b) { return made(a) < made(b); });
  const auto overlap = [](HWND a, HWND b) {
    RECT ra;
    RECT rb;
    RECT both;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return IntersectRect(&both, &ra, &rb) != FALSE;
  };
  // From the top down: the earliest made control that no later one overlaps.
  std::vector<HWND> wanted;
  while (!controls.empty()) {
    auto next = controls.begin();
    for (; next != controls.end(); ++next) {
      const bool covered =
          std::any_of(next + 1, controls.end(), [&](HWND later) { return overlap(*next, later); });
      if (!covered) break;
    }
    wanted.push_back(*next);
    controls.erase(next);
  }
  wanted.insert(wanted.end(), parts.begin(), parts.end());
  // The windows are only moved when the order actually changes, which avoids repainting on every
  // attach.
  if (wanted == now) return;
  HWND after = HWND_TOP;
  for (HWND hwnd : wanted) {
    // Each window goes directly below the previous one, starting at the top.
    SetWindowPos(hwnd, after, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    after = hwnd;
  }
}

void InstallSkinBorder(HWND hwnd, COLORREF color, int width, bool centre_text, int line_height) {
  // The subclass owns this allocation, and BorderProc deletes it on WM_NCDESTROY.
  auto* border = new SkinBorder{color, width, centre_text, line_height};
  SetWindowSubclass(hwnd, BorderProc, kBorderSubclass, reinterpret_cast<DWORD_PTR>(border));
  // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so the new border width takes
  // effect at once.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void UpdateSkinBorder(HWND hwnd, COLORREF color, int width, int line_height) {
  DWORD_PTR data = 0;
  // Does nothing on a window without the border subclass. The centring choice made at install is
  // left unchanged.
  if (!GetWindowSubclass(hwnd, BorderProc, kBorderSubclass, &data)) return;
  auto* border = reinterpret_cast<SkinBorder*>(data);
  border->color = color;
  border->width = width;
  border->line_height = line_height;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tessaly::win32
