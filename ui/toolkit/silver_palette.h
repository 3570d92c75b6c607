#pragma once

// The silver skin's colours and measures, for every backend that paints it: the toolkit's
// defaults, the Qt style and the Win32 painter all take them from here, so the builds look alike.

#include "ui/toolkit/graphics.h"

namespace tessaly::silver {

// The frame, the body behind the controls and the face of the form.
inline constexpr TColor kBorder{127, 127, 127};
inline constexpr TColor kBody{231, 231, 231};
inline constexpr TColor kFace{240, 240, 240};

// Texts and fields.
inline constexpr TColor kText{0, 0, 0};
inline constexpr TColor kGreyText{141, 141, 141};  // disabled
inline constexpr TColor kField{255, 255, 255};
inline constexpr TColor kDisabledField{244, 244, 244};
inline constexpr TColor kHighlight{49, 106, 197};

// The title bar: a gradient top, middle (at 45 %) and bottom, a dark line under it.
inline constexpr TColor kTitleTop{176, 181, 188};
inline constexpr TColor kTitleMiddle{138, 144, 152};
inline constexpr TColor kTitleBottom{104, 110, 118};
inline constexpr TColor kTitleLine{84, 90, 98};

// A push button's face, top to bottom (a middle stop at 50 % where there is one), and its edge.
struct ButtonFace {
  TColor top;
  TColor middle;
  TColor bottom;
  bool has_middle;
  TColor edge;  // the control's border colour where it is kBorder
};
inline constexpr ButtonFace kButtonNormal{
    {253, 253, 253}, {236, 236, 237}, {212, 214, 217}, true, kBorder};
inline constexpr ButtonFace kButtonHot{
    {255, 255, 255}, {238, 242, 247}, {216, 223, 232}, true, {92, 108, 130}};
inline constexpr ButtonFace kButtonPressed{
    {196, 200, 205}, {}, {224, 226, 229}, false, {96, 100, 106}};
inline constexpr ButtonFace kButtonDisabled{
    {238, 238, 238}, {}, {228, 228, 228}, false, {172, 172, 172}};
// The dotted line around the focused button's caption.
inline constexpr TColor kFocusDots{80, 84, 90};

// Tabs of a page control: the selected one fades from kTabSelectedTop into the body at 60 % and
// has a blue line under its top edge; the others run from top to bottom.
inline constexpr TColor kTabSelectedTop{252, 252, 252};
inline constexpr TColor kTabSelectedLine{90, 120, 170};
inline constexpr TColor kTabTop{246, 246, 247};
inline constexpr TColor kTabBottom{208, 210, 213};

// The title bar's buttons under the pointer and pressed, the close button in red; otherwise they
// are white laid over the title bar's gradient.
struct TitleButtonFace {
  TColor top;
  TColor bottom;
  TColor edge;
  TColor glyph;
};
inline constexpr TitleButtonFace kTitleButtonHot{
    {250, 251, 253}, {204, 209, 216}, {84, 90, 98}, {48, 52, 58}};
inline constexpr TitleButtonFace kTitleButtonPressed{
    {150, 156, 164}, {188, 193, 200}, {70, 76, 84}, {32, 36, 40}};
inline constexpr TitleButtonFace kCloseButtonHot{
    {232, 112, 96}, {196, 58, 44}, {128, 34, 26}, {255, 255, 255}};
inline constexpr TitleButtonFace kCloseButtonPressed{
    {150, 40, 30}, {186, 62, 48}, {100, 24, 18}, {255, 255, 255}};

// Measures at 96 DPI: the skinned frame's title bar and its buttons, the page control's strip.
inline constexpr int kTitleBarHeight = 28;
inline constexpr int kTitleButtonTop = 4;
inline constexpr int kTitleButtonWidth = 21;
inline constexpr int kTitleButtonHeight = 19;
inline constexpr int kTabStripHeight = 34;
inline constexpr int kTabHeight = 23;

}  // namespace tessaly::silver
