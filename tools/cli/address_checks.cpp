/*
 * Treats IPv4 addresses as 32-bit numbers with the first octet highest, to check a proposed fixed
 * camera address and to plan a run of free ones. CheckFixedAddress gathers every warning that
 * applies instead of stopping at the first. PlanAddresses walks upward from the first address and
 * gives up when it leaves the subnet.
 */
#include "tools/cli/address_checks.h"

#include <algorithm>
#include <bit>
#include <cctype>

#include "protocol/codecs.h"

namespace tessaly::cli {
namespace {

int PrefixLength(std::uint32_t mask) {
  return std::popcount(mask);
}

std::string Subnet(std::uint32_t ip, std::uint32_t mask) {
  return FormatIpAddress(AddressFromNumber(ip & mask)) + "/" + std::to_string(PrefixLength(mask));
}

bool HeldBy(std::uint32_t address, std::span<const AddressHolder> holders) {
  return std::any_of(holders.begin(), holders.end(), [&](const AddressHolder& holder) {
    return AddressNumber(holder.address) == address;
  });
}

}  // namespace

std::uint32_t AddressNumber(const Ipv4Address& address) {
  return std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 |
         std::uint32_t{address[2]} << 8 | address[3];
}

Ipv4Address AddressFromNumber(std::uint32_t number) {
  return {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
          static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

bool IsContiguousMask(const Ipv4Address& mask) {
  const std::uint32_t bits = AddressNumber(mask);
  // Ones from the top: the inverted mask plus one is a power of two (or wraps to zero).
  return bits != 0 && ((~bits + 1) & ~bits) == 0;
}

std::vector<std::string> CheckFixedAddress(const Ipv4Address& ip, const Ipv4Address& mask,
                                           const Ipv4Address& gateway,
                                           std::span<const AddressHolder> holders) {
  std::vector<std::string> warnings;
  const std::uint32_t address = AddressNumber(ip);
  const std::uint32_t bits = AddressNumber(mask);
  // A non-contiguous mask skips the network, broadcast and gateway checks, but the holders are
  // still compared.
  if (!IsContiguousMask(mask)) {
    warnings.push_back(FormatIpAddress(mask) +
                       " is not a subnet mask (its ones are not contiguous)");
  } else if (PrefixLength(bits) <= 30) {
    // /31 and /32 have no network or broadcast address of their own.
    if ((address & ~bits) == 0) {
      warnings.push_back(FormatIpAddress(ip) + " is the network address of " +
                         Subnet(address, bits));
    } else if ((address | bits) == 0xFFFFFFFFu) {
      warnings.push_back(FormatIpAddress(ip) + " is the broadcast address of " +
                         Subnet(address, bits));
    }
  }
  const std::uint32_t router = AddressNumber(gateway);
  if (router != 0 && IsContiguousMask(mask)) {
    if ((router & bits) != (address & bits)) {
      warnings.push_back("gateway " + FormatIpAddress(gateway) + " is outside " +
                         Subnet(address, bits));
    } else if (router == address) {
      warnings.push_back("gateway " + FormatIpAddress(gateway) + " is the camera's own address");
    }
  }
  // Each holder of the same address adds its own warning, so two holders give two lines.
  for (const AddressHolder& holder : holders) {
    if (AddressNumber(holder.address) == address) {
      warnings.push_back(FormatIpAddress(ip) + " is already used by " + holder.who);
    }
  }
  return warnings;
}

std::optional<std::vector<Ipv4Address>> PlanAddresses(const Ipv4Address& first,
                                                      const Ipv4Address& mask, std::size_t count,
                                                      std::span<const AddressHolder> holders) {
  if (!IsContiguousMask(mask)) return std::nullopt;
  const std::uint32_t bits = AddressNumber(mask);
  const bool has_edges = PrefixLength(bits) <= 30;
  const std::uint64_t network = AddressNumber(first) & bits;
  const std::uint64_t last = network | ~bits;
  std::vector<Ipv4Address> plan;
  for (std::uint64_t next = AddressNumber(first); plan.size() < count; ++next) {
    if (next > last) return std::nullopt;
    if (has_edges && (next == network || next == last)) continue;
    if (HeldBy(static_cast<std::uint32_t>(next), holders)) continue;
    plan.push_back(AddressFromNumber(static_cast<std::uint32_t>(next)));
  }
  return plan;
}

}  // namespace tessaly::cli
