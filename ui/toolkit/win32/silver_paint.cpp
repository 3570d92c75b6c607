/*
 * Paints the silver look with plain GDI: push buttons, captioned group frames, tabs, and the title
 * bar with its buttons. Gradients are drawn one pixel row at a time, with FillStops mapping each
 * row to a position from 0 to 1 and ColorAt blending between the two neighbouring colour stops.
 * Solid areas come from FillSolid, which uses ExtTextOut with an opaque background in place of a
 * brush. Rounded shapes clip the gradient to a round-rect region and then draw the outline with a
 * null brush. Pens, fonts and brushes are restored after use, but Text leaves the DC's text colour
 * and background mode as it set them.
 */
#include "ui/toolkit/win32/silver_paint.h"

#include <algorithm>
#include <string>

namespace tessaly::win32::silver {

namespace {

namespace palette = tessaly::silver;

// The title bar's gradient.
constexpr COLORREF kTitleTop = ToColorRef(palette::kTitleTop);
// The middle colour sits 45% of the way down the title bar, both in DrawTitleBar and in
// TitleColorAt.
constexpr COLORREF kTitleMiddle = ToColorRef(palette::kTitleMiddle);
constexpr COLORREF kTitleBottom = ToColorRef(palette::kTitleBottom);

// Adding 0.5 before truncating rounds non-negative results half up: Mix(0, 255, 0.5) = 127.5 +
// 0.5, which gives 128.
int Mix(int a, int b, double t) {
  return static_cast<int>(a + (b - a) * t + 0.5);
}

COLORREF Mix(COLORREF a, COLORREF b, double t) {
  return RGB(Mix(GetRValue(a), GetRValue(b), t), Mix(GetGValue(a), GetGValue(b), t),
             Mix(GetBValue(a), GetBValue(b), t));
}

// White laid over `base` with opacity `alpha` (0 to 255).
COLORREF Lighten(COLORREF base, int alpha) {
  // Alpha 0 keeps base and 255 gives white; alpha 90 moves each channel about 35% of the way to
  // 255.
  return Mix(base, RGB(255, 255, 255), alpha / 255.0);
}

// Needs at least one stop, with positions in rising order. Before the first stop the first colour
// is used, and after the last stop the last colour. With stops at 0 and 0.45, position 0.225 gets
// the colour halfway between them. Two stops at the same position give the later colour.
COLORREF ColorAt(const Stop* stops, int count, double at) {
  if (at <= stops[0].at) return stops[0].color;
  for (int i = 1; i < count; ++i) {
    if (at <= stops[i].at) {
      const double span = stops[i].at - stops[i - 1].at;
      return Mix(stops[i - 1].color, stops[i].color,
                 span > 0 ? (at - stops[i - 1].at) / span : 1.0);
    }
  }
  return stops[count - 1].color;
}

void FillStops(HDC dc, const RECT& rect, const Stop* stops, int count) {
  const int height = rect.bottom - rect.top;
  for (int y = 0; y < height; ++y) {
    // Dividing by height - 1 gives the top row 0 and the bottom row exactly 1; a rect one row high
    // gets 0.
    const double at = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
    const RECT line{rect.left, rect.top + y, rect.right, rect.top + y + 1};
    FillSolid(dc, line, ColorAt(stops, count, at));
  }
}

COLORREF TitleColorAt(int y, int height) {
  const Stop stops[] = {{0.0, kTitleTop}, {0.45, kTitleMiddle}, {1.0, kTitleBottom}};
  // max(1, height - 1) avoids dividing by zero when the title bar is zero or one pixel high.
  return ColorAt(stops, 3, static_cast<double>(y) / std::max(1, height - 1));
}

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int width = 1) {
  // A new pen for each line, deleted only after the old pen is selected back, since GDI objects
  // should not be deleted while selected.
  HPEN pen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A rounded outline with a gradient inside; the corners keep `background`.
void RoundedBox(HDC dc, const RECT& rect, const Stop* stops, int count, COLORREF edge,
                COLORREF background, int radius) {
  // The whole rect is filled with background first, so the corners outside the rounding keep it.
  FillSolid(dc, rect, background);
  HRGN region = CreateRoundRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1, radius * 2,
                                   radius * 2);
  // Clipping limits the gradient to the rounded shape, and the clip is removed before the outline
  // is drawn.
  SelectClipRgn(dc, region);
  FillStops(dc, rect, stops, count);
  SelectClipRgn(dc, nullptr);
  DeleteObject(region);
  HPEN pen = CreatePen(PS_SOLID, 1, edge);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  // The null brush makes RoundRect draw the outline only, over the gradient already there.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, radius * 2, radius * 2);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

SIZE TextSize(HDC dc, HFONT font, std::string_view text, UINT flags) {
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT measures a single line without drawing, starting from an empty rect, so r ends up
  // the size of the text.
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r,
            flags | DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void Text(HDC dc, HFONT font, COLORREF color, std::string_view text, RECT rect, UINT flags) {
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, flags | DT_SINGLELINE);
  SelectObject(dc, old);
}

}  // namespace

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  const COLORREF old = SetBkColor(dc, color);
  // ExtTextOut with ETO_OPAQUE and no characters just fills the rect with the background colour.
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color, int width) {
  // Four strips of width pixels: top and bottom span the whole width, and the sides overlap them
  // at the corners.
  FillSolid(dc, RECT{rect.left, rect.top, rect.right, rect.top + width}, color);
  FillSolid(dc, RECT{rect.left, rect.bottom - width, rect.right, rect.bottom}, color);
  FillSolid(dc, RECT{rect.left, rect.top, rect.left + width, rect.bottom}, color);
  FillSolid(dc, RECT{rect.right - width, rect.top, rect.right, rect.bottom}, color);
}

