// The application object, message boxes and the cursor on Win32.

#include <cstdint>
#include <memory>

#include "ui/toolkit/peer.h"
#include "ui/toolkit/win32/win32_peer.h"

namespace tessaly::win32 {

namespace {

// What the loop does with a message before it is dispatched. True: the message is used up.
bool PreTranslate(const MSG& msg) {
  if (App().input_blocked) {
    // Dropped, not deferred: a click made during a search must not start another afterwards.
    if (IsUserInput(msg.message)) return true;
    if (msg.message == WM_CLOSE) return true;
    if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE) return true;
  }
  switch (msg.message) {
    case WM_SYSCHAR:
      // Alt plus the letter after '&' in a button's caption.
      if (msg.hwnd != nullptr && (HIWORD(msg.lParam) & KF_ALTDOWN) && msg.wParam < 0x100 &&
          HandleMnemonic(msg.hwnd, static_cast<char>(msg.wParam))) {
        return true;
      }
      break;
    case WM_KEYDOWN:
      if (msg.wParam == VK_TAB && msg.hwnd != nullptr && GetKeyState(VK_CONTROL) >= 0 &&
          GetKeyState(VK_MENU) >= 0) {
        return HandleTabKey(msg.hwnd, GetKeyState(VK_SHIFT) < 0);
      }
      break;
    case WM_CHAR:
      // The Tab key's character would otherwise reach the control that lost the focus.
      if (msg.wParam == '\t') return BelongsToForm(msg.hwnd);
      break;
    default:
      break;
  }
  return false;
}

// Messages are taken from the queue in their Unicode form: taken as ANSI, a typed character
// outside the ANSI code page would already be '?' (or a look-alike) before any control saw it,
// and the edits could not refuse it. Windows of ANSI classes still get ANSI messages: dispatching
// converts for them.
void Deliver(MSG& msg) {
  if (PreTranslate(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

class ApplicationPeerWin32 : public detail::ApplicationPeer {
 public:
  ApplicationPeerWin32() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES |
                                      ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterClasses();
  }

  void Run() override {
    ++running_;
    while (!quit_) {
      MSG msg;
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        // Someone posted a quit: pass it on to the outer loop, if any, and stop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (got < 0) break;
      Deliver(msg);
    }
    quit_ = false;
    --running_;
  }

  void Quit() override {
    // Only a running loop can be ended; a quit with none running is forgotten, as the loop's
    // owner (TApplication) keeps its own flag. No WM_QUIT: it would end message boxes too.
    if (running_ == 0) return;
    quit_ = true;
    PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
  }

  void ProcessEvents() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      Deliver(msg);
    }
  }

  void SetUserInputBlocked(bool blocked) override { App().input_blocked = blocked; }

  // One sleep on the socket's readiness event (set by the socket library, see the transport's
  // readiness watch) and the thread's message queue together.
  SocketWaitEnd WaitForSocket(const WaitableSocket& socket, std::int32_t timeout_ms) override {
    HANDLE event =
        socket.handle != kNoWaitSocket ? reinterpret_cast<HANDLE>(socket.handle) : nullptr;
    const DWORD count = event != nullptr ? 1 : 0;
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, event != nullptr ? &event : nullptr,
                                                   static_cast<DWORD>(timeout_ms), QS_ALLINPUT,
                                                   MWMO_INPUTAVAILABLE);
    if (count == 1 && woke == WAIT_OBJECT_0) return SocketWaitEnd::kReadable;
    if (woke == WAIT_OBJECT_0 + count) {
      ProcessEvents();
      return SocketWaitEnd::kEvents;
    }
    return SocketWaitEnd::kTimedOut;
  }

 private:
  int running_ = 0;
  bool quit_ = false;
};

UINT IconStyle(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::kNone:
      return 0;
    case MessageBoxIcon::kInformation:
      return MB_ICONINFORMATION;
    case MessageBoxIcon::kQuestion:
      return MB_ICONQUESTION;
    case MessageBoxIcon::kWarning:
      return MB_ICONWARNING;
    case MessageBoxIcon::kError:
      return MB_ICONERROR;
  }
  return 0;
}

class MessageBoxServiceWin32 : public MessageBoxService {
 public:
  MessageBoxResult Show(const MessageBoxRequest& request) override {
    HWND owner = reinterpret_cast<HWND>(request.owner.value);
    if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
    const UINT buttons = request.buttons == MessageBoxButtons::kOkCancel ? MB_OKCANCEL : MB_OK;
    // No caption: NULL, so Windows gives the box its default caption.
    const int answer = MessageBoxA(owner, request.text.c_str(),
                                   request.caption ? request.caption->c_str() : nullptr,
                                   buttons | IconStyle(request.icon));
    return answer == IDCANCEL ? MessageBoxResult::kCancel : MessageBoxResult::kOk;
  }
};

// Cursor values: 0 is no cursor forced over the program, else the HCURSOR.
class CursorServiceWin32 : public CursorService {
 public:
  Cursor WaitCursor() override {
    return Cursor{
        reinterpret_cast<std::uintptr_t>(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)))};
  }

  Cursor Set(Cursor cursor) override {
    const Cursor previous = current_;
    current_ = cursor;
    // Kept over every window of the program (WM_SETCURSOR) until it is replaced, since the
    // waits go on painting and the system would otherwise put each window's own cursor back.
    App().forced_cursor = reinterpret_cast<HCURSOR>(cursor.value);
    ::SetCursor(cursor.value != 0 ? App().forced_cursor
                                  : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    return previous;
  }

 private:
  Cursor current_;
};

}  // namespace

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<ApplicationPeer> CreateApplicationPeer(int& /*argc*/, char** /*argv*/) {
  return std::make_unique<win32::ApplicationPeerWin32>();
}

MessageBoxService& PlatformMessageBoxService() {
  static win32::MessageBoxServiceWin32 service;
  return service;
}

CursorService& PlatformCursorService() {
  static win32::CursorServiceWin32 service;
  return service;
}

}  // namespace tessaly::detail
