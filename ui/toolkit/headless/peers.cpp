// The headless peers: what every control, the application object and the platform services keep
// in memory. Acting as the user is in user_actions.cpp.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

#include "ui/toolkit/application.h"
#include "ui/toolkit/edit_rules.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/headless/headless.h"
#include "ui/toolkit/headless/peer_kinds.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/page_control.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::headless {

namespace {

// Counted by ~Peer; read through LifetimeViolations.
int g_lifetime_violations = 0;
// Work waiting for the loop, run first in, first out.
std::deque<std::function<void()>> g_posted;
// Set by Quit only while Run is active; Run clears it on return.
bool g_quit = false;

// Walks up parent links; null peer gives false, so no focus means nothing to drop.
bool IsSameOrInside(const Peer* peer, const Peer* ancestor) {
  for (; peer != nullptr; peer = peer->parent()) {
    if (peer == ancestor) return true;
  }
  return false;
}

}  // namespace

std::string ToString(const TRect& r) {
  std::ostringstream out;
  out << r;
  return out.str();
}

std::string ToString(TColor c) {
  std::ostringstream out;
  out << c;
  return out.str();
}

// A button's caption as shown: '&' marks the next letter, "&&" is one '&'.
std::string WithoutMnemonic(std::string_view caption, char* accelerator) {
  std::string shown;
  if (accelerator != nullptr) *accelerator = '\0';
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&' && accelerator != nullptr && *accelerator == '\0') {
        *accelerator = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i])));
      }
    }
    shown.push_back(caption[i]);
  }
  return shown;
}

// ---------------------------------------------------------------------------------------------

Peer::Peer(Kind kind, const detail::PeerInit& init)
    : kind_(kind),
      name_(init.name),
      parent_(init.parent != nullptr ? &dynamic_cast<Peer&>(*init.parent) : nullptr),
      events_(init.events),
      visible_(init.parent != nullptr) {
  // A peer with a parent starts visible and joins the parent's children in creation order, which
  // TabOrder's fallback and CountPagesBefore rely on. A window has no parent and starts hidden.
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

// Clears events first, so nothing from here on reaches the dying control. Children still alive are
// counted as violations and orphaned. The peer then leaves its parent, has the root window forget
// it, and gives up the focus.
Peer::~Peer() {
  events_ = nullptr;
  if (!children_.empty()) {
    ++g_lifetime_violations;
    for (Peer* child : children_) child->parent_ = nullptr;
  }
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    Peer* root = parent_;
    while (root->parent_ != nullptr) root = root->parent_;
    root->Forget(this);
  }
  if (g_focused == this) g_focused = nullptr;
}

bool Peer::Shown() const {
  // Stops at the window, so a child of a hidden window can still count as shown.
  if (parent_ == nullptr) return true;  // the window itself does not count
  return visible_ && parent_->Shown();
}

bool Peer::ShownEnabled() const {
  // Unlike Shown, the window's own enabled flag counts too.
  for (const Peer* peer = this; peer != nullptr; peer = peer->parent_) {
    if (!peer->enabled_) return false;
  }
  return true;
}

bool Peer::TakesInput() const {
  return !g_input_blocked && Shown() && ShownEnabled();
}

void Peer::DoSetBounds(const TRect& bounds) {
  bounds_ = bounds;
  Record("SetBounds " + ToString(bounds));
}

void Peer::DoSetVisible(bool visible) {
  visible_ = visible;
  Record(visible ? "SetVisible true" : "SetVisible false");
  // Hiding a control also takes the focus from anything inside it.
  if (!visible && IsSameOrInside(g_focused, this)) g_focused = nullptr;
}

void Peer::DoSetEnabled(bool enabled) {
  enabled_ = enabled;
  Record(enabled ? "SetEnabled true" : "SetEnabled false");
  // Disabling a control also takes the focus from anything inside it.
  if (!enabled && IsSameOrInside(g_focused, this)) g_focused = nullptr;
}

void Peer::DoSetHint(const std::string& hint, bool show_hint) {
  hint_ = hint;
  show_hint_ = show_hint;
  Record("SetHint " + hint + (show_hint ? " (shown)" : " (not shown)"));
}

void Peer::DoSetFont(const TFont& font) {
  font_ = font;
  Record("SetFont " + font.name + " " + std::to_string(font.height) + (font.bold ? " bold" : ""));
}

void Peer::DoSetSkinStyle(TSkinStyle style) {
  skin_style_ = style;
  Record(style == TSkinStyle::kSilver ? "SetSkinStyle Silver" : "SetSkinStyle none");
}

void Peer::DoSetSkinColor(detail::SkinColor role, TColor color) {
  Record(std::string(role == detail::SkinColor::kBorder ? "SetSkinColor border "
                                                        : "SetSkinColor body ") +
         ToString(color));
}

void Peer::DoSetSkinMetric(detail::SkinMetric role, int value) {
  // The role's enum value picks the name, so the array follows SkinMetric's order.
  const char* names[] = {"border width", "top margin", "left margin"};
  Record(std::string("SetSkinMetric ") + names[static_cast<int>(role)] + " " +
         std::to_string(value));
}

void Peer::DoSetText(std::string_view text) {
  text_ = std::string(text);
  Record("SetText " + text_);
}

void Peer::DoRepaint() {
  ++repaints_;
  Record("Repaint");
}

void Peer::DoSetAccessibleName(std::string_view name) {
  accessible_name_ = std::string(name);
  Record("SetAccessibleName " + accessible_name_);
}

// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------

namespace {

class ApplicationPeerHl : public detail::ApplicationPeer {
 public:
  void Run() override {
    // Runs until Quit or until the queue is empty, including work posted by earlier work. Clearing
    // g_quit afterwards lets a later Run start afresh.
    running_ = true;
    while (!g_quit && !g_posted.empty()) RunNext();
    running_ = false;
    g_quit = false;
  }
  // Like a desktop's loop: a Quit while no loop runs is forgotten.
  void Quit() override {
    // A Quit made from posted work ends the loop before the next item runs.
    if (running_) g_quit = true;
  }
  void ProcessEvents() override {
    // Only what waits now; work it posts waits for the next round.
    for (std::size_t n = g_posted.size(); n > 0 && !g_posted.empty(); --n) RunNext();
  }
  void SetUserInputBlocked(bool blocked) override { g_input_blocked = blocked; }

  // Events here are work posted on this thread, so nothing can arrive while the thread sleeps:
  // posted work ends the wait at once; otherwise waiting on the socket alone misses nothing.
  SocketWaitEnd WaitForSocket(const WaitableSocket& socket, std::int32_t timeout_ms) override {
    if (!g_posted.empty()) {
      ProcessEvents();
      return SocketWaitEnd::kEvents;
    }
    if (socket.handle != kNoWaitSocket && socket.wait_alone) {
      return socket.wait_alone(timeout_ms) ? SocketWaitEnd::kReadable : SocketWaitEnd::kTimedOut;
    }
    // With no socket to wait on alone, it sleeps the whole timeout and reports kTimedOut.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return SocketWaitEnd::kTimedOut;
  }

 private:
  bool running_ = false;

  // Work is moved out and popped before it runs, so work that posts more or calls ProcessEvents
  // sees a consistent queue.
  static void RunNext() {
    std::function<void()> work = std::move(g_posted.front());
    g_posted.pop_front();
    work();
  }
};

class MessageBoxServiceHl : public MessageBoxService {
 public:
  MessageBoxResult Show(const MessageBoxRequest& request) override {
    MessageBoxLog& log = MessageBoxes();
    log.shown.push_back(request);
    // Every request is logged, even those answered by the empty-queue default.
    if (log.answers.empty()) return MessageBoxResult::kOk;
    const MessageBoxResult answer = log.answers.front();
    log.answers.pop_front();
    return answer;
  }
};

Cursor g_cursor;

class CursorServiceHl : public CursorService {
 public:
  Cursor WaitCursor() override { return kWaitCursor; }
  // Returns the cursor that was current, so the caller can restore it.
  Cursor Set(Cursor cursor) override { return std::exchange(g_cursor, cursor); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

Peer& PeerFor(const TControl& control) {
  // Throws std::bad_cast for a control whose peer is not a headless one.
  return dynamic_cast<Peer&>(detail::PeerOf(control));
}

int LifetimeViolations() {
  return g_lifetime_violations;
}

Peer* FocusedPeer() {
  return g_focused;
}

void Post(std::function<void()> work) {
  g_posted.push_back(std::move(work));
}

bool UserInputBlocked() {
  return g_input_blocked;
}

MessageBoxLog& MessageBoxes() {
  static MessageBoxLog log;
  return log;
}

Cursor CurrentCursor() {
  return g_cursor;
}

}  // namespace tessaly::headless

namespace tessaly::detail {

// Command-line arguments are ignored here.
std::unique_ptr<ApplicationPeer> CreateApplicationPeer(int& /*argc*/, char** /*argv*/) {
  return std::make_unique<headless::ApplicationPeerHl>();
}
std::unique_ptr<FormPeer> CreateFormPeer(const PeerInit& init) {
  return std::make_unique<headless::FormPeerHl>(init);
}
std::unique_ptr<SkinFramePeer> CreateSkinFramePeer(const PeerInit& init) {
  return std::make_unique<headless::SkinFramePeerHl>(init);
}
std::unique_ptr<LabelPeer> CreateLabelPeer(const PeerInit& init) {
  return std::make_unique<headless::LabelPeerHl>(init);
}
std::unique_ptr<EditPeer> CreateEditPeer(const PeerInit& init) {
  return std::make_unique<headless::EditPeerHl>(init);
}
std::unique_ptr<ControlPeer> CreateButtonPeer(const PeerInit& init) {
  return std::make_unique<headless::ButtonPeerHl>(init);
}
std::unique_ptr<ControlPeer> CreateGroupBoxPeer(const PeerInit& init) {
  return std::make_unique<headless::GroupBoxPeerHl>(init);
}
std::unique_ptr<RadioGroupPeer> CreateRadioGroupPeer(const PeerInit& init) {
  return std::make_unique<headless::RadioGroupPeerHl>(init);
}
std::unique_ptr<ListViewPeer> CreateListViewPeer(const PeerInit& init) {
  return std::make_unique<headless::ListViewPeerHl>(init);
}
std::unique_ptr<PageControlPeer> CreatePageControlPeer(const PeerInit& init) {
  return std::make_unique<headless::PageControlPeerHl>(init);
}
std::unique_ptr<ControlPeer> CreateTabSheetPeer(const PeerInit& init) {
  return std::make_unique<headless::TabSheetPeerHl>(init);
}

MessageBoxService& PlatformMessageBoxService() {
  static headless::MessageBoxServiceHl service;
  return service;
}

CursorService& PlatformCursorService() {
  static headless::CursorServiceHl service;
  return service;
}

}  // namespace tessaly::detail
