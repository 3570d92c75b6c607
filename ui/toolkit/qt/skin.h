#pragma once

// What the silver skin needs to know about each widget it draws, and the skin's measures.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "ui/toolkit/graphics.h"

namespace tessaly::qt {

// Mixed into every widget the toolkit makes; the style reads it to draw the widget.
struct SkinData {
  virtual ~SkinData() = default;

  TSkinStyle skin = TSkinStyle::kNone;
  QColor border{127, 127, 127};
  int border_width = 1;
  QColor body{231, 231, 231};
  int top_margin = 0;
  int left_margin = 0;
  QString hint;
  bool show_hint = false;
  QChar password_char{u'*'};
};

// The widget's own skin data, or its parent's for the parts a control is built from (the
// radio buttons of a radio group, the tab bar of a page control); nullptr for foreign widgets.
const SkinData* SkinOf(const QWidget* widget);
bool IsSilver(const QWidget* widget);

QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);

// Title bar of the skinned frame and the tab strip of the page control.
inline constexpr int kTitleBarHeight = 28;
inline constexpr int kTitleButtonTop = 4;
inline constexpr int kTitleButtonWidth = 21;
inline constexpr int kTitleButtonHeight = 19;
inline constexpr int kTabStripHeight = 34;
inline constexpr int kTabHeight = 23;

namespace silver {
inline const QColor kBorder{127, 127, 127};
inline const QColor kBody{231, 231, 231};
inline const QColor kFace{240, 240, 240};
inline const QColor kTitleTop{176, 181, 188};
inline const QColor kTitleMiddle{138, 144, 152};
inline const QColor kTitleBottom{104, 110, 118};
inline const QColor kHighlight{49, 106, 197};
}  // namespace silver

}  // namespace tessaly::qt
