#include "tests/lab/window/paint_probe.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include "platform/clock.h"
#include "ui/toolkit/qt/native.h"

namespace tessaly::lab {

struct PaintProbe::Backend : QObject {
  explicit Backend(QWidget* target) : widget(target) {
    widget->installEventFilter(this);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] { widget->update(); });
    timer.start(10);
  }
  ~Backend() override { widget->removeEventFilter(this); }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) paints.push_back(SystemClock().TickCount());
    return false;
  }

  QWidget* widget;
  QTimer timer;
  std::vector<std::uint32_t> paints;
};

PaintProbe::PaintProbe(const TControl& control)
    : backend_(std::make_unique<Backend>(qt::NativeWidget(control))) {}

PaintProbe::~PaintProbe() = default;

std::vector<std::uint32_t> PaintProbe::Paints() const {
  return backend_->paints;
}

}  // namespace tessaly::lab
