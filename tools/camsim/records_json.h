#pragma once

// The JSON form of the simulated cameras: what --records reads and --state writes.
//
// {"cameras": [{"mac_address": "02-54-53-00-00-01", "network_type": 0, "image_flags": 91, ...,
//               "passwords": {"admin_password": "admin", ...}}, ...]}
//
// Every record field by its name; addresses as dotted text; the MAC as six hexadecimal pairs
// joined by '-' or ':'; numbers 0 to 255; flag bytes as a number or as an object of named
// settings; texts as strings whose characters are the record's bytes read as Windows-1252 (one
// byte each; 0x80 is the euro sign, and the code page's five holes are the C1 controls of their
// number). Only mac_address is required; a missing field is zero or empty.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"
#include "tools/camsim/camera.h"

namespace tessaly::camsim {

// Bad records: the message names the file (when there is one) and the field, e.g.
// "cams.json: cameras[1].ip_address: expected a dotted IPv4 address, got \"10.0.0\"".
class RecordsError : public Exception {
 public:
  using Exception::Exception;
};

std::vector<SimulatedCamera> CamerasFromJson(std::string_view text);
std::string CamerasToJson(const std::vector<SimulatedCamera>& cameras);

std::vector<SimulatedCamera> LoadCamerasFile(const std::string& path);
// Writes a temporary file beside path and renames it over path, so a reader sees the old file or
// the new one, never a part.
void SaveCamerasFile(const std::string& path, const std::vector<SimulatedCamera>& cameras);

}  // namespace tessaly::camsim
