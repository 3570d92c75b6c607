#pragma once

// How the toolkit's conformance suite acts as the user and looks at what the user sees, on any
// backend. Each backend has one implementation (headless_driver.cpp, qt_driver.cpp, ...) that
// drives its real input path: the headless backend's driver API, QTest on Qt widgets, window
// messages on native windows. The suite is compiled once per backend and linked with that
// backend's toolkit library and driver.
//
// Every action is what a user could do: on a disabled or hidden control it does nothing (the
// control's handlers must not run), and it returns only once the backend has handled it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/menus.h"
#include "ui/toolkit/page_control.h"
#include "ui/toolkit/shell_services.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {

enum class Key { kSpace, kEnter, kBackspace, kDelete, kHome, kEnd };
enum class TitleButton { kControlBox, kMinimize, kClose };

// A platform message box as it came up on the screen.
struct ShownMessageBox {
  NativeHandle owner;  // 0: no owner
  std::string caption;
  std::string text;
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  MessageBoxButtons buttons = MessageBoxButtons::kOk;
};

// A platform save dialog as it came up.
struct ShownSaveDialog {
  std::string title;
  std::string file_name;  // the name proposed in it
};

class BackendDriver {
 public:
  virtual ~BackendDriver() = default;

  // --- Windows and the event loop ---

  // Shows the form and waits until it is on the screen and active, so keys and accelerators
  // reach it.
  virtual bool ShowActive(TForm& form) = 0;
  // Runs Application().Run() with `inside` queued to run in the loop; false when the loop had
  // not ended after a few seconds (it is then ended).
  virtual bool RunEventLoop(const std::function<void()>& inside) = 0;
  // Lets the backend handle whatever is waiting (posted messages, deferred clicks).
  virtual void Settle() = 0;

  // --- Acting as the user ---

  // A left click in the middle of the control.
  virtual void Click(TControl& control) = 0;
  // A double click on row `row` of the list.
  virtual void DoubleClickRow(TSkinListView& list, int row) = 0;
  // A right click on row `row` of the list; -1: on the list below its last row.
  virtual void RightClickRow(TSkinListView& list, int row) = 0;
  // The menu key while the list has the focus (the list gets it first if it can).
  virtual void PressMenuKey(TSkinListView& list) = 0;
  // Tab, or Shift+Tab when backwards, in the active form.
  virtual void PressTab(TForm& form, bool backwards) = 0;
  // The same click, queued: the backend's event dispatch delivers it later, as a click the user
  // makes while a handler is busy.
  virtual void QueueClick(TControl& control) = 0;
  // Gives the control the keyboard focus as a user would (clicking into it, Tab); false when it
  // cannot take it.
  virtual bool Focus(TControl& control) = 0;
  // Presses and releases a key on the control, which first gets the focus if it can.
  virtual void PressKey(TControl& control, Key key) = 0;
  // Alt+letter while the form is active.
  virtual void PressAccelerator(TForm& form, char letter) = 0;
  // Focuses the edit and types the characters one by one at the caret.
  virtual void TypeText(TSkinEdit& edit, std::string_view text) = 0;
  // Focuses the edit and pastes the text at the caret, over the selection.
  virtual void Paste(TSkinEdit& edit, std::string_view text) = 0;
  // Focuses the edit and types characters given in UTF-16, as a keyboard or an input method
  // delivers them, also ones the program's 8-bit texts cannot carry. False when the backend has
  // no such input (the headless one takes bytes only); nothing is typed then.
  virtual bool TypeCharacters(TSkinEdit& edit, std::u16string_view text) = 0;
  // The same text put on the clipboard as Unicode and pasted at the caret.
  virtual bool PasteCharacters(TSkinEdit& edit, std::u16string_view text) = 0;
  // Focuses the edit and selects its whole text (Ctrl+A).
  virtual void SelectAll(TSkinEdit& edit) = 0;
  // Clicks the radio button of item `index`.
  virtual void ClickItem(TSkinRadioGroup& group, int index) = 0;
  // Clicks row `row` of the list.
  virtual void SelectRow(TSkinListView& list, int row) = 0;
  // Clicks the tab of page `index`.
  virtual void ClickTab(TSkinPageControl& pages, int index) = 0;
  // The window system asks the form to close (the platform's own close, Alt+F4). Returns whether
  // the window went away.
  virtual bool RequestClose(TForm& form) = 0;
  // A click on one of the skinned title bar's buttons.
  virtual void ClickTitleButton(TSkinForm& frame, TitleButton button) = 0;
  // The next platform message box that comes up is answered with `answer` (and noted for
  // LastMessageBox).
  virtual void AnswerNextMessageBox(MessageBoxResult answer) = 0;
  // The next platform pop-up menu that comes up is answered as a user would: a click on item
  // `choice` (then, if that chose nothing, the menu is dismissed), or dismissed for nullopt. The
  // menu's items are noted for LastPopupMenu.
  virtual void AnswerNextPopupMenu(std::optional<int> choice) = 0;
  virtual std::optional<std::vector<PopupMenuEntry>> LastPopupMenu() = 0;
  // The next platform save dialog is answered with the path typed in and OK, or Cancel for
  // nullopt; false when this backend's dialog cannot be answered from here.
  virtual bool AnswerNextSaveDialog(std::optional<std::filesystem::path> path) = 0;
  virtual std::optional<ShownSaveDialog> LastSaveDialog() = 0;
  // Keeps the platform's browser service from reaching a browser: the URLs it is handed are
  // caught instead. False when this backend cannot do that (a test then must not call it).
  virtual bool CatchBrowser() = 0;
  virtual std::vector<std::string> CaughtUrls() = 0;
  // The platform's clipboard, as another program reads and writes it.
  virtual std::string ReadClipboard() = 0;
  virtual void WriteClipboard(std::string_view text) = 0;

