#pragma once

// Windows: TForm, the top-level window the controls live in, and TSkinForm, the skinned frame
// laid over a form's client area that draws the title bar and the border.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ui/toolkit/control.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/silver_palette.h"

namespace tessaly {

namespace detail {
class FormPeer;
class SkinFramePeer;
}  // namespace detail

// What closing a window does; the OnClose handler may change it.
enum class TCloseAction {
  kNone,      // the window stays open
  kHide,      // the window is hidden; for the main window the event loop ends too
  kMinimize,  // the window is minimised instead
};

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

enum class TFormBorderStyle { kNone, kSingle, kSizeable };
enum class TPosition { kDesigned, kScreenCenter };

class TForm : public TWinControl {
 public:
  // The application object must exist. The first form made becomes the main window.
  explicit TForm(std::string name);
  ~TForm() override;

  // The window's title, as the platform shows it (task bar, window list).
  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }

  void SetClientSize(int width, int height);
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }

  // kSingle and kNone: the user cannot resize the window.
  void SetBorderStyle(TFormBorderStyle style);
  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetMinWidth(int min_width);
  int MinWidth() const { return min_width_; }
  void SetPosition(TPosition position);
  TPosition Position() const { return position_; }
  void SetColor(TColor color);
  TColor Color() const { return color_; }

  void Show();
  // Runs OnClose; unless it answers kNone, hides the window (or minimises it), and when this is
  // the main window, ends the event loop.
  void Close();
  // Whether the window is on the screen (shown and not minimised).
  bool Showing() const;
  void Minimize();

  // The native window handle, the owner of message boxes. Created on demand, also while the
  // window is still hidden.
  NativeHandle Handle();

  // Makes Tab follow the layout: inside each control, its controls from top to bottom and, at
  // the same top, from left to right, each one's own controls right after it. Controls made
  // later take their place only when this is called again.
  void SetTabOrderByPlace();

  // Runs once, after the layout is built and before the window is first shown.
  TNotifyEvent OnCreate;
  // Runs each time Show puts the hidden window on the screen, once it is there.
  TNotifyEvent OnShow;
  TCloseEvent OnClose;

  // Runs OnCreate. CreateForm calls it; it runs at most once.
  void DoCreate();

 private:
  bool PeerCloseQuery() override;
  // OnClose and what its answer asks for. Returns whether the window goes away.
  bool CloseWindow();

  detail::FormPeer* peer_;
  std::string caption_;
  TFormBorderStyle border_style_ = TFormBorderStyle::kSizeable;
  int min_width_ = 0;
  TPosition position_ = TPosition::kDesigned;
  TColor color_ = kClBtnFace;
  bool created_ = false;
  bool shown_once_ = false;
};

// Builds a form of class F from its layout (F's constructor), then runs its OnCreate before the
// window is ever shown. An exception from the constructor leaves here; one from OnCreate goes to
// the application's exception display and the form is still returned.
template <class F, class... Args>
std::unique_ptr<F> CreateForm(Args&&... args) {
  auto form = std::make_unique<F>(std::forward<Args>(args)...);
  form->DoCreate();
  return form;
}

// The skinned frame over the whole client area: title bar with the application icon, the
// caption and three buttons (control box, minimise, close), and the border. Dragging the title
// bar moves the window; there is no maximise, so a double click does nothing.
class TSkinForm : public TWinControl {
 public:
  TSkinForm(ChildKey, TWinControl& parent, std::string name);

  // The caption drawn in the title bar.
  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  void SetTitleFont(const TFont& font);
  const TFont& TitleFont() const { return title_font_; }

  void SetSkinStyle(TSkinStyle style);
  TSkinStyle SkinStyle() const { return skin_style_; }
  void SetBorderColor(TColor color);
  TColor BorderColor() const { return border_color_; }
  void SetBorderWidth(int width);
  int BorderWidth() const { return border_width_; }
  void SetBodyColor(TColor color);
  TColor BodyColor() const { return body_color_; }

 private:
  // Close closes the form the frame lies in, by the form's Close; minimise minimises the
  // application; the control box has no menu attached, so it does nothing.
  void PeerTitleClose() override;
  void PeerTitleMinimize() override;

  detail::SkinFramePeer* peer_;
  std::string caption_;
  TFont title_font_{"Tahoma", -11, true, kClWhite};
  TSkinStyle skin_style_ = TSkinStyle::kNone;
  TColor border_color_ = silver::kBorder;
  int border_width_ = 1;
  TColor body_color_ = silver::kBody;
};

}  // namespace tessaly
