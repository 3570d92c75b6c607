#pragma once

// The program's texts are 8-bit, as the cameras send them; the widgets speak Unicode. Bytes are
// read as Windows-1252 (the western ANSI code page), which maps every byte to one character and
// back, so a text read from a camera and shown untouched is written back byte for byte.

#include <QString>
#include <string>
#include <string_view>

namespace tessaly::qt {

QString ToQString(std::string_view bytes);
// Characters outside the code page become '?'; edits never let the user type them.
std::string FromQString(const QString& text);
bool IsRepresentable(QChar c);

}  // namespace tessaly::qt
