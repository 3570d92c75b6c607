// The program's icon is painted size by size when asked for; what it hands out is what an icon
// holding all six pictures would.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "ui/toolkit/qt/program_icon.h"

namespace tessaly {
namespace {

// Opaque pixels: the camera's body, not an empty picture.
int Opaque(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
  }
  return count;
}

TEST(ProgramIconTest, EverySizeIsPaintedWhenAskedAndInBetweenSizesComeFromTheNextLarger) {
  const QIcon icon = qt::ProgramIcon();
  QList<QSize> offered;
  for (int size : {16, 24, 32, 48, 64, 128}) offered.append(QSize(size, size));
  EXPECT_EQ(icon.availableSizes(), offered);

  for (const QSize& size : offered) {
    const QImage image = icon.pixmap(size).toImage();
    EXPECT_EQ(image.size(), size);
    EXPECT_GT(Opaque(image), size.width() * size.height() / 3) << size.width();
  }
  // 20 pixels: the 24-pixel picture scaled down, as Qt serves an icon of fixed pictures.
  const QImage twenty = icon.pixmap(QSize(20, 20)).toImage();
  const QImage expected = icon.pixmap(QSize(24, 24))
                              .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .toImage();
  EXPECT_EQ(twenty.convertToFormat(QImage::Format_ARGB32),
            expected.convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(icon.actualSize(QSize(200, 200)), QSize(128, 128));
  EXPECT_EQ(icon.actualSize(QSize(20, 20)), QSize(20, 20));

  // Drawn into a 16-pixel square, it is the 16-pixel picture.
  QImage drawn(16, 16, QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  {
    QPainter painter(&drawn);
    icon.paint(&painter, QRect(0, 0, 16, 16));
  }
  EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32),
            icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
}  // namespace tessaly
