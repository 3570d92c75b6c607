/*
 * Holds the one application object in a file-level pointer that the constructor sets and the
 * destructor clears, and that Application and ApplicationOrNull read. The first form announced
 * becomes the main form; Run shows it and runs the peer's event loop until Terminate. Input blocks
 * are counted so only the outermost block and unblock reach the peer, and UserInputBlock ties such
 * a pair to a scope.
 */
#include "ui/toolkit/application.h"

#include <optional>
#include <string_view>

#include "platform/exception.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/peer.h"

namespace tessaly {

namespace {
TApplication* g_application = nullptr;
}  // namespace

TApplication::TApplication(int& argc, char** argv) {
  // A second object is refused before it makes a peer, so the first stays registered.
  if (g_application != nullptr) throw Exception("The application object exists already");
  peer_ = detail::CreateApplicationPeer(argc, argv);
  g_application = this;
}

TApplication::~TApplication() {
  g_application = nullptr;
}

TApplication& Application() {
  if (g_application == nullptr) throw Exception("The application object has not been made");
  return *g_application;
}

TApplication* ApplicationOrNull() {
  return g_application;
}

void TApplication::FormCreated(TForm* form) {
  // Only a form made while no main form is set takes the slot; later forms leave it unchanged.
  if (main_form_ == nullptr) {
    main_form_ = form;
    // A new main window starts a new session of the event loop.
    terminated_ = false;
  }
}

void TApplication::FormDestroyed(TForm* form) {
  if (main_form_ == form) main_form_ = nullptr;
}

void TApplication::Run() {
  // A Terminate before Run leaves terminated_ set, so Run then returns without showing anything.
  if (main_form_ == nullptr || terminated_) return;
  main_form_->Show();
  peer_->Run();
}

void TApplication::Terminate() {
  terminated_ = true;
  peer_->Quit();
}

void TApplication::Minimize() {
  // The one window stands for the application on the task bar.
  if (main_form_ != nullptr) main_form_->Minimize();
}

void TApplication::ProcessMessages() {
  peer_->ProcessEvents();
}

SocketWaitEnd TApplication::WaitForSocket(const WaitableSocket& socket, std::int32_t timeout_ms) {
  return peer_->WaitForSocket(socket, timeout_ms < 0 ? 0 : timeout_ms);
}

void TApplication::BlockUserInput() {
  // Only the step from 0 to 1 reaches the peer, so two nested blocks set the peer blocked once.
  if (input_blocks_++ == 0) peer_->SetUserInputBlocked(true);
}

void TApplication::UnblockUserInput() {
  // An unblock at count 0 is ignored instead of going negative.
  if (input_blocks_ > 0 && --input_blocks_ == 0) peer_->SetUserInputBlocked(false);
}

UserInputBlock::UserInputBlock() : application_(ApplicationOrNull()) {
  if (application_ != nullptr) application_->BlockUserInput();
}

UserInputBlock::~UserInputBlock() {
  if (application_ != nullptr) application_->UnblockUserInput();
}

void TApplication::HandleException(const std::exception& error) {
  if (OnException) {
    OnException(error);
    return;
  }
  std::optional<std::string_view> caption;
  if (!title_.empty()) caption = title_;
  ShowMessageBox(main_form_ != nullptr ? main_form_->Handle() : NativeHandle{}, error.what(),
                 caption, MessageBoxIcon::kError, MessageBoxButtons::kOk);
}

}  // namespace tessaly
