/*
 * Holds the shared helpers of atomic writing: the random hidden name each platform's
 * WriteFileAtomically gives its temporary file, and the conversion of a path to the program's
 * 8-bit text for messages. The name template is explicitly instantiated for char and wchar_t, the
 * native path characters on POSIX and Windows.
 */
#include "base/atomic_file.h"

#include <random>

#include "base/windows1252.h"

namespace tessaly {

namespace detail {

template <typename Char>
std::basic_string<Char> TemporarySiblingName(std::basic_string_view<Char> file_name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // One generator per thread, seeded once, so threads need no lock.
  thread_local std::mt19937 random{std::random_device{}()};
  // The upper bound leaves out the array's terminating NUL, giving 36 choices.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::basic_string<Char> name(1, Char('.'));
  // "plan.json" gives ".plan.json." then eight random characters and ".tmp"; longer names are cut
  // to 200 units.
  name.append(file_name.substr(0, 200));
  name.push_back(Char('.'));
  for (int i = 0; i < 8; ++i) name.push_back(static_cast<Char>(kLetters[pick(random)]));
  for (const char c : std::string_view(".tmp")) name.push_back(static_cast<Char>(c));
  return name;
}

template std::string TemporarySiblingName(std::string_view);
template std::wstring TemporarySiblingName(std::wstring_view);

}  // namespace detail

std::string PathForDisplay(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  const std::string_view text(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  std::string shown;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The sequence length is judged from the lead byte alone; a truncated sequence at the end is
    // clamped by substr.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const Windows1252Text one = Windows1252FromUtf8(text.substr(at, length));
    shown += one ? one.bytes : std::string("?");
    at += one ? length : 1;
    // Skip what is left of a sequence that did not fit, so one character gives one '?'.
    if (!one) {
      while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
  }
  return shown;
}

}  // namespace tessaly
