#pragma once

// The transport's exceptions. Nothing in the transport catches them: they travel up to the
// exception display, which shows what() as it stands.

#include <cstdint>
#include <string>

#include "platform/exception.h"

namespace tessaly {

class ENetException : public Exception {
 public:
  using Exception::Exception;
};

// A socket call failed; the message is "Socket Error # <code>\r\n<text>".
class ESocketError : public ENetException {
 public:
  explicit ESocketError(std::int32_t socket_error_code);
  ESocketError(std::int32_t socket_error_code, const std::string& message);
  std::int32_t SocketErrorCode() const { return socket_error_code_; }

 private:
  std::int32_t socket_error_code_;
};

class EInvalidSocket : public ENetException {
 public:
  EInvalidSocket();
};

class ESocketHandleError : public ENetException {
 public:
  using ENetException::ENetException;
};

class EPackageSizeTooBig : public ESocketHandleError {
 public:
  EPackageSizeTooBig();
};

class ENotAllBytesSent : public ESocketHandleError {
 public:
  ENotAllBytesSent();
};

class EStackError : public ENetException {
 public:
  using ENetException::ENetException;
};

class EStackInitializationFailed : public EStackError {
 public:
  EStackInitializationFailed();
};

class EInvalidIPAddress : public EStackError {
 public:
  explicit EInvalidIPAddress(const std::string& text);
};

// The chosen outgoing interface does not exist (any more).
class EInterfaceNotFound : public EStackError {
 public:
  explicit EInterfaceNotFound(const std::string& name);
};

// The socket library could not be loaded, or one of its functions was called while it was not
// loaded. The message is the base message, then ": " and the system's text when there is one.
class EWS2StubError : public ENetException {
 public:
  // system_error_code is 0 when the system gave no number (a failed dlopen only gives text).
  // Trailing full stops, spaces and control characters are cut from system_error_text.
  EWS2StubError(const std::string& base_message, std::int32_t system_error_code,
                const std::string& system_error_text);

  const std::string& BaseMessage() const { return base_message_; }
  std::int32_t SystemErrorCode() const { return system_error_code_; }
  const std::string& SystemErrorText() const { return system_error_text_; }

 private:
  std::string base_message_;
  std::int32_t system_error_code_;
  std::string system_error_text_;
};

}  // namespace tessaly
