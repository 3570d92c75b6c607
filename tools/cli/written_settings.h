#pragma once

// What a camera should answer once it has taken a parameter datagram, and how two answers differ
// setting by setting: the from -> to of a plan, and what confirming a write compares.

#include <string>
#include <vector>

#include "protocol/datagrams.h"
#include "protocol/page_table.h"

namespace tessaly::cli {

// The record the camera should answer with after taking datagram: every field the datagram
// carries replaces the record's, but a text sent with the keep marker; the MAC address, the
// address in use and the firmware stay.
CameraRecord RecordAfterWrite(const CameraRecord& before, const ParameterDatagram& datagram);

// One setting as two records show it, in UTF-8 as `show --json` prints it ("-" for a radio group
// holding none of its items).
struct SettingDifference {
  const PageEntry* entry;
  std::string from;
  std::string to;
};

// The settings a user can change (passwords aside, which no record carries) whose page values
// differ between the records, in page-table order.
std::vector<SettingDifference> DifferingSettings(const CameraRecord& from, const CameraRecord& to);

}  // namespace tessaly::cli
