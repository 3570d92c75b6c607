#pragma once

// What every front end does before it talks to a camera: read the configuration, wait until the
// PC has a usable adapter (asking its user what to do while there is none), and send through the
// adapter it shows. The window and the command-line tool run the same steps; only the question
// differs.

#include <functional>
#include <optional>
#include <string>

#include "hostinfo/adapter_source.h"
#include "hostinfo/host_network.h"
#include "session/config.h"
#include "transport/udp_client.h"

namespace tessaly {

// The user's answer when a query found no usable adapter.
enum class NoAdapterAnswer { kTryAgain, kGiveUp };

// Asked after every query that found no usable adapter, with the number of queries run so far
// (1 after the first). The window shows its question box; a command-line run waits or gives up.
using NoAdapterQuestion = std::function<NoAdapterAnswer(int queries)>;

struct SessionOptions {
  // The running executable: the configuration file beside it is looked for first. Nothing when
  // the platform cannot tell.
  std::optional<std::string> executable_path;
  ConfigEnvironment config_environment;
  // The file looked for beside the executable; empty for one named after it (the window's
  // "tessaly" reads "tessaly.ini"). The command-line tool names the window's file.
  std::string config_name;
  // Read this file in place of looking for one (a command line may name it).
  std::optional<std::string> config_file;
  // Takes the place of the configuration's `adapter` key (a command line may name one).
  std::optional<std::string> adapter;
  // Where the adapters and the host's network parameters come from; null for the system's.
  AdapterSource* adapter_source = nullptr;
  // The adapter table the query fills; null for the process's own (TheHostNetwork()).
  HostNetwork* host_network = nullptr;
};

class Session {
 public:
  explicit Session(SessionOptions options = {});

  // Reads the configuration once; later calls return what the first read.
  const Configuration& ReadConfiguration();
  const Configuration& configuration() const { return configuration_; }

  // Runs the adapter query, preferring the configuration's `adapter`, until an adapter
  // qualifies; after each query that finds none, asks. Returns true once the table holds an
  // adapter, false when the answer was to give up (an empty question gives up at once).
  // Exceptions from the adapter source leave here, the table as the failing query left it.
  // params_read: whether each query reads the network parameters too (see HostNetwork).
  bool WaitForAdapter(const NoAdapterQuestion& ask,
                      NetworkParamsRead params_read = NetworkParamsRead::kWithAdapters);

  // Makes every datagram of endpoint leave through the adapter shown (entry 0 of the table): by
  // its interface name when it has one, else by its index. Returns false, changing nothing, when
  // the table is empty.
  bool ApplyOutgoingInterface(TUdpBase& endpoint) const;
  // The same for any adapter of the table (a search through every adapter at once).
  static void ApplyOutgoingInterface(TUdpBase& endpoint, const AdapterRecord& adapter);

  // The three steps in order: configuration, adapter wait, outgoing interface. Returns false
  // when the user gave up, with the endpoint unchanged.
  bool Start(const NoAdapterQuestion& ask, TUdpBase& endpoint);

  HostNetwork& network() const { return *network_; }
  AdapterSource& adapter_source() const { return *source_; }

 private:
  SessionOptions options_;
  AdapterSource* source_;
  HostNetwork* network_;
  Configuration configuration_;
  bool configuration_read_ = false;
};

}  // namespace tessaly
