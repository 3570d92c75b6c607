#include "app/startup.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/exception_display.h"
#include "hostinfo/host_network.h"
#include "platform/module_path.h"
#include "session/session.h"
#include "ui/Unit1.h"
#include "ui/toolkit/dialogs.h"

namespace tessaly {
namespace {

SessionOptions SessionOptionsOf(const AppContext& context) {
  SessionOptions options;
  options.executable_path = context.executable_path;
  options.config_environment = context.config_environment;
  options.config_file = context.config_file;
  options.adapter_source = context.adapter_source;
  return options;
}

// What FormCreate's steps share. The window keeps the steps for its lifetime, so they own it.
struct StartupState {
  explicit StartupState(AppContext app_context)
      : context(std::move(app_context)), session(SessionOptionsOf(context)) {}

  AppContext context;
  Session session;
  std::optional<int> gave_up;
  // The adapter's fields are filled; the host name and DNS server wait for the window to show.
  bool host_fields_pending = false;
};

void ReadConfigurationInto(TForm1& form, StartupState& state) {
  const Configuration& config = state.session.ReadConfiguration();
  form.search_timeout = config.search_timeout;
  form.save_timeout = config.save_timeout;
}

void EndProcess(const AppContext& context, int status) {
  if (context.end_process) {
    context.end_process(status);
  } else {
    std::exit(status);
  }
}

// The window's answer to a query that found no adapter: its question box, owned by the window
// that is not yet shown. Cancel gives up; any other answer asks the platform again.
NoAdapterQuestion AskWithBox(TForm1& form) {
  return [&form](int /*queries*/) {
    const MessageBoxResult answer =
        ShowMessageBox(form.Handle(), kNoAdapterQuestion, std::nullopt, MessageBoxIcon::kQuestion,
                       MessageBoxButtons::kOkCancel);
    return answer == MessageBoxResult::kCancel ? NoAdapterAnswer::kGiveUp
                                               : NoAdapterAnswer::kTryAgain;
  };
}

// Waits for an adapter with the question box. Returns false when the user gave up.
// The network parameters (the resolver's domain and DNS server) are read once the window is up.
bool WaitForAdapter(TForm1& form, StartupState& state) {
  if (state.session.WaitForAdapter(AskWithBox(form), NetworkParamsRead::kLater)) return true;
  state.gave_up = kGaveUpExitStatus;
  EndProcess(state.context, kGaveUpExitStatus);
  return false;
}

void ShowPcNetwork(TForm1& form, StartupState& state) {
  const PcNetworkTexts texts = MakePcNetworkTexts(state.session.network());
  form.txtHostName->SetText(texts.host_name);
  form.txtMacAddress->SetText(texts.mac_address);
  form.txtAdapterName->SetText(texts.adapter_name);
  form.txtIpAddress->SetText(texts.ip_address);
  form.txtSubnetMask->SetText(texts.subnet_mask);
  form.txtGateway->SetText(texts.gateway);
  form.txtDnsServer->SetText(texts.dns_server);
  state.host_fields_pending = true;

  // Find and Save leave through the adapter shown here, whatever the routing table prefers.
  state.session.ApplyOutgoingInterface(form.UdpClient1);
  // Room for a full camera table's answers among other traffic while the window pauses between
  // receives; what the system granted goes to the debug output.
  form.UdpClient1.SetReceiveBufferSize(kLargeReceiveBufferSize);
}

// The host name (it carries the domain) and the DNS server, from the resolver, once the window
// is on the screen.
void ShowHostFields(TForm1& form, StartupState& state) {
  if (!std::exchange(state.host_fields_pending, false)) return;
  state.session.network().ReadNetworkParams(state.session.adapter_source());
  const PcNetworkTexts texts = MakePcNetworkTexts(state.session.network());
  form.txtHostName->SetText(texts.host_name);
  form.txtDnsServer->SetText(texts.dns_server);
}

TForm1::Startup MakeStartup(const std::shared_ptr<StartupState>& state) {
  TForm1::Startup startup;
  startup.before_initial_state = [state](TForm1& form) { ReadConfigurationInto(form, *state); };
  startup.after_initial_state = [state](TForm1& form) {
    if (WaitForAdapter(form, *state)) ShowPcNetwork(form, *state);
  };
  startup.after_shown = [state](TForm1& form) { ShowHostFields(form, *state); };
  // The network parameters go back to the adapter table the start-up filled.
  startup.on_close = [state](TForm1& /*form*/) { state->session.network().ReleaseNetworkParams(); };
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
  auto state = std::make_shared<StartupState>(context);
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
