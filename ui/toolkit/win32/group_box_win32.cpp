// A group box: a panel that draws a captioned frame around the controls placed in it.

#include <memory>

#include "ui/toolkit/win32/peer_base.h"

namespace tessaly::win32 {

namespace {

class GroupBoxPeerW : public FramePanelBase<detail::ControlPeer> {
 public:
  using FramePanelBase::FramePanelBase;
};

}  // namespace

}  // namespace tessaly::win32

namespace tessaly::detail {

std::unique_ptr<ControlPeer> CreateGroupBoxPeer(const PeerInit& init) {
  return std::make_unique<win32::GroupBoxPeerW>(init);
}

}  // namespace tessaly::detail
