/*
 * Holds pop-up menu items and shows them through a replaceable service. Popup runs OnPopup, copies
 * each item's caption and enabled state into a request, asks ShowPopupMenu, and runs the chosen
 * item's OnClick. A service installed with SetPopupMenuService is used in place of the platform
 * one.
 */
#include "ui/toolkit/menus.h"

#include <utility>

#include "ui/toolkit/application.h"
#include "ui/toolkit/peer.h"

namespace tessaly {

namespace {
PopupMenuService* g_popup_menus = nullptr;
}  // namespace

TMenuItem* TPopupMenu::Add(std::string name, std::string caption) {
  items_.push_back(std::make_unique<TMenuItem>(std::move(name), std::move(caption)));
  return items_.back().get();
}

TMenuItem* TPopupMenu::Find(std::string_view name) const {
  for (const auto& item : items_) {
    if (item->Name() == name) return item.get();
  }
  return nullptr;
}

void TPopupMenu::Popup(NativeHandle owner, TPoint at) {
  if (OnPopup) OnPopup(this);
  PopupMenuRequest request{owner, at, {}};
  // Copied after OnPopup, so items enabled or disabled there are what the service sees.
  for (const auto& item : items_) request.items.push_back({item->Caption(), item->Enabled()});
  const std::optional<int> chosen = ShowPopupMenu(request);
  // An answer that is negative or past the last item counts as a dismissal.
  if (!chosen || *chosen < 0 || *chosen >= Count()) return;
  TMenuItem* item = Items(*chosen);
  // Only what the menu showed as enabled can be chosen, whatever a service answers.
  if (!request.items[static_cast<std::size_t>(*chosen)].enabled) return;
  if (item->OnClick) item->OnClick(item);
}

std::ostream& operator<<(std::ostream& out, const PopupMenuRequest& request) {
  out << "popup menu {owner " << request.owner.value << ", at " << request.at << ", items";
  for (const PopupMenuEntry& item : request.items) {
    out << " [" << item.caption << (item.enabled ? "" : " (disabled)") << ']';
  }
  return out << '}';
}

PopupMenuService* SetPopupMenuService(PopupMenuService* service) {
  // Hands back the previous service so the caller can put it back later.
  return std::exchange(g_popup_menus, service);
}

std::optional<int> ShowPopupMenu(const PopupMenuRequest& request) {
  PopupMenuService& service =
      g_popup_menus != nullptr ? *g_popup_menus : detail::PlatformPopupMenuService();
  return service.Show(request);
}

}  // namespace tessaly