  // --- Looking ---

  // The text as the user sees it: a button's caption without its accelerator mark, an edit's
  // text masked by its password character, a group box's caption, a tab's caption, a form's
  // title.
  virtual std::string DisplayedText(const TControl& control) = 0;
  // Whether the control takes input and is drawn as enabled (its parents count too).
  virtual bool IsShownEnabled(const TControl& control) = 0;
  // Whether the control would be seen while its form is on the screen (its parents count too).
  virtual bool IsShown(const TControl& control) = 0;
  virtual bool HasFocus(const TControl& control) = 0;
  virtual bool IsMinimized(const TForm& form) = 0;
  // The item whose radio button shows as checked; -1 for none. More than one checked is -2.
  virtual int CheckedItem(const TSkinRadioGroup& group) = 0;
  virtual int RowCount(const TSkinListView& list) = 0;
  virtual std::string CellText(const TSkinListView& list, int row, int column) = 0;
  // The row drawn as selected; -1 for none.
  virtual int SelectedRow(const TSkinListView& list) = 0;
  // The page whose contents show; -1 for none.
  virtual int ShownPage(const TSkinPageControl& pages) = 0;
  // The name of the control a left click at (x, y) lands on, the point taken from the top left
  // corner of `control` in layout pixels: the innermost control there that stands on top of the
  // others; the form's name where there is none. The form must be on the screen.
  virtual std::string ControlAt(const TControl& control, int x, int y) = 0;
  // How often the control was painted while `action` ran (painting later does not count).
  virtual int PaintsDuring(const TControl& control, const std::function<void()>& action) = 0;
  // The last platform message box answered through AnswerNextMessageBox.
  virtual std::optional<ShownMessageBox> LastMessageBox() = 0;
  // Whether the platform's wait cursor is the one shown over the application.
  virtual bool ShowsWaitCursor() = 0;
  // The tool tip that shows while the pointer rests on the row; empty for none.
  virtual std::string RowHint(TSkinListView& list, int row) = 0;
  // The name a screen reader announces for the control.
  virtual std::string AccessibleName(const TControl& control) = 0;
};

// Defined by each backend's driver: called first thing in main, before the application object
// exists (environment the backend reads at start-up).
void PrepareBackend();
// Defined by each backend's driver; made after the application object.
std::unique_ptr<BackendDriver> MakeBackendDriver();

}  // namespace tessaly::testing_toolkit
