#pragma once

// Every adapter the platform lists, with whether and why it serves for cameras: what `adapters`
// prints and `diagnose` starts from.

#include <nlohmann/json.hpp>
#include <vector>

#include "hostinfo/adapter_source.h"
#include "hostinfo/host_network.h"
#include "tools/cli/system.h"

namespace tessaly::cli {

// One adapter the platform lists, and whether and why it serves.
struct AdapterView {
  AdapterRecord record;
  LinkState link = LinkState::kUnknown;
  bool qualifies = false;
  bool in_table = false;  // among those the adapter table kept
  std::string reason;     // "qualifies; used for cameras", "wireless", "no carrier (cable...)"
};

// The platform's list in its order, each with its reason; network is the table the session's
// adapter query filled. Empty when the list cannot be read.
std::vector<AdapterView> ListAllAdapters(AdapterSource& source, CliSystem& system,
                                         const HostNetwork& network);

// "up", "no carrier", "down" or "unknown".
const char* LinkStateWord(LinkState state);

// The adapter's MAC address as text.
std::string MacText(const AdapterRecord& adapter);

// One adapter as `adapters --json` prints it.
nlohmann::json AdapterJson(const AdapterView& view);

}  // namespace tessaly::cli
