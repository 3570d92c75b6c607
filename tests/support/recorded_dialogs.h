#pragma once

// Message boxes and the cursor recorded instead of shown, for tests on any backend: the handlers
// call them through the toolkit's replaceable services, so no modal loop runs.

#include <deque>
#include <vector>

#include "ui/toolkit/dialogs.h"

namespace tessaly::testing_support {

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

}  // namespace tessaly::testing_support
