// The headless realisation of every control, the application object and the platform services.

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
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/page_control.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::headless {

namespace {

int g_lifetime_violations = 0;
Peer* g_focused = nullptr;
bool g_input_blocked = false;
std::deque<std::function<void()>> g_posted;
bool g_quit = false;
std::uintptr_t g_next_handle = 0x1000;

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

bool IsSameOrInside(const Peer* peer, const Peer* ancestor) {
  for (; peer != nullptr; peer = peer->parent()) {
    if (peer == ancestor) return true;
  }
  return false;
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

}  // namespace

// ---------------------------------------------------------------------------------------------

Peer::Peer(Kind kind, const detail::PeerInit& init)
    : kind_(kind),
      name_(init.name),
      parent_(init.parent != nullptr ? &dynamic_cast<Peer&>(*init.parent) : nullptr),
      events_(init.events),
      visible_(init.parent != nullptr) {
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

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
  if (parent_ == nullptr) return true;  // the window itself does not count
  return visible_ && parent_->Shown();
}

bool Peer::ShownEnabled() const {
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
  if (!visible && IsSameOrInside(g_focused, this)) g_focused = nullptr;
}

void Peer::DoSetEnabled(bool enabled) {
  enabled_ = enabled;
  Record(enabled ? "SetEnabled true" : "SetEnabled false");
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

namespace {

// The calls every kind answers alike.
template <class Interface>
class PeerBase : public Interface, public Peer {
 public:
  PeerBase(Kind kind, const detail::PeerInit& init) : Peer(kind, init) {}

  void SetBounds(const TRect& bounds) override { DoSetBounds(bounds); }
  void SetVisible(bool visible) override { DoSetVisible(visible); }
  void SetEnabled(bool enabled) override { DoSetEnabled(enabled); }
  void SetHint(const std::string& hint, bool show_hint) override { DoSetHint(hint, show_hint); }
  void SetFont(const TFont& font) override { DoSetFont(font); }
  void SetSkinStyle(TSkinStyle style) override { DoSetSkinStyle(style); }
  void SetSkinColor(detail::SkinColor role, TColor color) override { DoSetSkinColor(role, color); }
  void SetSkinMetric(detail::SkinMetric role, int value) override { DoSetSkinMetric(role, value); }
  void SetText(std::string_view text) override { DoSetText(text); }
  std::string Text() const override { return text(); }
  void Repaint() override { DoRepaint(); }
  void SetAccessibleName(std::string_view name) override { DoSetAccessibleName(name); }
};

class FormPeerHl : public PeerBase<detail::FormPeer> {
 public:
  explicit FormPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kForm, init) {}

  void SetBorderStyle(detail::BorderStyle style) override {
    Record("SetBorderStyle " + std::to_string(static_cast<int>(style)));
  }
  void SetMinWidth(int min_width) override { Record("SetMinWidth " + std::to_string(min_width)); }
  void SetColor(TColor color) override { Record("SetColor " + ToString(color)); }
  void CenterOnScreen() override { Record("CenterOnScreen"); }
  void Minimize() override {
    minimized_ = true;
    Record("Minimize");
  }
  bool Showing() const override { return visible() && !minimized_; }
  NativeHandle Handle() override {
    if (handle_.value == 0) handle_.value = g_next_handle++;
    return handle_;
  }
  TRect ScreenBounds() const override { return bounds(); }
  void SetVisible(bool visible) override {
    if (visible) minimized_ = false;
    DoSetVisible(visible);
  }

  void SetTabOrder(const std::vector<detail::ControlPeer*>& order) override {
    tab_order_.clear();
    for (detail::ControlPeer* peer : order) tab_order_.push_back(&dynamic_cast<Peer&>(*peer));
    Record("SetTabOrder " + std::to_string(tab_order_.size()));
  }
  void Forget(const Peer* gone) override {
    tab_order_.erase(std::remove(tab_order_.begin(), tab_order_.end(), gone), tab_order_.end());
  }
  // The controls in tab order: the one set, else the order they were made in.
  std::vector<Peer*> TabOrder() const {
    if (!tab_order_.empty()) return tab_order_;
    std::vector<Peer*> order;
    AppendMade(*this, order);
    return order;
  }

  bool minimized() const { return minimized_; }
  // The window system asks to close; the window goes when the control agrees.
  bool Close() {
    if (g_input_blocked || events() == nullptr) return false;
    return events()->PeerCloseQuery();
  }

 private:
  static void AppendMade(const Peer& parent, std::vector<Peer*>& order) {
    for (Peer* child : parent.children()) {
      order.push_back(child);
      AppendMade(*child, order);
    }
  }

  bool minimized_ = false;
  NativeHandle handle_;
  std::vector<Peer*> tab_order_;
};

class SkinFramePeerHl : public PeerBase<detail::SkinFramePeer> {
 public:
  explicit SkinFramePeerHl(const detail::PeerInit& init) : PeerBase(Kind::kSkinFrame, init) {}
  void SetTitleFont(const TFont& font) override {
    Record("SetTitleFont " + font.name + (font.bold ? " bold" : ""));
  }
  void Press(TitleButton button) {
    if (!TakesInput() || events() == nullptr) return;
    switch (button) {
      case TitleButton::kControlBox:
        break;  // no menu attached
      case TitleButton::kMinimize:
        events()->PeerTitleMinimize();
        break;
      case TitleButton::kClose:
        events()->PeerTitleClose();
        break;
    }
  }
};

class LabelPeerHl : public PeerBase<detail::LabelPeer> {
 public:
  explicit LabelPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kLabel, init) {}
  void SetAlignment(TAlignment alignment) override {
    Record("SetAlignment " + std::to_string(static_cast<int>(alignment)));
  }
};

class EditPeerHl : public PeerBase<detail::EditPeer> {
 public:
  explicit EditPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kEdit, init) {}

  void SetMaxLength(int max_length) override {
    max_length_ = max_length;
    Record("SetMaxLength " + std::to_string(max_length));
  }
  void SetPasswordChar(char password_char) override {
    password_char_ = password_char;
    Record(password_char == '\0' ? std::string("SetPasswordChar none")
                                 : "SetPasswordChar " + std::string(1, password_char));
  }
  void SetReadOnly(bool read_only) override {
    read_only_ = read_only;
    Record(read_only ? "SetReadOnly true" : "SetReadOnly false");
  }
  std::string Text() const override { return contents_; }
  std::string Displayed() const override {
    return password_char_ == '\0' ? contents_ : std::string(contents_.size(), password_char_);
  }
  bool Focusable() const override { return true; }

  // The user's input; the edit has the focus.
  void Insert(std::string_view inserted) {
    if (read_only_) return;
    const std::size_t fits =
        detail::InsertableLength(contents_.size(), selection_length_, inserted.size(), max_length_);
    if (!inserted.empty() && fits == 0) return;  // refused: nothing changes
    contents_.replace(selection_start_, selection_length_, inserted.substr(0, fits));
    caret_ = selection_start_ + fits;
    Deselect();
  }
  void PressKey(headless::Key key) {
    switch (key) {
      case headless::Key::kHome:
        caret_ = 0;
        Deselect();
        return;
      case headless::Key::kEnd:
        caret_ = contents_.size();
        Deselect();
        return;
      case headless::Key::kBackspace:
      case headless::Key::kDelete:
        if (read_only_) return;
        if (selection_length_ == 0) {
          if (key == headless::Key::kBackspace) {
            if (caret_ == 0) return;
            selection_start_ = caret_ - 1;
          } else {
            if (caret_ >= contents_.size()) return;
            selection_start_ = caret_;
          }
          selection_length_ = 1;
        }
        Insert("");
        return;
      case headless::Key::kSpace:
        Insert(" ");
        return;
      case headless::Key::kEnter:
        return;
    }
  }
  void SelectAll() {
    selection_start_ = 0;
    selection_length_ = contents_.size();
    caret_ = contents_.size();
  }

 private:
  void DoSetText(std::string_view text) override {
    PeerBase::DoSetText(text);
    contents_ = std::string(text);  // never cut to the limit
    caret_ = contents_.size();
    Deselect();
  }
  void Deselect() {
    selection_start_ = caret_;
    selection_length_ = 0;
  }

  std::string contents_;
  std::size_t caret_ = 0;
  std::size_t selection_start_ = 0;
  std::size_t selection_length_ = 0;
  int max_length_ = 0;
  char password_char_ = '\0';
  bool read_only_ = false;
};

class ButtonPeerHl : public PeerBase<detail::ControlPeer> {
 public:
  explicit ButtonPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kButton, init) {}
  std::string Displayed() const override { return WithoutMnemonic(text(), nullptr); }
  bool Focusable() const override { return true; }
  char Accelerator() const {
    char letter = '\0';
    WithoutMnemonic(text(), &letter);
    return letter;
  }
  void Press() {
    if (events() != nullptr) events()->PeerClick();
  }
};

