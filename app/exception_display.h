#pragma once

// The exception display: how an exception that abandoned a handler, or the building of the
// window, reaches the user. A modal error box with one OK button, captioned with the
// application's title, showing the exception's message.

#include <exception>
#include <string>
#include <string_view>

#include "ui/toolkit/dialogs.h"

namespace tessaly {

// The name the title falls back to when the executable's path is not known.
inline constexpr std::string_view kProgramName = "tessaly";

// The executable's file name up to its first ".", with its first letter in upper case and every
// later letter in lower case: "/usr/bin/tessaly" and "C:\cam\TOOL.EXE" give "Tessaly" and
// "Tool". Only ASCII letters change.
std::string ApplicationTitle(std::string_view executable_path);

// The message with "." added when it is not empty and its last byte sorts after "." (so a
// message ending in a letter gets a full stop; one ending in ".", a space or a line feed does
// not).
std::string ExceptionDisplayText(std::string_view message);

// The box the display shows. Every std::exception shows its what(), tessaly::Exception or not.
MessageBoxRequest ExceptionDisplayRequest(const std::exception& error, NativeHandle owner,
                                          std::string_view title);

// Shows error with the application object's title as caption (none when the title is empty),
// owned by the main window while there is one.
void ShowException(const std::exception& error);

}  // namespace tessaly
