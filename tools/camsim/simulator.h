#pragma once

// The cameras' side of the protocol, without sockets: a datagram comes in on the search or the
// settings port, and the simulator answers with what to send where, and after how long.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tools/camsim/camera.h"

namespace tessaly::camsim {

// The most a UDP datagram over IPv4 can carry.
inline constexpr std::size_t kMaxDatagramSize = 65507;
// What a respond datagram longer than the record is padded with: easy to spot in a dump.
inline constexpr std::uint8_t kRespondPadding = 0xA5;

enum class Port { kSearch, kSettings };
const char* PortName(Port port);

struct Peer {
  Ipv4Address address{};
  std::uint16_t port = 0;

  friend bool operator==(const Peer&, const Peer&) = default;
};
std::ostream& operator<<(std::ostream& out, const Peer& peer);

// Misbehaviour on request. The defaults make a well-behaved camera.
struct Faults {
  bool no_ack = false;                            // apply the settings, never acknowledge
  std::set<MacAddress> no_ack_macs{};             // the same for these cameras only
  bool ack_without_apply = false;                 // acknowledge settings, keep the old ones
  std::set<MacAddress> ack_without_apply_macs{};  // the same for these cameras only
  std::optional<MacAddress> ack_mac{};  // acknowledge with this MAC instead of the camera's
  bool split_ack = false;               // the 16 magic bytes, then the 6 MAC bytes
  std::uint32_t ack_delay_ms = 0;
  std::uint32_t answer_delay_ms = 0;          // every respond datagram held back this long
  std::uint32_t answer_jitter_ms = 0;         // each respond datagram delayed at random up to this
  bool duplicate_answers = false;             // every respond datagram sent twice
  std::optional<std::size_t> respond_size{};  // respond datagrams cut or padded to this length
  std::uint32_t junk_count = 0;               // random datagrams sent among the answers to a search
  std::uint32_t junk_interval_ms = 0;         // the k-th junk datagram goes out after k intervals
  std::size_t junk_max_size = kMaxDatagramSize;  // junk lengths are drawn from 0 to this
  bool junk_first = false;                       // every junk datagram goes out before any answer
  std::uint32_t ack_junk_count = 0;              // junk datagrams sent just before every ack
  std::size_t ack_trailing = 0;                  // random bytes appended to every ack
};

// Junk comes in three kinds, taking turns over every eight datagrams: one starts with the respond
// magic but is too short to be an answer (at most 20 bytes), one is longer than the program's
// receive buffer (1057 bytes up to the most junk may have), and the other six are no longer than
// that buffer (0 to 1056 bytes). All of it is random beyond the magic.
inline constexpr std::uint32_t kJunkKinds = 8;
inline constexpr std::size_t kJunkShortMost = 1056;

struct Outgoing {
  Port from = Port::kSearch;
  Peer to;
  std::vector<std::uint8_t> bytes;
  std::uint32_t delay_ms = 0;
};

struct Reaction {
  // Datagrams with equal delays go out in this order.
  std::vector<Outgoing> sends;
  // A camera took new settings.
  bool changed = false;
};

class Simulator {
 public:
  // log, when given, receives a line for every datagram ignored or applied.
  Simulator(std::vector<SimulatedCamera> cameras, Faults faults, std::uint64_t seed,
            std::ostream* log = nullptr);

  Reaction OnDatagram(Port port, std::span<const std::uint8_t> datagram, const Peer& from);

  const std::vector<SimulatedCamera>& cameras() const { return cameras_; }
  const Faults& faults() const { return faults_; }

 private:
  Reaction AnswerSearch(const Peer& from);
  Reaction ApplySettings(const ParameterDatagram& datagram, const Peer& from);
  std::vector<std::uint8_t> RespondBytes(const SimulatedCamera& camera) const;
  std::vector<std::uint8_t> JunkBytes();
  std::vector<std::uint8_t> RandomBytes(std::size_t count);
  std::uint32_t Jitter();

  std::vector<SimulatedCamera> cameras_;
  Faults faults_;
  std::mt19937_64 random_;
  std::uint64_t junk_made_ = 0;
  std::ostream* log_;
};

// One line for logs: the kind of datagram, its length and what it carries (passwords masked).
std::string DescribeDatagram(std::span<const std::uint8_t> datagram);

}  // namespace tessaly::camsim
