#pragma once

// The configuration file: its keys, their defaults and how each value is read.

#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

inline constexpr std::string_view kConfigSection = "system";
inline constexpr int kDefaultSearchTimeout = 5;  // seconds
inline constexpr int kDefaultSaveTimeout = 10;   // seconds
// Longest wait a configuration may ask for, so every wait ends and seconds x 1000 fits in 32 bits.
inline constexpr int kMaxTimeout = 3600;

struct Configuration {
  int search_timeout = kDefaultSearchTimeout;
  int save_timeout = kDefaultSaveTimeout;
  std::string adapter;  // interface to show first; empty for the first one listed
  std::string path;     // the file the values were looked up in; empty when there was none

  friend bool operator==(const Configuration&, const Configuration&) = default;
};

// The parts of the environment the user's configuration folder depends on.
struct ConfigEnvironment {
  std::optional<std::string> xdg_config_home;
  std::optional<std::string> home;
  // False where the platform has no user's configuration folder (Windows): the file beside the
  // executable is then the only one.
  bool user_folder = true;

  static ConfigEnvironment FromProcess();
};

// The window's file; the command-line tool beside it reads the same one.
inline constexpr std::string_view kWindowConfigName = "tessaly.ini";

// The file beside the executable: file_name in the executable's folder when given; otherwise
// named after the executable: "tool.exe" (any case) reads "tool.ini", and a name without that
// extension gets ".ini" added ("tessaly" reads "tessaly.ini").
std::string ConfigFileBesideExecutable(std::string_view executable_path,
                                       std::string_view file_name = {});

// $XDG_CONFIG_HOME/tessaly/tessaly.ini, or ~/.config/tessaly/tessaly.ini when that is unset,
// empty or relative; empty when neither folder is known or the platform has no user folder.
std::string UserConfigFile(const ConfigEnvironment& environment);

// The file beside the executable when it exists, else the user's file (existing or not). Without
// a user folder the file beside the executable is the answer, existing or not. Empty when no
// file can be named.
// file_name as for ConfigFileBesideExecutable.
std::string FindConfigFile(const std::optional<std::string>& executable_path,
                           const ConfigEnvironment& environment, std::string_view file_name = {});

// Reads search_timeout, then save_timeout, then adapter from section "system" of path, alike on
// every system. A time-out is read by one rule: after optional white space and an optional sign,
// the leading decimal digits, held to 0..kMaxTimeout ("  7 s" is 7, "-5" is 0, "0x10" is 0,
// "4294967296" is kMaxTimeout). A missing file, section or key, or a value without those
// digits, gives the default.
Configuration ReadConfiguration(const std::string& path);

// FindConfigFile, then ReadConfiguration: what the program does once at start-up.
Configuration LoadConfiguration(const std::optional<std::string>& executable_path,
                                const ConfigEnvironment& environment,
                                std::string_view file_name = {});

}  // namespace tessaly
