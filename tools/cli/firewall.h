#pragma once

// Would the PC's input firewall let a camera's answers in? An answer to a broadcast comes from the
// camera's own address, which the connection tracking of a stateful firewall has never seen: it is
// a new datagram, UDP from port 15500 (search) or 15600 (settings) to the port the system chose
// for us. A ruleset that only lets established traffic in drops it.

#include <string>
#include <string_view>

namespace tessaly::cli {

enum class FirewallVerdict { kLetsIn, kDrops, kCannotTell };

struct FirewallFinding {
  FirewallVerdict verdict = FirewallVerdict::kCannotTell;
  std::string detail;  // the rule or policy that decides, or why it cannot be told
};

// The output of `nft -j list ruleset`.
FirewallFinding JudgeNftRuleset(std::string_view json_text);

// The output of `iptables-save` (filter table, INPUT chain and the chains it jumps to).
FirewallFinding JudgeIptablesSave(std::string_view text);

// Windows: the output of `netsh advfirewall show currentprofile state` and of
// `netsh advfirewall firewall show rule name=all dir=in verbose`. An enabled firewall blocks
// unsolicited input unless an enabled inbound rule allows UDP for the program or for any
// program.
FirewallFinding JudgeNetshOutput(std::string_view profile_state, std::string_view inbound_rules,
                                 std::string_view program_name);

// What the system backend read: the tool that answered and its output, or why nothing was read.
struct FirewallReading {
  std::string tool;           // "nft", "iptables-save", "netsh"; empty when none could be read
  std::string output;         // its standard output
  std::string second_output;  // netsh: the inbound rules
  std::string problem;        // why nothing was read, when tool is empty
};

// The backend's reading judged by the tool that produced it.
FirewallFinding JudgeReading(const FirewallReading& reading, std::string_view program_name);

}  // namespace tessaly::cli
