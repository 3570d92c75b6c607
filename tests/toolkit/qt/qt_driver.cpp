// The conformance suite's driver on Qt: real widgets under the offscreen platform, acted on with
// QTest's mouse and key events.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "tests/toolkit/backend_driver.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/qt/native.h"
#include "ui/toolkit/qt/text.h"
#include "ui/toolkit/qt/widgets.h"

namespace tessaly::testing_toolkit {

namespace {

QWidget* W(const TControl& control) {
  return qt::NativeWidget(control);
}

// QTest delivers events to any widget; a user can reach only what is on the screen.
bool Reachable(const QWidget* widget) {
  return widget != nullptr && widget->isVisible();
}

// A button's caption as QPushButton shows it: '&' marks the next letter, "&&" is one '&'.
std::string WithoutMnemonic(const QString& caption) {
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown.append(caption[i]);
  }
  return qt::FromQString(shown);
}

class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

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

class QtDriver : public BackendDriver {
 public:
  bool ShowActive(TForm& form) override {
    form.Show();
    QWidget* window = W(form);
    window->activateWindow();
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitForWindowActive(window);
  }

  bool RunEventLoop(const std::function<void()>& inside) override {
    bool timed_out = false;
    QTimer::singleShot(0, inside);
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

  void Settle() override { QTest::qWait(150); }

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
    if (Reachable(widget)) QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }

  bool Focus(TControl& control) override {
    QWidget* widget = W(control);
    if (!Reachable(widget)) return false;
    widget->setFocus(Qt::OtherFocusReason);
    return widget->hasFocus();
  }

  void PressKey(TControl& control, Key key) override {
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
    if (target == nullptr || target->window() != W(form)) target = W(form);
    const auto key = static_cast<Qt::Key>(Qt::Key_A + (std::toupper(letter) - 'A'));
    QTest::keyClick(target, key, Qt::AltModifier);
  }

  void TypeText(TSkinEdit& edit, std::string_view text) override {
    if (!Focus(edit)) return;
    QWidget* widget = W(edit);
    for (QChar c : qt::ToQString(text)) {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  void Paste(TSkinEdit& edit, std::string_view text) override {
    if (!Focus(edit)) return;
    QApplication::clipboard()->setText(qt::ToQString(text));
    QTest::keyClick(W(edit), Qt::Key_V, Qt::ControlModifier);
  }

  void SelectAll(TSkinEdit& edit) override {
    if (Focus(edit)) QTest::keyClick(W(edit), Qt::Key_A, Qt::ControlModifier);
  }

  void ClickItem(TSkinRadioGroup& group, int index) override {
    QRadioButton* item = Item(group, index);
    if (Reachable(item)) QTest::mouseClick(item, Qt::LeftButton);
  }

  void SelectRow(TSkinListView& list, int row) override {
    auto* tree = dynamic_cast<QTreeWidget*>(W(list));
    QTreeWidgetItem* item = tree->topLevelItem(row);
    if (item == nullptr || !Reachable(tree)) return;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }

  void ClickTab(TSkinPageControl& pages, int index) override {
    QTabBar* tabs = W(pages)->findChild<QTabBar*>("tabs");
    if (!Reachable(tabs)) return;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
  }

  bool RequestClose(TForm& form) override { return W(form)->close(); }

  void ClickTitleButton(TSkinForm& frame, TitleButton button) override {
    const char* name = button == TitleButton::kClose      ? "closeButton"
                       : button == TitleButton::kMinimize ? "minimizeButton"
                                                          : "controlBoxButton";
    auto* title_button = W(frame)->findChild<QAbstractButton*>(name);
    if (Reachable(title_button)) QTest::mouseClick(title_button, Qt::LeftButton);
  }

  void AnswerNextMessageBox(MessageBoxResult answer) override {
    last_box_.reset();
    Answer(answer == MessageBoxResult::kCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  }

  std::string DisplayedText(const TControl& control) override {
    QWidget* widget = W(control);
    if (auto* button = dynamic_cast<QPushButton*>(widget)) return WithoutMnemonic(button->text());
    if (auto* line = dynamic_cast<QLineEdit*>(widget)) return qt::FromQString(line->displayText());
    if (auto* label = dynamic_cast<QLabel*>(widget)) return qt::FromQString(label->text());
    if (auto* group = dynamic_cast<qt::SkinGroupBox*>(widget)) {
      return qt::FromQString(group->caption());
    }
    if (auto* frame = dynamic_cast<qt::SkinFrame*>(widget))
      return qt::FromQString(frame->caption());
    if (const auto* page = dynamic_cast<const TSkinTabSheet*>(&control)) {
      QTabBar* tabs = W(*page->PageControl())->findChild<QTabBar*>("tabs");
      return WithoutMnemonic(tabs->tabText(page->PageIndex()));
    }
    if (widget->isWindow()) return qt::FromQString(widget->windowTitle());
    return {};
  }

  bool IsShownEnabled(const TControl& control) override { return W(control)->isEnabled(); }
  bool IsShown(const TControl& control) override {
    QWidget* widget = W(control);
    return widget->isVisibleTo(widget->window());
  }
  bool HasFocus(const TControl& control) override { return W(control)->hasFocus(); }
  bool IsMinimized(const TForm& form) override { return W(form)->isMinimized(); }

  int CheckedItem(const TSkinRadioGroup& group) override {
    int checked = -1;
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
    return item != nullptr ? qt::FromQString(item->text(column)) : std::string();
  }
  int SelectedRow(const TSkinListView& list) override {
    const QList<QTreeWidgetItem*> selected = dynamic_cast<QTreeWidget*>(W(list))->selectedItems();
    if (selected.isEmpty()) return -1;
    return dynamic_cast<QTreeWidget*>(W(list))->indexOfTopLevelItem(selected.first());
  }
  int ShownPage(const TSkinPageControl& pages) override {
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
    widget->removeEventFilter(&counter);
    if (viewport != nullptr) viewport->removeEventFilter(&counter);
    return counter.paints;
  }

  std::optional<ShownMessageBox> LastMessageBox() override { return last_box_; }

  bool ShowsWaitCursor() override {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
  }

 private:
  static QRadioButton* Item(const TControl& group, int index) {
    return W(group)->findChild<QRadioButton*>(QStringLiteral("item%1").arg(index));
  }

  // Answers the next modal message box once it is up, noting what it showed.
  void Answer(QMessageBox::StandardButton button) {
    QTimer::singleShot(50, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        Answer(button);
        return;
      }
      ShownMessageBox seen;
      QWidget* owner = box->parentWidget();
      seen.owner = NativeHandle{owner != nullptr ? static_cast<std::uintptr_t>(owner->winId()) : 0};
      seen.caption = qt::FromQString(box->windowTitle());
      // Shown as plain text, or the text would not be what the program gave.
      seen.text = box->textFormat() == Qt::PlainText ? qt::FromQString(box->text()) : "(markup)";
      seen.icon = FromQt(box->icon());
      seen.buttons = box->standardButtons() == (QMessageBox::Ok | QMessageBox::Cancel)
                         ? MessageBoxButtons::kOkCancel
                         : MessageBoxButtons::kOk;
      last_box_ = seen;
      box->button(button)->click();
    });
  }

  std::optional<ShownMessageBox> last_box_;
};

}  // namespace

void PrepareBackend() {
  // Off any display unless told otherwise, also when CTest lists the tests.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

std::unique_ptr<BackendDriver> MakeBackendDriver() {
  return std::make_unique<QtDriver>();
}

}  // namespace tessaly::testing_toolkit
