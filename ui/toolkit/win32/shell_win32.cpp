// The desktop on Win32: pop-up menus, the clipboard (CF_TEXT in the ANSI code page, lines ending
// in CR LF), the default browser (ShellExecute) and the common save dialog.

#include <algorithm>
#include <string>
#include <vector>

#include "ui/toolkit/peer.h"
#include "ui/toolkit/win32/native.h"
#include "ui/toolkit/win32/win32_peer.h"
// After windows.h, which they need.
#include <commdlg.h>
#include <shellapi.h>

namespace tessaly::win32 {

namespace {

HWND OwnerWindow(NativeHandle owner) {
  HWND hwnd = reinterpret_cast<HWND>(owner.value);
  return hwnd != nullptr && IsWindow(hwnd) ? hwnd : nullptr;
}

constexpr UINT kFirstCommand = 1;

class PopupMenuServiceWin32 : public PopupMenuService {
 public:
  std::optional<int> Show(const PopupMenuRequest& request) override {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return std::nullopt;
    for (std::size_t i = 0; i < request.items.size(); ++i) {
      // Menus read '&' as an accelerator mark; the caption shows as it is.
      std::string caption;
      for (char c : request.items[i].caption) {
        caption.push_back(c);
        if (c == '&') caption.push_back('&');
      }
      AppendMenuA(menu, MF_STRING | (request.items[i].enabled ? 0 : MF_GRAYED), kFirstCommand + i,
                  caption.c_str());
    }
    HWND owner = OwnerWindow(request.owner);
    // Without the owner in front, the menu would not close when the user clicks elsewhere.
    if (owner != nullptr) SetForegroundWindow(owner);
    const auto command =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                         request.at.x, request.at.y, 0, owner, nullptr));
    if (owner != nullptr) PostMessageA(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (command < kFirstCommand || command - kFirstCommand >= request.items.size()) {
      return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(command - kFirstCommand);
    if (!request.items[index].enabled) return std::nullopt;
    return static_cast<int>(index);
  }
};

class ClipboardServiceWin32 : public ClipboardService {
 public:
  void SetText(std::string_view text) override {
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    if (!Open()) return;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, crlf.size() + 1);
    if (data != nullptr) {
      if (auto* chars = static_cast<char*>(GlobalLock(data))) {
        std::copy(crlf.begin(), crlf.end(), chars);
        chars[crlf.size()] = '\0';
        GlobalUnlock(data);
        if (SetClipboardData(CF_TEXT, data) == nullptr) GlobalFree(data);
      } else {
        GlobalFree(data);
      }
    }
    CloseClipboard();
  }

  std::string Text() override {
    std::string text;
    if (!Open()) return text;
    std::string block;
    if (HANDLE data = GetClipboardData(CF_TEXT)) block = ClipboardBlockText(data);
    CloseClipboard();
    for (std::size_t i = 0; i < block.size(); ++i) {
      if (block[i] == '\r' && i + 1 < block.size() && block[i + 1] == '\n') continue;
      text.push_back(block[i]);
    }
    return text;
  }

 private:
  // Another program may hold the clipboard for a moment.
  static bool Open() {
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (OpenClipboard(nullptr)) return true;
      Sleep(10);
    }
    return false;
  }
};

class BrowserServiceWin32 : public BrowserService {
 public:
  bool OpenUrl(std::string_view url) override {
    const std::string target(url);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
  }
};

class SaveDialogServiceWin32 : public SaveDialogService {
 public:
  std::optional<std::string> Ask(const SaveDialogRequest& request) override {
    // "description\0pattern\0...\0\0"
    std::string filters;
    for (const FileFilter& filter : request.filters) {
      filters += filter.description + " (" + filter.pattern + ")";
      filters.push_back('\0');
      filters += filter.pattern;
      filters.push_back('\0');
    }
    filters.push_back('\0');
    std::vector<char> file(MAX_PATH * 4, '\0');
    request.file_name.copy(file.data(), std::min(request.file_name.size(), file.size() - 1));
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = OwnerWindow(request.owner);
    dialog.lpstrFilter = request.filters.empty() ? nullptr : filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
    dialog.lpstrDefExt =
        request.default_extension.empty() ? nullptr : request.default_extension.c_str();
    dialog.Flags =
        OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetSaveFileNameA(&dialog)) return std::nullopt;
    return std::string(file.data());
  }
};

}  // namespace

std::string ClipboardBlockText(HANDLE block) {
  const SIZE_T size = GlobalSize(block);
  const auto* chars = static_cast<const char*>(GlobalLock(block));
  if (chars == nullptr) return {};
  std::string text(chars, std::find(chars, chars + size, '\0'));
  GlobalUnlock(block);
  return text;
}

std::wstring ClipboardBlockWideText(HANDLE block) {
  const SIZE_T size = GlobalSize(block) / sizeof(wchar_t);
  const auto* chars = static_cast<const wchar_t*>(GlobalLock(block));
  if (chars == nullptr) return {};
  std::wstring text(chars, std::find(chars, chars + size, L'\0'));
  GlobalUnlock(block);
  return text;
}

}  // namespace tessaly::win32

namespace tessaly::detail {

PopupMenuService& PlatformPopupMenuService() {
  static win32::PopupMenuServiceWin32 service;
  return service;
}

ClipboardService& PlatformClipboardService() {
  static win32::ClipboardServiceWin32 service;
  return service;
}

BrowserService& PlatformBrowserService() {
  static win32::BrowserServiceWin32 service;
  return service;
}

SaveDialogService& PlatformSaveDialogService() {
  static win32::SaveDialogServiceWin32 service;
  return service;
}

}  // namespace tessaly::detail
