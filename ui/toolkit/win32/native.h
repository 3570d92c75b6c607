#pragma once

// The native windows behind the controls, for tests and tools that act on the window through
// Win32 messages. The window's code never needs them.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>

#include "ui/toolkit/control.h"

namespace tessaly::win32 {

HWND NativeWindow(const TControl& control);
// The radio button of item `index` of a radio group; nullptr when there is none.
HWND RadioItemWindow(const TControl& radio_group, int index);
// The tab strip of a page control (a WC_TABCONTROL window).
HWND TabStripWindow(const TControl& page_control);
// Where a skinned frame's title-bar button stands in the frame: 0 control box, 1 minimise,
// 2 close.
RECT TitleButtonRect(const TControl& frame, int button);
// Whether the system's accessibility property service holds the control's accessible name
// (false where there is no such service or it keeps no names, as under Wine).
bool AccessibleNameHeldBySystem(const TControl& control);
// The DPI the control's form is laid out for.
int FormDpi(const TControl& control);

// The text of a CF_TEXT clipboard block: up to its first zero byte, and never past the end of
// the block (GlobalSize), which whoever put it there may have filled without one. Empty when the
// block cannot be locked.
std::string ClipboardBlockText(HANDLE block);
// The same for a CF_UNICODETEXT block: up to its first zero character, within the block.
std::wstring ClipboardBlockWideText(HANDLE block);

}  // namespace tessaly::win32
