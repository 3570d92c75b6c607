#pragma once

// Helpers for GUI tests: message boxes and the cursor recorded instead of shown, and the Qt
// widgets behind controls.

#include <QTest>
#include <QWidget>
#include <deque>
#include <vector>

#include "ui/toolkit/control.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/qt/native.h"

namespace tessaly::testing_gui {

// Records every message box instead of showing it and answers from a queue (OK when empty).
// Installed for its lifetime.
class RecordedMessageBoxes : public MessageBoxService {
 public:
  RecordedMessageBoxes() : previous_(SetMessageBoxService(this)) {}
  ~RecordedMessageBoxes() override { SetMessageBoxService(previous_); }
  RecordedMessageBoxes(const RecordedMessageBoxes&) = delete;
  RecordedMessageBoxes& operator=(const RecordedMessageBoxes&) = delete;

  MessageBoxResult Show(const MessageBoxRequest& request) override {
    shown.push_back(request);
    if (answers.empty()) return MessageBoxResult::kOk;
    const MessageBoxResult answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<MessageBoxRequest> shown;
  std::deque<MessageBoxResult> answers;

 private:
  MessageBoxService* previous_;
};

// Keeps the current cursor and the history of Set calls. Installed for its lifetime.
class RecordedCursor : public CursorService {
 public:
  static constexpr Cursor kWait{32514};

  RecordedCursor() : previous_(SetCursorService(this)) {}
  ~RecordedCursor() override { SetCursorService(previous_); }
  RecordedCursor(const RecordedCursor&) = delete;
  RecordedCursor& operator=(const RecordedCursor&) = delete;

  Cursor WaitCursor() override { return kWait; }
  Cursor Set(Cursor cursor) override {
    const Cursor previous = current;
    current = cursor;
    history.push_back(cursor);
    return previous;
  }

  Cursor current;
  std::vector<Cursor> history;

 private:
  CursorService* previous_;
};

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
