#pragma once

// The program's icon on the Qt backend.

#include <QIcon>

namespace tessaly::qt {

// The program's icon: a small network camera, painted for each size so it stays sharp, and
// painted only when a size is first asked for.
QIcon ProgramIcon();

}  // namespace tessaly::qt
