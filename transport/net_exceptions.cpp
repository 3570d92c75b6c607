/*
 * Builds each transport exception's message from the texts in messages.h; only EWS2StubError
 * combines a caller's base message with a trimmed system text, keeping both parts and the code for
 * later reading.
 */
#include "transport/net_exceptions.h"

#include "transport/messages.h"

namespace tessaly {
namespace {

// Cuts from the end while the last byte is a full stop, space, control character or DEL, so
// "cannot open shared object file.\n" becomes "cannot open shared object file"; the unsigned cast
// keeps bytes of 0x80 and above from comparing as negative and being cut.
std::string TrimSystemText(std::string text) {
  while (!text.empty()) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last != '.' && last != ' ' && last >= 0x20 && last != 0x7F) break;
    text.pop_back();
  }
  return text;
}

// With nothing left after trimming, the base message stands alone with no dangling ": ".
std::string StubMessage(const std::string& base, const std::string& trimmed_text) {
  return trimmed_text.empty() ? base : base + ": " + trimmed_text;
}

}  // namespace

ESocketError::ESocketError(std::int32_t socket_error_code)
    : ENetException(messages::SocketErrorMessage(socket_error_code)),
      socket_error_code_(socket_error_code) {}

ESocketError::ESocketError(std::int32_t socket_error_code, const std::string& message)
    : ENetException(message), socket_error_code_(socket_error_code) {}

EInvalidSocket::EInvalidSocket() : ENetException(std::string(messages::kCannotAllocateSocket)) {}

EPackageSizeTooBig::EPackageSizeTooBig()
    : ESocketHandleError(std::string(messages::kPackageSizeTooBig)) {}

ENotAllBytesSent::ENotAllBytesSent()
    : ESocketHandleError(std::string(messages::kNotAllBytesSent)) {}

EStackInitializationFailed::EStackInitializationFailed()
    : EStackError(std::string(messages::kStackInitializationFailed)) {}

EInvalidIPAddress::EInvalidIPAddress(const std::string& text)
    : EStackError(messages::InvalidIpAddress(text)) {}

EInterfaceNotFound::EInterfaceNotFound(const std::string& name)
    : EStackError(messages::InterfaceNotFound(name)) {}

EWS2StubError::EWS2StubError(const std::string& base_message, std::int32_t system_error_code,
                             const std::string& system_error_text)
    : ENetException(StubMessage(base_message, TrimSystemText(system_error_text))),
      base_message_(base_message),
      system_error_code_(system_error_code),
      system_error_text_(TrimSystemText(system_error_text)) {}

}  // namespace tessaly
