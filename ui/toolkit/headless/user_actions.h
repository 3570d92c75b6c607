#pragma once

// Tests act as the user on the headless backend through these, and look at what its peers show.
// The actions follow what a platform's own controls do: a disabled or hidden control takes none,
// a button's accelerator also gives it the focus, a list reports the row that lost the selection
// before the row that gained it, and while the application blocks user input every action is
// dropped.

#include <string>
#include <string_view>

#include "ui/toolkit/headless/headless.h"

namespace tessaly {
class TForm;
class TSkinForm;
class TSkinEdit;
class TSkinRadioGroup;
class TSkinListView;
class TSkinPageControl;
}  // namespace tessaly

namespace tessaly::headless {

// --- Acting as the user -------------------------------------------------------------------------

enum class Key { kSpace, kEnter, kBackspace, kDelete, kHome, kEnd };
enum class TitleButton { kControlBox, kMinimize, kClose };

// A left click in the middle of the control: a button clicks, an edit or a list takes the focus.
void Click(TControl& control);
bool Focus(TControl& control);
void PressKey(TControl& control, Key key);
// Alt+letter: the first shown, enabled button of the form whose caption marks that letter.
void PressAccelerator(TForm& form, char letter);
void TypeText(TSkinEdit& edit, std::string_view text);
void Paste(TSkinEdit& edit, std::string_view text);
void SelectAll(TSkinEdit& edit);
void ClickItem(TSkinRadioGroup& group, int index);
void SelectRow(TSkinListView& list, int row);
// A double click on row `row`: the first click selects it, then the list reports the double
// click. Where there is no row, nothing happens.
void DoubleClickRow(TSkinListView& list, int row);
// A right click on row `row` (-1: on the list where there is no row), and the menu key pressed
// while the list has the focus: the list's context menu.
void RightClickRow(TSkinListView& list, int row);
void PressMenuKey(TSkinListView& list);
// Tab (Shift+Tab when backwards) on the form: the focus moves to the next control in the tab
// order that can take it.
void PressTab(TForm& form, bool backwards);
void ClickTab(TSkinPageControl& pages, int index);
// The window system's close; returns whether the window went away.
bool RequestClose(TForm& form);
void ClickTitleButton(TSkinForm& frame, TitleButton button);

// --- Looking at what the peers show ------------------------------------------------------------

bool IsMinimized(const TForm& form);
// The tool tip the user sees while the pointer rests on the row; empty for none.
std::string RowHint(const TSkinListView& list, int row);
// The checked item; -1 for none.
int CheckedItem(const TSkinRadioGroup& group);
int RowCount(const TSkinListView& list);
// Empty for a cell that was never set.
std::string CellText(const TSkinListView& list, int row, int column);
int SelectedRow(const TSkinListView& list);
int ShownPage(const TSkinPageControl& pages);
// The control a click at (x, y) of `control` (from its top left corner) lands on: the innermost
// shown control there, of overlapping ones the one made last; the form where there is none.
std::string ControlAt(const TControl& control, int x, int y);

}  // namespace tessaly::headless
