#pragma once

// The platform services the handlers call outside the controls: the modal message box and the
// wait cursor. Both go through a replaceable service so tests can record the boxes and answer
// them, and watch the cursor, without a modal loop.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tessaly {

// A window's native handle, as the platform's message box takes it for its owner.
struct NativeHandle {
  std::uintptr_t value = 0;

  friend bool operator==(const NativeHandle&, const NativeHandle&) = default;
};

enum class MessageBoxIcon { kNone, kInformation, kQuestion, kWarning, kError };
enum class MessageBoxButtons { kOk, kOkCancel };
enum class MessageBoxResult { kOk, kCancel };

struct MessageBoxRequest {
  NativeHandle owner;
  std::string text;
  std::optional<std::string> caption;  // none: the platform's default caption
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  MessageBoxButtons buttons = MessageBoxButtons::kOk;

  friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

std::ostream& operator<<(std::ostream& out, MessageBoxIcon icon);
std::ostream& operator<<(std::ostream& out, MessageBoxButtons buttons);
std::ostream& operator<<(std::ostream& out, MessageBoxResult result);
std::ostream& operator<<(std::ostream& out, const MessageBoxRequest& request);

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Modal: returns once the user has answered.
  virtual MessageBoxResult Show(const MessageBoxRequest& request) = 0;
};

// Installs a replacement and returns the service it replaced; nullptr puts the platform's back.
MessageBoxService* SetMessageBoxService(MessageBoxService* service);

MessageBoxResult ShowMessageBox(const MessageBoxRequest& request);
MessageBoxResult ShowMessageBox(NativeHandle owner, std::string_view text,
                                std::optional<std::string_view> caption, MessageBoxIcon icon,
                                MessageBoxButtons buttons);

// A mouse cursor as the platform hands it out. The default value is the controls' own cursors
// (no cursor forced over the whole application).
struct Cursor {
  std::uintptr_t value = 0;

  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class CursorService {
 public:
  virtual ~CursorService() = default;
  virtual Cursor WaitCursor() = 0;
  // Makes the cursor current over the whole application at once and returns the one it replaced.
  virtual Cursor Set(Cursor cursor) = 0;
};

CursorService* SetCursorService(CursorService* service);

// The platform's wait cursor (the hour-glass).
Cursor LoadWaitCursor();
// Makes the cursor current and gives back the cursor it replaced.
Cursor SetCursor(Cursor cursor);

// Shows the wait cursor for its lifetime and puts the replaced cursor back on every way out.
class WaitCursorScope {
 public:
  WaitCursorScope() : previous_(SetCursor(LoadWaitCursor())) {}
  ~WaitCursorScope() { SetCursor(previous_); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

  Cursor previous() const { return previous_; }

 private:
  Cursor previous_;
};

}  // namespace tessaly
