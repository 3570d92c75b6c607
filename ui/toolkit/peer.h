#pragma once

// The contract between the controls and the backend that shows them. A control keeps its
// properties and applies the window's rules (which values are ignored, which events fire, in
// what order); its peer draws it with the platform's widgets and reports what the user did.
// Exactly one backend is linked in and defines the Create* functions at the end.
// Internal to the toolkit: the window's code never includes this header.
//
// Lifetime rules every backend keeps:
//
// - Ownership. A control owns its peer (TControl holds it in a unique_ptr); the peer owns its
//   native window or widget and destroys it in its destructor. Nothing else destroys a native
//   window a peer made, and a peer never destroys a native window it did not make.
// - Creation. A control makes its peer in its constructor, after its parent's peer exists;
//   init.parent is that parent's peer and stays valid for the whole life of the child's peer.
//   A window (init.parent null) is made hidden; other peers are made visible inside their parent
//   (a tab sheet shows only while it is its page control's current page).
//   A backend may put off making the native widget of a control on a page that has not been on
//   the screen yet until the page is first shown (or the widget is asked for): the peer keeps
//   what it is told meanwhile, answers Text and ItemIndex from it, and hands it all to the
//   widget, in the order told, when the widget is made. The control sees no difference.
// - Teardown order. TWinControl's destructor destroys its children before its own peer: last
//   made first, each child's whole subtree before the next child. So every peer is destroyed
//   while its parent's peer, and that parent's native window, still stand, and a parent's
//   native window is never destroyed while a child peer is alive. A backend may therefore
//   assume that when its native parent goes, it has no native children of ours left; native
//   parts it made for itself (scroll bars, the tab strip, radio buttons) go with their parent.
// - Events. init.events is valid from the peer's construction until its destructor starts.
//   A peer must not call it during or after its own destruction: it detaches or silences its
//   native window's notifications first (a widget that reports selection changes or focus
//   while it is torn down must not reach the control, which is partly destroyed by then).
//   Calls into the control happen on the user-interface thread only, from the backend's event
//   dispatch, or from inside a setter that changes what the user could change (a list's
//   selection, a page control's current page), as peer_events.h says.
// - Reentrancy. An event handler may change any control, show message boxes and pump events
//   (ProcessEvents) before it returns; it never destroys the control that reported it.
//
// Text: every string is the program's 8-bit text, shown as it is. The one exception is a
// button's caption, where '&' marks the accelerator letter that follows ("&&" shows one '&').
// Labels, group and radio group captions, items, tabs, list cells and edits never read '&'
// as a mark: a camera named "R&D Lab" shows as "R&D Lab".
//
// Skin: SetSkinStyle, SetSkinColor, SetSkinMetric and SetTitleFont only change how a control
// is drawn. They default to doing nothing, so a native peer implements only what it draws.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/graphics.h"
#include "ui/toolkit/menus.h"
#include "ui/toolkit/peer_events.h"
#include "ui/toolkit/shell_services.h"
#include "ui/toolkit/socket_wait.h"

namespace tessaly::detail {

enum class SkinColor { kBorder, kBody };
enum class SkinMetric { kBorderWidth, kTopMargin, kLeftMargin };

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;

  // Relative to the parent's client area.
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetHint(const std::string& hint, bool show_hint) = 0;
  virtual void SetFont(const TFont& font) = 0;
  // Skin: purely visual; a peer that draws the platform's plain look ignores them.
  virtual void SetSkinStyle(TSkinStyle /*style*/) {}
  virtual void SetSkinColor(SkinColor /*role*/, TColor /*color*/) {}
  virtual void SetSkinMetric(SkinMetric /*role*/, int /*value*/) {}
  // The control's text: the caption of labels, buttons, frames and tabs, the contents of edits.
  virtual void SetText(std::string_view text) = 0;
  virtual std::string Text() const = 0;
  // Paints the control now, before returning.
  virtual void Repaint() = 0;
  // The name screen readers and UI automation know the control by.
  virtual void SetAccessibleName(std::string_view name) = 0;
};

class LabelPeer : public ControlPeer {
 public:
  virtual void SetAlignment(TAlignment alignment) = 0;
};

class EditPeer : public ControlPeer {
 public:
  // 0: no limit. Limits what the user can type or paste, never text set by SetText; the rule
  // is LimitUserInsertion in edit_rules.h (also while a longer text set by the program shows).
  virtual void SetMaxLength(int max_length) = 0;
  // '\0': characters shown as they are.
  virtual void SetPasswordChar(char password_char) = 0;
  virtual void SetReadOnly(bool read_only) = 0;
};

