// Renders the main window into a PNG for reviews of the layout and the skin.
//
//   tessaly-window-screenshot OUT.png [--page N] [--sample] [--screen]
//
//   --page N   show the camera pages with page N (0 to 4) in front; the window starts with them
//              hidden until a camera is selected
//   --sample   fill the fields and the camera list with sample texts (for judging widths only)
//   --screen   take the picture from the screen after showing the window, as the display
//              server shows it (needs a real display, e.g. under xvfb-run); without it the
//              window is rendered straight into the image
//   --verify   fail unless the picture shows the skinned window: the title bar's grey gradient
//              above the light grey body
//   --scale N  the window is drawn at N times its size (QT_SCALE_FACTOR=N or a high-DPI
//              screen): --verify then expects N times the pixels, and the title bar's icon
//              painted at that resolution rather than a small picture blown up

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/support/window_sample.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/qt/native.h"

namespace {

void Settle(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

int Usage() {
  std::cerr << "usage: tessaly-window-screenshot OUT.png [--page N] [--sample] [--screen] "
               "[--verify] [--scale N]\n";
  return 2;
}

bool IsGrey(QColor c, int low, int high) {
  return std::abs(c.red() - c.green()) < 16 && std::abs(c.green() - c.blue()) < 24 &&
         c.green() >= low && c.green() <= high;
}

// Whether the icon in the title bar has detail finer than its 16-point grid. A 16-pixel picture
// blown up shows each pixel as a run of `scale` equal ones across; drawn at the screen's
// resolution, many neighbours within such a run differ. (The title bar's gradient runs down, so
// pixels side by side behind the icon are equal either way.)
int IconDetail(const QImage& image, int scale) {
  const int left = 9 * scale;  // the frame at 1, its border 1, then 7
  const int top = 6 * scale;   // (28 - 16) / 2
  int differing = 0;
  for (int y = top; y < top + 16 * scale; ++y) {
    for (int x = left; x + scale <= left + 16 * scale; x += scale) {
      for (int dx = 1; dx < scale; ++dx) {
        if (image.pixel(x + dx, y) != image.pixel(x, y)) ++differing;
      }
    }
  }
  return differing;
}

// The window as drawn by the skin: a darker grey title bar over the body's (231, 231, 231),
// seen between the two left groups and the camera group.
bool LooksSkinned(const QImage& image, int scale, std::string* problem) {
  if (image.width() != 741 * scale || image.height() != 419 * scale) {
    *problem = "size " + std::to_string(image.width()) + " x " + std::to_string(image.height());
    return false;
  }
  if (const int detail = IconDetail(image, scale); scale > 1 && detail < 24) {
    *problem = "the title bar's icon is a small picture scaled up (" + std::to_string(detail) +
               " differing neighbours)";
    return false;
  }
  const QColor title = image.pixelColor(400 * scale, 20 * scale);
  const QColor body = image.pixelColor(244 * scale, 300 * scale);
  if (!IsGrey(title, 90, 200)) {
    *problem = "title bar colour " + title.name().toStdString();
    return false;
  }
  if (body != QColor(231, 231, 231)) {
    *problem = "body colour " + body.name().toStdString();
    return false;
  }
  if (title.green() >= body.green()) {
    *problem = "title bar not darker than the body";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  int page = -1;
  bool sample = false;
  bool from_screen = false;
  bool verify = false;
  int scale = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--page" && i + 1 < argc) {
      page = std::atoi(argv[++i]);
      if (page < 0 || page > 4) return Usage();
    } else if (arg == "--sample") {
      sample = true;
    } else if (arg == "--screen") {
      from_screen = true;
    } else if (arg == "--verify") {
      verify = true;
    } else if (arg == "--scale" && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
      if (scale < 1 || scale > 4) return Usage();
    } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
      out = arg;
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();

  int qt_argc = 1;
  tessaly::TApplication application(qt_argc, argv);
  auto form = tessaly::CreateForm<tessaly::TForm1>();
  if (sample) tessaly::testing_window::FillSample(*form);
  if (page >= 0) {
    form->IpCameraInfoPage->SetVisible(true);
    form->IpCameraInfoPage->SetActivePage(form->IpCameraInfoPage->Pages(page));
    form->cmdSave->SetEnabled(true);
  }
  form->Show();
  QWidget* window = tessaly::qt::NativeWidget(*form);
  Settle(from_screen ? 800 : 100);

  QPixmap picture;
  if (from_screen) {
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  } else {
    picture = window->grab();
  }
  if (picture.isNull() || !picture.save(QString::fromStdString(out), "PNG")) {
    std::cerr << "could not write " << out << '\n';
    return 1;
  }
  if (std::string problem; verify && !LooksSkinned(picture.toImage(), scale, &problem)) {
    std::cerr << out << ": not the skinned window: " << problem << '\n';
    return 1;
  }
  std::cout << out << ": " << picture.width() << " x " << picture.height() << " on "
            << QGuiApplication::platformName().toStdString() << '\n';
  return 0;
}
