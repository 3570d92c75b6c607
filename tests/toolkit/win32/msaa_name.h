#pragma once

// What a screen reader is told a window's name is: its client object's name through Microsoft
// Active Accessibility (AccessibleObjectFromWindow, then get_accName), in Windows-1252.

#include <windows.h>
// After windows.h, which they need.
#include <oleacc.h>

#include <optional>
#include <string>

#include "base/windows1252.h"

namespace tessaly::testing_win32 {

// Nullopt when the system gives no accessible object or no name for it.
inline std::optional<std::string> MsaaName(HWND hwnd) {
  static const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  (void)com;
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&accessible))) ||
      accessible == nullptr) {
    return std::nullopt;
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  const HRESULT result = accessible->get_accName(self, &name);
  accessible->Release();
  if (result != S_OK || name == nullptr) return std::nullopt;
  const Windows1252Text text = Windows1252FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(name), SysStringLen(name)));
  SysFreeString(name);
  if (!text) return "(not Windows-1252)";
  return text.bytes;
}

}  // namespace tessaly::testing_win32
