#pragma once

// The Qt widget behind a control, for tests and tools that look at the window through Qt
// (find children by name, grab the window into an image). The window's code never needs it.

#include <QWidget>

#include "ui/toolkit/control.h"

namespace tessaly::qt {

QWidget* NativeWidget(const TControl& control);

}  // namespace tessaly::qt
