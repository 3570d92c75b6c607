#pragma once

// The application object: the event loop, the main window, the hint settings and the display of
// exceptions that escape event handlers.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/socket_wait.h"

namespace tessaly {

namespace detail {
class ApplicationPeer;
}  // namespace detail

class TForm;

class TApplication {
 public:
  // One per process, made before any form and destroyed after the last one.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The first form made; nullptr before that and after it is destroyed.
  TForm* MainForm() const { return main_form_; }

  // Shows the main window and dispatches events until it has closed (or Terminate). Returns at
  // once when there is no main window or Terminate came first.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void Minimize();
  // Dispatches the events that are waiting, then returns.
  void ProcessMessages();

  // Long network waits run inside a handler. Between their slices they call ProcessMessages so
  // the window keeps painting and answering the desktop, while user input is blocked: mouse and
  // keyboard events (and close requests) are dropped, so no handler can start again meanwhile.
  // Blocks nest.
  void BlockUserInput();
  void UnblockUserInput();
  bool UserInputBlocked() const { return input_blocks_ > 0; }

  // One step of a network wait: sleeps until a datagram waits on the socket, the window system
  // has events, or timeout_ms (0 or more) have passed, whichever comes first, and dispatches the
  // events that came before returning. Nothing wakes it in between, so a long wait costs no CPU.
  // Events end it early (kEvents): the caller waits again for the time that is left. User input
  // among the events is dropped while input is blocked.
  SocketWaitEnd WaitForSocket(const WaitableSocket& socket, std::int32_t timeout_ms);

  // The caption of the exception display; empty gives the platform's default caption.
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::string& Title() const { return title_; }

  // Tool tips for the whole application: shown once the pointer has rested for HintPause ms,
  // hidden again after HintHidePause ms.
  void SetShowHint(bool show_hint) { show_hint_ = show_hint; }
  bool ShowHint() const { return show_hint_; }
  void SetHintPause(int ms) { hint_pause_ = ms; }
  int HintPause() const { return hint_pause_; }
  void SetHintHidePause(int ms) { hint_hide_pause_ = ms; }
  int HintHidePause() const { return hint_hide_pause_; }

  // Shows an exception that escaped an event handler. OnException when set, else an error box
  // captioned with the title holding the exception's message.
  void HandleException(const std::exception& error);
  std::function<void(const std::exception& error)> OnException;

 private:
  friend class TForm;
  void FormCreated(TForm* form);
  void FormDestroyed(TForm* form);

  std::unique_ptr<detail::ApplicationPeer> peer_;
  TForm* main_form_ = nullptr;
  bool terminated_ = false;
  std::string title_;
  int input_blocks_ = 0;
  bool show_hint_ = true;
  int hint_pause_ = 500;
  int hint_hide_pause_ = 2500;
};

// Blocks user input for its lifetime (see TApplication::BlockUserInput); does nothing without an
// application object.
class UserInputBlock {
 public:
  UserInputBlock();
  ~UserInputBlock();
  UserInputBlock(const UserInputBlock&) = delete;
  UserInputBlock& operator=(const UserInputBlock&) = delete;

 private:
  TApplication* application_;
};

// The one application object; throws tessaly::Exception when there is none.
TApplication& Application();
// nullptr when there is none.
TApplication* ApplicationOrNull();

}  // namespace tessaly
