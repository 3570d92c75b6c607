#include "ui/toolkit/qt/program_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QSet>
#include <array>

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

constexpr std::array<int, 6> kSizes = {16, 24, 32, 48, 64, 128};

// The size a request is served from, as Qt picks among an icon's pixmaps: the smallest that
// covers the area asked for, else the largest.
int SizeFor(const QSize& wanted) {
  const int area = wanted.width() * wanted.height();
  for (int size : kSizes) {
    if (size * size >= area) return size;
  }
  return kSizes.back();
}

// Paints each size the first time it is asked for: start-up pays for the one picture the title
// bar shows, not for all six. Served by an icon holding the pictures painted so far, which
// picks, scales and greys them as one holding all six would.
class ProgramIconEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF()
                                                     : qApp->devicePixelRatio();
    Paint(SizeFor(rect.size() * ratio));
    painted_.paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    Paint(SizeFor(size));
    return painted_.pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int picked = SizeFor(size);
    QSize actual(picked, picked);
    if (actual.width() > size.width() || actual.height() > size.height()) {
      actual.scale(size, Qt::KeepAspectRatio);
    }
    return actual;
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int size : kSizes) sizes.append(QSize(size, size));
    return sizes;
  }
  QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
  QString key() const override { return QStringLiteral("TessalyProgramIcon"); }

 private:
  void Paint(int size) {
    if (painted_sizes_.contains(size)) return;
    painted_sizes_.insert(size);
    painted_.addPixmap(PaintIcon(size));
  }

  QIcon painted_;
  QSet<int> painted_sizes_;
};

}  // namespace

QIcon ProgramIcon() {
  return QIcon(new ProgramIconEngine);
}

}  // namespace tessaly::qt
