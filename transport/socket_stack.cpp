/*
 * Implements the shared parts of TSocketStack: turning a -1 result into ESocketError and turning
 * host text into dotted IPv4 text.
 */
#include "transport/socket_stack.h"

#include <algorithm>
#include <cctype>

#include "transport/messages.h"
#include "transport/net_exceptions.h"

namespace tessaly {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first, so std::equal never reads past b; the cast to unsigned char keeps
  // toupper defined for bytes above 127.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string TSocketStack::SocketErrorText(std::int32_t code) {
  return messages::SocketErrorMessage(code);
}

bool TSocketStack::CheckSocketResult(std::int32_t result) {
  if (result != -1) return false;
  last_socket_error_ = LastError();
  ThrowSocketError(last_socket_error_);
}

void TSocketStack::ThrowSocketError(std::int32_t code) {
  // ESocketError builds the same text; going through SocketErrorText keeps a backend's own
  // texts in the message.
  throw ESocketError(code, SocketErrorText(code));
}

std::string TSocketStack::ResolveToAddressText(const std::string& host) {
  if (EqualsIgnoringCase(host, "LOCALHOST")) return "127.0.0.1";
  if (IsNumericAddress(host)) return host;
  Ipv4Address address{};
  if (LookupHostAddress(host, address) != 0) {
    // CheckSocketResult(-1) reads the lookup's LastError(), records it and throws, so
    // FormatIpAddress runs only after a successful lookup.
    CheckSocketResult(-1);
  }
  return FormatIpAddress(address);
}

}  // namespace tessaly
