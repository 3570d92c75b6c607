// The conformance suite's driver on Qt: real widgets under the offscreen platform, acted on with
// QTest's mouse and key events.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>

#include "tests/toolkit/backend_driver.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/qt/native.h"
#include "ui/toolkit/qt/text.h"
#include "ui/toolkit/qt/widgets.h"

namespace tessaly::testing_toolkit {

namespace {

// Shorthand for the Qt widget that qt::NativeWidget returns for a control.
QWidget* W(const TControl& control) {
  return qt::NativeWidget(control);
}

// QTest delivers events to any widget; a user can reach only what is on the screen.
bool Reachable(const QWidget* widget) {
  return widget != nullptr && widget->isVisible();
}

// A button's caption as QPushButton shows it: '&' marks the next letter, "&&" is one '&'.
std::string WithoutMnemonic(const QString& caption) {
  // Traces: "R&D" becomes "RD", and "Tom && Jerry" becomes "Tom & Jerry" because the first '&' is
  // skipped and the second is kept. A trailing '&', as in "a&", has no next character, so it
  // stays.
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown.append(caption[i]);
  }
  return qt::FromQString(shown);
}

// The control of the tree under `root` whose widget is `widget`; nullptr for a widget that is a
// part of one (a radio button of a group, the viewport of a list).
const TControl* ControlOfWidget(const TControl& root, const QWidget* widget) {
  // A depth-first search that checks each control before its children. The first match wins, and
  // only TWinControl containers are descended into.
  if (W(root) == widget) return &root;
  if (const auto* container = dynamic_cast<const TWinControl*>(&root)) {
    for (const TControl* child : container->Controls()) {
      if (const TControl* found = ControlOfWidget(*child, widget)) return found;
    }
  }
  return nullptr;
}

// An event filter that counts paint events and returns false, so every event still reaches the
// widget.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// Counts the context menu events a widget gets, to tell whether the platform made one.
class ContextMenuCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ContextMenu) ++menus;
    return false;
  }
  int menus = 0;
};

// Critical maps to kError. NoIcon, and any value the switch doesn't name, give kNone.
MessageBoxIcon FromQt(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Information:
      return MessageBoxIcon::kInformation;
    case QMessageBox::Question:
      return MessageBoxIcon::kQuestion;
    case QMessageBox::Warning:
      return MessageBoxIcon::kWarning;
    case QMessageBox::Critical:
      return MessageBoxIcon::kError;
    case QMessageBox::NoIcon:
      break;
  }
  return MessageBoxIcon::kNone;
}

