#pragma once

// Every text the transport shows the user, kept together so they can be reviewed and replaced in
// one place.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly::messages {

inline constexpr std::string_view kCannotAllocateSocket = "Cannot allocate socket.";
inline constexpr std::string_view kPackageSizeTooBig = "Package Size Too Big.";
inline constexpr std::string_view kNotAllBytesSent = "Not all bytes sent.";
inline constexpr std::string_view kStackInitializationFailed = "Winsock Initialization Error.";

// Stands in for the system's text of code 10093: Linux has no message table for it.
inline constexpr std::string_view kSocketLibraryNotLoaded = "The socket library is not loaded";

// "Socket Error # %d\r\n%s" with the code and its text from the socket error table.
std::string SocketErrorMessage(std::int32_t code);

// Text of one socket error code; empty for a code the table does not hold.
std::string_view SocketErrorTableText(std::int32_t code);

// "%s is not a valid IP address."
std::string InvalidIpAddress(std::string_view text);

// "Error on loading Winsock2 library (%s)"
std::string LoadingLibraryFailed(std::string_view library);

// "Error on call Winsock2 library function %s"
std::string CallingLibraryFunctionFailed(std::string_view function);

// "Network interface %s not found."
std::string InterfaceNotFound(std::string_view name);

}  // namespace tessaly::messages