void FillVertical(HDC dc, const RECT& rect, Stop a, Stop b) {
  const Stop stops[] = {a, b};
  FillStops(dc, rect, stops, 2);
}

void FillVertical(HDC dc, const RECT& rect, Stop a, Stop b, Stop c) {
  const Stop stops[] = {a, b, c};
  FillStops(dc, rect, stops, 3);
}

void DrawPushButton(HDC dc, const RECT& rect, ButtonState state, COLORREF border,
                    COLORREF background, HFONT font, std::string_view caption) {
  // Disabled wins over pressed, and pressed over hot.
  const palette::ButtonFace& face = !state.enabled  ? palette::kButtonDisabled
                                    : state.pressed ? palette::kButtonPressed
                                    : state.hot     ? palette::kButtonHot
                                                    : palette::kButtonNormal;
  // Two stops, or three when the face has a middle colour at 0.5.
  Stop stops[3] = {};
  int count = 0;
  stops[count++] = {0, ToColorRef(face.top)};
  if (face.has_middle) stops[count++] = {0.5, ToColorRef(face.middle)};
  stops[count++] = {1, ToColorRef(face.bottom)};
  // At rest the button keeps the control's own border colour.
  const bool at_rest = state.enabled && !state.pressed && !state.hot;
  const COLORREF edge = at_rest ? border : ToColorRef(face.edge);
  RoundedBox(dc, rect, stops, count, edge, background, 3);
  if (state.enabled && !state.pressed) {
    // A white highlight one pixel below the top edge, inset 3 pixels so it stays inside the
    // rounded corners.
    Line(dc, rect.left + 3, rect.top + 1, rect.right - 3, rect.top + 1, RGB(255, 255, 255));
  }
  RECT text_rect = rect;
  // The pressed caption moves one pixel right and one down.
  if (state.pressed) OffsetRect(&text_rect, 1, 1);
  Text(dc, font, state.enabled ? kText : kGreyText, caption, text_rect, DT_CENTER | DT_VCENTER);
  if (state.focused) {
    RECT focus = rect;
    InflateRect(&focus, -3, -3);
    SetTextColor(dc, ToColorRef(palette::kFocusDots));
    SetBkColor(dc, state.pressed ? RGB(210, 212, 216) : ToColorRef(palette::kButtonNormal.middle));
    DrawFocusRect(dc, &focus);
  }
}

