#pragma once

// The program's frame around the main window: the start-up steps of FormCreate (configuration,
// waiting for a usable network adapter, the PC network group), the exception display and the
// event loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hostinfo/adapter_source.h"
#include "session/config.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"

namespace tessaly {

inline constexpr std::string_view kNoAdapterQuestion =
    "No network adapter is on-line.\nPlease check network adapter or cable connection.\n\n"
    "Do you want to find network adapters again?";

// Exit status when the user gives up waiting for an adapter: all bits set (255 to a shell).
inline constexpr int kGaveUpExitStatus = -1;

// What start-up takes from the world. The program passes the running process's own; tests pass
// theirs.
struct AppContext {
  // The running executable: where the configuration file is looked for first, and the
  // application's title. Nothing when the platform cannot tell.
  std::optional<std::string> executable_path;
  ConfigEnvironment config_environment;
  // Read this configuration file in place of looking beside the executable and in the user's
  // folder.
  std::optional<std::string> config_file;
  // Where the adapters and the host's network parameters come from; null for the system's.
  AdapterSource* adapter_source = nullptr;
  // Ends the process when the user gives up waiting for an adapter; empty for std::exit, so the
  // runtime's exit handlers run. Should it return, start-up stops there and RunMainWindow
  // returns the status without showing the window.
  std::function<void(int status)> end_process;

  static AppContext FromProcess();
};

// Builds Form1 as the program does, its FormCreate running the start-up steps (configuration,
// the adapter query with its question box, the PC network group, the outgoing interface), without
// showing it or running the event loop. Null when the user gave up waiting for an adapter
// (context.end_process has been called then). Exceptions from building the window leave here.
std::unique_ptr<TForm1> CreateMainWindow(const AppContext& context);

// Builds Form1 (its FormCreate runs the start-up steps), shows it and dispatches events until it
// closes. Returns the exit status: 0, also after an exception that stopped the window from being
// built (shown by the exception display, no window). While it runs, the application's title and
// exception display are the program's; the previous ones are put back on return.
int RunMainWindow(TApplication& application, const AppContext& context);

}  // namespace tessaly
