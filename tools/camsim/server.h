#pragma once

// The simulator on real sockets: one UDP socket on the search port and one on the settings port, a
// single-threaded loop that waits on both and on a queue of delayed answers.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/exception.h"
#include "protocol/datagrams.h"
#include "tools/camsim/answer_queue.h"
#include "tools/camsim/simulator.h"

namespace tessaly::camsim {

// A socket call that failed while setting up; the message names the call and the reason.
class ServerError : public Exception {
 public:
  using Exception::Exception;
};

struct ServerOptions {
  Ipv4Address bind_address{0, 0, 0, 0};
  // Empty: every interface. Otherwise both sockets only see and use this one.
  std::string interface_name;
  // 0 lets the system pick a free port; search_port() and settings_port() tell which.
  std::uint16_t search_port = kSearchPort;
  std::uint16_t settings_port = kSettingsPort;
  // Run() returns by itself after this long.
  std::optional<std::uint32_t> lifetime_ms;
  // Rewritten after every change when not empty.
  std::string state_path;
  // Every datagram received and sent, one line each.
  std::ostream* log = nullptr;
  // How far delayed answers may pile up before new ones are dropped.
  QueueLimits queue_limits;
  // Failures that do not stop the loop (a send refused, the state file not writable).
  std::ostream* errors = nullptr;
};

class Server {
 public:
  // Opens and binds both sockets; throws ServerError.
  Server(Simulator& simulator, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::uint16_t search_port() const;
  std::uint16_t settings_port() const;

  // Serves until Stop(), a stop signal (see CatchStopSignals) or the end of the lifetime, then
  // sends nothing more: answers still waiting in the queue are dropped.
  void Run();
  // Answers dropped because the queue of delayed answers was full. Safe from any thread.
  std::uint64_t dropped_answers() const;
  // Safe from any thread.
  void Stop();
  // SIGINT and SIGTERM make Run() of this server return. One server per process at a time.
  void CatchStopSignals();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tessaly::camsim
