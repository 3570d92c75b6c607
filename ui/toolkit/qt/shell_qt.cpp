// The desktop on Qt: pop-up menus, the clipboard, the default browser and the save dialog.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "ui/toolkit/peer.h"
#include "ui/toolkit/qt/text.h"

namespace tessaly::qt {

namespace {

// Turns the handle back into a widget of this process. A zero handle, or one Qt does not know as a
// widget's window, gives null, and the menu or dialog then opens with no parent.
QWidget* OwnerWidget(NativeHandle owner) {
  if (owner.value == 0) return nullptr;
  return QWidget::find(static_cast<WId>(owner.value));
}

class PopupMenuServiceQt : public PopupMenuService {
 public:
  // The menu lives on the stack and owns its actions, so they are gone on return. Only their order
  // is kept, and the answer is an index into request.items.
  std::optional<int> Show(const PopupMenuRequest& request) override {
    QMenu menu(OwnerWidget(request.owner));
    menu.setObjectName("popupMenu");
    std::vector<QAction*> actions;
    for (const PopupMenuEntry& item : request.items) {
      // QMenu reads '&' as a mnemonic mark; the caption shows as it is.
      QString caption = ToQString(item.caption);
      caption.replace(QLatin1Char('&'), QLatin1String("&&"));
      QAction* action = menu.addAction(caption);
      action->setEnabled(item.enabled);
      actions.push_back(action);
    }
    // exec blocks until the menu closes and returns the triggered action, or null if the menu was
    // dismissed. Null matches no entry, so a dismissal returns nullopt.
    QAction* chosen = menu.exec(QPoint(request.at.x, request.at.y));
    for (std::size_t i = 0; i < actions.size(); ++i) {
      // Maps the chosen action back to its entry; picking the third entry returns 2. A disabled
      // entry never counts, even if its action comes back.
      if (actions[i] == chosen && request.items[i].enabled) return static_cast<int>(i);
    }
    return std::nullopt;
  }
};

// The program's text uses '\n' between lines, as Qt's clipboard does on every platform.
class ClipboardServiceQt : public ClipboardService {
 public:
  void SetText(std::string_view text) override {
    QApplication::clipboard()->setText(ToQString(text));
  }
  std::string Text() override { return FromQString(QApplication::clipboard()->text()); }
};

class BrowserServiceQt : public BrowserService {
 public:
  bool OpenUrl(std::string_view url) override {
    // StrictMode keeps Qt from quietly repairing a malformed string, so the desktop gets the
    // address as the caller wrote it.
    return QDesktopServices::openUrl(QUrl(ToQString(url), QUrl::StrictMode));
  }
};

class SaveDialogServiceQt : public SaveDialogService {
 public:
  std::optional<std::filesystem::path> Ask(const SaveDialogRequest& request) override {
    QFileDialog dialog(OwnerWidget(request.owner), ToQString(request.title));
    dialog.setObjectName("saveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileFilter& filter : request.filters) {
      // Each filter becomes "description (pattern)", the form QFileDialog reads its patterns from,
      // e.g. "Images (*.png)".
      filters << ToQString(filter.description + " (" + filter.pattern + ")");
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(ToQString(request.default_extension));
    dialog.selectFile(ToQString(request.file_name));
    // Cancelling the dialog, or accepting with nothing selected, yields no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    // The name in the file system's encoding, never through the program's 8-bit text.
    const QByteArray name = QFile::encodeName(dialog.selectedFiles().first());
    return std::filesystem::path(std::string(name.constData(), static_cast<std::size_t>(name.size())));
  }
};

}  // namespace

}  // namespace tessaly::qt

namespace tessaly::detail {

// Each accessor builds one function-local static on its first call, and every later caller shares
// it until exit.
PopupMenuService& PlatformPopupMenuService() {
  static qt::PopupMenuServiceQt service;
  return service;
}

ClipboardService& PlatformClipboardService() {
  static qt::ClipboardServiceQt service;
  return service;
}

BrowserService& PlatformBrowserService() {
  static qt::BrowserServiceQt service;
  return service;
}

SaveDialogService& PlatformSaveDialogService() {
  static qt::SaveDialogServiceQt service;
  return service;
}

}  // namespace tessaly::detail
