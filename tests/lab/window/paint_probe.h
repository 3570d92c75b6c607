#pragma once

// Whether the window keeps painting while a handler runs: the probe asks one control to repaint
// every 10 ms through the window system's own timer and notes the tick (SystemClock) of every
// paint. Both the timer and the paint reach the control only when the window's events are
// dispatched, so the gaps between the ticks are the window's dead times.

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/toolkit/control.h"

namespace tessaly::lab {

class PaintProbe {
 public:
  explicit PaintProbe(const TControl& control);
  ~PaintProbe();
  PaintProbe(const PaintProbe&) = delete;
  PaintProbe& operator=(const PaintProbe&) = delete;

  // The ticks of the paints so far; the probe goes on.
  std::vector<std::uint32_t> Paints() const;

  struct Backend;

 private:
  std::unique_ptr<Backend> backend_;
};

}  // namespace tessaly::lab
