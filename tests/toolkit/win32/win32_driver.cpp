// The conformance suite's driver on the Win32 backend: it acts through the window messages a
// user's mouse and keyboard produce, posted to the controls' native windows and run through the
// application's own message loop (so the input block and accelerators apply), and looks at the
// native windows themselves.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/toolkit/backend_driver.h"
#include "tests/toolkit/win32/msaa_name.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/win32/native.h"

namespace tessaly::testing_toolkit {

namespace {

using win32::NativeWindow;

// Every window from `hwnd` up to its top-level window is enabled.
bool EnabledChain(HWND hwnd) {
  // The walk checks every window up to and including the first one without WS_CHILD, then stops: a
  // top-level form's own owner is never looked at, so a form disabled behind a modal dialog counts
  // as disabled, but not its owner.
  for (HWND w = hwnd; w != nullptr; w = GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return true;
}

// Visible as far as its own form goes: the form itself may be hidden.
bool VisibleInForm(HWND hwnd) {
  // Only WS_VISIBLE on the child windows is read: the loop leaves at the first top-level window
  // before testing its style, so a control on a hidden form still counts as shown when every child
  // window between them has the style.
  for (HWND w = hwnd; w != nullptr; w = GetParent(w)) {
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    if (!(style & WS_CHILD)) break;
    if (!(style & WS_VISIBLE)) return false;
  }
  return true;
}

// A user can reach it: shown on a shown window, and enabled.
bool Reachable(HWND hwnd) {
  // IsWindowVisible, unlike VisibleInForm, needs every ancestor shown too, so nothing on a hidden
  // form is reachable; a null window (a part that does not exist) is never reachable.
  return hwnd != nullptr && IsWindowVisible(hwnd) && EnabledChain(hwnd);
}

std::string WindowText(HWND hwnd) {
  // One more than the text's length, for the terminator GetWindowTextA writes; the string is then
  // cut to the count it reports as copied.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// What a caption drawn with accelerator marks shows.
std::string WithoutMarks(const std::string& caption) {
  std::string shown;
  // A mark takes the character after it as shown, so "&&" becomes one '&' and "&Save" shows
  // "Save"; a lone '&' at the very end shows nothing. For example "Save && &Quit" gives "Save &
  // Quit".
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    if (caption[i] == '&' && i + 1 == caption.size()) continue;
    shown.push_back(caption[i]);
  }
  return shown;
}

void Pump() {
  // Runs what is queued through the application's own loop, so posted input meets the same
  // filtering and accelerators as a user's.
  Application().ProcessMessages();
}

// A left click at a point of the window, as the system delivers it: the hover first, then the
// button going down and up.
void PostClick(HWND hwnd, POINT point) {
  // Coordinates are in the window's client area; posted, not sent, so the order holds and each
  // message goes through the loop before the next.
  const LPARAM at = MAKELPARAM(point.x, point.y);
  PostMessageA(hwnd, WM_MOUSEMOVE, 0, at);
  PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(hwnd, WM_LBUTTONUP, 0, at);
  Pump();
}

void PostClickCentre(HWND hwnd) {
  // The middle of the client area: a 75 by 23 client gives the point (37, 11).
  RECT r;
  GetClientRect(hwnd, &r);
  PostClick(hwnd, POINT{r.right / 2, r.bottom / 2});
}

UINT VirtualKey(Key key) {
  // Key::kEnd falls out of the switch to the same VK_END as any value not listed.
  switch (key) {
    case Key::kSpace:
      return VK_SPACE;
    case Key::kEnter:
      return VK_RETURN;
    case Key::kBackspace:
      return VK_BACK;
    case Key::kDelete:
      return VK_DELETE;
    case Key::kHome:
      return VK_HOME;
    case Key::kEnd:
      break;
  }
  return VK_END;
}

LPARAM KeyData(UINT vk, bool up) {
  // The lParam of a key message: a repeat count of 1 in the low bits, the scan code from bit 16,
  // bit 24 for the keys that sit on the extended part of the keyboard, and for a key going up bits
  // 30 and 31 (was down, now released).
  const UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  LPARAM data = 1 | static_cast<LPARAM>(scan << 16);
  if (vk == VK_DELETE || vk == VK_HOME || vk == VK_END) data |= 1 << 24;  // extended keys
  if (up) data |= static_cast<LPARAM>(0xC0000000u);
  return data;
}

// --- message boxes: answered when they come up --------------------------------------------

struct BoxWatch {
  // Armed by AnswerNextMessageBox and disarmed by the first box it answers, so each arming answers
  // one box; seen is cleared on arming and filled when that box comes up.
  bool armed = false;
  MessageBoxResult answer = MessageBoxResult::kOk;
  std::optional<ShownMessageBox> seen;
  HHOOK hook = nullptr;
};

BoxWatch& Boxes() {
  // One watch for the process, shared by the hook procedure and the driver; the hook it holds is
  // installed once and kept.
  static BoxWatch watch;
  return watch;
}

MessageBoxIcon IconOf(HWND box) {
  struct Known {
    LPCSTR id;
    MessageBoxIcon icon;
  };
  // The system's shared icons, loaded with a null instance so their handles are the same ones a
  // message box shows.
  const Known known[] = {{reinterpret_cast<LPCSTR>(IDI_HAND), MessageBoxIcon::kError},
                         {reinterpret_cast<LPCSTR>(IDI_QUESTION), MessageBoxIcon::kQuestion},
                         {reinterpret_cast<LPCSTR>(IDI_EXCLAMATION), MessageBoxIcon::kWarning},
                         {reinterpret_cast<LPCSTR>(IDI_ASTERISK), MessageBoxIcon::kInformation}};
  // The first icon child whose handle matches a known system icon decides; a box with no icon, or
  // one not among these four, gives kNone.
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    const auto shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    for (const Known& k : known) {
      if (shown == LoadIconA(nullptr, k.id)) return k.icon;
    }
  }
  return MessageBoxIcon::kNone;
}

std::string TextOf(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // The message text is the first Static child that is not an icon and has text; the icon's
    // static is passed over even though it has the same class.
    char name[16] = {};
    GetClassNameA(child, name, sizeof(name));
    if (lstrcmpiA(name, "Static") == 0 &&
        (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
      std::string text = WindowText(child);
      if (!text.empty()) return text;
    }
  }
  return {};
}

LRESULT CALLBACK WatchBoxes(int code, WPARAM wparam, LPARAM lparam) {
  BoxWatch& watch = Boxes();
  // HCBT_ACTIVATE comes before the box is activated, while it is already built, so its caption,
  // text, icon and buttons can be read; "#32770" is the system's dialog class, so other windows
  // activated meanwhile leave the watch armed.
  if (code == HCBT_ACTIVATE && watch.armed) {
    auto box = reinterpret_cast<HWND>(wparam);
    char name[16] = {};
    GetClassNameA(box, name, sizeof(name));
    if (lstrcmpA(name, "#32770") == 0) {
      // Disarmed before anything else, so only this box is answered and any later box waits for a
      // user or a new arming.
      watch.armed = false;
      ShownMessageBox seen;
      seen.owner = NativeHandle{reinterpret_cast<std::uintptr_t>(GetWindow(box, GW_OWNER))};
      seen.caption = WindowText(box);
      seen.text = TextOf(box);
      seen.icon = IconOf(box);
      HWND cancel = GetDlgItem(box, IDCANCEL);
      // A box with a visible Cancel button is taken as OK and Cancel; otherwise as OK alone.
      seen.buttons = cancel != nullptr && (GetWindowLongA(cancel, GWL_STYLE) & WS_VISIBLE)
                         ? MessageBoxButtons::kOkCancel
                         : MessageBoxButtons::kOk;
      watch.seen = seen;
      const int id = watch.answer == MessageBoxResult::kCancel ? IDCANCEL : IDOK;
      // Posted as a click on the chosen button, so the box's own modal loop reads it once it is
      // running and closes with that answer.
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    }
  }
  // Every hook call is passed on, answered or not.
  return CallNextHookEx(watch.hook, code, wparam, lparam);
}

// --- pop-up menus: answered with keys once they come up ---------------------------------------

struct MenuWatch {
  // Armed by AnswerNextPopupMenu and disarmed by the first menu it sees; choice is the item to
  // pick, nullopt to dismiss the menu.
  bool armed = false;
  std::optional<int> choice;
  std::optional<std::vector<PopupMenuEntry>> seen;
  HHOOK hook = nullptr;
};

MenuWatch& Menus() {
  // As with Boxes, one watch for the process whose hook stays installed once made.
  static MenuWatch watch;
  return watch;
}

void PostKey(HWND hwnd, UINT vk) {
  // Posted without pumping: the keys wait in the queue until the menu's own loop reads them.
  PostMessageA(hwnd, WM_KEYDOWN, vk, KeyData(vk, false));
  // Some menu loops take Enter as its character rather than as the key.
  if (vk == VK_RETURN) PostMessageA(hwnd, WM_CHAR, '\r', KeyData(vk, false));
  PostMessageA(hwnd, WM_KEYUP, vk, KeyData(vk, true));
}

// The menu loop asks its owner to get the menu ready (WM_INITMENUPOPUP) before it shows it; the
// keys posted then are read by that loop: Down to the item, Enter, and Escape in case Enter
// chose nothing (a greyed item).
LRESULT CALLBACK WatchMenus(int code, WPARAM wparam, LPARAM lparam) {
  // A WH_CALLWNDPROC hook sees each sent message before the window procedure, so WM_INITMENUPOPUP
  // is seen while the menu is still being readied.
  MenuWatch& watch = Menus();
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && watch.armed && call->message == WM_INITMENUPOPUP) {
    // Disarmed first, so a submenu or a later menu is not answered by the same arming.
    watch.armed = false;
    auto menu = reinterpret_cast<HMENU>(call->wParam);
    std::vector<PopupMenuEntry> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[256] = {};
      // At most 255 characters of each item are read; the text keeps its accelerator marks.
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
      std::string caption;
      // A doubled ampersand becomes one; a single mark is kept as it is, so "&Copy" is recorded as
      // "&Copy" and "Save && Quit" as "Save & Quit".
      for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '&' && c[1] == '&') ++c;
        caption.push_back(*c);
      }
      const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      // An item is recorded as enabled only when neither the greyed nor the disabled flag is set.
      items.push_back({caption, (state & (MF_GRAYED | MF_DISABLED)) == 0});
    }
    watch.seen = items;
    // A choice outside the menu's items, or none, posts no Down or Enter, so only the Escape below
    // goes and the menu is dismissed.
    if (watch.choice && *watch.choice >= 0 && *watch.choice < static_cast<int>(items.size())) {
      // No item is highlighted when the menu opens, so the first Down reaches item 0: choice 2
      // posts three Downs.
      for (int i = 0; i <= *watch.choice; ++i) PostKey(call->hwnd, VK_DOWN);
      PostKey(call->hwnd, VK_RETURN);
    }
    // Posted in every case: after an Enter that closed the menu it is read elsewhere, and after an
    // Enter on a greyed item it closes the menu with nothing chosen.
    PostKey(call->hwnd, VK_ESCAPE);
  }
  return CallNextHookEx(watch.hook, code, wparam, lparam);
}

