// A radio group: a captioned frame with one native radio button per item, in one column.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/toolkit/win32/native.h"
#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

class RadioGroupPeerW : public FramePanelBase<detail::RadioGroupPeer> {
 public:
  explicit RadioGroupPeerW(const detail::PeerInit& init) : FramePanelBase(init) {}

  void SetItems(const std::vector<std::string>& items) override {
    items_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The first item starts the group and takes the Tab key's stops.
      const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON |
                          (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
      // Buttons read '&' as an accelerator mark; item texts show as they are.
      std::string shown;
      for (char c : items[i]) {
        shown.push_back(c);
        if (c == '&') shown.push_back('&');
      }
      UniqueWindow item(CreateWindowExA(0, "BUTTON", shown.c_str(), style, 0, 0, 0, 0, hwnd(),
                                        nullptr, Instance(), nullptr));
      SendMessageA(item.get(), WM_SETFONT, reinterpret_cast<WPARAM>(hfont()), FALSE);
      items_.push_back(std::move(item));
    }
    texts_ = items;
    // Below the controls placed beside the items, also those made before.
    StackInMakingOrder(hwnd());
    Relayout();
  }
  void SetItemIndex(int index) override {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      SendMessageA(items_[i].get(), BM_SETCHECK,
                   static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  int ItemIndex() const override {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (SendMessageA(items_[i].get(), BM_GETCHECK, 0, 0) == BST_CHECKED)
        return static_cast<int>(i);
    }
    return -1;
  }

  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
      const auto found =
          std::find_if(items_.begin(), items_.end(), [lparam](const UniqueWindow& item) {
            return item.get() == reinterpret_cast<HWND>(lparam);
          });
      if (found == items_.end()) return false;
      // The clicked item is the checked one, also when it was checked already, and no other.
      SetItemIndex(static_cast<int>(found - items_.begin()));
      events_->PeerItemClick(static_cast<int>(found - items_.begin()));
      result = 0;
      return true;
    }
    return FramePanelBase::OnMessage(message, wparam, lparam, result);
  }

  HWND Item(int index) const {
    return index >= 0 && index < static_cast<int>(items_.size())
               ? items_[static_cast<std::size_t>(index)].get()
               : nullptr;
  }

 protected:
  void ApplyFont() override {
    Win32Peer::ApplyFont();
    for (const UniqueWindow& item : items_)
      SendMessageA(item.get(), WM_SETFONT, reinterpret_cast<WPARAM>(hfont()), TRUE);
  }
  void Relayout() override {
    if (items_.empty()) return;
    // One column below the caption line and the top margin, the rest shared out evenly.
    const int count = static_cast<int>(items_.size());
    const int line = LineHeight(font_, dpi());
    const int top = Scale(top_margin_) + line / 2;
    const int room = std::max(0, ClientHeight() - top - Scale(4));
    const int item_height = std::max(line + Scale(2), room / count);
    const int spare = std::max(0, (room - item_height * count) / 2);
    HDC dc = GetDC(hwnd());
    HGDIOBJ old = SelectObject(dc, hfont());
    for (int i = 0; i < count; ++i) {
      const std::string& text = texts_[static_cast<std::size_t>(i)];
      SIZE size{0, 0};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      // The circle, a gap, the text: only as wide as that, so controls placed beside the items
      // stay reachable.
      const int width = std::min(static_cast<int>(size.cx) + Scale(13 + 4 + 6),
                                 std::max(0, ClientWidth() - Scale(10)));
      SetWindowPos(items_[static_cast<std::size_t>(i)].get(), nullptr, Scale(8),
                   top + spare + i * item_height, width, item_height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);
  }

 private:
  std::vector<UniqueWindow> items_;  // radio buttons, children of the group's window
  std::vector<std::string> texts_;
};

}  // namespace

HWND RadioItemWindow(const TControl& radio_group, int index) {
  auto* peer = dynamic_cast<RadioGroupPeerW*>(&detail::PeerOf(radio_group));
  return peer != nullptr ? peer->Item(index) : nullptr;
}

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<RadioGroupPeer> CreateRadioGroupPeer(const PeerInit& init) {
  return std::make_unique<win32::RadioGroupPeerW>(init);
}

}  // namespace tessaly::detail