class RadioGroupPeer : public ControlPeer {
 public:
  virtual void SetItems(const std::vector<std::string>& items) = 0;
  // -1 unchecks every item; the caller passes only -1 or a valid position. Reports nothing.
  virtual void SetItemIndex(int index) = 0;
  virtual int ItemIndex() const = 0;
};

class ListViewPeer : public ControlPeer {
 public:
  virtual void AddColumn(const std::string& caption, int width, int min_width) = 0;
  virtual int AddRow() = 0;
  virtual void SetCell(int row, int column, const std::string& text) = 0;
  // Removes every row. Reports nothing.
  virtual void Clear() = 0;
  virtual void SetRowSelected(int row, bool selected) = 0;
  // -1 when no row is selected.
  virtual int SelectedRow() const = 0;
  // The row's tool tip, shown while the pointer rests on the row (when the application shows
  // hints); empty for none.
  virtual void SetRowHint(int row, const std::string& hint) = 0;
};

class PageControlPeer : public ControlPeer {
 public:
  virtual void SetActivePage(int index) = 0;
  // Where the pages stand inside the control, for a control of the given size.
  virtual TRect PageRect(int width, int height) const = 0;
};

enum class BorderStyle { kNone, kSingle, kSizeable };

class FormPeer : public ControlPeer {
 public:
  virtual void SetBorderStyle(BorderStyle style) = 0;
  virtual void SetMinWidth(int min_width) = 0;
  virtual void SetColor(TColor color) = 0;
  virtual void CenterOnScreen() = 0;
  virtual void Minimize() = 0;
  virtual bool Showing() const = 0;
  // Created on demand, also while the window is hidden.
  virtual NativeHandle Handle() = 0;
  // Where the window stands on the screen, once shown.
  virtual TRect ScreenBounds() const = 0;
  // The order Tab moves the focus in: every control of the window, first to last. Controls
  // that cannot take the focus (or not now) are passed over when Tab is pressed.
  virtual void SetTabOrder(const std::vector<ControlPeer*>& order) = 0;
};

class SkinFramePeer : public ControlPeer {
 public:
  // Skin: the font of the caption drawn in the title bar.
  virtual void SetTitleFont(const TFont& /*font*/) {}
};

class ApplicationPeer {
 public:
  virtual ~ApplicationPeer() = default;
  // Dispatches events until Quit. TApplication never calls it after Terminate, so what a Quit
  // outside Run does to a later Run is the backend's affair.
  virtual void Run() = 0;
  virtual void Quit() = 0;
  virtual void ProcessEvents() = 0;
  // While blocked, mouse and keyboard input (and requests to close a window) are dropped, not
  // queued; painting and the window system's own messages go on.
  virtual void SetUserInputBlocked(bool blocked) = 0;
  // Sleeps until the socket (if any) is readable, events arrive or timeout_ms (>= 0) pass, with
  // no wake-ups in between; dispatches what arrived. Reports kReadable when the socket was seen
  // readable (events may have been dispatched too), else kEvents or kTimedOut. Called from inside
  // event handlers, so it must nest in a running Run.
  virtual SocketWaitEnd WaitForSocket(const WaitableSocket& socket, std::int32_t timeout_ms) = 0;
};

struct PeerInit {
  ControlPeer* parent = nullptr;  // null for a window
  std::string_view name;          // the control's name; tests find widgets by it
  PeerEvents* events = nullptr;
};

std::unique_ptr<ApplicationPeer> CreateApplicationPeer(int& argc, char** argv);
std::unique_ptr<FormPeer> CreateFormPeer(const PeerInit& init);
std::unique_ptr<SkinFramePeer> CreateSkinFramePeer(const PeerInit& init);
std::unique_ptr<LabelPeer> CreateLabelPeer(const PeerInit& init);
std::unique_ptr<EditPeer> CreateEditPeer(const PeerInit& init);
std::unique_ptr<ControlPeer> CreateButtonPeer(const PeerInit& init);
std::unique_ptr<ControlPeer> CreateGroupBoxPeer(const PeerInit& init);
std::unique_ptr<RadioGroupPeer> CreateRadioGroupPeer(const PeerInit& init);
std::unique_ptr<ListViewPeer> CreateListViewPeer(const PeerInit& init);
std::unique_ptr<PageControlPeer> CreatePageControlPeer(const PeerInit& init);
// init.parent is the page control's peer; the page becomes its last tab.
std::unique_ptr<ControlPeer> CreateTabSheetPeer(const PeerInit& init);

MessageBoxService& PlatformMessageBoxService();
CursorService& PlatformCursorService();
PopupMenuService& PlatformPopupMenuService();
ClipboardService& PlatformClipboardService();
BrowserService& PlatformBrowserService();
SaveDialogService& PlatformSaveDialogService();

}  // namespace tessaly::detail
