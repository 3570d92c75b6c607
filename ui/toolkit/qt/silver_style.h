#pragma once

// The look of the toolkit's widgets: the silver skin for those whose SkinStyle is Silver, the
// platform's plain look (Fusion) otherwise, and the application's hint timing for all.

#include <QProxyStyle>

namespace tessaly::qt {

class SilverStyle : public QProxyStyle {
 public:
  SilverStyle();

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* return_data) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

// The colours of the window: button face behind everything, white fields, grey text when
// disabled, a selection that stays visible without focus.
QPalette SilverPalette();

}  // namespace tessaly::qt
