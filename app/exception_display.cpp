/*
 * Builds and shows the error box for an exception. ShowException takes the owner window and
 * caption from the application object when there is one, ExceptionDisplayRequest fills the box
 * request with them plus an error icon and one OK button, and ExceptionDisplayText completes the
 * message. ApplicationTitle makes the caption from the executable's path, changing only ASCII
 * letters so other bytes pass unchanged.
 */
#include "app/exception_display.h"

#include <optional>

#include "ui/toolkit/application.h"
#include "ui/toolkit/form.h"

namespace tessaly {
namespace {

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string ApplicationTitle(std::string_view executable_path) {
  // Both separators: the same rule serves a path the Windows build reports.
  const std::size_t slash = executable_path.find_last_of("/\\");
  std::string_view name =
      slash == std::string_view::npos ? executable_path : executable_path.substr(slash + 1);
  // With no "." at all, find gives npos and the whole name stays; "my.app.bin" keeps "my".
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 0; i < title.size(); ++i)
    title[i] = i == 0 ? AsciiUpper(title[i]) : AsciiLower(title[i]);
  return title;
}

std::string ExceptionDisplayText(std::string_view message) {
  std::string text(message);
  // Byte order: compared unsigned, so the bytes of a non-ASCII character count as after ".".
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
    text += '.';
  return text;
}

MessageBoxRequest ExceptionDisplayRequest(const std::exception& error, NativeHandle owner,
                                          std::string_view title) {
  MessageBoxRequest request;
  request.owner = owner;
  request.text = ExceptionDisplayText(error.what());
  // An empty title leaves the caption as the request's default.
  if (!title.empty()) request.caption = std::string(title);
  request.icon = MessageBoxIcon::kError;
  request.buttons = MessageBoxButtons::kOk;
  return request;
}

void ShowException(const std::exception& error) {
  TApplication* application = ApplicationOrNull();
  NativeHandle owner;
  std::string_view title;
  if (application != nullptr) {
    // The main form may not exist yet, as when building the window threw; the owner then stays
    // default-constructed.
    if (TForm* main_form = application->MainForm()) owner = main_form->Handle();
    title = application->Title();
  }
  ShowMessageBox(ExceptionDisplayRequest(error, owner, title));
}

}  // namespace tessaly
