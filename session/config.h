#pragma once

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

  static ConfigEnvironment FromProcess();
};

// The file beside the executable: "tool.exe" (any case) reads "tool.ini", and a name without
// that extension gets ".ini" added ("tessaly" reads "tessaly.ini").
std::string ConfigFileBesideExecutable(std::string_view executable_path);

// $XDG_CONFIG_HOME/tessaly/tessaly.ini, or ~/.config/tessaly/tessaly.ini when that is unset,
// empty or relative; empty when neither folder is known.
std::string UserConfigFile(const ConfigEnvironment& environment);

// The file beside the executable when it exists, else the user's file (existing or not); empty
// when neither can be named.
std::string FindConfigFile(const std::optional<std::string>& executable_path,
                           const ConfigEnvironment& environment);

// Reads search_timeout, then save_timeout, then adapter from section "system" of path. A
// missing file, section or key, or a value that does not start with a number, gives the
// default; numbers are read by their leading digits ("7s" is 7) and held to 0..kMaxTimeout.
Configuration ReadConfiguration(const std::string& path);

// FindConfigFile, then ReadConfiguration: what the program does once at start-up.
Configuration LoadConfiguration(const std::optional<std::string>& executable_path,
                                const ConfigEnvironment& environment);

}  // namespace tessaly
