#pragma once

// The typing limit of a one-line edit, for the backends that apply it themselves. Internal to
// the toolkit.

#include <algorithm>
#include <cstddef>

namespace tessaly::detail {

// The user replaces the selection (selection_length characters of a text text_length long) with
// inserted_length characters, by typing or pasting. Returns how many of them, from the front,
// the edit takes: as many as keep the whole text within max_length (0: no limit). The limit
// holds for what the user adds whatever the program set before: over a longer text set by the
// program nothing can be added, and replacing all of it gives at most max_length characters.
// When a non-empty insertion gets 0, the input is refused and nothing changes, the selection
// included, so a key that cannot be typed never deletes what was selected. Deleting (an
// insertion of 0 characters) is always allowed.
inline std::size_t InsertableLength(std::size_t text_length, std::size_t selection_length,
                                    std::size_t inserted_length, int max_length) {
  if (max_length <= 0) return inserted_length;
  const std::size_t kept = text_length - std::min(selection_length, text_length);
  const auto limit = static_cast<std::size_t>(max_length);
  if (kept >= limit) return 0;
  return std::min(inserted_length, limit - kept);
}

}  // namespace tessaly::detail
