#pragma once

// Save: the camera pages' values checked and packed into the parameter datagram that writes one
// camera's settings. The window's Save and the command-line tool's `set` and `assign` both build
// through here.

#include <optional>

#include "protocol/datagrams.h"
#include "protocol/page_values.h"
#include "protocol/user_messages.h"

namespace tessaly {

struct ParameterBuild {
  std::optional<ParameterDatagram> datagram;  // set when every check passed
  std::optional<CheckedField> refused;        // the first check that failed
  bool ok() const { return datagram.has_value(); }
};

// Save: the parameter datagram for target from the page values, or the first field that fails
// its check (nothing after it is looked at). The MAC address and the texts the keep marker is
// judged against come from target. Address texts longer than kAddressTextLimit characters are
// refused rather than read in part.
ParameterBuild BuildParameterDatagram(const PageValues& page, const CameraRecord& target);

}  // namespace tessaly
