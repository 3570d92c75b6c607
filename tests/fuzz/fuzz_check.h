#pragma once

// What every fuzz target checks with: a broken rule prints what was expected and stops the run,
// so libFuzzer keeps the input that broke it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace tessaly::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* rule,
                              const std::string& detail) {
  std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, rule);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::abort();
}

// Bytes as C-style escapes, for the failure line.
inline std::string Escaped(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace tessaly::fuzz

#define FUZZ_CHECK(rule, detail)                                             \
  do {                                                                       \
    if (!(rule)) ::tessaly::fuzz::Fail(__FILE__, __LINE__, #rule, (detail)); \
  } while (false)
