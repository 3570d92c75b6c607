#pragma once

// The checks the command line makes before it gives a camera a fixed address, which the window
// leaves to its user: a contiguous mask, an address that is neither the network's nor its
// broadcast address, a gateway inside the subnet, and an address nobody else uses.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/datagrams.h"

namespace tessaly::cli {

std::uint32_t AddressNumber(const Ipv4Address& address);
Ipv4Address AddressFromNumber(std::uint32_t number);

// Ones from the top, then zeros only; 0.0.0.0 is no subnet mask.
bool IsContiguousMask(const Ipv4Address& mask);

// Something that holds an address already: a camera found, or this PC.
struct AddressHolder {
  std::string who;  // "camera 02-54-53-00-00-01 (Hall)", "this PC (eth0)"
  Ipv4Address address{};
};

// What is wrong with giving a camera ip, mask and gateway (0.0.0.0: none) when holders hold
// their addresses; empty when nothing is. Each text is one warning, e.g.
// "10.0.0.0 is the network address of 10.0.0.0/24".
std::vector<std::string> CheckFixedAddress(const Ipv4Address& ip, const Ipv4Address& mask,
                                           const Ipv4Address& gateway,
                                           std::span<const AddressHolder> holders);

// Addresses for count cameras counting up from first inside first's subnet of mask, skipping
// the subnet's network and broadcast addresses and every address a holder holds. Nothing when
// the subnet runs out first (or the mask is not contiguous).
std::optional<std::vector<Ipv4Address>> PlanAddresses(const Ipv4Address& first,
                                                      const Ipv4Address& mask, std::size_t count,
                                                      std::span<const AddressHolder> holders);

}  // namespace tessaly::cli
