#include "app/startup.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/exception_display.h"
#include "hostinfo/host_network.h"
#include "platform/module_path.h"
#include "ui/Unit1.h"
#include "ui/toolkit/dialogs.h"

namespace tessaly {
namespace {

// What FormCreate's steps share. The window keeps the steps for its lifetime, so they own it.
struct StartupState {
  AppContext context;
  std::string preferred_adapter;
  std::optional<int> gave_up;
};

void ReadConfigurationInto(TForm1& form, StartupState& state) {
  const Configuration config =
      LoadConfiguration(state.context.executable_path, state.context.config_environment);
  form.search_timeout = config.search_timeout;
  form.save_timeout = config.save_timeout;
  state.preferred_adapter = config.adapter;
}

void EndProcess(const AppContext& context, int status) {
  if (context.end_process) {
    context.end_process(status);
  } else {
    std::exit(status);
  }
}

// Queries until an adapter qualifies, asking the user after every query that finds none.
// Returns false when the user gave up.
bool WaitForAdapter(TForm1& form, StartupState& state) {
  AdapterSource& source = state.context.adapter_source != nullptr ? *state.context.adapter_source
                                                                  : SystemAdapterSource();
  HostNetwork& network = TheHostNetwork();
  for (;;) {
    network.FindNetworkAdapters(source, state.preferred_adapter);
    if (network.adapter_count() > 0) return true;
    const MessageBoxResult answer =
        ShowMessageBox(form.Handle(), kNoAdapterQuestion, std::nullopt, MessageBoxIcon::kQuestion,
                       MessageBoxButtons::kOkCancel);
    if (answer == MessageBoxResult::kCancel) {
      state.gave_up = kGaveUpExitStatus;
      EndProcess(state.context, kGaveUpExitStatus);
      return false;
    }
  }
}

void ShowPcNetwork(TForm1& form) {
  const HostNetwork& network = TheHostNetwork();
  const PcNetworkTexts texts = MakePcNetworkTexts(network);
  form.txtHostName->SetText(texts.host_name);
  form.txtMacAddress->SetText(texts.mac_address);
  form.txtAdapterName->SetText(texts.adapter_name);
  form.txtIpAddress->SetText(texts.ip_address);
  form.txtSubnetMask->SetText(texts.subnet_mask);
  form.txtGateway->SetText(texts.gateway);
  form.txtDnsServer->SetText(texts.dns_server);

  // Find and Save leave through the adapter shown here, whatever the routing table prefers:
  // a limited broadcast would otherwise follow the default route, or fail without one.
  const AdapterRecord& shown = network.adapters().front();
  if (!shown.interface_name.empty()) {
    form.UdpClient1.SetOutgoingInterface(shown.interface_name);
  } else {
    form.UdpClient1.SetOutgoingInterfaceIndex(shown.interface_index);
  }
}

TForm1::Startup MakeStartup(const std::shared_ptr<StartupState>& state) {
  TForm1::Startup startup;
  startup.before_initial_state = [state](TForm1& form) { ReadConfigurationInto(form, *state); };
  startup.after_initial_state = [state](TForm1& form) {
    if (WaitForAdapter(form, *state)) ShowPcNetwork(form);
  };
  return startup;
}

// Puts the application's title and exception display back as they were.
class ApplicationSettingsScope {
 public:
  explicit ApplicationSettingsScope(TApplication& application)
      : application_(application),
        title_(application.Title()),
        on_exception_(application.OnException) {}
  ~ApplicationSettingsScope() {
    application_.SetTitle(std::move(title_));
    application_.OnException = std::move(on_exception_);
  }
  ApplicationSettingsScope(const ApplicationSettingsScope&) = delete;
  ApplicationSettingsScope& operator=(const ApplicationSettingsScope&) = delete;

 private:
  TApplication& application_;
  std::string title_;
  std::function<void(const std::exception&)> on_exception_;
};

}  // namespace

std::unique_ptr<TForm1> CreateMainWindow(const AppContext& context) {
  auto state = std::make_shared<StartupState>(StartupState{context, {}, std::nullopt});
  std::unique_ptr<TForm1> form = CreateForm<TForm1>(MakeStartup(state));
  if (state->gave_up) return nullptr;
  return form;
}

AppContext AppContext::FromProcess() {
  AppContext context;
  context.executable_path = RunningModulePath();
  context.config_environment = ConfigEnvironment::FromProcess();
  return context;
}

int RunMainWindow(TApplication& application, const AppContext& context) {
  ApplicationSettingsScope settings(application);
  application.SetTitle(
      ApplicationTitle(context.executable_path.value_or(std::string(kProgramName))));
  application.OnException = [](const std::exception& error) { ShowException(error); };

  try {
    const std::unique_ptr<TForm1> form = CreateMainWindow(context);
    if (form == nullptr) return kGaveUpExitStatus;
    application.Run();
  } catch (const std::exception& error) {
    // The window could not be built: shown, and the program ends normally without a window.
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("Unknown exception"));
  }
  return 0;
}

}  // namespace tessaly
