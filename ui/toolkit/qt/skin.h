#pragma once

// What the silver skin needs to know about each widget it draws, and its palette and measures
// (ui/toolkit/silver_palette.h) in Qt's terms.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "ui/toolkit/graphics.h"
#include "ui/toolkit/silver_palette.h"

namespace tessaly::qt {

QColor ToQColor(TColor color);

// Mixed into every widget the toolkit makes; the style reads it to draw the widget.
struct SkinData {
  virtual ~SkinData() = default;

  TSkinStyle skin = TSkinStyle::kNone;
  QColor border = ToQColor(tessaly::silver::kBorder);
  int border_width = 1;
  QColor body = ToQColor(tessaly::silver::kBody);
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

QFont ToQFont(const TFont& font);

// Title bar of the skinned frame and the tab strip of the page control.
using tessaly::silver::kTabHeight;
using tessaly::silver::kTabStripHeight;
using tessaly::silver::kTitleBarHeight;
using tessaly::silver::kTitleButtonHeight;
using tessaly::silver::kTitleButtonTop;
using tessaly::silver::kTitleButtonWidth;

// The palette's colours as Qt takes them.
namespace silver {
inline const QColor kBorder = ToQColor(tessaly::silver::kBorder);
inline const QColor kBody = ToQColor(tessaly::silver::kBody);
inline const QColor kFace = ToQColor(tessaly::silver::kFace);
inline const QColor kTitleTop = ToQColor(tessaly::silver::kTitleTop);
inline const QColor kTitleMiddle = ToQColor(tessaly::silver::kTitleMiddle);
inline const QColor kTitleBottom = ToQColor(tessaly::silver::kTitleBottom);
inline const QColor kHighlight = ToQColor(tessaly::silver::kHighlight);
}  // namespace silver

}  // namespace tessaly::qt
