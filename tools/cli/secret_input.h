#pragma once

// Passwords as the command line reads them: one line, bounded, without control characters, and
// cleared from memory once used.

#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly::cli {

// Longest password line read; a longer one is refused, not cut.
inline constexpr std::size_t kMostSecretBytes = 256;

// One line from in without its line end ("\n" or "\r\n"). At most kMostSecretBytes + 1 bytes are
// kept (the rest of a longer line is left unread), so a line too long shows as too long. Nothing
// when the input ended before the first byte.
std::optional<std::string> ReadSecretLine(std::istream& in);

// Drops the line end of a line read elsewhere, as ReadSecretLine does.
void TrimLineEnd(std::string& line);

// Why a password read for the option (e.g. "--password-stdin new-admin-password") cannot be
// used: too long or holding a control character. Nothing when it can.
std::optional<std::string> SecretProblem(std::string_view option, std::string_view secret);

// The passwords of one run by key; every value is cleared when they go.
class Secrets {
 public:
  Secrets() = default;
  ~Secrets();
  Secrets(const Secrets&) = delete;
  Secrets& operator=(const Secrets&) = delete;

  // Takes the secret's text and leaves secret empty and cleared.
  void Put(const std::string& key, std::string& secret);
  const std::map<std::string, std::string>& all() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace tessaly::cli
