#pragma once

// How the silver skin draws on a device context: the title bar and its buttons, push buttons,
// group frames and tabs. Measures and colours follow the Qt backend's skin, so both builds look
// alike. Internal to the Win32 backend.

#include <string_view>

#include "ui/toolkit/win32/win32_peer.h"

namespace tessaly::win32::silver {

// At 96 DPI; drawn at the form's DPI.
inline constexpr int kTitleBarHeight = 28;
inline constexpr int kTitleButtonTop = 4;
inline constexpr int kTitleButtonWidth = 21;
inline constexpr int kTitleButtonHeight = 19;
inline constexpr int kTabStripHeight = 34;

inline constexpr COLORREF kBorder = RGB(127, 127, 127);
inline constexpr COLORREF kBody = RGB(231, 231, 231);
inline constexpr COLORREF kFace = RGB(240, 240, 240);
inline constexpr COLORREF kTitleTop = RGB(176, 181, 188);
inline constexpr COLORREF kTitleMiddle = RGB(138, 144, 152);
inline constexpr COLORREF kTitleBottom = RGB(104, 110, 118);
inline constexpr COLORREF kGreyText = RGB(141, 141, 141);
inline constexpr COLORREF kDisabledField = RGB(244, 244, 244);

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
