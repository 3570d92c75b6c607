#pragma once

// Pop-up menus: a TPopupMenu holds its items; a control it is attached to shows it where the
// user asks for it (right click, the menu key). Showing goes through a replaceable service, as
// message boxes do, so tests can see the items and choose one without a modal loop.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/control.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/graphics.h"

namespace tessaly {

class TPopupMenu;

// One command of a pop-up menu. Its caption is shown as it is ('&' marks nothing).
class TMenuItem : public TObject {
 public:
  TMenuItem(std::string name, std::string caption)
      : name_(std::move(name)), caption_(std::move(caption)) {}

  const std::string& Name() const { return name_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  const std::string& Caption() const { return caption_; }
  // A disabled item is shown greyed and cannot be chosen.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

  // Fired when the user chooses the item.
  TNotifyEvent OnClick;

 private:
  std::string name_;
  std::string caption_;
  bool enabled_ = true;
};

class TPopupMenu : public TObject {
 public:
  explicit TPopupMenu(std::string name) : name_(std::move(name)) {}
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  const std::string& Name() const { return name_; }
  // Appends an item; the menu owns it.
  TMenuItem* Add(std::string name, std::string caption);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
  TMenuItem* Find(std::string_view name) const;

  // Fired just before the menu shows, so the items can be enabled for what it is opened on.
  TNotifyEvent OnPopup;

  // Runs OnPopup, shows the menu at `at` (screen coordinates) over the owner window and, when
  // the user chooses an enabled item, runs its OnClick. Modal: returns once the menu is gone.
  void Popup(NativeHandle owner, TPoint at);

 private:
  std::string name_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

// What a pop-up menu shows: each item's caption and whether it can be chosen.
struct PopupMenuEntry {
  std::string caption;
  bool enabled = true;

  friend bool operator==(const PopupMenuEntry&, const PopupMenuEntry&) = default;
};

struct PopupMenuRequest {
  NativeHandle owner;
  TPoint at;
  std::vector<PopupMenuEntry> items;

  friend bool operator==(const PopupMenuRequest&, const PopupMenuRequest&) = default;
};

std::ostream& operator<<(std::ostream& out, const PopupMenuRequest& request);

class PopupMenuService {
 public:
  virtual ~PopupMenuService() = default;
  // Modal: the index of the item the user chose, never a disabled one; nullopt when the menu was
  // dismissed.
  virtual std::optional<int> Show(const PopupMenuRequest& request) = 0;
};

// Installs a replacement and returns the service it replaced; nullptr puts the platform's back.
PopupMenuService* SetPopupMenuService(PopupMenuService* service);
std::optional<int> ShowPopupMenu(const PopupMenuRequest& request);

}  // namespace tessaly
