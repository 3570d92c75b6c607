// Acting as the user on the headless peers, and looking at what they show.

#include "ui/toolkit/headless/user_actions.h"

#include <algorithm>
#include <cctype>

#include "ui/toolkit/application.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/headless/peer_kinds.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/page_control.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::headless {
namespace {

// Gives nullptr when the peer is not a P; the callers below use the result without a check, so
// each expects the control's peer to be of that kind.
template <class P>
P* Find(TControl& control) {
  return dynamic_cast<P*>(&PeerFor(control));
}

// The reference dynamic_cast throws std::bad_cast when the peer is of another kind.
template <class P>
const P& Get(const TControl& control) {
  return dynamic_cast<const P&>(PeerFor(control));
}

// Only a peer that takes input and can be focused gets the focus; otherwise g_focused keeps its
// peer and the caller gets false.
bool TakeFocus(Peer& peer) {
  if (!peer.TakesInput() || !peer.Focusable()) return false;
  g_focused = &peer;
  return true;
}

// Depth-first in child order, so the earliest match wins; every child is searched, a button
// included, and a button that takes no input is passed over.
ButtonPeerHl* FindAccelerated(Peer& peer, char letter) {
  for (Peer* child : peer.children()) {
    auto* button = dynamic_cast<ButtonPeerHl*>(child);
    if (button != nullptr && button->Accelerator() == letter && button->TakesInput()) return button;
    if (ButtonPeerHl* found = FindAccelerated(*child, letter)) return found;
  }
  return nullptr;
}

}  // namespace

// A button presses even when it cannot be focused, because the result of TakeFocus is ignored; any
// other peer only tries to take the focus.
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

// A key reaches the control only once it holds the focus; a button reacts to Space and Enter only,
// an edit gets every key, and other peers just take the focus.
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
  // Compared in upper case, so Alt+s and Alt+S find the same button; going through unsigned char
  // keeps toupper defined for negative chars.
  const auto wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (ButtonPeerHl* button = FindAccelerated(window, wanted)) {
    // Set directly rather than through TakeFocus, so the matching button gets the focus even if it
    // is not Focusable.
    g_focused = button;
    button->Press();
  }
}

void TypeText(TSkinEdit& edit, std::string_view text) {
  auto* peer = Find<EditPeerHl>(edit);
  if (!TakeFocus(*peer)) return;
  // One Insert per character, as typed keystrokes would arrive; Paste below inserts the whole text
  // in one call.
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

// These group, list and page actions check only that the peer takes input; they do not move the
// focus.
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
  // With no focused control in the order, the search starts just outside it: at -1 forwards so the
  // first step lands on 0, at n backwards so it lands on n - 1.
  std::ptrdiff_t at = found == order.end() ? (backwards ? n : -1) : found - order.begin();
  // At most n steps, so each control is tried once, the focused one last; if none takes the focus,
  // it stays where it was.
  for (std::ptrdiff_t step = 0; step < n; ++step) {
    // Adding n before the second modulo keeps the index non-negative, as % of a negative number is
    // negative in C++. Example: n = 3, at = 0 backwards: (-1 % 3 + 3) % 3 = 2.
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

bool IsMinimized(const TForm& form) {
  return Get<FormPeerHl>(form).minimized();
}

int CheckedItem(const TSkinRadioGroup& group) {
  return Get<RadioGroupPeerHl>(group).ItemIndex();
}

std::string RowHint(const TSkinListView& list, int row) {
  const TApplication* application = ApplicationOrNull();
  // Without an application row hints are shown; with one, its ShowHint switch turns every row hint
  // off.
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
  // A page control that is not shown reports -1 even though it has an active page.
  return peer.Shown() ? peer.active() : -1;
}

std::string ControlAt(const TControl& control, int x, int y) {
  // Into the window's client area.
  const Peer* at = &PeerFor(control);
  // Adds each ancestor's offset up to the peer with no parent. Example: a control at (10, 20) in a
  // panel at (5, 5): the point (1, 1) becomes (16, 26).
  for (; at->parent() != nullptr; at = at->parent()) {
    x += at->bounds().left;
    y += at->bounds().top;
  }
  // Down through the shown controls there, the one made last on top.
  for (;;) {
    const auto& children = at->children();
    // Children are searched from the last made backwards, so the later of overlapping shown
    // siblings wins; bounds are half-open, so a point on the right or bottom edge misses.
    const auto hit = std::find_if(children.rbegin(), children.rend(), [x, y](const Peer* child) {
      const TRect& r = child->bounds();
      return child->Shown() && x >= r.left && x < r.left + r.width && y >= r.top &&
             y < r.top + r.height;
    });
    // The deepest shown peer containing the point answers; when no child contains it, the window's
    // own name comes back.
    if (hit == children.rend()) return at->name();
    // Moves into the hit child's coordinates before looking at its children.
    x -= (*hit)->bounds().left;
    y -= (*hit)->bounds().top;
    at = *hit;
  }
}

}  // namespace tessaly::headless