// Takes the URLs the desktop services are handed, so no browser opens.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  std::vector<std::string> urls;

 public slots:
  // Declared as a slot because CatchBrowser registers it by name, which is why the class needs
  // Q_OBJECT and the moc include at the end of the file.
  void Catch(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

// Acts on real widgets through QTest's synthetic input and reads state back from those widgets.
// Modal message boxes, popup menus and file dialogs are answered by timers that fire inside their
// modal loops; each timer records what it saw in the last_* fields, which the Last* queries
// return.
class QtDriver : public BackendDriver {
 public:
  // Drops the handlers that CatchBrowser installs, so later http or https URL requests are no
  // longer routed to the catcher as it is destroyed.
  ~QtDriver() override {
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
  }

  bool ShowActive(TForm& form) override {
    form.Show();
    QWidget* window = W(form);
    window->activateWindow();
    // Returns true only if the window becomes both exposed and active within QTest's default
    // timeouts.
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitForWindowActive(window);
  }

  bool RunEventLoop(const std::function<void()>& inside) override {
    bool timed_out = false;
    // A zero-delay timer runs `inside` once the loop below has started.
    QTimer::singleShot(0, inside);
    // The guard ends the loop by Terminate after 5000 ms, and the method then returns false.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&timed_out] {
      timed_out = true;
      Application().Terminate();
    });
    guard.start(5000);
    Application().Run();
    return !timed_out;
  }

  // Runs Qt's event loop for a fixed 150 ms so queued events, timers and repaints get handled. It
  // does not wait until the queue is idle.
  void Settle() override { QTest::qWait(150); }

  // The press and release are posted, not sent, so they reach the widget only when an event loop
  // runs, such as inside RunEventLoop. Unlike Click, this does not check that the widget is
  // reachable.
  void QueueClick(TControl& control) override {
    QWidget* widget = W(control);
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                        Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                        Qt::LeftButton, Qt::NoButton, {}));
  }

  void Click(TControl& control) override {
    QWidget* widget = W(control);
    // Only a visible widget is clicked, at its centre; a hidden one is silently skipped.
    if (Reachable(widget)) QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }

  bool Focus(TControl& control) override {
    QWidget* widget = W(control);
    if (!Reachable(widget)) return false;
    widget->setFocus(Qt::OtherFocusReason);
    // hasFocus reports whether setFocus took effect; it stays false, for example, for a disabled
    // widget.
    return widget->hasFocus();
  }

  void PressKey(TControl& control, Key key) override {
    // Keys reach the control only after it takes the focus, as a user's would.
    if (!Focus(control)) return;
    QWidget* widget = W(control);
    switch (key) {
      case Key::kSpace:
        QTest::keyClick(widget, Qt::Key_Space);
        return;
      case Key::kEnter:
        QTest::keyClick(widget, Qt::Key_Return);
        return;
      case Key::kBackspace:
        QTest::keyClick(widget, Qt::Key_Backspace);
        return;
      case Key::kDelete:
        QTest::keyClick(widget, Qt::Key_Delete);
        return;
      case Key::kHome:
        QTest::keyClick(widget, Qt::Key_Home);
        return;
      case Key::kEnd:
        QTest::keyClick(widget, Qt::Key_End);
        return;
    }
  }

  void PressAccelerator(TForm& form, char letter) override {
    QWidget* target = QApplication::focusWidget();
    // The key goes to the focused widget when it lies in this form, and to the form's window
    // otherwise.
    if (target == nullptr || target->window() != W(form)) target = W(form);
    // Letters map onto consecutive Qt key codes: 'd' becomes 'D', so Key_A + 3 gives Key_D, which
    // is then pressed with Alt.
    const auto key = static_cast<Qt::Key>(Qt::Key_A + (std::toupper(letter) - 'A'));
    QTest::keyClick(target, key, Qt::AltModifier);
  }

  void TypeText(TSkinEdit& edit, std::string_view text) override {
    if (!Focus(edit)) return;
    QWidget* widget = W(edit);
    for (QChar c : qt::ToQString(text)) {
      // Each character goes as its own press and release, with Key_unknown and the character as
      // the event's text, so the edit inserts that text.
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  void Paste(TSkinEdit& edit, std::string_view text) override {
    if (!Focus(edit)) return;
    // This overwrites the application clipboard before Ctrl+V pastes it.
    QApplication::clipboard()->setText(qt::ToQString(text));
    QTest::keyClick(W(edit), Qt::Key_V, Qt::ControlModifier);
  }

  bool TypeCharacters(TSkinEdit& edit, std::u16string_view text) override {
    // Returns true even when focus fails, with nothing typed.
    if (!Focus(edit)) return true;
    QWidget* widget = W(edit);
    // Each UTF-16 code unit becomes its own key event, so the two halves of a surrogate pair
    // arrive as separate events.
    for (char16_t c : text) {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(QChar(c)), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(QChar(c)),
                          Qt::NoModifier);
    }
    return true;
  }

  bool PasteCharacters(TSkinEdit& edit, std::u16string_view text) override {
    if (!Focus(edit)) return true;
    QApplication::clipboard()->setText(
        QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
    QTest::keyClick(W(edit), Qt::Key_V, Qt::ControlModifier);
    return true;
  }

  void SelectAll(TSkinEdit& edit) override {
    if (Focus(edit)) QTest::keyClick(W(edit), Qt::Key_A, Qt::ControlModifier);
  }

  void ClickItem(TSkinRadioGroup& group, int index) override {
    QRadioButton* item = Item(group, index);
    // Radio items are looked up by the object name "item" plus the index; a missing or hidden item
    // is not clicked.
    if (Reachable(item)) QTest::mouseClick(item, Qt::LeftButton);
  }

  void SelectRow(TSkinListView& list, int row) override {
    auto* tree = dynamic_cast<QTreeWidget*>(W(list));
    QTreeWidgetItem* item = tree->topLevelItem(row);
    if (item == nullptr || !Reachable(tree)) return;
    // The row is clicked in viewport coordinates taken from visualItemRect. A row index past the
    // end does nothing.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }

  void DoubleClickRow(TSkinListView& list, int row) override {
    auto* tree = dynamic_cast<QTreeWidget*>(W(list));
    QTreeWidgetItem* item = tree->topLevelItem(row);
    if (item == nullptr || !Reachable(tree)) return;
    const QPoint at = tree->visualItemRect(item).center();
    // A plain click goes first, then the double click, both at the row's centre.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  }

  void RightClickRow(TSkinListView& list, int row) override {
    auto* tree = dynamic_cast<QTreeWidget*>(W(list));
    if (!Reachable(tree) || !tree->isEnabled()) return;
    QWidget* viewport = tree->viewport();
    // The default point is centred horizontally and three pixels above the viewport's bottom edge.
    // It is used when no row has this index.
    QPoint at(viewport->width() / 2, viewport->height() - 3);
    if (QTreeWidgetItem* item = tree->topLevelItem(row)) at = tree->visualItemRect(item).center();
    ContextMenuCounter counter;
    // Counts the context menu events the press and release produce, so the fallback below sends
    // one only when none arrived.
    viewport->installEventFilter(&counter);
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    viewport->removeEventFilter(&counter);
    if (counter.menus == 0) {
      // Where the platform makes no context menu event of the click, the window system would.
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
      QApplication::sendEvent(viewport, &event);
    }
  }

  void PressMenuKey(TSkinListView& list) override {
    if (!Focus(list)) return;
    QWidget* tree = W(list);
    ContextMenuCounter counter;
    tree->installEventFilter(&counter);
    QTest::keyClick(tree, Qt::Key_Menu);
    tree->removeEventFilter(&counter);
    if (counter.menus == 0) {
      // Uses the keyboard reason and the tree's top-left corner, with no mouse position involved.
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                              tree->mapToGlobal(QPoint(0, 0)));
      QApplication::sendEvent(tree, &event);
    }
  }

  void PressTab(TForm& form, bool backwards) override {
    QWidget* target = QApplication::focusWidget();
    // Targets the focused widget or the window, the same way PressAccelerator does.
    if (target == nullptr || target->window() != W(form)) target = W(form);
    if (backwards) {
      QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
      QTest::keyClick(target, Qt::Key_Tab);
    }
  }

  void ClickTab(TSkinPageControl& pages, int index) override {
    QTabBar* tabs = W(pages)->findChild<QTabBar*>("tabs");
    if (!Reachable(tabs)) return;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
  }

  // close() returns false when the close event is ignored, so this reports whether the form really
  // closed.
  bool RequestClose(TForm& form) override { return W(form)->close(); }

  void ClickTitleButton(TSkinForm& frame, TitleButton button) override {
    // Any value other than kClose or kMinimize picks the control box button, matched by object
    // name.
    const char* name = button == TitleButton::kClose      ? "closeButton"
                       : button == TitleButton::kMinimize ? "minimizeButton"
                                                          : "controlBoxButton";
    auto* title_button = W(frame)->findChild<QAbstractButton*>(name);
    if (Reachable(title_button)) QTest::mouseClick(title_button, Qt::LeftButton);
  }

  void AnswerNextMessageBox(MessageBoxResult answer) override {
    last_box_.reset();
    // Only kCancel clicks Cancel; every other answer clicks Ok. The last box is cleared so a stale
    // one isn't reported.
    Answer(answer == MessageBoxResult::kCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  }

  std::string DisplayedText(const TControl& control) override {
    QWidget* widget = W(control);
    // The checks run in order: buttons drop their mnemonic marks, line edits give displayText, and
    // windows give their title. A widget that matches none of the checks gives an empty string.
    if (auto* button = dynamic_cast<QPushButton*>(widget)) return WithoutMnemonic(button->text());
    if (auto* line = dynamic_cast<QLineEdit*>(widget)) return qt::FromQString(line->displayText());
    if (auto* label = dynamic_cast<QLabel*>(widget)) return qt::FromQString(label->text());
    if (auto* group = dynamic_cast<qt::SkinGroupBox*>(widget)) {
      return qt::FromQString(group->caption());
    }
    if (auto* frame = dynamic_cast<qt::SkinFrame*>(widget))
      return qt::FromQString(frame->caption());
    if (const auto* page = dynamic_cast<const TSkinTabSheet*>(&control)) {
      // A tab sheet's caption is read from its page control's tab bar, at the sheet's PageIndex.
      QTabBar* tabs = dynamic_cast<qt::SkinPageControl*>(W(*page->PageControl()))->tabBar();
      return WithoutMnemonic(tabs->tabText(page->PageIndex()));
    }
    if (widget->isWindow()) return qt::FromQString(widget->windowTitle());
    return {};
  }

  bool IsShownEnabled(const TControl& control) override { return W(control)->isEnabled(); }
  bool IsShown(const TControl& control) override {
    QWidget* widget = W(control);
    // Visibility is judged relative to the window, so a control inside a hidden form still counts
    // as shown if it would appear with the form.
    return widget->isVisibleTo(widget->window());
  }
  std::string ControlAt(const TControl& control, int x, int y) override {
    const TControl* form = &control;
    while (form->Parent() != nullptr) form = form->Parent();
    QWidget* window = W(control)->window();
    // childAt finds the widget a click there reaches: the topmost, innermost, skipping widgets
    // that let mouse events through.
    for (QWidget* hit = window->childAt(W(control)->mapTo(window, QPoint(x, y))); hit != nullptr;
         hit = hit->parentWidget()) {
      // Climbs from the hit widget until one belongs to a control, so a click on a part of a
      // control, such as a list's viewport, reports the control itself.
      if (const TControl* found = ControlOfWidget(*form, hit)) return found->Name();
    }
    return form->Name();
  }
  bool HasFocus(const TControl& control) override {
    if (W(control)->hasFocus()) return true;
    // A radio group or a page control has the focus in one of its parts.
    QWidget* focus = QApplication::focusWidget();
    // A widget directly under the control also counts, unless it is a qt::SkinData.
    return focus != nullptr && focus->parentWidget() == W(control) &&
           dynamic_cast<qt::SkinData*>(focus) == nullptr;
  }
  bool IsMinimized(const TForm& form) override { return W(form)->isMinimized(); }

  int CheckedItem(const TSkinRadioGroup& group) override {
    int checked = -1;
    // The loop stops at the first index with no "itemN" button. It returns -1 when no item is
    // checked and -2 as soon as a second checked item is found; with items 0 to 2 and only item 1
    // checked, the result is 1.
    for (int i = 0; QRadioButton* item = Item(group, i); ++i) {
      if (!item->isChecked()) continue;
      if (checked >= 0) return -2;
      checked = i;
    }
    return checked;
  }

  int RowCount(const TSkinListView& list) override {
    return dynamic_cast<QTreeWidget*>(W(list))->topLevelItemCount();
  }
  std::string CellText(const TSkinListView& list, int row, int column) override {
    QTreeWidgetItem* item = dynamic_cast<QTreeWidget*>(W(list))->topLevelItem(row);
    // A row that is out of range gives an empty string.
    return item != nullptr ? qt::FromQString(item->text(column)) : std::string();
  }
  int SelectedRow(const TSkinListView& list) override {
    const QList<QTreeWidgetItem*> selected = dynamic_cast<QTreeWidget*>(W(list))->selectedItems();
    if (selected.isEmpty()) return -1;
    // With several rows selected, only the first entry in selectedItems is reported.
    return dynamic_cast<QTreeWidget*>(W(list))->indexOfTopLevelItem(selected.first());
  }
  int ShownPage(const TSkinPageControl& pages) override {
    // Returns -1 when the page control itself is hidden or no page is shown; otherwise the lowest
    // index among the shown pages.
    if (!IsShown(pages)) return -1;
    for (int i = 0; i < pages.PageCount(); ++i) {
      if (IsShown(*pages.Pages(i))) return i;
    }
    return -1;
  }

  int PaintsDuring(const TControl& control, const std::function<void()>& action) override {
    PaintCounter counter;
    QWidget* widget = W(control);
    widget->installEventFilter(&counter);
    // A scroll area paints its contents in its viewport.
    QWidget* viewport = nullptr;
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(widget)) viewport = area->viewport();
    if (viewport != nullptr) viewport->installEventFilter(&counter);
    action();
    // The counter lives on the stack, so it is removed from both widgets before the method
    // returns.
    widget->removeEventFilter(&counter);
    if (viewport != nullptr) viewport->removeEventFilter(&counter);
    return counter.paints;
  }

  // Filled by Answer's timer when it handles a box, and cleared by AnswerNextMessageBox.
  std::optional<ShownMessageBox> LastMessageBox() override { return last_box_; }

  void AnswerNextPopupMenu(std::optional<int> choice) override {
    last_menu_.reset();
    AnswerMenu(choice);
  }
  std::optional<std::vector<PopupMenuEntry>> LastPopupMenu() override { return last_menu_; }

  bool AnswerNextSaveDialog(std::optional<std::filesystem::path> path) override {
    last_dialog_.reset();
    AnswerDialog(std::move(path));
    return true;
  }
  std::optional<ShownSaveDialog> LastSaveDialog() override { return last_dialog_; }

  bool CatchBrowser() override {
    catcher_.urls.clear();
    // Routes http and https requests from QDesktopServices to catcher_.Catch until the destructor
    // unsets them.
    QDesktopServices::setUrlHandler("http", &catcher_, "Catch");
    QDesktopServices::setUrlHandler("https", &catcher_, "Catch");
    return true;
  }
  std::vector<std::string> CaughtUrls() override { return catcher_.urls; }

  std::string ReadClipboard() override {
    return qt::FromQString(QApplication::clipboard()->text());
  }
  void WriteClipboard(std::string_view text) override {
    QApplication::clipboard()->setText(qt::ToQString(text));
  }

  std::string RowHint(TSkinListView& list, int row) override {
    auto* tree = dynamic_cast<QTreeWidget*>(W(list));
    QTreeWidgetItem* item = tree->topLevelItem(row);
    if (item == nullptr) return {};
    // A tip fades out after it is hidden; wait until it is gone, so what shows next is new.
    QToolTip::hideText();
    // The wait's result is ignored: after 2000 ms the method goes on whether or not the old tip
    // has gone.
    static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint at = tree->visualItemRect(item).center();
    // A tooltip help event at the row's centre stands for the mouse resting there, and the tip is
    // read right after it is sent.
    QHelpEvent event(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    const std::string shown = QToolTip::isVisible() ? qt::FromQString(QToolTip::text()) : "";
    QToolTip::hideText();
    static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    return shown;
  }

  std::string AccessibleName(const TControl& control) override {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(W(control));
    // A widget with no accessible interface gives an empty name.
    return accessible != nullptr ? qt::FromQString(accessible->text(QAccessible::Name)) : "";
  }

  bool ShowsWaitCursor() override {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // Only an application override cursor set to WaitCursor counts; a cursor set on a single
    // widget does not.
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
  }

 private:
  static QRadioButton* Item(const TControl& group, int index) {
    // Finds a radio button by the object name "item" followed by the index, and returns nullptr
    // when there is none.
    return W(group)->findChild<QRadioButton*>(QStringLiteral("item%1").arg(index));
  }

  // Answers the next modal message box once it is up, noting what it showed.
  void Answer(QMessageBox::StandardButton button) {
    // The timer fires every 50 ms, rescheduling itself until a QMessageBox is the active modal
    // widget. It runs inside the box's own modal loop, so the call that showed the box is still
    // blocked.
    QTimer::singleShot(50, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        Answer(button);
        return;
      }
      ShownMessageBox seen;
      QWidget* owner = box->parentWidget();
      // The owner handle is 0 for a box with no parent widget.
      seen.owner = NativeHandle{owner != nullptr ? static_cast<std::uintptr_t>(owner->winId()) : 0};
      seen.caption = qt::FromQString(box->windowTitle());
      // Shown as plain text, or the text would not be what the program gave.
      seen.text = box->textFormat() == Qt::PlainText ? qt::FromQString(box->text()) : "(markup)";
      seen.icon = FromQt(box->icon());
      // Only exactly Ok plus Cancel reports kOkCancel; any other set of buttons is reported as
      // kOk.
      seen.buttons = box->standardButtons() == (QMessageBox::Ok | QMessageBox::Cancel)
                         ? MessageBoxButtons::kOkCancel
                         : MessageBoxButtons::kOk;
      // last_box_ is set before the click, so it is already filled when the box's modal loop
      // returns.
      last_box_ = seen;
      box->button(button)->click();
    });
  }

  // Clicks the item once the menu is up, noting what it showed; closes the menu if that chose
  // nothing (a disabled item) or when there is no choice.
  void AnswerMenu(std::optional<int> choice) {
    QTimer::singleShot(50, [this, choice] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) {
        AnswerMenu(choice);
        return;
      }
      std::vector<PopupMenuEntry> items;
      for (QAction* action : menu->actions()) {
        QString caption = action->text();
        // Doubled marks collapse to one, while a single '&' stays in the reported caption.
        caption.replace(QLatin1String("&&"), QLatin1String("&"));
        items.push_back({qt::FromQString(caption), action->isEnabled()});
      }
      last_menu_ = items;
      const QList<QAction*> actions = menu->actions();
      // A choice of nullopt or out of range clicks nothing, and the menu is then closed below.
      if (choice && *choice >= 0 && *choice < actions.size()) {
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(actions[*choice]).center());
      }
      // The menu is closed here if it is still open after the click, for example when a disabled
      // item was clicked.
      if (menu->isVisible()) menu->close();
    });
  }

  void AnswerDialog(std::optional<std::filesystem::path> path) {
    QTimer::singleShot(50, [this, path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        AnswerDialog(path);
        return;
      }
      const QStringList proposed = dialog->selectedFiles();
      // Reports only the file-name part of the first proposed file, or an empty name when nothing
      // is proposed.
      const QString name = proposed.isEmpty() ? QString() : QFileInfo(proposed.first()).fileName();
      last_dialog_ = ShownSaveDialog{qt::FromQString(dialog->windowTitle()), qt::FromQString(name)};
      if (!path) {
        dialog->reject();
        return;
      }
      // Typed into the file name field, then OK, as a user does.
      auto* name_edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (name_edit != nullptr) {
        // The path's native string is decoded to a QString for the name field.
        name_edit->setText(QFile::decodeName(path->c_str()));
      } else {
        dialog->selectFile(QFile::decodeName(path->c_str()));
      }
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }

  // Each field holds what the last handled box, menu or dialog showed; each is reset when a new
  // answer is queued.
  std::optional<ShownMessageBox> last_box_;
  std::optional<std::vector<PopupMenuEntry>> last_menu_;
  std::optional<ShownSaveDialog> last_dialog_;
  // Owned by the driver, so it outlives every handler registration until the destructor unsets
  // them.
  UrlCatcher catcher_;
};

}  // namespace

// This must run before QApplication is built, because the platform plugin is chosen at that point.
void PrepareBackend() {
  // Off any display unless told otherwise, also when CTest lists the tests.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

std::unique_ptr<BackendDriver> MakeBackendDriver() {
  return std::make_unique<QtDriver>();
}

}  // namespace tessaly::testing_toolkit

#include "qt_driver.moc"
