#include "ui/toolkit/qt/text.h"

#include <cstdint>

#include "base/windows1252.h"

namespace tessaly::qt {

// The one conversion of base/windows1252.h, character by character: a QString is UTF-16, and
// every character of the code page lies in the Basic Multilingual Plane.

QString ToQString(std::string_view bytes) {
  const std::u16string text = Utf16FromWindows1252(bytes);
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    const std::optional<std::uint8_t> byte = ByteOfCodePoint(c.unicode());
    bytes.push_back(static_cast<char>(byte.value_or('?')));
  }
  return bytes;
}

bool IsRepresentable(QChar c) {
  return ByteOfCodePoint(c.unicode()).has_value();
}

}  // namespace tessaly::qt