class GroupBoxPeerHl : public PeerBase<detail::ControlPeer> {
 public:
  explicit GroupBoxPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kGroupBox, init) {}
};

class RadioGroupPeerHl : public PeerBase<detail::RadioGroupPeer> {
 public:
  explicit RadioGroupPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kRadioGroup, init) {}
  void SetItems(const std::vector<std::string>& items) override {
    items_ = items;
    index_ = -1;
    std::string call = "SetItems";
    for (const std::string& item : items) call += " [" + item + "]";
    Record(call);
  }
  void SetItemIndex(int index) override {
    index_ = index;
    Record("SetItemIndex " + std::to_string(index));
  }
  int ItemIndex() const override { return index_; }
  bool Focusable() const override { return !items_.empty(); }

  void ClickItem(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    g_focused = this;
    index_ = index;
    if (events() != nullptr) events()->PeerItemClick(index);
  }

 private:
  std::vector<std::string> items_;
  int index_ = -1;
};

class ListViewPeerHl : public PeerBase<detail::ListViewPeer> {
 public:
  explicit ListViewPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kListView, init) {}
  void AddColumn(const std::string& caption, int width, int min_width) override {
    ++columns_;
    Record("AddColumn " + caption + " " + std::to_string(width) + " " + std::to_string(min_width));
  }
  int AddRow() override {
    rows_.emplace_back();
    Record("AddRow");
    return static_cast<int>(rows_.size()) - 1;
  }
  void SetCell(int row, int column, const std::string& text) override {
    Record("SetCell " + std::to_string(row) + " " + std::to_string(column) + " " + text);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return;
    auto& cells = rows_[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(column + 1u);
    cells[static_cast<std::size_t>(column)] = text;
  }
  void Clear() override {
    rows_.clear();
    hints_.clear();
    selected_ = -1;
    Record("Clear");
  }
  void SetRowSelected(int row, bool selected) override {
    Record("SetRowSelected " + std::to_string(row) + (selected ? " true" : " false"));
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (selected) {
      Move(row);
    } else if (selected_ == row) {
      selected_ = -1;
      Report(row, false);
    }
  }
  int SelectedRow() const override { return selected_; }
  bool Focusable() const override { return true; }
  void SetRowHint(int row, const std::string& hint) override {
    Record("SetRowHint " + std::to_string(row) + " " + hint);
    if (row < 0 || row >= row_count()) return;
    if (hints_.size() < rows_.size()) hints_.resize(rows_.size());
    hints_[static_cast<std::size_t>(row)] = hint;
  }

  std::string Hint(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= hints_.size()) return {};
    return hints_[static_cast<std::size_t>(row)];
  }
  void DoubleClickRow(int row) {
    if (row < 0 || row >= row_count()) return;
    ClickRow(row);
    if (events() != nullptr) events()->PeerRowDoubleClick(row);
  }
  void RightClickRow(int row) {
    g_focused = this;
    if (row >= row_count()) row = -1;
    const TRect at = row >= 0 ? RowRect(row) : bounds();
    if (events() != nullptr) events()->PeerContextMenu(row, TPoint{at.left + 8, at.top + 8});
  }
  void PressMenuKey() {
    g_focused = this;
    const TRect at = selected_ >= 0 ? RowRect(selected_) : bounds();
    if (events() != nullptr) events()->PeerContextMenu(selected_, TPoint{at.left, at.top});
  }

  int row_count() const { return static_cast<int>(rows_.size()); }
  std::string Cell(int row, int column) const {
    if (row < 0 || row >= row_count() || column < 0) return {};
    const auto& cells = rows_[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                           : std::string();
  }
  void ClickRow(int row) {
    g_focused = this;
    if (row >= 0 && row < row_count()) Move(row);
  }

 private:
  // One selected row at a time: the row that loses the selection is reported first.
  void Move(int row) {
    const int previous = selected_;
    if (previous == row) return;
    selected_ = row;
    if (previous >= 0) Report(previous, false);
    Report(row, true);
  }
  void Report(int row, bool selected) {
    if (events() != nullptr) events()->PeerRowSelection(row, selected);
  }

  static constexpr int kRowHeight = 17;

  // Rows of 17 pixels from the top of the list, as if the window stood at (0, 0).
  TRect RowRect(int row) const {
    return TRect{bounds().left, bounds().top + kRowHeight * row, bounds().width, kRowHeight};
  }

  int columns_ = 0;
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::string> hints_;
  int selected_ = -1;
};

