#include "ui/toolkit/qt/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace tessaly::qt {

namespace {

// Drawn on a 32-unit grid and scaled: a dark camera body with a silver top, a blue lens and a
// red status light.
QPixmap PaintIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);

  // Viewfinder bump on the top.
  QLinearGradient bump(0, 4, 0, 10);
  bump.setColorAt(0, QColor(214, 218, 224));
  bump.setColorAt(1, QColor(150, 156, 164));
  p.setPen(QPen(QColor(52, 56, 62), 1.2));
  p.setBrush(bump);
  p.drawRoundedRect(QRectF(6, 5, 9, 6), 1.5, 1.5);

  // Body.
  QLinearGradient body(0, 9, 0, 27);
  body.setColorAt(0, QColor(232, 235, 239));
  body.setColorAt(0.35, QColor(176, 182, 190));
  body.setColorAt(1, QColor(86, 92, 100));
  p.setPen(QPen(QColor(40, 44, 50), 1.4));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(2, 9, 28, 18), 3.5, 3.5);

  // Lens: dark ring, blue glass, a glint.
  p.setPen(QPen(QColor(30, 32, 36), 1.2));
  p.setBrush(QColor(58, 62, 70));
  p.drawEllipse(QPointF(17, 18), 7.5, 7.5);
  QRadialGradient glass(QPointF(15.5, 16.5), 6.5);
  glass.setColorAt(0, QColor(120, 190, 255));
  glass.setColorAt(0.55, QColor(36, 102, 196));
  glass.setColorAt(1, QColor(12, 36, 84));
  p.setPen(Qt::NoPen);
  p.setBrush(glass);
  p.drawEllipse(QPointF(17, 18), 5.2, 5.2);
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawEllipse(QPointF(15, 16), 1.6, 1.6);

  // Status light.
  p.setBrush(QColor(228, 52, 40));
  p.setPen(QPen(QColor(120, 20, 14), 0.8));
  p.drawEllipse(QPointF(6.5, 13.5), 1.6, 1.6);
  return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(PaintIcon(size));
  return icon;
}

}  // namespace tessaly::qt
