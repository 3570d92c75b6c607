#pragma once

// The headless backend: every control's peer keeps its state in memory and records what the
// control asked of it, and tests act as the user through the functions below. Nothing is drawn
// and no window system is needed, so the toolkit's rules can be checked anywhere, the build
// without a window included. The user's actions follow what a platform's own controls do: a
// disabled or hidden control takes none, a button's accelerator also gives it the focus, a list
// reports the row that lost the selection before the row that gained it, and while the
// application blocks user input every action is dropped.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/control.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/menus.h"
#include "ui/toolkit/peer.h"
#include "ui/toolkit/shell_services.h"

namespace tessaly::headless {

enum class Kind {
  kForm,
  kSkinFrame,
  kLabel,
  kEdit,
  kButton,
  kGroupBox,
  kRadioGroup,
  kListView,
  kPageControl,
  kTabSheet
};

// What every headless peer keeps. Each concrete peer adds its own state.
class Peer {
 public:
  Peer(Kind kind, const detail::PeerInit& init);
  virtual ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  Peer* parent() const { return parent_; }
  const std::vector<Peer*>& children() const { return children_; }

  const TRect& bounds() const { return bounds_; }
  bool visible() const { return visible_; }
  bool enabled() const { return enabled_; }
  const std::string& hint() const { return hint_; }
  bool show_hint() const { return show_hint_; }
  const TFont& font() const { return font_; }
  TSkinStyle skin_style() const { return skin_style_; }
  // The text as the control set it (caption, contents).
  const std::string& text() const { return text_; }
  int repaints() const { return repaints_; }
  // What the control asked, one line per call, e.g. "SetText R&D Lab", "Repaint".
  const std::vector<std::string>& calls() const { return calls_; }
  const std::string& accessible_name() const { return accessible_name_; }

  // The text as a user would see it.
  virtual std::string Displayed() const { return text_; }
  // Visible with every parent up to its window (the window itself does not count).
  virtual bool Shown() const;
  // Enabled with every parent.
  bool ShownEnabled() const;
  // Whether a user could act on it now: shown, enabled, window not blocked.
  bool TakesInput() const;
  virtual bool Focusable() const { return false; }

 protected:
  void Record(std::string call) { calls_.push_back(std::move(call)); }
  // The control's events; null once the peer's destruction has begun.
  detail::PeerEvents* events() const { return events_; }

  void DoSetBounds(const TRect& bounds);
  void DoSetVisible(bool visible);
  void DoSetEnabled(bool enabled);
  void DoSetHint(const std::string& hint, bool show_hint);
  void DoSetFont(const TFont& font);
  void DoSetSkinStyle(TSkinStyle style);
  void DoSetSkinColor(detail::SkinColor role, TColor color);
  void DoSetSkinMetric(detail::SkinMetric role, int value);
  virtual void DoSetText(std::string_view text);
  void DoRepaint();
  void DoSetAccessibleName(std::string_view name);
  // A window forgets a peer of its own that goes (its tab order keeps none that is gone).
  virtual void Forget(const Peer* /*gone*/) {}

 private:
  Kind kind_;
  std::string name_;
  Peer* parent_;
  std::vector<Peer*> children_;
  detail::PeerEvents* events_;
  TRect bounds_;
  bool visible_;
  bool enabled_ = true;
  std::string hint_;
  bool show_hint_ = false;
  TFont font_;
  TSkinStyle skin_style_ = TSkinStyle::kNone;
  std::string text_;
  int repaints_ = 0;
  std::vector<std::string> calls_;
  std::string accessible_name_;
};

// The headless peer behind a control (every control has one in this backend).
Peer& PeerFor(const TControl& control);
template <class P>
P& PeerFor(const TControl& control) {
  return dynamic_cast<P&>(PeerFor(control));
}

// Peers destroyed while a child peer was still alive, or that called their control during
// their own destruction, since the process started. Always 0 when the lifetime rules of
// peer.h hold.
int LifetimeViolations();

// The peer that has the keyboard focus; nullptr for none.
Peer* FocusedPeer();

// --- The application, message boxes and the cursor ----------------------------------------------

// Queues work for the event loop: Run dispatches it in order until Quit, and returns when nothing
// is left to do (a headless loop has no user to wait for); ProcessEvents dispatches what waits.
void Post(std::function<void()> work);
bool UserInputBlocked();

// The platform message box of this backend: records every box and answers from a queue (OK when
// it is empty).
struct MessageBoxLog {
  std::vector<MessageBoxRequest> shown;
  std::deque<MessageBoxResult> answers;
};
MessageBoxLog& MessageBoxes();

// The platform pop-up menu of this backend: records every menu and answers from a queue
// (dismissed when it is empty). An answer naming a disabled item chooses nothing, as a user's
// click on it would.
struct PopupMenuLog {
  std::vector<PopupMenuRequest> shown;
  std::deque<std::optional<int>> answers;
};
PopupMenuLog& PopupMenus();

// The desktop of this backend: a clipboard in memory, the URLs handed to the browser (nothing is
// opened), and save dialogs recorded and answered from a queue (cancelled when it is empty).
std::string& Clipboard();
std::vector<std::string>& OpenedUrls();
struct SaveDialogLog {
  std::vector<SaveDialogRequest> shown;
  std::deque<std::optional<std::filesystem::path>> answers;
};
SaveDialogLog& SaveDialogs();

// The wait cursor this backend hands out, and the cursor now current.
inline constexpr Cursor kWaitCursor{32514};
Cursor CurrentCursor();

}  // namespace tessaly::headless