class PageControlPeerHl : public PeerBase<detail::PageControlPeer> {
 public:
  static constexpr int kTabStripHeight = 24;

  explicit PageControlPeerHl(const detail::PeerInit& init) : PeerBase(Kind::kPageControl, init) {}
  void SetActivePage(int index) override {
    Record("SetActivePage " + std::to_string(index));
    Activate(index);
  }
  TRect PageRect(int width, int height) const override {
    return TRect{0, kTabStripHeight, width, std::max(0, height - kTabStripHeight)};
  }
  bool Focusable() const override { return page_count_ > 0; }

  // A page was made inside; the first one is current.
  void AddPage() {
    if (page_count_++ == 0) active_ = 0;
  }
  int active() const { return active_; }
  void ClickTab(int index) {
    g_focused = this;
    Activate(index);
  }

 private:
  void Activate(int index) {
    if (index < 0 || index >= page_count_ || index == active_) return;
    active_ = index;
    if (events() != nullptr) events()->PeerTabChange(index);
  }

  int page_count_ = 0;
  int active_ = -1;
};

class TabSheetPeerHl : public PeerBase<detail::ControlPeer> {
 public:
  explicit TabSheetPeerHl(const detail::PeerInit& init)
      : PeerBase(Kind::kTabSheet, init),
        pages_(dynamic_cast<PageControlPeerHl*>(parent())),
        index_(pages_ != nullptr ? CountPagesBefore() : -1) {
    if (pages_ != nullptr) pages_->AddPage();
  }
  // Which page shows is the page control's affair.
  void SetVisible(bool visible) override {
    Record(visible ? "SetVisible true" : "SetVisible false");
  }
  bool Shown() const override {
    return pages_ != nullptr && pages_->active() == index_ && pages_->Shown();
  }

