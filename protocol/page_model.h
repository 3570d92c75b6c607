#pragma once

// The rules of the five camera pages: what showing a camera puts on them, which e-mail edits are
// enabled, and how the number edits are read. The window and the command-line tool both go
// through here; protocol/parameter_builder.h turns the pages back into a parameter datagram.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/datagrams.h"
#include "protocol/page_values.h"
#include "protocol/user_messages.h"

namespace tessaly {

// What the pages show for a camera record. The seven passwords are empty (the record carries
// none); numbers are unsigned decimal. A record value outside a radio group's items
// (network_type 3 or more, brightness 3) gives -1, so the group shows no choice rather than the
// previous camera's.
PageValues PageValuesFromRecord(const CameraRecord& record);

// Enable rules of the e-mail page. -1 (nothing selected) takes the negative side. They change
// only the enabled state: disabled edits keep their text and Save still reads them.
// lblHour, txtHour, lblMinute and txtMinute are enabled while optTimeEmail shows "On".
bool HourMinuteEnabled(int time_email);
struct SmtpEditsEnabled {
  bool smtp_domain = true;       // txtSmtpDomain
  bool smtp_ip_address = false;  // txtSmtpIpAddress
  friend bool operator==(const SmtpEditsEnabled&, const SmtpEditsEnabled&) = default;
};
// "SMTP IP Address:" enables the address edit and disables the domain edit; anything else the
// reverse.
SmtpEditsEnabled SmtpServerEditsEnabled(int smtp_server_type);

// Decimal reading of the number edits: leading white space, an optional sign, digits up to the
// first non-digit; the rest is ignored and no digits read as 0. Nothing when the value does not
// fit a signed 32-bit number, so a long digit string is refused instead of wrapping into range.
std::optional<std::int32_t> ReadDecimal(std::string_view text);

}  // namespace tessaly
