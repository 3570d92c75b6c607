/*
 * Routes message boxes and cursor changes through two file-level service pointers; while a pointer
 * is null the platform's service is used, so installing nullptr brings the platform back. The
 * stream operators give requests and their parts a readable form.
 */
#include "ui/toolkit/dialogs.h"

#include "ui/toolkit/peer.h"

namespace tessaly {

namespace {
MessageBoxService* g_message_boxes = nullptr;
CursorService* g_cursor = nullptr;

MessageBoxService& MessageBoxes() {
  // The service is looked up on every call, so a replacement installed between two boxes takes
  // over from the next one.
  return g_message_boxes != nullptr ? *g_message_boxes : detail::PlatformMessageBoxService();
}

CursorService& Cursors() {
  return g_cursor != nullptr ? *g_cursor : detail::PlatformCursorService();
}
}  // namespace

std::ostream& operator<<(std::ostream& out, MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::kNone:
      return out << "no icon";
    case MessageBoxIcon::kInformation:
      return out << "information";
    case MessageBoxIcon::kQuestion:
      return out << "question";
    case MessageBoxIcon::kWarning:
      return out << "warning";
    case MessageBoxIcon::kError:
      return out << "error";
  }
  // A value outside the named enumerators leaves the switch and prints with its number, as "icon
  // 7".
  return out << "icon " << static_cast<int>(icon);
}

std::ostream& operator<<(std::ostream& out, MessageBoxButtons buttons) {
  // Any value other than kOk prints as OK/Cancel; results likewise print Cancel for anything but
  // kOk.
  return out << (buttons == MessageBoxButtons::kOk ? "OK" : "OK/Cancel");
}

std::ostream& operator<<(std::ostream& out, MessageBoxResult result) {
  return out << (result == MessageBoxResult::kOk ? "OK" : "Cancel");
}

std::ostream& operator<<(std::ostream& out, const MessageBoxRequest& request) {
  out << "message box {owner " << request.owner.value << ", caption ";
  if (request.caption) {
    out << '"' << *request.caption << '"';
  } else {
    out << "(platform default)";
  }
  return out << ", " << request.icon << ", " << request.buttons << ", text \"" << request.text
             << "\"}";
}

MessageBoxService* SetMessageBoxService(MessageBoxService* service) {
  // Handing back the replaced service lets the caller put it back afterwards, so replacements can
  // nest.
  MessageBoxService* previous = g_message_boxes;
  g_message_boxes = service;
  return previous;
}

MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) {
  return MessageBoxes().Show(request);
}

MessageBoxResult ShowMessageBox(NativeHandle owner, std::string_view text,
                                std::optional<std::string_view> caption, MessageBoxIcon icon,
                                MessageBoxButtons buttons) {
  MessageBoxRequest request{owner, std::string(text), std::nullopt, icon, buttons};
  // A missing caption stays nullopt, but an empty one is copied as an empty string, which the
  // request keeps distinct from no caption.
  if (caption) request.caption = std::string(*caption);
  return ShowMessageBox(request);
}

CursorService* SetCursorService(CursorService* service) {
  CursorService* previous = g_cursor;
  g_cursor = service;
  return previous;
}

Cursor LoadWaitCursor() {
  return Cursors().WaitCursor();
}

Cursor SetCursor(Cursor cursor) {
  return Cursors().Set(cursor);
}

}  // namespace tessaly