 private:
  int CountPagesBefore() const {
    int pages = 0;
    for (const Peer* sibling : parent()->children()) {
      if (sibling != this && sibling->kind() == Kind::kTabSheet) ++pages;
    }
    return pages;
  }

  PageControlPeerHl* pages_;
  int index_;
};

class ApplicationPeerHl : public detail::ApplicationPeer {
 public:
  void Run() override {
    running_ = true;
    while (!g_quit && !g_posted.empty()) RunNext();
    running_ = false;
    g_quit = false;
  }
  // Like a desktop's loop: a Quit while no loop runs is forgotten.
  void Quit() override {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return SocketWaitEnd::kTimedOut;
  }

 private:
  bool running_ = false;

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
  Cursor Set(Cursor cursor) override { return std::exchange(g_cursor, cursor); }
};

template <class P>
P* Find(TControl& control) {
  return dynamic_cast<P*>(&PeerFor(control));
}

template <class P>
const P& Get(const TControl& control) {
  return dynamic_cast<const P&>(PeerFor(control));
}

bool TakeFocus(Peer& peer) {
  if (!peer.TakesInput() || !peer.Focusable()) return false;
  g_focused = &peer;
  return true;
}

ButtonPeerHl* FindAccelerated(Peer& peer, char letter) {
  for (Peer* child : peer.children()) {
    auto* button = dynamic_cast<ButtonPeerHl*>(child);
    if (button != nullptr && button->Accelerator() == letter && button->TakesInput()) return button;
    if (ButtonPeerHl* found = FindAccelerated(*child, letter)) return found;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Peer& PeerFor(const TControl& control) {
  return dynamic_cast<Peer&>(detail::PeerOf(control));
}

int LifetimeViolations() {
  return g_lifetime_violations;
}

Peer* FocusedPeer() {
  return g_focused;
}

void Click(TControl& control) {
  Peer& peer = PeerFor(control);
  if (!peer.TakesInput()) return;
  if (auto* button = dynamic_cast<ButtonPeerHl*>(&peer)) {
    TakeFocus(peer);
    button->Press();
    return;
  }
  TakeFocus(peer);
}

bool Focus(TControl& control) {
  return TakeFocus(PeerFor(control));
}

void PressKey(TControl& control, Key key) {
  Peer& peer = PeerFor(control);
  if (!TakeFocus(peer)) return;
  if (auto* button = dynamic_cast<ButtonPeerHl*>(&peer)) {
    if (key == Key::kSpace || key == Key::kEnter) button->Press();
  } else if (auto* edit = dynamic_cast<EditPeerHl*>(&peer)) {
    edit->PressKey(key);
  }
}

void PressAccelerator(TForm& form, char letter) {
  Peer& window = PeerFor(form);
  if (g_input_blocked || !window.visible()) return;
  const auto wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (ButtonPeerHl* button = FindAccelerated(window, wanted)) {
    g_focused = button;
    button->Press();
  }
}

void TypeText(TSkinEdit& edit, std::string_view text) {
  auto* peer = Find<EditPeerHl>(edit);
  if (!TakeFocus(*peer)) return;
  for (char c : text) peer->Insert(std::string_view(&c, 1));
}

void Paste(TSkinEdit& edit, std::string_view text) {
  auto* peer = Find<EditPeerHl>(edit);
  if (TakeFocus(*peer)) peer->Insert(text);
}

void SelectAll(TSkinEdit& edit) {
  auto* peer = Find<EditPeerHl>(edit);
  if (TakeFocus(*peer)) peer->SelectAll();
}

void ClickItem(TSkinRadioGroup& group, int index) {
  auto* peer = Find<RadioGroupPeerHl>(group);
  if (peer->TakesInput()) peer->ClickItem(index);
}

void SelectRow(TSkinListView& list, int row) {
  auto* peer = Find<ListViewPeerHl>(list);
  if (peer->TakesInput()) peer->ClickRow(row);
}

void DoubleClickRow(TSkinListView& list, int row) {
  auto* peer = Find<ListViewPeerHl>(list);
  if (peer->TakesInput()) peer->DoubleClickRow(row);
}

void RightClickRow(TSkinListView& list, int row) {
  auto* peer = Find<ListViewPeerHl>(list);
  if (peer->TakesInput()) peer->RightClickRow(row);
}

void PressMenuKey(TSkinListView& list) {
  auto* peer = Find<ListViewPeerHl>(list);
  if (TakeFocus(*peer)) peer->PressMenuKey();
}

void PressTab(TForm& form, bool backwards) {
  auto* window = Find<FormPeerHl>(form);
  if (g_input_blocked || !window->visible()) return;
  const std::vector<Peer*> order = window->TabOrder();
  if (order.empty()) return;
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  const auto found = std::find(order.begin(), order.end(), g_focused);
  std::ptrdiff_t at = found == order.end() ? (backwards ? n : -1) : found - order.begin();
  for (std::ptrdiff_t step = 0; step < n; ++step) {
    at = ((backwards ? at - 1 : at + 1) % n + n) % n;
    if (TakeFocus(*order[static_cast<std::size_t>(at)])) return;
  }
}

void ClickTab(TSkinPageControl& pages, int index) {
  auto* peer = Find<PageControlPeerHl>(pages);
  if (peer->TakesInput()) peer->ClickTab(index);
}

bool RequestClose(TForm& form) {
  return Find<FormPeerHl>(form)->Close();
}

void ClickTitleButton(TSkinForm& frame, TitleButton button) {
  Find<SkinFramePeerHl>(frame)->Press(button);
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

bool IsMinimized(const TForm& form) {
  return Get<FormPeerHl>(form).minimized();
}

int CheckedItem(const TSkinRadioGroup& group) {
  return Get<RadioGroupPeerHl>(group).ItemIndex();
}

std::string RowHint(const TSkinListView& list, int row) {
  const TApplication* application = ApplicationOrNull();
  if (application != nullptr && !application->ShowHint()) return {};
  return Get<ListViewPeerHl>(list).Hint(row);
}

int RowCount(const TSkinListView& list) {
  return Get<ListViewPeerHl>(list).row_count();
}

std::string CellText(const TSkinListView& list, int row, int column) {
  return Get<ListViewPeerHl>(list).Cell(row, column);
}

int SelectedRow(const TSkinListView& list) {
  return Get<ListViewPeerHl>(list).SelectedRow();
}

int ShownPage(const TSkinPageControl& pages) {
  const auto& peer = Get<PageControlPeerHl>(pages);
  return peer.Shown() ? peer.active() : -1;
}

std::string ControlAt(const TControl& control, int x, int y) {
  // Into the window's client area.
  const Peer* at = &PeerFor(control);
  for (; at->parent() != nullptr; at = at->parent()) {
    x += at->bounds().left;
    y += at->bounds().top;
  }
  // Down through the shown controls there, the one made last on top.
  for (;;) {
    const auto& children = at->children();
    const auto hit = std::find_if(children.rbegin(), children.rend(), [x, y](const Peer* child) {
      const TRect& r = child->bounds();
      return child->Shown() && x >= r.left && x < r.left + r.width && y >= r.top &&
             y < r.top + r.height;
    });
    if (hit == children.rend()) return at->name();
    x -= (*hit)->bounds().left;
    y -= (*hit)->bounds().top;
    at = *hit;
  }
}

}  // namespace tessaly::headless

namespace tessaly::detail {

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
