/*
 * Finds the configuration file and reads the two timeouts and the adapter from it. The file sits
 * beside the executable, either as a given name in its folder or as the executable's own name with
 * .ini. Where the platform has a user config folder, that copy is used only if it exists;
 * otherwise the file under XDG_CONFIG_HOME or HOME/.config is chosen.
 */
#include "session/config.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/module_path.h"
#include "platform/profile.h"

namespace tessaly {
namespace {

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable stays apart from one that is set but empty.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool EndsWithExe(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view tail = path.substr(path.size() - 4);
  return tail[0] == '.' && (tail[1] == 'e' || tail[1] == 'E') &&
         (tail[2] == 'x' || tail[2] == 'X') && (tail[3] == 'e' || tail[3] == 'E');
}

int ReadTimeout(const std::string& path, std::string_view key, int default_value) {
  // Whatever the file holds, the result lies in 0..kMaxTimeout, so a negative value reads as 0.
  return std::clamp(ReadSystemProfileInt(path, kConfigSection, key, default_value), 0, kMaxTimeout);
}

}  // namespace

ConfigEnvironment ConfigEnvironment::FromProcess() {
  // With no user folder the environment is not read, and only the file beside the executable
  // counts.
  if (!HasUserConfigFolder()) return ConfigEnvironment{std::nullopt, std::nullopt, false};
  return ConfigEnvironment{Variable("XDG_CONFIG_HOME"), Variable("HOME")};
}

std::string ConfigFileBesideExecutable(std::string_view executable_path,
                                       std::string_view file_name) {
  std::string path(executable_path);
  if (!file_name.empty()) {
    // Both separators: a Windows path may use either.
    const std::size_t slash = path.find_last_of("/\\");
    // "/opt/t/tool" with "a.ini" gives "/opt/t/a.ini"; a path without a separator gives the bare
    // name.
    path.erase(slash == std::string::npos ? 0 : slash + 1);
    return path + std::string(file_name);
  }
  if (EndsWithExe(path)) {
    // Keeps the dot and swaps the extension: "C:\t\tool.EXE" becomes "C:\t\tool.ini", while "tool"
    // becomes "tool.ini".
    path.replace(path.size() - 3, 3, "ini");
  } else {
    path += ".ini";
  }
  return path;
}

std::string UserConfigFile(const ConfigEnvironment& environment) {
  if (!environment.user_folder) return {};
  std::filesystem::path folder;
  // Relative values are to be ignored, as if unset.
  if (environment.xdg_config_home &&
      std::filesystem::path(*environment.xdg_config_home).is_absolute()) {
    folder = *environment.xdg_config_home;
  } else if (environment.home && !environment.home->empty()) {
    // For example, HOME=/h gives /h/.config/tessaly/tessaly.ini; an empty HOME means no file.
    folder = std::filesystem::path(*environment.home) / ".config";
  } else {
    return {};
  }
  return (folder / "tessaly" / "tessaly.ini").string();
}

std::string FindConfigFile(const std::optional<std::string>& executable_path,
                           const ConfigEnvironment& environment, std::string_view file_name) {
  if (executable_path && !executable_path->empty()) {
    std::string beside = ConfigFileBesideExecutable(*executable_path, file_name);
    if (!environment.user_folder) return beside;
    std::error_code error;
    // The error_code form does not throw; a check that fails counts as no file and falls through
    // to the user file.
    if (std::filesystem::is_regular_file(beside, error)) return beside;
  }
  return UserConfigFile(environment);
}

Configuration ReadConfiguration(const std::string& path) {
  Configuration config;
  config.path = path;
  // An empty path means no file: only path is set, and the rest stays at the struct's defaults.
  if (path.empty()) return config;
  // Through the system's profile service, one key at a time; the reading rule is the program's
  // own (ReadSystemProfileInt), so both builds read a file alike.
  config.search_timeout = ReadTimeout(path, "search_timeout", kDefaultSearchTimeout);
  config.save_timeout = ReadTimeout(path, "save_timeout", kDefaultSaveTimeout);
  config.adapter = ReadSystemProfileString(path, kConfigSection, "adapter").value_or("");
  return config;
}

Configuration LoadConfiguration(const std::optional<std::string>& executable_path,
                                const ConfigEnvironment& environment, std::string_view file_name) {
  return ReadConfiguration(FindConfigFile(executable_path, environment, file_name));
}

}  // namespace tessaly
