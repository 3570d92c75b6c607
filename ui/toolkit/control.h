#pragma once

// The base classes of every control: TControl (place, visibility, enabled state, font, hint) and
// TWinControl (a control that holds other controls and owns them).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/graphics.h"
#include "ui/toolkit/peer_events.h"

namespace tessaly {

class TControl;
class TWinControl;

namespace detail {
class ControlPeer;
// A control's peer, for the controls and the backend; the window's code has no use for it.
ControlPeer& PeerOf(const TControl& control);
}  // namespace detail

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TControl : public TObject, protected detail::PeerEvents {
 public:
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  TWinControl* Parent() const { return parent_; }

  // Relative to the parent's client area.
  void SetBounds(int left, int top, int width, int height);
  const TRect& BoundsRect() const { return bounds_; }
  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }

  // Hides or shows the control together with everything inside it.
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }

  // A disabled control takes no mouse or keyboard input and is drawn greyed, and so is
  // everything inside it.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  void SetFont(const TFont& font);
  const TFont& Font() const { return font_; }

  // Shown as a tool tip when ShowHint is set here and in the application.
  void SetHint(std::string hint);
  const std::string& Hint() const { return hint_; }
  void SetShowHint(bool show_hint);
  bool ShowHint() const { return show_hint_; }

  // Repaints the control at once, before returning, without dispatching any other event.
  void Update();

  // The name screen readers and UI automation know the control by; a window sets it from the
  // label or caption that names the control.
  void SetAccessibleName(std::string name);
  const std::string& AccessibleName() const { return accessible_name_; }

 protected:
  TControl(TWinControl* parent, std::string name);

  // Each concrete control's constructor hands over its peer once; the typed pointer stays valid
  // as long as the control.
  template <class P>
  P* AttachPeer(std::unique_ptr<P> peer) {
    P* raw = peer.get();
    SetPeer(std::move(peer));
    return raw;
  }
  detail::ControlPeer& Peer() const { return *peer_; }

  // Runs an event handler. An exception that escapes it goes to the application's exception
  // display; the handler is abandoned and the program goes on.
  static void Dispatch(const std::function<void()>& handler);

  // After the bounds changed.
  virtual void Resized() {}

 private:
  friend detail::ControlPeer& detail::PeerOf(const TControl& control);
  void SetPeer(std::unique_ptr<detail::ControlPeer> peer);

  TWinControl* parent_;
  std::string name_;
  TRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  TFont font_;
  std::string hint_;
  bool show_hint_ = false;
  std::string accessible_name_;
  std::unique_ptr<detail::ControlPeer> peer_;
};

class TWinControl : public TControl {
 public:
  // Only a parent can make the key a control's constructor takes, so every control is made by
  // Create and belongs to its parent.
  class ChildKey {
    friend class TWinControl;
    ChildKey() = default;
  };

  ~TWinControl() override;

  // Makes a control of class T inside this one. The parent owns it; it lives as long as the
  // parent does.
  template <class T>
  T* Create(std::string name) {
    auto child = std::make_unique<T>(ChildKey{}, *this, std::move(name));
    T* raw = child.get();
    Adopt(std::move(child));
    return raw;
  }

  // The controls directly inside this one, in the order they were made.
  std::vector<TControl*> Controls() const;
  // Searches everything inside this control, depth first; nullptr when there is none.
  TControl* FindChildControl(std::string_view name) const;

 protected:
  TWinControl(TWinControl* parent, std::string name);

 private:
  void Adopt(std::unique_ptr<TControl> child);

  std::vector<std::unique_ptr<TControl>> children_;
};

}  // namespace tessaly