// --- the event loop -------------------------------------------------------------------------

constexpr UINT kRunInside = WM_APP + 1;
// The timer's identifier on the loop window, told apart from any other timer in LoopProc.
constexpr UINT_PTR kWatchdog = 1;

// The actions RunEventLoop queues, run one per kRunInside message, and whether the watchdog ended
// the loop.
struct LoopHelper {
  HWND window = nullptr;
  std::vector<std::function<void()>> queued;
  bool timed_out = false;
};

LoopHelper& Loop() {
  static LoopHelper helper;
  return helper;
}

LRESULT CALLBACK LoopProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Each kRunInside runs the oldest queued action, so actions run in the order they were queued; a
  // message with nothing queued does nothing.
  if (message == kRunInside) {
    auto& queued = Loop().queued;
    if (!queued.empty()) {
      auto action = queued.front();
      // Taken off the queue before it runs, so an action that runs a nested loop or queues again
      // does not meet itself.
      queued.erase(queued.begin());
      action();
    }
    return 0;
  }
  if (message == WM_TIMER && wparam == kWatchdog) {
    // The watchdog fires once: it is killed, the loop is marked as timed out and the application's
    // loop is ended.
    KillTimer(hwnd, kWatchdog);
    Loop().timed_out = true;
    Application().Terminate();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

HWND LoopWindow() {
  LoopHelper& helper = Loop();
  // Registered and created once, on first use, and kept for the process.
  if (helper.window == nullptr) {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = LoopProc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = "TessalyTestLoop";
    RegisterClassA(&window_class);
    // HWND_MESSAGE makes a message-only window: never shown, yet it receives posted messages and
    // timers in this thread's loop.
    helper.window = CreateWindowExA(0, "TessalyTestLoop", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
  }
  return helper.window;
}

// --- counting paints --------------------------------------------------------------------------

constexpr UINT_PTR kPaintCounter = 0x7E60;

LRESULT CALLBACK CountPaints(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                             DWORD_PTR data) {
  // data is the address of the counter PaintsDuring passes; the paint still goes on to the
  // window's own procedure.
  if (message == WM_PAINT) ++*reinterpret_cast<int*>(data);
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

// A window that belongs to a control of the toolkit (not a part of one, like a radio item).
bool IsOwnControl(HWND hwnd) {
  // Toolkit windows carry this property; a part of a control, such as a radio item, does not.
  return GetPropA(hwnd, "TessalyPeer") != nullptr;
}

// The control of the tree under `root` whose native window is `hwnd`; nullptr for a window that
// is a part of one (a radio item, the list's header).
const TControl* ControlOfWindow(const TControl& root, HWND hwnd) {
  // Depth first, the root before its children, so the first match in that order is returned.
  if (NativeWindow(root) == hwnd) return &root;
  if (const auto* container = dynamic_cast<const TWinControl*>(&root)) {
    for (const TControl* child : container->Controls()) {
      if (const TControl* found = ControlOfWindow(*child, hwnd)) return found;
    }
  }
  return nullptr;
}

// The middle of row `row`'s first column, in the list's client coordinates.
bool RowPoint(HWND list, int row, POINT& at) {
  RECT r{};
  // LVM_GETITEMRECT reads which rectangle is wanted from left before it fills the structure.
  r.left = LVIR_BOUNDS;
  // A negative row is refused before it is sent, and a row the list does not have makes the
  // message fail.
  if (row < 0 || !SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                               reinterpret_cast<LPARAM>(&r))) {
    return false;
  }
  // 8 pixels in from the row's left edge, at its vertical middle: a row at {0, 40, 300, 57} gives
  // (8, 48).
  at = POINT{r.left + 8, (r.top + r.bottom) / 2};
  return true;
}

class Win32Driver : public BackendDriver {
 public:
  bool ShowActive(TForm& form) override {
    form.Show();
    HWND hwnd = NativeWindow(form);
    // The system may not hand activation over at once, so it is asked for and then waited on
    // below.
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    // Up to 20 rounds of pumping and 10 milliseconds' sleep, about 200 milliseconds in all, until
    // the form is active.
    for (int i = 0; i < 20 && GetActiveWindow() != hwnd; ++i) {
      Pump();
      Sleep(10);
    }
    Pump();
    // True only when the form is both showing and the active window at the end.
    return form.Showing() && GetActiveWindow() == hwnd;
  }

  bool RunEventLoop(const std::function<void()>& inside) override {
    HWND helper = LoopWindow();
    // The action runs from inside Application().Run(), reached through the posted kRunInside; the
    // action itself must end the loop, or the watchdog does.
    Loop().queued.push_back(inside);
    Loop().timed_out = false;
    PostMessageA(helper, kRunInside, 0, 0);
    // After 5000 milliseconds the watchdog ends the loop and this returns false.
    SetTimer(helper, kWatchdog, 5000, nullptr);
    Application().Run();
    // Killed here too, for a loop that ended before the timer fired.
    KillTimer(helper, kWatchdog);
    return !Loop().timed_out;
  }

  void Settle() override {
    // Pumping, then waiting 20 milliseconds for timers and messages the first round left, then
    // pumping again.
    Pump();
    Sleep(20);
    Pump();
  }

  void QueueClick(TControl& control) override {
    // Unlike Click, no check that a user could reach the window and no pumping: the messages wait
    // until the loop runs next.
    HWND hwnd = NativeWindow(control);
    RECT r;
    GetClientRect(hwnd, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, at);
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, at);
  }

  void Click(TControl& control) override {
    HWND hwnd = NativeWindow(control);
    // A control a user could not click is not clicked at all, and nothing is posted.
    if (!Reachable(hwnd)) return;
    PostClickCentre(hwnd);
  }

  bool Focus(TControl& control) override {
    HWND hwnd = NativeWindow(control);
    // False for an unreachable control, and also when SetFocus left the focus elsewhere, such as
    // in one of the control's parts.
    if (!Reachable(hwnd)) return false;
    SetFocus(hwnd);
    Pump();
    return GetFocus() == hwnd;
  }

  void PressKey(TControl& control, Key key) override {
    if (!Focus(control)) return;
    // The key goes to the window that holds the focus, which may be a part of the control rather
    // than its own window.
    HWND hwnd = GetFocus();
    const UINT vk = VirtualKey(key);
    PostMessageA(hwnd, WM_KEYDOWN, vk, KeyData(vk, false));
    PostMessageA(hwnd, WM_KEYUP, vk, KeyData(vk, true));
    Pump();
  }

  void PressAccelerator(TForm& form, char letter) override {
    HWND target = GetFocus();
    // The focused window is used only when it belongs to this form; otherwise the form itself
    // takes the key.
    if (target == nullptr || GetAncestor(target, GA_ROOT) != NativeWindow(form)) {
      target = NativeWindow(form);
    }
    // Bit 29 of a WM_SYSCHAR's lParam is the context code, set when Alt is held.
    const LPARAM alt = 1 | (1 << 29);  // repeat count 1, Alt held
    PostMessageA(target, WM_SYSCHAR, static_cast<unsigned char>(letter), alt);
    Pump();
  }

  void TypeText(TSkinEdit& edit, std::string_view text) override {
    if (!Focus(edit)) return;
    HWND hwnd = NativeWindow(edit);
    // Through unsigned char, so a byte of 0x80 or above is passed as that code and not as a
    // negative value; the 1 is the repeat count.
    for (char c : text) PostMessageA(hwnd, WM_CHAR, static_cast<unsigned char>(c), 1);
    Pump();
  }

  void Paste(TSkinEdit& edit, std::string_view text) override {
    if (!Focus(edit)) return;
    HWND hwnd = NativeWindow(edit);
    // Nothing is pasted when the clipboard cannot be opened; otherwise its contents are replaced
    // by the text, with the terminator CF_TEXT needs.
    if (!OpenClipboard(hwnd)) return;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    auto* chars = static_cast<char*>(GlobalLock(data));
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = '\0';
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
    PostMessageA(hwnd, WM_PASTE, 0, 0);
    Pump();
  }

  bool TypeCharacters(TSkinEdit& edit, std::u16string_view text) override {
    // True in each case, even when the focus could not be set: on this backend such characters can
    // always be sent.
    if (!Focus(edit)) return true;
    HWND hwnd = NativeWindow(edit);
    // PostMessageW, so each UTF-16 unit reaches the edit as it is and not through the ANSI code
    // page.
    for (char16_t c : text) PostMessageW(hwnd, WM_CHAR, c, 1);
    Pump();
    return true;
  }

  bool PasteCharacters(TSkinEdit& edit, std::u16string_view text) override {
    if (!Focus(edit)) return true;
    HWND hwnd = NativeWindow(edit);
    if (!OpenClipboard(hwnd)) return true;
    EmptyClipboard();
    // wchar_t is 16 bits on Windows, so the UTF-16 units are copied unit for unit, with one more
    // for the terminator.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* chars = static_cast<wchar_t*>(GlobalLock(data));
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = L'\0';
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
    PostMessageA(hwnd, WM_PASTE, 0, 0);
    Pump();
    return true;
  }

  void SelectAll(TSkinEdit& edit) override {
    if (!Focus(edit)) return;
    // Sent, not posted, so the selection is in place when this returns; 0 to -1 selects all the
    // text.
    SendMessageA(NativeWindow(edit), EM_SETSEL, 0, -1);
  }

  void ClickItem(TSkinRadioGroup& group, int index) override {
    // Null for an index the group does not have, which Reachable refuses, so nothing is clicked.
    HWND item = win32::RadioItemWindow(group, index);
    if (!Reachable(item)) return;
    PostClickCentre(item);
  }

  void SelectRow(TSkinListView& list, int row) override {
    HWND hwnd = NativeWindow(list);
    if (!Reachable(hwnd)) return;
    RECT r{};
    r.left = LVIR_BOUNDS;
    // As in RowPoint: a row the list does not have gives no rectangle and nothing is clicked.
    if (!SendMessageA(hwnd, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&r))) {
      return;
    }
    PostClick(hwnd, POINT{r.left + 8, (r.top + r.bottom) / 2});
  }

  void ClickTab(TSkinPageControl& pages, int index) override {
    HWND strip = win32::TabStripWindow(pages);
    if (!Reachable(strip)) return;
    RECT r{};
    // The tab's rectangle in the strip's client coordinates; the click goes to its middle.
    if (!SendMessageA(strip, TCM_GETITEMRECT, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&r))) {
      return;
    }
    PostClick(strip, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  bool RequestClose(TForm& form) override {
    HWND hwnd = NativeWindow(form);
    // As the close button of the title bar does; true when the form is hidden afterwards, so a
    // form that refuses to close gives false.
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    return !IsWindowVisible(hwnd);
  }

  void ClickTitleButton(TSkinForm& frame, TitleButton button) override {
    HWND hwnd = NativeWindow(frame);
    if (!Reachable(hwnd)) return;
    // The frame draws its own title buttons, so the rectangle comes from the toolkit rather than
    // from the system.
    const RECT r = win32::TitleButtonRect(frame, static_cast<int>(button));
    PostClick(hwnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  void AnswerNextMessageBox(MessageBoxResult answer) override {
    BoxWatch& watch = Boxes();
    if (watch.hook == nullptr) {
      // Installed once for this thread and kept; later calls only arm the watch again.
      watch.hook = SetWindowsHookExA(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
    }
    watch.armed = true;
    watch.answer = answer;
    watch.seen.reset();
  }

  std::string DisplayedText(const TControl& control) override {
    HWND hwnd = NativeWindow(control);
    if (const auto* edit = dynamic_cast<const TSkinEdit*>(&control)) {
      // For an edit that masks its text, one mask character for each byte of the text: "abc"
      // masked with '*' shows "***".
      const auto mask = static_cast<char>(SendMessageA(hwnd, EM_GETPASSWORDCHAR, 0, 0));
      const std::string text = edit->Text();
      return mask != '\0' ? std::string(text.size(), mask) : text;
    }
    if (dynamic_cast<const TSkinButton*>(&control) != nullptr)
      return WithoutMarks(WindowText(hwnd));
    if (dynamic_cast<const TLabel*>(&control) != nullptr) {
      // A label drawn without SS_NOPREFIX shows its marks as underlines, so they are taken out;
      // with it, the text is shown as it stands.
      const bool marks = !(GetWindowLongA(hwnd, GWL_STYLE) & SS_NOPREFIX);
      return marks ? WithoutMarks(WindowText(hwnd)) : WindowText(hwnd);
    }
    if (const auto* page = dynamic_cast<const TSkinTabSheet*>(&control)) {
      // A page's caption is drawn by the tab strip of its page control, so it is read from the
      // strip's item at the page's index, up to 255 characters.
      HWND strip = win32::TabStripWindow(*page->PageControl());
      char text[256] = {};
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof(text);
      SendMessageA(strip, TCM_GETITEMA, static_cast<WPARAM>(page->PageIndex()),
                   reinterpret_cast<LPARAM>(&item));
      return text;
    }
    // Forms, the frame's title bar, group boxes and radio groups draw their text as it is.
    return WindowText(hwnd);
  }

  bool IsShownEnabled(const TControl& control) override {
    // Only the enabled flag of the chain is read; a control on a hidden form can still be shown
    // enabled.
    return EnabledChain(NativeWindow(control));
  }
  bool IsShown(const TControl& control) override { return VisibleInForm(NativeWindow(control)); }
  // Where the system delivers a click: WindowFromPoint takes the topmost window there and asks
  // it (WM_NCHITTEST), passing over windows that let clicks through, such as static texts.
  std::string ControlAt(const TControl& control, int x, int y) override {
    const TControl* form = &control;
    while (form->Parent() != nullptr) form = form->Parent();
    RECT r;
    GetWindowRect(NativeWindow(control), &r);
    // The layout's pixels as the window has them, at any DPI.
    const POINT at{r.left + MulDiv(x, r.right - r.left, std::max(1, control.Width())),
                   r.top + MulDiv(y, r.bottom - r.top, std::max(1, control.Height()))};
    // From the hit window up through its parents until one belongs to a control of the tree; no
    // such window gives the form's name. Example of the scaling above: a control 100 wide in the
    // layout whose window is 150 pixels takes x = 40 to 60 pixels in.
    for (HWND hit = WindowFromPoint(at); hit != nullptr; hit = GetParent(hit)) {
      if (const TControl* found = ControlOfWindow(*form, hit)) return found->Name();
    }
    return form->Name();
  }
  bool HasFocus(const TControl& control) override {
    HWND focus = GetFocus();
    // Otherwise the focus counts when it is in a direct child of the control's window that is not
    // itself a toolkit control.
    if (focus == NativeWindow(control)) return true;
    // A radio group or a page control has the focus in one of its parts.
    return focus != nullptr && GetParent(focus) == NativeWindow(control) &&
           win32::NativeWindow(control) != nullptr && !IsOwnControl(focus);
  }

  void DoubleClickRow(TSkinListView& list, int row) override {
    HWND hwnd = NativeWindow(list);
    POINT at{};
    // A row without a rectangle, or a list a user could not reach, is not double-clicked.
    if (!Reachable(hwnd) || !RowPoint(hwnd, row, at)) return;
    const LPARAM where = MAKELPARAM(at.x, at.y);
    // In the order the system delivers a double click: down, up, the double-click message in place
    // of the second down, then up.
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, where);
    PostMessageA(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, where);
    Pump();
  }

  void RightClickRow(TSkinListView& list, int row) override {
    HWND hwnd = NativeWindow(list);
    if (!Reachable(hwnd)) return;
    POINT at{};
    // With no such row the click lands in the middle of the client area, 3 pixels above its bottom
    // edge.
    if (!RowPoint(hwnd, row, at)) {
      RECT r;
      GetClientRect(hwnd, &r);
      at = POINT{r.right / 2, r.bottom - 3};
    }
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageA(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, where);
    PostMessageA(hwnd, WM_RBUTTONUP, 0, where);
    Pump();
  }

  void PressMenuKey(TSkinListView& list) override {
    if (!Focus(list)) return;
    HWND hwnd = GetFocus();
    // VK_APPS is the keyboard's menu key, which asks for the context menu of the focused window.
    PostMessageA(hwnd, WM_KEYDOWN, VK_APPS, KeyData(VK_APPS, false));
    PostMessageA(hwnd, WM_KEYUP, VK_APPS, KeyData(VK_APPS, true));
    Pump();
  }

  void PressTab(TForm& form, bool backwards) override {
    HWND target = GetFocus();
    if (target == nullptr || GetAncestor(target, GA_ROOT) != NativeWindow(form)) {
      target = NativeWindow(form);
    }
    // The loop reads Shift's state from the keyboard, as it is when the key arrives.
    BYTE keys[256] = {};
    // The posted Tab is read with Shift's state as the keyboard has it, so that state is set here
    // and put back after the pump.
    GetKeyboardState(keys);
    const BYTE shift = keys[VK_SHIFT];
    // 0x80 is the high bit, which marks a key as down.
    if (backwards) keys[VK_SHIFT] |= 0x80;
    SetKeyboardState(keys);
    PostMessageA(target, WM_KEYDOWN, VK_TAB, KeyData(VK_TAB, false));
    PostMessageA(target, WM_KEYUP, VK_TAB, KeyData(VK_TAB, true));
    Pump();
    keys[VK_SHIFT] = shift;
    SetKeyboardState(keys);
  }

  void AnswerNextPopupMenu(std::optional<int> choice) override {
    MenuWatch& watch = Menus();
    if (watch.hook == nullptr) {
      // Installed once for this thread, as for message boxes.
      watch.hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchMenus, nullptr, GetCurrentThreadId());
    }
    watch.armed = true;
    watch.choice = choice;
    watch.seen.reset();
  }
  // Nullopt until an armed menu has come up since the last arming.
  std::optional<std::vector<PopupMenuEntry>> LastPopupMenu() override { return Menus().seen; }

  // The common file dialog's parts differ between Windows versions and Wine: not answered here.
  bool AnswerNextSaveDialog(std::optional<std::filesystem::path>) override { return false; }
  // Always nullopt: no save dialog is answered or recorded on this backend.
  std::optional<ShownSaveDialog> LastSaveDialog() override { return std::nullopt; }
  // ShellExecute would start a real browser: never called from the tests here.
  bool CatchBrowser() override { return false; }
  // Always empty, as no browser is caught here.
  std::vector<std::string> CaughtUrls() override { return {}; }

  std::string ReadClipboard() override {
    std::string text;
    // An empty result when the clipboard cannot be opened or holds no CF_TEXT.
    if (!OpenClipboard(nullptr)) return text;
    std::string block;
    if (HANDLE data = GetClipboardData(CF_TEXT)) block = win32::ClipboardBlockText(data);
    CloseClipboard();
    // Only a '\r' followed by '\n' is dropped, so "a\r\nb" reads as "a\nb" while a lone '\r'
    // stays.
    for (std::size_t i = 0; i < block.size(); ++i) {
      // Windows' line ends, read back as '\n'.
      if (block[i] == '\r' && i + 1 < block.size() && block[i + 1] == '\n') continue;
      text.push_back(block[i]);
    }
    return text;
  }
  void WriteClipboard(std::string_view text) override {
    std::string crlf;
    for (char c : text) {
      // Each '\n' gets a '\r' before it, so "a\nb" is written as "a\r\nb" followed by the
      // terminator.
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, crlf.size() + 1);
    auto* chars = static_cast<char*>(GlobalLock(data));
    std::copy(crlf.begin(), crlf.end(), chars);
    chars[crlf.size()] = '\0';
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
  }

  // What the list view's tip asks its parent for when the pointer rests on the row.
  std::string RowHint(TSkinListView& list, int row) override {
    // No pointer is moved: the notification the list view's tip would send is sent to the list's
    // parent directly.
    HWND hwnd = NativeWindow(list);
    // Zeroed, so a parent that fills nothing in gives an empty hint; at most 1023 characters are
    // kept.
    char text[1024] = {};
    NMLVGETINFOTIPA tip{};
    tip.hdr.hwndFrom = hwnd;
    tip.hdr.code = LVN_GETINFOTIPA;
    tip.pszText = text;
    tip.cchTextMax = sizeof(text);
    tip.iItem = row;
    SendMessageA(GetParent(hwnd), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    return text;
  }

  // As Microsoft Active Accessibility names a window: an edit by the static text made just
  // before it, any other control by its window text.
  // What a screen reader is told: through Active Accessibility where the system's property
  // service holds the name; where there is no such service (Wine), through the toolkit.
  std::string AccessibleName(const TControl& control) override {
    if (win32::AccessibleNameHeldBySystem(control)) {
      // "(no name)" stands for a window the system gives no accessible name.
      return testing_win32::MsaaName(NativeWindow(control)).value_or("(no name)");
    }
    return control.AccessibleName();
  }
  bool IsMinimized(const TForm& form) override { return IsIconic(NativeWindow(form)) != FALSE; }

  int CheckedItem(const TSkinRadioGroup& group) override {
    // -1 when no item is checked and -2 when more than one is; the loop ends at the first index
    // with no item window.
    int checked = -1;
    for (int i = 0; HWND item = win32::RadioItemWindow(group, i); ++i) {
      if (SendMessageA(item, BM_GETCHECK, 0, 0) != BST_CHECKED) continue;
      if (checked != -1) return -2;
      checked = i;
    }
    return checked;
  }
  int RowCount(const TSkinListView& list) override {
    // The number of rows the native list holds, whatever the control's own data says.
    return static_cast<int>(SendMessageA(NativeWindow(list), LVM_GETITEMCOUNT, 0, 0));
  }
  std::string CellText(const TSkinListView& list, int row, int column) override {
    // Column 0 is the row's own text, later columns its subitems; at most 511 characters are kept.
    char text[512] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(NativeWindow(list), LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    return text;
  }
  int SelectedRow(const TSkinListView& list) override {
    // Searching from -1 starts before the first row, so the first selected row is returned, and -1
    // when none is.
    return static_cast<int>(
        SendMessageA(NativeWindow(list), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  int ShownPage(const TSkinPageControl& pages) override {
    // The first page whose window has WS_VISIBLE, or -1 when no page has it.
    for (int i = 0; i < pages.PageCount(); ++i) {
      if (GetWindowLongA(NativeWindow(*pages.Pages(i)), GWL_STYLE) & WS_VISIBLE) return i;
    }
    return -1;
  }
  int PaintsDuring(const TControl& control, const std::function<void()>& action) override {
    HWND hwnd = NativeWindow(control);
    int paints = 0;
    // Counted only while the action runs: a paint the action does not pump through the loop is not
    // counted.
    SetWindowSubclass(hwnd, CountPaints, kPaintCounter, reinterpret_cast<DWORD_PTR>(&paints));
    action();
    RemoveWindowSubclass(hwnd, CountPaints, kPaintCounter);
    return paints;
  }
  std::optional<ShownMessageBox> LastMessageBox() override { return Boxes().seen; }
  bool ShowsWaitCursor() override {
    // The system's shared wait cursor, so a handle compare tells whether it is the cursor now set.
    return GetCursor() == LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
  }
};

}  // namespace

// The Win32 backend needs nothing done before the tests start.
void PrepareBackend() {}

std::unique_ptr<BackendDriver> MakeBackendDriver() {
  // Each call makes a driver of its own; the watches and the loop window they use are shared
  // through the statics above.
  return std::make_unique<Win32Driver>();
}

}  // namespace tessaly::testing_toolkit
