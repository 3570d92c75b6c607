#pragma once

// How the silver skin draws on a device context: the title bar and its buttons, push buttons,
// group frames and tabs, in the skin's colours and measures (ui/toolkit/silver_palette.h).
// Internal to the Win32 backend.

#include <string_view>

#include "ui/toolkit/silver_palette.h"
#include "ui/toolkit/win32/win32_peer.h"

namespace tessaly::win32::silver {

// At 96 DPI; drawn at the form's DPI.
using tessaly::silver::kTabStripHeight;
using tessaly::silver::kTitleBarHeight;
using tessaly::silver::kTitleButtonHeight;
using tessaly::silver::kTitleButtonTop;
using tessaly::silver::kTitleButtonWidth;

// The palette's colours as GDI takes them.
inline constexpr COLORREF kBorder = ToColorRef(tessaly::silver::kBorder);
inline constexpr COLORREF kBody = ToColorRef(tessaly::silver::kBody);
inline constexpr COLORREF kFace = ToColorRef(tessaly::silver::kFace);
inline constexpr COLORREF kText = ToColorRef(tessaly::silver::kText);
inline constexpr COLORREF kGreyText = ToColorRef(tessaly::silver::kGreyText);
inline constexpr COLORREF kField = ToColorRef(tessaly::silver::kField);
inline constexpr COLORREF kDisabledField = ToColorRef(tessaly::silver::kDisabledField);

struct Stop {
  double at;  // 0 at the top, 1 at the bottom
  COLORREF color;
};

// A top-to-bottom gradient through two or three stops.
void FillVertical(HDC dc, const RECT& rect, Stop a, Stop b);
void FillVertical(HDC dc, const RECT& rect, Stop a, Stop b, Stop c);
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color, int width = 1);

struct ButtonState {
  bool enabled = true;
  bool pressed = false;
  bool hot = false;
  bool focused = false;
};
// The face of a push button with its caption ('&' marks the accelerator, drawn underlined).
void DrawPushButton(HDC dc, const RECT& rect, ButtonState state, COLORREF border,
                    COLORREF background, HFONT font, std::string_view caption);

// A frame with its caption standing on the top line. The caption is plain text.
void DrawGroupFrame(HDC dc, const RECT& rect, COLORREF border, HFONT font, COLORREF text_color,
                    std::string_view caption);

// One tab of a page control's strip; the selected one is taller and open at the bottom.
void DrawTab(HDC dc, const RECT& rect, bool selected, COLORREF border, COLORREF body, HFONT font,
             std::string_view caption);

enum class TitleButton { kControlBox, kMinimize, kClose };
enum class Picture { kNormal, kHover, kPressed };
// The title bar `height` high (kTitleBarHeight at the form's DPI).
void DrawTitleBar(HDC dc, int width, int height);
// A title-bar button filling `box`, on a title bar `title_height` high; its glyph at `dpi`.
void DrawTitleButton(HDC dc, const RECT& box, int title_height, TitleButton kind, Picture picture,
                     int dpi);

}  // namespace tessaly::win32::silver
