/*
 * Writes an adapter record, the network parameters or a query status as one line of text.
 */
#include "hostinfo/adapter_source.h"

#include <ostream>
#include <span>

#include "base/addresses.h"

namespace tessaly {

std::ostream& operator<<(std::ostream& out, const AdapterRecord& record) {
  out << "adapter " << record.interface_name << " #" << record.interface_index << " type "
      << record.type << " mac " << FormatMacAddress(std::span<const std::uint8_t, 6>(record.address.data(), 6))
      << " \"" << record.description << "\" ip " << record.ip_address << " mask " << record.ip_mask
      << " gateway " << record.gateway;
  return out;
}

std::ostream& operator<<(std::ostream& out, const NetworkParams& params) {
  return out << "host " << params.host_name << " domain \"" << params.domain_name << "\" dns "
             << (params.dns_server.empty() ? "(none)" : params.dns_server);
}

std::ostream& operator<<(std::ostream& out, QueryStatus status) {
  switch (status) {
    case QueryStatus::kSuccess: return out << "success";
    case QueryStatus::kBufferOverflow: return out << "buffer overflow";
    case QueryStatus::kNoData: return out << "no data";
    case QueryStatus::kFailed: return out << "failed";
  }
  // A value outside the four named statuses prints its number instead.
  return out << "status " << static_cast<int>(status);
}

}  // namespace tessaly
