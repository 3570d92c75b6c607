/*
 * Runs the simulator's single-threaded loop over whatever sockets OpenServerSockets supplies. Each
 * round sends every answer that is due, waits on both ports until a datagram, a wake-up or the
 * next due time, then reads up to a batch from each readable port. Every datagram goes to the
 * Simulator, and the sends in its reaction go into the AnswerQueue, so a receive never writes to a
 * socket directly. Stop and the stop signals reach the loop only through the sockets' wake-up.
 */
#include "tools/camsim/server.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <utility>
#include <vector>

#include "protocol/codecs.h"
#include "tools/camsim/records_json.h"
#include "tools/camsim/server_sockets.h"

namespace tessaly::camsim {
namespace {

using SteadyClock = std::chrono::steady_clock;

// At most this many datagrams are taken from one socket per wake-up, so neither port starves
// the other or the queue of answers.
constexpr int kReceiveBatch = 64;

// A wait never sleeps longer than this, whatever the timers say.
constexpr std::chrono::milliseconds kLongestWait{60'000};

}  // namespace

// Members are initialized in declaration order, and the initializers of sockets and queue read the
// member options, so options must stay declared above both.
struct Server::Impl {
  Simulator& simulator;
  ServerOptions options;
  std::unique_ptr<ServerSockets> sockets;
  // Answers waiting for their time, by due time and then in the order they were queued.
  AnswerQueue queue;
  // One byte more than the longest datagram, so that a longer one shows.
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kMaxDatagramSize + 1);

  Impl(Simulator& sim, ServerOptions opts)
      : simulator(sim),
        options(std::move(opts)),
        sockets(OpenServerSockets(options)),
        queue(options.queue_limits) {}

  void Receive(Port port, SteadyClock::time_point now) {
    for (int i = 0; i < kReceiveBatch; ++i) {
      const Received received = sockets->Receive(port, buffer);
      if (received.kind == Received::Kind::kFailed && options.errors) {
        *options.errors << "camsim: receiving on the " << PortName(port)
                        << " port failed: " << received.error << '\n';
      }
      // kNothing and kFailed both end the batch; a failure is reported above, and the socket is
      // left until the next wake-up.
      if (received.kind != Received::Kind::kDatagram) return;
      // size can exceed the buffer for a datagram that did not fit, so it is capped. A full buffer
      // of kMaxDatagramSize + 1 bytes therefore marks a datagram too long for UDP that was cut.
      const auto datagram =
          std::span<const std::uint8_t>(buffer).first(std::min(received.size, buffer.size()));
      if (options.log) {
        *options.log << "recv " << PortName(port) << " port from " << received.from << ": "
                     << DescribeDatagram(datagram) << std::endl;
      }
      Reaction reaction = simulator.OnDatagram(port, datagram, received.from);
      // The state is saved before the answers are queued, so the file already holds the new
      // settings when the acknowledgement goes out.
      if (reaction.changed) SaveState();
      const std::size_t dropped = queue.PushAll(now, std::move(reaction.sends));
      if (dropped > 0 && options.log) LogDropped(*options.log, dropped, received.from, queue);
    }
  }

  void SendDue(SteadyClock::time_point now) {
    while (auto outgoing = queue.PopDue(now)) Send(*outgoing);
  }

  void Send(const Outgoing& outgoing) {
    const std::string failure = sockets->Send(outgoing.from, outgoing.bytes, outgoing.to);
    if (!failure.empty()) {
      if (options.errors) {
        *options.errors << "camsim: sending to " << outgoing.to << " failed: " << failure << '\n';
      }
      return;
    }
    if (options.log) {
      *options.log << "send " << PortName(outgoing.from) << " port to " << outgoing.to << ": "
                   << DescribeDatagram(outgoing.bytes) << std::endl;
    }
  }

  void SaveState() {
    if (options.state_path.empty()) return;
    try {
      SaveCamerasFile(options.state_path, simulator.cameras());
    } catch (const Exception& error) {
      // A failed save is reported and the loop carries on; the cameras keep their new settings in
      // memory.
      if (options.errors) *options.errors << "camsim: " << error.what() << '\n';
    }
  }

  // Milliseconds until the earlier of the deadline and the next answer due, -1 for neither.
  int WaitLimit(const std::optional<SteadyClock::time_point>& deadline) const {
    std::optional<SteadyClock::time_point> wake = deadline;
    if (const auto next = queue.NextDue()) wake = wake ? std::min(*wake, *next) : *next;
    if (!wake) return -1;
    // Rounded up, so the wait cannot end a fraction of a millisecond early and spin. It is clamped
    // to 0 for a time already past and to kLongestWait: a due time 2.3 ms away gives 3.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - SteadyClock::now());
    return static_cast<int>(
        std::clamp(left, std::chrono::milliseconds::zero(), kLongestWait).count());
  }
};

Server::Server(Simulator& simulator, ServerOptions options)
    : impl_(std::make_unique<Impl>(simulator, std::move(options))) {}

Server::~Server() = default;

std::uint16_t Server::search_port() const {
  return impl_->sockets->BoundPort(Port::kSearch);
}
std::uint16_t Server::settings_port() const {
  return impl_->sockets->BoundPort(Port::kSettings);
}

void Server::Stop() {
  impl_->sockets->Wake();
}

void Server::CatchStopSignals() {
  impl_->sockets->CatchStopSignals();
}

std::uint64_t Server::dropped_answers() const {
  return impl_->queue.dropped();
}

void Server::Run() {
  std::optional<SteadyClock::time_point> deadline;
  if (impl_->options.lifetime_ms) {
    deadline = SteadyClock::now() + std::chrono::milliseconds(*impl_->options.lifetime_ms);
  }
  for (;;) {
    auto now = SteadyClock::now();
    // The deadline is checked only here; WaitLimit makes sure a new round begins by then.
    if (deadline && now >= *deadline) return;
    impl_->SendDue(now);

    const Readiness ready = impl_->sockets->Wait(impl_->WaitLimit(deadline));
    // Stop takes priority over readable ports: datagrams still waiting are not read, and queued
    // answers are not sent.
    if (ready.stop) return;
    // Read again after the wait, so the time handed to the queue with the new answers is when they
    // arrived, not when the wait began.
    now = SteadyClock::now();
    if (ready.search) impl_->Receive(Port::kSearch, now);
    if (ready.settings) impl_->Receive(Port::kSettings, now);
  }
}

}  // namespace tessaly::camsim
