/*
 * Routes clipboard, browser and save-dialog requests either to an installed service or, when none
 * is installed, to the platform's own service from peer.h. Each Set*Service call swaps the
 * installed pointer and returns the previous one, so a caller can put it back later. Installing
 * nullptr returns to the platform default.
 */
#include "ui/toolkit/shell_services.h"

#include <utility>

#include "ui/toolkit/peer.h"

namespace tessaly {

namespace {
// Not owned: the caller keeps each installed service alive while it is installed. Null means the
// platform service answers.
ClipboardService* g_clipboard = nullptr;
BrowserService* g_browser = nullptr;
SaveDialogService* g_save_dialog = nullptr;
}  // namespace

ClipboardService* SetClipboardService(ClipboardService* service) {
  return std::exchange(g_clipboard, service);
}

void CopyToClipboard(std::string_view text) {
  (g_clipboard != nullptr ? *g_clipboard : detail::PlatformClipboardService()).SetText(text);
}

std::string ClipboardText() {
  return (g_clipboard != nullptr ? *g_clipboard : detail::PlatformClipboardService()).Text();
}

BrowserService* SetBrowserService(BrowserService* service) {
  return std::exchange(g_browser, service);
}

bool OpenUrl(std::string_view url) {
  return (g_browser != nullptr ? *g_browser : detail::PlatformBrowserService()).OpenUrl(url);
}

// Writes every field of the request on one line, each filter as "[description pattern]".
std::ostream& operator<<(std::ostream& out, const SaveDialogRequest& request) {
  out << "save dialog {owner " << request.owner.value << ", title \"" << request.title
      << "\", file \"" << request.file_name << "\", filters";
  for (const FileFilter& filter : request.filters) {
    out << " [" << filter.description << " " << filter.pattern << ']';
  }
  return out << ", extension \"" << request.default_extension << "\"}";
}

SaveDialogService* SetSaveDialogService(SaveDialogService* service) {
  return std::exchange(g_save_dialog, service);
}

std::optional<std::filesystem::path> AskSaveFileName(const SaveDialogRequest& request) {
  return (g_save_dialog != nullptr ? *g_save_dialog : detail::PlatformSaveDialogService())
      .Ask(request);
}

}  // namespace tessaly
