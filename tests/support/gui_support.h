#pragma once

// Helpers for GUI tests on Qt: the Qt widgets behind controls, typing and showing windows, and
// the recorded message boxes and cursor of recorded_dialogs.h under their old names.

#include <QTest>
#include <QWidget>

#include "tests/support/recorded_dialogs.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/qt/native.h"

namespace tessaly::testing_gui {

using testing_support::RecordedCursor;
using testing_support::RecordedMessageBoxes;

template <class W = QWidget>
W* WidgetOf(const TControl& control) {
  return dynamic_cast<W*>(qt::NativeWidget(control));
}

// Types text that may hold characters beyond ASCII, one key event per character.
inline void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Shows the form and waits until it is on the (offscreen) screen and active, so key events,
// accelerators and repaints behave as with a user in front of it.
inline bool ShowActive(TForm& form) {
  form.Show();
  QWidget* window = qt::NativeWidget(form);
  window->activateWindow();
  return QTest::qWaitForWindowExposed(window) && QTest::qWaitForWindowActive(window);
}

}  // namespace tessaly::testing_gui
