#pragma once

// What a tab sheet asks of the page control it stands in: a tab for each sheet, with the sheet's
// caption. Internal to the Win32 backend.

#include <string>

#include "ui/toolkit/win32/win32_peer.h"

namespace tessaly::win32 {

class PageHost {
 public:
  virtual void AddPage(HWND page) = 0;
  virtual void RemovePage(HWND page) = 0;
  virtual void SetPageCaption(HWND page, const std::string& caption) = 0;

 protected:
  ~PageHost() = default;
};

}  // namespace tessaly::win32
