/*
 * Runs the start-up shared by every front end. The configuration is read once and cached. The
 * adapter query repeats until the host network table holds an adapter or the question says to give
 * up. The first table entry then becomes the endpoint's outgoing interface. Start runs these steps
 * in that order; WaitForAdapter reads configuration_.adapter, so calling it before
 * ReadConfiguration queries with an empty preference.
 */
#include "session/session.h"

#include <utility>

namespace tessaly {

// source_ and network_ read options_ after the move; this works only because options_ is declared
// before them.
Session::Session(SessionOptions options)
    : options_(std::move(options)),
      source_(options_.adapter_source != nullptr ? options_.adapter_source
                                                 : &SystemAdapterSource()),
      network_(options_.host_network != nullptr ? options_.host_network : &TheHostNetwork()) {}

const Configuration& Session::ReadConfiguration() {
  if (!configuration_read_) {
    configuration_ = options_.config_file
                         ? ::tessaly::ReadConfiguration(*options_.config_file)
                         : LoadConfiguration(options_.executable_path, options_.config_environment,
                                             options_.config_name);
    // The command-line adapter replaces the file's value whichever way the file was read.
    if (options_.adapter) configuration_.adapter = *options_.adapter;
    configuration_read_ = true;
  }
  return configuration_;
}

bool Session::WaitForAdapter(const NoAdapterQuestion& ask, NetworkParamsRead params_read) {
  for (int queries = 1;; ++queries) {
    network_->FindNetworkAdapters(*source_, configuration_.adapter, params_read);
    // The count decides, not the query's result: a query that could not read the list leaves
    // the table as it was.
    if (network_->adapter_count() > 0) return true;
    // queries counts 1, 2, 3… into each ask; an empty question gives up after the first query that
    // finds nothing.
    if (!ask || ask(queries) == NoAdapterAnswer::kGiveUp) return false;
  }
}

bool Session::ApplyOutgoingInterface(TUdpBase& endpoint) const {
  if (network_->adapter_count() == 0) return false;
  // A limited broadcast would otherwise follow the default route, or fail without one.
  ApplyOutgoingInterface(endpoint, network_->adapters().front());
  return true;
}

void Session::ApplyOutgoingInterface(TUdpBase& endpoint, const AdapterRecord& adapter) {
  if (!adapter.interface_name.empty()) {
    endpoint.SetOutgoingInterface(adapter.interface_name);
  } else {
    endpoint.SetOutgoingInterfaceIndex(adapter.interface_index);
  }
}

bool Session::Start(const NoAdapterQuestion& ask, TUdpBase& endpoint) {
  ReadConfiguration();
  if (!WaitForAdapter(ask)) return false;
  return ApplyOutgoingInterface(endpoint);
}

}  // namespace tessaly
