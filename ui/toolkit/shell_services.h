#pragma once

// What the window asks of the desktop besides message boxes: the clipboard, opening a web page
// in the default browser, and the save dialog. Each goes through a replaceable service, as
// message boxes do (dialogs.h), so tests record and answer them: no test opens a browser,
// touches the user's clipboard or waits in a modal dialog.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/dialogs.h"

namespace tessaly {

// Texts are the program's 8-bit texts with lines ending in '\n'; the platform converts them to
// its own clipboard format (code page, line ends) and back.
class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  virtual void SetText(std::string_view text) = 0;
  // Empty when the clipboard holds no text.
  virtual std::string Text() = 0;
};

ClipboardService* SetClipboardService(ClipboardService* service);
void CopyToClipboard(std::string_view text);
std::string ClipboardText();

class BrowserService {
 public:
  virtual ~BrowserService() = default;
  // Hands the URL to the desktop's default browser; false when the desktop refused it.
  virtual bool OpenUrl(std::string_view url) = 0;
};

BrowserService* SetBrowserService(BrowserService* service);
bool OpenUrl(std::string_view url);

// One line of the dialog's file type list, e.g. {"CSV files", "*.csv"}.
struct FileFilter {
  std::string description;
  std::string pattern;

  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct SaveDialogRequest {
  NativeHandle owner;
  std::string title;
  std::string file_name;  // proposed
  std::vector<FileFilter> filters;
  std::string default_extension;  // added to a name given without one, e.g. "csv"

  friend bool operator==(const SaveDialogRequest&, const SaveDialogRequest&) = default;
};

std::ostream& operator<<(std::ostream& out, const SaveDialogRequest& request);

class SaveDialogService {
 public:
  virtual ~SaveDialogService() = default;
  // Modal: the path the user chose, nullopt when cancelled. The path stays in the file system's
  // own encoding (it may name a file the program's 8-bit text cannot spell). The platform's
  // dialog asks before replacing a file that exists.
  virtual std::optional<std::filesystem::path> Ask(const SaveDialogRequest& request) = 0;
};

SaveDialogService* SetSaveDialogService(SaveDialogService* service);
std::optional<std::filesystem::path> AskSaveFileName(const SaveDialogRequest& request);

}  // namespace tessaly
