/*
 * Builds the transport's user-facing texts: fixed formats get one argument spliced in by Fill, and
 * socket error codes are looked up in a table and prefixed with their number. Each function
 * returns a fresh string except SocketErrorTableText, whose views point into the static table and
 * so stay valid for the life of the program.
 */
#include "transport/messages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessaly::messages {
namespace {

// The socket error table. Texts exactly as users have always seen them: 10035 ends with a space
// and 10066 has no full stop.
constexpr std::array<std::pair<std::int32_t, std::string_view>, 39> kSocketErrorTexts{{
    {10004, "Interrupted system call."},
    {10009, "Bad file number."},
    {10013, "Access denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Operation would block. "},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on non-socket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported on socket."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Net dropped connection or reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send or receive after socket is closed."},
    {10059, "Too many references, cannot splice."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10062, "Too many levels of symbolic links."},
    {10063, "File name too long."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10066, "Directory not empty"},
    {11001, "Host not found."},
}};

// Replaces the one "%s" of a format with text; the text is never read as a format itself.
std::string Fill(std::string_view format, std::string_view text) {
  // Only the first "%s" is replaced, and a format without one comes back unchanged; for example
  // "%s is not a valid IP address." with "1..2" gives "1..2 is not a valid IP address."
  std::string result(format);
  const auto at = result.find("%s");
  if (at != std::string::npos) result.replace(at, 2, text);
  return result;
}

}  // namespace

// A linear search over the table's rows; a code the table lacks, such as 10093, yields an empty
// view rather than failing.
std::string_view SocketErrorTableText(std::int32_t code) {
  const auto row = std::find_if(kSocketErrorTexts.begin(), kSocketErrorTexts.end(),
                                [code](const auto& entry) { return entry.first == code; });
  return row == kSocketErrorTexts.end() ? std::string_view{} : row->second;
}

// Code 10061 gives "Socket Error # 10061\r\nConnection refused."; a code the table lacks still
// gets its number line, with nothing after the line break.
std::string SocketErrorMessage(std::int32_t code) {
  return "Socket Error # " + std::to_string(code) + "\r\n" +
         std::string(SocketErrorTableText(code));
}

std::string InvalidIpAddress(std::string_view text) {
  return Fill("%s is not a valid IP address.", text);
}

std::string LoadingLibraryFailed(std::string_view library) {
  return Fill("Error on loading Winsock2 library (%s)", library);
}

// The function name ends the message, with no full stop after it.
std::string CallingLibraryFunctionFailed(std::string_view function) {
  return Fill("Error on call Winsock2 library function %s", function);
}

std::string InterfaceNotFound(std::string_view name) {
  return Fill("Network interface %s not found.", name);
}

}  // namespace tessaly::messages
