#include "tools/cli/secret_input.h"

#include <istream>

#include "protocol/secure_clear.h"

namespace tessaly::cli {

std::optional<std::string> ReadSecretLine(std::istream& in) {
  std::string line;
  line.reserve(kMostSecretBytes + 2);  // never grows, so no copy is left behind in freed memory
  std::istream::int_type c = 0;
  bool any = false;
  while ((c = in.get()) != std::istream::traits_type::eof()) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
    if (line.size() > kMostSecretBytes + 1) break;  // \r may still end a line of the full length
  }
  if (!any) return std::nullopt;
  TrimLineEnd(line);
  if (line.size() > kMostSecretBytes + 1) line.resize(kMostSecretBytes + 1);
  return line;
}

void TrimLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

std::optional<std::string> SecretProblem(std::string_view option, std::string_view secret) {
  if (secret.size() > kMostSecretBytes) {
    return std::string(option) + ": longer than " + std::to_string(kMostSecretBytes) + " bytes";
  }
  for (const char c : secret) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      return std::string(option) + ": a password cannot hold control characters";
    }
  }
  return std::nullopt;
}

Secrets::~Secrets() {
  for (auto& [key, value] : values_) SecureClear(value);
}

void Secrets::Put(const std::string& key, std::string& secret) {
  std::string& value = values_[key];
  SecureClear(value);
  value.assign(secret);  // copied into place: no moved-from buffer holds it
  SecureClear(secret);
}

}  // namespace tessaly::cli
