// The desktop on Win32: pop-up menus, the clipboard (CF_TEXT in the ANSI code page, lines ending
// in CR LF), the default browser (ShellExecute) and the common save dialog.

#include <algorithm>
#include <string>
#include <vector>

#include "base/windows1252.h"
#include "ui/toolkit/peer.h"
#include "ui/toolkit/win32/native.h"
#include "ui/toolkit/win32/win32_peer.h"
// After windows.h, which they need.
#include <commdlg.h>
#include <shellapi.h>

namespace tessaly::win32 {

namespace {

// Accepts the owner handle only while it still names a live window; a zero or stale handle gives
// null, and the menu or the save dialog then runs with no owner.
HWND OwnerWindow(NativeHandle owner) {
  HWND hwnd = reinterpret_cast<HWND>(owner.value);
  return hwnd != nullptr && IsWindow(hwnd) ? hwnd : nullptr;
}

// Item i gets command i + 1, because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu
// closes with no choice, so 0 cannot also mean the first item.
constexpr UINT kFirstCommand = 1;

class PopupMenuServiceWin32 : public PopupMenuService {
 public:
  // Builds a new menu on each call and destroys it before returning; the result is the chosen
  // item's index, or nothing when the menu could not be made, was dismissed or the choice maps to
  // no enabled item.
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
      // Greyed items are still appended, so command numbers keep matching item positions.
      AppendMenuA(menu, MF_STRING | (request.items[i].enabled ? 0 : MF_GRAYED), kFirstCommand + i,
                  caption.c_str());
    }
    HWND owner = OwnerWindow(request.owner);
    // Without the owner in front, the menu would not close when the user clicks elsewhere.
    if (owner != nullptr) SetForegroundWindow(owner);
    const auto command =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                         request.at.x, request.at.y, 0, owner, nullptr));
    // The usual companion of the SetForegroundWindow call above: a harmless message posted to the
    // owner once tracking ends, so a menu shown right after this one opens and closes normally.
    if (owner != nullptr) PostMessageA(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    // With three items only commands 1 to 3 pass: 0 fails the first test, and 4 gives 4 - 1 = 3,
    // which is not below 3. The first test also keeps the unsigned subtraction from wrapping.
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
  // Each LF gets a CR put before it, so "a\nb" is stored as "a\r\nb"; only '\n' is tested.
  void SetText(std::string_view text) override {
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    // If the clipboard stays busy, the text is dropped and the caller is not told.
    if (!Open()) return;
    EmptyClipboard();
    // One byte more than the text, for the NUL ending that CF_TEXT needs.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, crlf.size() + 1);
    if (data != nullptr) {
      if (auto* chars = static_cast<char*>(GlobalLock(data))) {
        std::copy(crlf.begin(), crlf.end(), chars);
        chars[crlf.size()] = '\0';
        GlobalUnlock(data);
        // Once SetClipboardData succeeds the clipboard owns the block, so it is freed here only
        // when the call fails.
        if (SetClipboardData(CF_TEXT, data) == nullptr) GlobalFree(data);
      } else {
        GlobalFree(data);
      }
    }
    CloseClipboard();
  }

  // Drops each CR that comes right before an LF, so "a\r\nb" comes back as "a\nb" while a lone CR
  // stays; a busy clipboard or no CF_TEXT gives an empty string.
  std::string Text() override {
    std::string text;
    if (!Open()) return text;
    std::string block;
    if (HANDLE data = GetClipboardData(CF_TEXT)) block = ClipboardBlockText(data);
    // Closed before the CR LF pass, so the clipboard is held only while its block is copied.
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
    // Up to ten tries 10 ms apart, about 100 ms in all, before giving up.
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
    // ShellExecute returns a value above 32 on success; 32 or less is an error code.
    return result > 32;
  }
};

// The program's 8-bit text as UTF-16.
std::wstring Wide(const std::string& text) {
  // Each 8-bit character becomes one UTF-16 unit, copied unit by unit into a wstring, whose
  // wchar_t is 16 bits on Windows.
  const std::u16string utf16 = Utf16FromWindows1252(text);
  return std::wstring(utf16.begin(), utf16.end());
}

class SaveDialogServiceWin32 : public SaveDialogService {
 public:
  // The wide dialog, so the name chosen reaches the file system as typed, in UTF-16.
  std::optional<std::filesystem::path> Ask(const SaveDialogRequest& request) override {
    // "description\0pattern\0...\0\0"
    std::wstring filters;
    for (const FileFilter& filter : request.filters) {
      // A filter with description "Text" and pattern "*.txt" adds "Text (*.txt)", NUL, "*.txt",
      // NUL; the extra NUL after the loop ends the list.
      filters += Wide(filter.description + " (" + filter.pattern + ")");
      filters.push_back(L'\0');
      filters += Wide(filter.pattern);
      filters.push_back(L'\0');
    }
    filters.push_back(L'\0');
    const std::wstring proposed = Wide(request.file_name);
    const std::wstring title = Wide(request.title);
    const std::wstring extension = Wide(request.default_extension);
    // Zero-filled, and the proposed name is cut to leave at least the last slot as the NUL ending.
    std::vector<wchar_t> file(MAX_PATH * 4, L'\0');
    proposed.copy(file.data(), std::min(proposed.size(), file.size() - 1));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = OwnerWindow(request.owner);
    dialog.lpstrFilter = request.filters.empty() ? nullptr : filters.c_str();
    // Filter indexes count from 1, so the first filter is selected.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags =
        OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // Cancel or a dialog error gives nothing; otherwise the buffer holds the chosen path ending in
    // NUL.
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    return std::filesystem::path(std::wstring(file.data()));
  }
};

}  // namespace

// Copies the 8-bit text up to the first NUL or the end of the block, whichever comes first, so a
// block without an ending NUL is read only within its size; a block that cannot be locked gives an
// empty string.
std::string ClipboardBlockText(HANDLE block) {
  const SIZE_T size = GlobalSize(block);
  const auto* chars = static_cast<const char*>(GlobalLock(block));
  if (chars == nullptr) return {};
  std::string text(chars, std::find(chars, chars + size, '\0'));
  GlobalUnlock(block);
  return text;
}

std::wstring ClipboardBlockWideText(HANDLE block) {
  // GlobalSize counts bytes, so it is divided by sizeof(wchar_t) to count characters; an odd last
  // byte is not read.
  const SIZE_T size = GlobalSize(block) / sizeof(wchar_t);
  const auto* chars = static_cast<const wchar_t*>(GlobalLock(block));
  if (chars == nullptr) return {};
  std::wstring text(chars, std::find(chars, chars + size, L'\0'));
  GlobalUnlock(block);
  return text;
}

}  // namespace tessaly::win32

namespace tessaly::detail {

// Each accessor returns one service, made on the first call as a function-local static, which C++
// starts only once even across threads.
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
