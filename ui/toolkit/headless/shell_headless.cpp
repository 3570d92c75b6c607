// The headless desktop: pop-up menus, the clipboard, the browser and the save dialog, recorded
// in memory and answered from queues. Nothing leaves the process.

#include <utility>

#include "ui/toolkit/headless/headless.h"

namespace tessaly::headless {

namespace {

// Records each menu shown, then answers it from the front of the PopupMenus() answer queue; an
// empty queue stands for the user dismissing the menu.
class PopupMenuServiceHl : public PopupMenuService {
 public:
  std::optional<int> Show(const PopupMenuRequest& request) override {
    PopupMenuLog& log = PopupMenus();
    log.shown.push_back(request);
    if (log.answers.empty()) return std::nullopt;
    const std::optional<int> answer = log.answers.front();
    // The answer is used up even when it is rejected below. Example: items [Copy, Delete
    // (disabled)] with queued answer 1 gives nullopt, and the queue is one shorter.
    log.answers.pop_front();
    // A click on a disabled item chooses nothing; the user then dismisses the menu.
    if (!answer || *answer < 0 || static_cast<std::size_t>(*answer) >= request.items.size() ||
        !request.items[static_cast<std::size_t>(*answer)].enabled) {
      return std::nullopt;
    }
    return answer;
  }
};

class ClipboardServiceHl : public ClipboardService {
 public:
  // The clipboard is a single process-wide string, and Text returns a copy of it.
  void SetText(std::string_view text) override { Clipboard() = std::string(text); }
  std::string Text() override { return Clipboard(); }
};

class BrowserServiceHl : public BrowserService {
 public:
  bool OpenUrl(std::string_view url) override {
    // Every URL is kept in OpenedUrls() in call order and reported as opened.
    OpenedUrls().emplace_back(url);
    return true;
  }
};

class SaveDialogServiceHl : public SaveDialogService {
 public:
  std::optional<std::filesystem::path> Ask(const SaveDialogRequest& request) override {
    SaveDialogLog& log = SaveDialogs();
    log.shown.push_back(request);
    if (log.answers.empty()) return std::nullopt;
    // Moved out before pop_front destroys the front element; a queued nullopt stands for a
    // cancelled dialog.
    std::optional<std::filesystem::path> answer = std::move(log.answers.front());
    log.answers.pop_front();
    return answer;
  }
};

}  // namespace

// Function-local statics are made on first use, so the services and the tests that read these logs
// share one instance wherever the first call comes from.
PopupMenuLog& PopupMenus() {
  static PopupMenuLog log;
  return log;
}

std::string& Clipboard() {
  static std::string text;
  return text;
}

std::vector<std::string>& OpenedUrls() {
  static std::vector<std::string> urls;
  return urls;
}

SaveDialogLog& SaveDialogs() {
  static SaveDialogLog log;
  return log;
}

}  // namespace tessaly::headless

namespace tessaly::detail {

// The toolkit's platform hooks hand out these headless services, each one a single function-local
// instance.
PopupMenuService& PlatformPopupMenuService() {
  static headless::PopupMenuServiceHl service;
  return service;
}

ClipboardService& PlatformClipboardService() {
  static headless::ClipboardServiceHl service;
  return service;
}

BrowserService& PlatformBrowserService() {
  static headless::BrowserServiceHl service;
  return service;
}

SaveDialogService& PlatformSaveDialogService() {
  static headless::SaveDialogServiceHl service;
  return service;
}

}  // namespace tessaly::detail
