#pragma once

// What every Win32 peer shares: its window, its font and background, and how messages reach it.
// Internal to the Win32 backend. Texts are 8-bit (Windows-1252), so only the A functions are used.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <memory>
#include <string>
#include <type_traits>

#include "ui/toolkit/graphics.h"

namespace tessaly::win32 {

// The window classes the backend registers: the top-level form, and a panel for the skinned
// frame, group boxes, radio groups, page controls and tab sheets.
inline constexpr const char* kFormClass = "TessalyForm";
inline constexpr const char* kPanelClass = "TessalyPanel";

HINSTANCE Instance();
void RegisterClasses();
constexpr COLORREF ToColorRef(TColor color) {
  return RGB(color.r, color.g, color.b);
}
// Shared and kept for the life of the process; a font is made for the DPI it is shown at.
HFONT FontFor(const TFont& font, int dpi);
HBRUSH BrushFor(COLORREF color);
// The program is DPI aware per monitor (its manifest says so): the fixed layout, column widths,
// fonts and the skin's measures are given at 96 pixels per inch and scaled by the DPI of the
// monitor the window stands on, 2 at 200 %. Every control of a form goes by the form's DPI,
// which the form learns when it is made and again from WM_DPICHANGED.
int SystemDpi();
int WindowDpi(HWND hwnd);
void SetFormDpi(HWND form, int dpi);
// The DPI of the monitor a top-level window stands on (the system's where Windows cannot tell).
int MonitorDpi(HWND form);
inline int Scaled(int value, int dpi) {
  return MulDiv(value, dpi, 96);
}

// Text height of a font (the line an edit or a radio item needs).
int LineHeight(const TFont& font, int dpi);
// The program's icon from the executable's resources, else the system's default.
HICON ProgramIcon(int size);

// A window the program made and destroys when the owner goes: a peer's own window, a tool tip, the
// items a control is built from.
struct WindowDestroyer {
  void operator()(HWND hwnd) const { DestroyWindow(hwnd); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// A control's peer owns its window, and the window points back to the peer through one window
// property; every lookup from a window to its peer goes through FromHwnd.
class Win32Peer {
 public:
  // Forgets the window and destroys it; no message reaches the peer afterwards.
  virtual ~Win32Peer();
  Win32Peer() = default;
  Win32Peer(const Win32Peer&) = delete;
  Win32Peer& operator=(const Win32Peer&) = delete;

  HWND hwnd() const { return window_.get(); }
  const TFont& font() const { return font_; }
  int dpi() const { return WindowDpi(hwnd()); }
  int Scale(int value) const { return Scaled(value, dpi()); }
  // The form's DPI changed: fonts, places and measures again at the new one.
  virtual void Rescale() {}
  // The colour behind this control's children (transparent controls answer their parent's).
  virtual COLORREF Background() const;

  // Messages to the backend's own classes, and notifications a parent passes back to the child
  // they came from (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLOR*). True when handled.
  virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
  virtual bool OnReflected(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
  // The accelerator letter marked by '&' in the caption, upper case; 0 for none.
  virtual char Mnemonic() const { return 0; }
  virtual void MnemonicClick() {}
  // A window's next control for Tab after `from` in the order the program set; nullptr when it
  // set none (the dialog manager's order then holds).
  virtual HWND NextTabStop(HWND /*from*/, bool /*backwards*/) const { return nullptr; }

  // The peer whose native window this is; nullptr for windows without one.
  static Win32Peer* FromHwnd(HWND hwnd);
  // Counts up as peers are made: a later control has a higher number.
  unsigned long made() const { return made_; }
  // The name a screen reader announces, handed to the system's accessibility property service
  // (oleacc). False when there is no such service or it refused the name.
  bool accessible_name_held() const { return accessible_name_held_; }

 protected:
  // Takes the window over: owns it, remembers the peer in it and hands it the parent's font.
  void Attach(HWND hwnd, Win32Peer* parent);
  virtual void ApplyFont();
  void HandAccessibleName(const std::string& name);

  Win32Peer* parent_ = nullptr;
  TFont font_;

 private:
  UniqueWindow window_;
  unsigned long made_ = 0;
  bool accessible_name_held_ = false;
};

// Application-wide state the window procedures consult.
struct AppState {
  bool input_blocked = false;
  HCURSOR forced_cursor = nullptr;  // shown over every window of the program while set
};
AppState& App();

// Mouse buttons, wheel and keys: what the input block drops.
bool IsUserInput(UINT message);
// Alt plus a letter on a form: clicks the enabled, visible button whose caption marks that
// letter, and gives it the focus. False when no button answers to it.
bool HandleMnemonic(HWND any_window_of_form, char letter);
// Whether the window belongs to one of the program's forms.
bool BelongsToForm(HWND hwnd);
// Tab and Shift+Tab between the controls of a form. False when the window is not ours.
bool HandleTabKey(HWND focus, bool backwards);

// Stacks the children of `parent` so that of two controls that overlap the one made later stands
// above (is drawn over and takes the click); the windows of a control's own parts (a radio
// group's items) stand below every control placed in it. Controls that do not overlap keep the
// system's order, the earliest made on top, which screen readers go by to find the label made
// just before an edit.
void StackInMakingOrder(HWND parent);

// Draws a native control's border (edits, the list) in our colour and width; `centre_text`
// moves an edit's one line down to the middle of its height.
// Every control of a form at the form's DPI again, parents before their children.
void RescaleForm(HWND form);

void InstallSkinBorder(HWND hwnd, COLORREF color, int width, bool centre_text, int line_height);
void UpdateSkinBorder(HWND hwnd, COLORREF color, int width, int line_height);

}  // namespace tessaly::win32
