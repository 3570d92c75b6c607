#pragma once

// Writing a file whole or not at all. The contents go to a temporary file with a name of its own,
// created exclusively beside the target (never through a link, never over a file someone else
// made), flushed to the disk and then renamed over the target. A failure leaves the target as it
// was and removes only the temporary file this call created.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

enum class FileSecrecy {
  // A new file gets the usual permissions; a file replaced keeps its own.
  kOrdinary,
  // Only the owner may read or write it (0600), whatever was there before.
  kSecret,
};

// Nothing when the target now holds contents; otherwise why not, naming the file (the target is
// untouched then). A link at the target's name is replaced, not followed.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target,
                                               std::string_view contents,
                                               FileSecrecy secrecy = FileSecrecy::kOrdinary);

namespace detail {
// A fresh name for the temporary file beside a target named file_name (in the file system's
// encoding): hidden, random, and short enough for the usual limit of one name.
template <typename Char>
std::basic_string<Char> TemporarySiblingName(std::basic_string_view<Char> file_name);
}  // namespace detail

// A path as the program's 8-bit text, for messages: characters outside the set become '?'.
std::string PathForDisplay(const std::filesystem::path& path);

}  // namespace tessaly