void DrawGroupFrame(HDC dc, const RECT& rect, COLORREF border, HFONT font, COLORREF text_color,
                    std::string_view caption) {
  // An empty caption is measured as "X", so the frame's top line still sits half a text line down,
  // as it does for captioned groups.
  const SIZE text =
      TextSize(dc, font, caption.empty() ? std::string_view("X") : caption, DT_NOPREFIX);
  // With rect.top at 0 and text 16 pixels high, the frame's top line is at y 8.
  const int line = rect.top + text.cy / 2;
  const RECT frame{rect.left, line, rect.right, rect.bottom};
  if (caption.empty()) {
    FrameSolid(dc, frame, border);
    return;
  }
  const int gap_left = rect.left + 6;
  // The gap in the top line starts 6 pixels in and spans the text plus 6, capped at the frame's
  // right edge so a long caption cannot make the right segment run backwards.
  const int gap_right =
      std::min(gap_left + static_cast<int>(text.cx) + 6, static_cast<int>(frame.right));
  FillSolid(dc, RECT{frame.left, line, gap_left, line + 1}, border);
  FillSolid(dc, RECT{gap_right, line, frame.right, line + 1}, border);
  FillSolid(dc, RECT{frame.left, frame.bottom - 1, frame.right, frame.bottom}, border);
  FillSolid(dc, RECT{frame.left, line, frame.left + 1, frame.bottom}, border);
  FillSolid(dc, RECT{frame.right - 1, line, frame.right, frame.bottom}, border);
  Text(dc, font, text_color, caption,
       RECT{gap_left + 3, rect.top, gap_left + 4 + text.cx, rect.top + text.cy},
       DT_LEFT | DT_VCENTER | DT_NOPREFIX);
}

void DrawTab(HDC dc, const RECT& rect, bool selected, COLORREF border, COLORREF body, HFONT font,
             std::string_view caption) {
  // The selected tab uses the full height and draws no bottom line, so it joins the body below; an
  // unselected tab starts 3 pixels lower and draws a border across the whole bottom.
  if (selected) {
    // Trimming 2 pixels on the right leaves a gap between neighbouring tabs.
    const RECT r{rect.left, rect.top, rect.right - 2, rect.bottom};
    FillVertical(dc, RECT{r.left + 1, r.top + 1, r.right, r.bottom},
                 {0, ToColorRef(palette::kTabSelectedTop)}, {0.6, body}, {1, body});
    FillSolid(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom}, border);
    FillSolid(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom}, border);
    FillSolid(dc, RECT{r.left + 1, r.top, r.right - 1, r.top + 1}, border);
    FillSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 2},
              ToColorRef(palette::kTabSelectedLine));
    Text(dc, font, kText, caption, r, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  } else {
    const RECT r{rect.left, rect.top + 3, rect.right - 2, rect.bottom - 1};
    FillVertical(dc, RECT{r.left + 1, r.top + 1, r.right, r.bottom},
                 {0, ToColorRef(palette::kTabTop)}, {1, ToColorRef(palette::kTabBottom)});
    FillSolid(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom}, border);
    FillSolid(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom}, border);
    FillSolid(dc, RECT{r.left + 1, r.top, r.right - 1, r.top + 1}, border);
    FillSolid(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, border);
    Text(dc, font, kText, caption, r, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
}

