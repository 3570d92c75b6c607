// The start-up baseline: what any window with text pays. A bare Qt 6 Widgets window of the
// program's size showing one label in the program's font (the same substitutes for the font it
// names), shown the same way, printing the same line as `tessaly-bench-window startup`.

#include <sys/resource.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bench/window_shown.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
  // Asked for by an installed family, as the window's fonts are (ToQFont).
  const QStringList installed = QFontDatabase::families();
  QString family = QStringLiteral("MS Sans Serif");
  for (const QString& substitute : QFont::substitutes(family)) {
    if (installed.contains(substitute, Qt::CaseInsensitive)) {
      family = substitute;
      break;
    }
  }
  QFont font(family);
  font.setPixelSize(11);
  font.setHintingPreference(QFont::PreferFullHinting);
  QApplication::setFont(font);
  timespec made{};
  clock_gettime(CLOCK_REALTIME, &made);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.resize(741, 419);
  QLabel label(QStringLiteral("Host Name:"), &window);
  label.move(8, 8);
  window.show();
  QApplication::processEvents();

  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tessaly_bench_window_shown();
  const char* t0 = std::getenv("BENCH_T0_NS");
  const double since_ns = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) -
                          (t0 != nullptr ? std::strtod(t0, nullptr) : 0.0);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double application_ns = static_cast<double>(made.tv_sec) * 1e9 +
                                static_cast<double>(made.tv_nsec) -
                                (t0 != nullptr ? std::strtod(t0, nullptr) : 0.0);
  std::printf("shown_ms=%.1f peak_rss_kb=%ld application_ms=%.1f\n", since_ns / 1e6,
              usage.ru_maxrss, application_ns / 1e6);
  return 0;
}
