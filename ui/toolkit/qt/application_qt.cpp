// The application object, message boxes and the cursor on Qt.

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFont>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <optional>

#include "ui/toolkit/peer.h"
#include "ui/toolkit/qt/program_icon.h"
#include "ui/toolkit/qt/silver_style.h"
#include "ui/toolkit/qt/skin.h"
#include "ui/toolkit/qt/text.h"

namespace tessaly::qt {

namespace {

// The window asks for fonts of its home platform; these free fonts have nearly the same
// metrics, so the fixed layout keeps its proportions.
void SubstituteFonts() {
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                             {QStringLiteral("DejaVu Sans Condensed"),
                              QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

// Drops user input while a handler waits on the network. Dropped, not deferred: a click made
// during a search must not start another one afterwards.
class UserInputFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        return true;
      case QEvent::Close:
        // Refused, not merely swallowed: a close event left accepted would let the window go
        // without OnClose and with the event loop still running.
        event->ignore();
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

class ApplicationPeerQt : public detail::ApplicationPeer {
 public:
  ApplicationPeerQt(int& argc, char** argv) : application_(argc, argv) {
    QApplication::setStyle(new SilverStyle);
    QApplication::setPalette(SilverPalette());
    SubstituteFonts();
    QApplication::setFont(ToQFont(TFont{}));
    QApplication::setWindowIcon(ProgramIcon());
    // The event loop ends when the main window closes, by TApplication, not by Qt's count of
    // open windows (message boxes shown before the main window would end it).
    QApplication::setQuitOnLastWindowClosed(false);
  }

  void Run() override { QApplication::exec(); }
  void Quit() override { QApplication::quit(); }
  void ProcessEvents() override { QApplication::processEvents(); }

  void SetUserInputBlocked(bool blocked) override {
    if (blocked) {
      application_.installEventFilter(&input_filter_);
    } else {
      application_.removeEventFilter(&input_filter_);
    }
  }

  // The event dispatcher sleeps in one poll on the window system's connection, the socket and
  // the timer together, and wakes for whichever is first.
  SocketWaitEnd WaitForSocket(const WaitableSocket& socket, std::int32_t timeout_ms) override {
    bool readable = false;
    bool timed_out = false;
    std::optional<QSocketNotifier> notifier;
    if (socket.handle != kNoWaitSocket) {
      notifier.emplace(static_cast<qintptr>(socket.handle), QSocketNotifier::Read);
      QObject::connect(&*notifier, &QSocketNotifier::activated, [&] {
        readable = true;
        // Level-triggered: left on, it would fire again until the datagram is read.
        notifier->setEnabled(false);
      });
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { timed_out = true; });
    timer.start(timeout_ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (readable) return SocketWaitEnd::kReadable;
    return timed_out ? SocketWaitEnd::kTimedOut : SocketWaitEnd::kEvents;
  }

 private:
  QApplication application_;
  UserInputFilter input_filter_;
};

QMessageBox::Icon ToQt(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::kNone:
      return QMessageBox::NoIcon;
    case MessageBoxIcon::kInformation:
      return QMessageBox::Information;
    case MessageBoxIcon::kQuestion:
      return QMessageBox::Question;
    case MessageBoxIcon::kWarning:
      return QMessageBox::Warning;
    case MessageBoxIcon::kError:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

class MessageBoxServiceQt : public MessageBoxService {
 public:
  MessageBoxResult Show(const MessageBoxRequest& request) override {
    QWidget* owner = nullptr;
    if (request.owner.value != 0) owner = QWidget::find(static_cast<WId>(request.owner.value));
    const bool ok_cancel = request.buttons == MessageBoxButtons::kOkCancel;
    QMessageBox box(ToQt(request.icon), request.caption ? ToQString(*request.caption) : QString(),
                    ToQString(request.text),
                    ok_cancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, owner);
    // The texts are plain: a '<' in a camera's description must not turn into markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(ok_cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    return box.exec() == QMessageBox::Cancel ? MessageBoxResult::kCancel : MessageBoxResult::kOk;
  }
};

// Cursor values: 0 is no cursor forced over the application, else a Qt cursor shape plus one.
class CursorServiceQt : public CursorService {
 public:
  Cursor WaitCursor() override { return Cursor{static_cast<std::uintptr_t>(Qt::WaitCursor) + 1}; }

  Cursor Set(Cursor cursor) override {
    const Cursor previous = current_;
    if (cursor == current_) return previous;
    if (cursor.value == 0) {
      QGuiApplication::restoreOverrideCursor();
    } else {
      const QCursor shape(static_cast<Qt::CursorShape>(cursor.value - 1));
      if (current_.value == 0) {
        QGuiApplication::setOverrideCursor(shape);
      } else {
        QGuiApplication::changeOverrideCursor(shape);
      }
    }
    current_ = cursor;
    return previous;
  }

 private:
  Cursor current_;
};

}  // namespace

}  // namespace tessaly::qt

namespace tessaly::detail {

std::unique_ptr<ApplicationPeer> CreateApplicationPeer(int& argc, char** argv) {
  return std::make_unique<qt::ApplicationPeerQt>(argc, argv);
}

MessageBoxService& PlatformMessageBoxService() {
  static qt::MessageBoxServiceQt service;
  return service;
}

CursorService& PlatformCursorService() {
  static qt::CursorServiceQt service;
  return service;
}

}  // namespace tessaly::detail
