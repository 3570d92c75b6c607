#pragma once

// How a control's peer (its realisation on the platform, see peer.h) reports back to it.

#include "ui/toolkit/graphics.h"

namespace tessaly::detail {

// What a peer reports back to its control. Each control overrides what its peer can report;
// the peer calls these only for the user's own actions unless stated otherwise.
class PeerEvents {
 public:
  // A button was clicked (mouse, Space/Enter with focus, or its accelerator).
  virtual void PeerClick() {}
  // The user clicked radio item `index`; it is already the checked one.
  virtual void PeerItemClick(int /*index*/) {}
  // A list row's selected state changed, by the user or by the program. Within one change the
  // row that lost the selection is reported before the row that gained it.
  virtual void PeerRowSelection(int /*row*/, bool /*selected*/) {}
  // The user double-clicked list row `row`; the first click has selected it already.
  virtual void PeerRowDoubleClick(int /*row*/) {}
  // The user asked for a list's context menu: a right click (row: the row under the pointer,
  // -1 for none; the row is not selected yet) or the menu key (row: the selected row). `at` is
  // where the menu goes, in screen coordinates.
  virtual void PeerContextMenu(int /*row*/, TPoint /*at*/) {}
  // The current tab changed, by the user or by the program.
  virtual void PeerTabChange(int /*index*/) {}
  // The window system asks the window to close. Returns false to keep it open.
  virtual bool PeerCloseQuery() { return true; }
  // The skinned title bar's close and minimise buttons.
  virtual void PeerTitleClose() {}
  virtual void PeerTitleMinimize() {}

 protected:
  ~PeerEvents() = default;
};

}  // namespace tessaly::detail
