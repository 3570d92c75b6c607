/*
 * Builds the adapter report. It reads the platform's adapter list and pairs each record with its
 * link state and with whether it qualifies. It also records whether the session's adapter table
 * kept the record and the first reason that applies. AdapterJson turns one such view into the
 * object `adapters --json` prints.
 */
#include "tools/cli/adapter_report.h"

#include <algorithm>
#include <span>

#include "base/addresses.h"
#include "tools/cli/command.h"

namespace tessaly::cli {

const char* LinkStateWord(LinkState state) {
  // kUnknown breaks out of the switch, so it and any value outside the enum both end at "unknown".
  switch (state) {
    case LinkState::kUp:
      return "up";
    case LinkState::kNoCarrier:
      return "no carrier";
    case LinkState::kDown:
      return "down";
    case LinkState::kUnknown:
      break;
  }
  return "unknown";
}

std::string MacText(const AdapterRecord& adapter) {
  return FormatMacAddress(std::span<const std::uint8_t, 6>(adapter.address.data(), 6));
}

std::vector<AdapterView> ListAllAdapters(AdapterSource& source, CliSystem& system,
                                         const HostNetwork& network) {
  std::uint32_t size = 0;
  // The first call, with no list, only reports the size needed; the second fills the list. A size
  // of 0 or a failed read gives an empty report.
  source.ReadAdapterList(nullptr, size);
  std::vector<AdapterRecord> list;
  if (size == 0 || source.ReadAdapterList(&list, size) != QueryStatus::kSuccess) return {};
  std::vector<AdapterView> views;
  for (const AdapterRecord& record : list) {
    AdapterView view{record, system.LinkStateOf(record), AdapterQualifies(record), false, {}};
    const auto table = network.adapters();
    // A record counts as kept only when both its interface name and its index match a table entry.
    view.in_table = std::any_of(table.begin(), table.end(), [&](const AdapterRecord& entry) {
      return entry.interface_name == record.interface_name &&
             entry.interface_index == record.interface_index;
    });
    if (view.qualifies) {
      // "used for cameras" goes only to the adapter at the front of the table, matched by name
      // alone.
      const bool shown = !table.empty() && table.front().interface_name == record.interface_name;
      // The reasons are tested in order, so a wireless adapter that is down reads "wireless", not
      // "down". A wired adapter that is up yet does not qualify is given "no IPv4 address".
      view.reason = !view.in_table ? "qualifies, but only the first four are kept"
                    : shown        ? "qualifies; used for cameras"
                                   : "qualifies";
    } else if (record.type == kAdapterTypeWireless) {
      view.reason = "wireless";
    } else if (record.type != kAdapterTypeEthernet) {
      view.reason = "not Ethernet";
    } else if (view.link == LinkState::kDown) {
      view.reason = "down";
    } else if (view.link == LinkState::kNoCarrier) {
      view.reason = "no carrier (cable unplugged?)";
    } else {
      view.reason = "no IPv4 address";
    }
    views.push_back(std::move(view));
  }
  return views;
}

nlohmann::json AdapterJson(const AdapterView& view) {
  // Names and descriptions are the system's bytes, not always UTF-8 (a high byte in an interface
  // name, a description in a non-western code page): JSON takes them as valid UTF-8. The keys
  // are the adapter's, not camera settings.
  return {{"name", SystemJson(view.record.interface_name)},
          {"description", SystemJson(view.record.description)},
          {"mac", MacText(view.record)},
          {"ethernet", view.record.type == kAdapterTypeEthernet},
          {"wireless", view.record.type == kAdapterTypeWireless},
          {"link", LinkStateWord(view.link)},
          {"ip", view.record.ip_address},
          {"mask", view.record.ip_mask},
          {"gateway", view.record.gateway},
          {"qualifies", view.qualifies},
          {"reason", view.reason}};
}

}  // namespace tessaly::cli
