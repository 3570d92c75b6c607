#pragma once

// The system calls under the server: its two port sockets and the wake-up that stops its loop.
// The loop itself (receive, react, queue, send, timers) is server.cpp's and the same on every
// system; posix/ and windows/ implement this interface.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "tools/camsim/server.h"
#include "tools/camsim/simulator.h"

namespace tessaly::camsim {

// What one wait saw.
struct Readiness {
  // Stop() or a stop signal; the wake-up has been taken, and the loop ends.
  bool stop = false;
  bool search = false;
  bool settings = false;
};

// One receive on a port socket that the wait reported readable.
struct Received {
  enum class Kind {
    kDatagram,
    // Nothing waits (any more): the socket is drained for this wake-up.
    kNothing,
    // The system refused; error says why, and the socket is left for this wake-up.
    kFailed,
  };
  static Received Datagram(std::size_t size, const Peer& from) {
    Received received;
    received.kind = Kind::kDatagram;
    received.size = size;
    received.from = from;
    return received;
  }
  static Received Failed(std::string error) {
    Received received;
    received.kind = Kind::kFailed;
    received.error = std::move(error);
    return received;
  }

  Kind kind = Kind::kNothing;
  // The datagram's length, or at least the buffer's size for one that did not fit: the buffer
  // holds its start.
  std::size_t size = 0;
  Peer from;
  std::string error;
};

class ServerSockets {
 public:
  virtual ~ServerSockets() = default;

  virtual std::uint16_t BoundPort(Port port) const = 0;
  // Until a port socket is readable, a wake-up came, or timeout_ms passed (-1: no limit). An
  // interrupted wait reports nothing ready; a failed one throws ServerError.
  virtual Readiness Wait(int timeout_ms) = 0;
  // Never blocks.
  virtual Received Receive(Port port, std::span<std::uint8_t> buffer) = 0;
  // Empty when the datagram went out, otherwise the system's reason.
  virtual std::string Send(Port from, std::span<const std::uint8_t> bytes, const Peer& to) = 0;
  // Makes the wait of the loop's thread report stop. Safe from any thread.
  virtual void Wake() = 0;
  // The system's stop requests (SIGINT and SIGTERM, or a console's Ctrl+C, Ctrl+Break and close)
  // wake the loop until these sockets are destroyed. One owner per process at a time.
  virtual void CatchStopSignals() = 0;
};

// Opens and binds both port sockets and the wake-up; throws ServerError naming the failed call.
std::unique_ptr<ServerSockets> OpenServerSockets(const ServerOptions& options);

}  // namespace tessaly::camsim