void DrawTitleBar(HDC dc, int width, int height) {
  // The same stops as TitleColorAt, so title buttons can match the bar row by row.
  FillVertical(dc, RECT{0, 0, width, height}, {0, kTitleTop}, {0.45, kTitleMiddle},
               {1, kTitleBottom});
  // A lighter row, one pixel in from the top and sides.
  FillSolid(dc, RECT{1, 1, width - 1, 2}, Lighten(kTitleTop, 90));
  FillSolid(dc, RECT{0, height - 1, width, height}, ToColorRef(palette::kTitleLine));
}

void DrawTitleButton(HDC dc, const RECT& box, int title_height, TitleButton kind, Picture picture,
                     int dpi) {
  // Scales 96-DPI pixel counts: at 144 DPI, s(4) = 6 and s(6) = 9.
  const auto s = [dpi](int value) { return MulDiv(value, dpi, 96); };
  const auto title_at = [title_height](int y) { return TitleColorAt(y, title_height); };
  const int top = box.top;
  const int box_height = box.bottom - box.top;
  const bool close = kind == TitleButton::kClose;
  Stop stops[2] = {};
  COLORREF edge = 0;
  COLORREF glyph = RGB(255, 255, 255);
  switch (picture) {
    case Picture::kNormal:
      // Translucent white over the title bar's gradient.
      stops[0] = {0, Lighten(title_at(top), 70)};
      stops[1] = {1, Lighten(title_at(top + box_height - 1), 20)};
      edge = Lighten(title_at(top + box_height / 2), 110);
      break;
    case Picture::kHover:
    case Picture::kPressed: {
      const bool hover = picture == Picture::kHover;
      const palette::TitleButtonFace& face =
          close ? (hover ? palette::kCloseButtonHot : palette::kCloseButtonPressed)
                : (hover ? palette::kTitleButtonHot : palette::kTitleButtonPressed);
      stops[0] = {0, ToColorRef(face.top)};
      stops[1] = {1, ToColorRef(face.bottom)};
      edge = ToColorRef(face.edge);
      glyph = ToColorRef(face.glyph);
      break;
    }
  }
  // The corners show the title bar behind the button.
  for (int y = box.top; y < box.bottom; ++y) {
    FillSolid(dc, RECT{box.left, y, box.right, y + 1}, title_at(y));
  }
  // CreateRoundRectRgn and RoundRect take the corner's width and height, so this is 6 pixels at 96
  // DPI.
  const int round = s(6);
  HRGN region = CreateRoundRectRgn(box.left, box.top, box.right + 1, box.bottom + 1, round, round);
  SelectClipRgn(dc, region);
  FillStops(dc, box, stops, 2);
  SelectClipRgn(dc, nullptr);
  DeleteObject(region);
  HPEN pen = CreatePen(PS_SOLID, 1, edge);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, box.left, box.top, box.right, box.bottom, round, round);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);

  const int cx = box.left + (box.right - box.left) / 2;
  // A pressed glyph moves down by one scaled pixel.
  const int cy = top + box_height / 2 + (picture == Picture::kPressed ? s(1) : 0);
  switch (kind) {
    case TitleButton::kClose:
      Line(dc, cx - s(3), cy - s(3), cx + s(4), cy + s(4), glyph, s(2));
      Line(dc, cx - s(3), cy + s(3), cx + s(4), cy - s(4), glyph, s(2));
      break;
    case TitleButton::kMinimize:
      FillSolid(dc, RECT{cx - s(4), cy + s(2), cx + s(5), cy + s(4)}, glyph);
      break;
    case TitleButton::kControlBox:
      // A triangle pointing down, one row of it per pixel at 96 DPI.
      for (int row = 0; row < 4; ++row) {
        // At 96 DPI the rows are 9, 7, 5 and 3 pixels wide, each one pixel tall, from y = cy - 2
        // to cy + 1.
        FillSolid(dc, RECT{cx - s(4 - row), cy - s(2 - row), cx + s(5 - row), cy - s(1 - row)},
                  glyph);
      }
      break;
  }
}

}  // namespace tessaly::win32::silver
