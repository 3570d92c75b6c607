// A label: a native STATIC window, one line, '&' shown as it is.

#include <memory>

#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

class LabelPeerW : public PeerBase<detail::LabelPeer> {
 public:
  explicit LabelPeerW(const detail::PeerInit& init) : PeerBase(init) {
    // Plain text, one line, centred on the label's height; '&' is shown as it is.
    Attach(CreateChild(init, "STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE),
           ParentPeer(init));
  }

  void SetAlignment(TAlignment alignment) override {
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_STYLE)) & ~DWORD{SS_TYPEMASK};
    if (alignment == TAlignment::kRightJustify) style |= SS_RIGHT;
    if (alignment == TAlignment::kCenter) style |= SS_CENTER;
    SetWindowLongA(hwnd(), GWL_STYLE, static_cast<LONG>(style));
    Invalidate(hwnd());
  }
};

}  // namespace

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<LabelPeer> CreateLabelPeer(const PeerInit& init) {
  return std::make_unique<win32::LabelPeerW>(init);
}

}  // namespace tessaly::detail
