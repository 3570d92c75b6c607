// A tab sheet: one page of a page control, a panel shown while its tab is the current one.

#include <memory>

#include "ui/toolkit/win32/page_control_win32.h"
#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

class TabSheetPeerW : public PeerBase<detail::ControlPeer> {
 public:
  explicit TabSheetPeerW(const detail::PeerInit& init)
      : PeerBase(init), page_control_(dynamic_cast<PageHost*>(ParentPeer(init))) {
    Attach(CreateChild(init, kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT), ParentPeer(init));
    if (page_control_ != nullptr) page_control_->AddPage(hwnd());
  }
  ~TabSheetPeerW() override {
    if (page_control_ != nullptr) page_control_->RemovePage(hwnd());
  }

  COLORREF Background() const override { return body_; }
  // Which page shows is the page control's affair.
  void SetVisible(bool) override {}

  bool OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) override {
    if (message != WM_PAINT) return false;
    PaintBuffered(hwnd(), [this](HDC dc, const RECT& client) {
      silver::FillSolid(dc, client, body_);
      silver::FrameSolid(dc, client, border_);
    });
    result = 0;
    return true;
  }

 protected:
  void ShowText() override {
    if (page_control_ != nullptr) page_control_->SetPageCaption(hwnd(), text_);
  }

 private:
  PageHost* page_control_;
};

}  // namespace

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<ControlPeer> CreateTabSheetPeer(const PeerInit& init) {
  return std::make_unique<win32::TabSheetPeerW>(init);
}

}  // namespace tessaly::detail
