#pragma once

// The desktop services recorded instead of used, for tests on any backend: nothing reaches the
// real clipboard, a browser or a modal menu or dialog. Installed for its lifetime.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/toolkit/menus.h"
#include "ui/toolkit/shell_services.h"

namespace tessaly::testing_toolkit {

class RecordedDesktop : public ClipboardService,
                        public BrowserService,
                        public SaveDialogService,
                        public PopupMenuService {
 public:
  RecordedDesktop()
      : previous_clipboard_(SetClipboardService(this)),
        previous_browser_(SetBrowserService(this)),
        previous_save_dialog_(SetSaveDialogService(this)),
        previous_popup_menus_(SetPopupMenuService(this)) {}
  ~RecordedDesktop() override {
    SetClipboardService(previous_clipboard_);
    SetBrowserService(previous_browser_);
    SetSaveDialogService(previous_save_dialog_);
    SetPopupMenuService(previous_popup_menus_);
  }
  RecordedDesktop(const RecordedDesktop&) = delete;
  RecordedDesktop& operator=(const RecordedDesktop&) = delete;

  void SetText(std::string_view text) override { clipboard = std::string(text); }
  std::string Text() override { return clipboard; }

  bool OpenUrl(std::string_view url) override {
    urls.emplace_back(url);
    return browser_answer;
  }

  // Answered from the queue; cancelled when it is empty.
  std::optional<std::filesystem::path> Ask(const SaveDialogRequest& request) override {
    dialogs.push_back(request);
    if (save_answers.empty()) return std::nullopt;
    std::optional<std::filesystem::path> answer = save_answers.front();
    save_answers.pop_front();
    return answer;
  }

  // Answered from the queue, dismissed when it is empty; like a user, it cannot choose a
  // disabled item.
  std::optional<int> Show(const PopupMenuRequest& request) override {
    menus.push_back(request);
    if (popup_answers.empty()) return std::nullopt;
    const std::optional<int> answer = popup_answers.front();
    popup_answers.pop_front();
    if (!answer || *answer < 0 || static_cast<std::size_t>(*answer) >= request.items.size() ||
        !request.items[static_cast<std::size_t>(*answer)].enabled) {
      return std::nullopt;
    }
    return answer;
  }

  std::string clipboard;
  std::vector<std::string> urls;
  bool browser_answer = true;
  std::vector<SaveDialogRequest> dialogs;
  std::deque<std::optional<std::filesystem::path>> save_answers;
  std::vector<PopupMenuRequest> menus;
  std::deque<std::optional<int>> popup_answers;

 private:
  ClipboardService* previous_clipboard_;
  BrowserService* previous_browser_;
  SaveDialogService* previous_save_dialog_;
  PopupMenuService* previous_popup_menus_;
};

}  // namespace tessaly::testing_toolkit
