/*
 * Turns the words typed so far into the words that may complete the last one. Candidates takes the
 * first non-option word as the command, then picks one source. When the last word starts with a
 * dash, it offers the program's or the command's long options. Otherwise it offers the values of
 * the option just before the last word, or known MAC addresses while a positional camera argument
 * has room. CompleteCommandLine keeps the candidates that start with the last word, case aside.
 * Options are recognised only in their long "--name" or "--name=value" form.
 */
#include "tools/cli/completion.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <string_view>

#include "protocol/page_table.h"
#include "tools/cli/settings_change.h"

namespace tessaly::cli {
namespace {

bool StartsWith(std::string_view word, std::string_view prefix) {
  // Case is ignored, so "--MA" matches "--mac". An empty prefix matches every word, which is how a
  // fresh word gets every candidate.
  return word.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool IsOption(std::string_view word) {
  // A lone "-" does not count as an option, so it stays a plain word.
  return word.size() > 1 && word.front() == '-';
}

const CLI::Option* FindOption(const CLI::App& command, std::string_view word) {
  if (!word.starts_with("--")) return nullptr;
  // For "--mac=AA" the name ends at the '='. Without one, find returns npos and substr takes the
  // rest, so "--mac" yields "mac".
  const std::string_view name = word.substr(2, word.find('=') - 2);
  for (const CLI::Option* option : command.get_options()) {
    const auto& names = option->get_lnames();
    if (std::find(names.begin(), names.end(), name) != names.end()) return option;
  }
  return nullptr;
}

// A camera is named where the option or argument says so: --mac, "mac", "camera", "macs".
bool NamesCameras(std::string_view name) {
  return name.find("mac") != std::string_view::npos ||
         name.find("camera") != std::string_view::npos;
}

std::vector<std::string> ValuesOf(const CLI::Option& option,
                                  std::span<const std::string> known_macs) {
  const std::string& name = option.get_single_name();
  std::vector<std::string> values;
  // Precedence is a choice entry's items, then every password key for a "password…" option, then
  // the known MACs. Any other option gets nothing.
  if (const PageEntry* entry = FindPageEntry(name); entry != nullptr && entry->is_choice()) {
    for (std::size_t i = 0; i < entry->item_count; ++i) values.emplace_back(entry->items[i]);
  } else if (name.starts_with("password")) {
    for (const PageEntry* password : PasswordEntries()) values.emplace_back(password->key);
  } else if (NamesCameras(name)) {
    values.assign(known_macs.begin(), known_macs.end());
  }
  return values;
}

std::vector<std::string> OptionsOf(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

// How many of the words after the command are its arguments: neither options nor their values.
std::size_t ArgumentsGiven(const CLI::App& command, std::span<const std::string> words) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!IsOption(words[i])) {
      ++count;
    } else if (const CLI::Option* option = FindOption(command, words[i]);
               option != nullptr && words[i].find('=') == std::string::npos) {
      // A long option written without '=' consumes its fewest values. For ["--timeout", "5", "AA"]
      // with a one-value --timeout, "5" is skipped and the count is 1.
      i += static_cast<std::size_t>(std::max(0, option->get_items_expected_min()));
    }
  }
  return count;
}

std::vector<std::string> Candidates(const CLI::App& app, std::span<const std::string> words,
                                    std::span<const std::string> known_macs) {
  // CompleteCommandLine has already refused an empty list, so size() - 1 cannot wrap.
  const std::span<const std::string> before = words.first(words.size() - 1);
  const std::string& current = words.back();
  // The command: the first word that is not an option (the program's own options take no
  // value).
  const CLI::App* command = nullptr;
  std::size_t command_at = 0;
  for (; command_at < before.size(); ++command_at) {
    if (IsOption(before[command_at])) continue;
    for (const CLI::App* sub : app.get_subcommands({})) {
      if (sub->get_name() == before[command_at]) command = sub;
    }
    // Only the first non-option word is tried; if it names no subcommand, command stays null.
    break;
  }
  if (command == nullptr) {
    // The line starts with a word that is no command, so nothing can follow it.
    if (command_at < before.size()) return {};  // a word that is no command
    if (IsOption(current)) return OptionsOf(app);
    std::vector<std::string> names;
    for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
    return names;
  }
  if (IsOption(current)) return OptionsOf(*command);
  // The value of the option before it, or one more of an option that takes several.
  const auto after_command = before.subspan(command_at + 1);
  for (std::size_t back = 0; back < after_command.size(); ++back) {
    const std::string& word = after_command[after_command.size() - 1 - back];
    if (!IsOption(word)) continue;
    const CLI::Option* option = FindOption(*command, word);
    if (option == nullptr || word.find('=') != std::string::npos) break;
    // back counts the plain words between the option and the current word. Right after the option,
    // the word is its value if it takes at least one. For "--macs A B", the current word is a
    // third value only if the option takes more than 2.
    const bool takes_this_one = back == 0
                                    ? option->get_items_expected_min() > 0
                                    : option->get_items_expected_max() > static_cast<int>(back);
    if (takes_this_one) return ValuesOf(*option, known_macs);
    break;
  }
  // A camera as the command's argument, until the command has as many as it takes.
  const std::size_t given = ArgumentsGiven(*command, after_command);
  for (const CLI::Option* option : command->get_options()) {
    if (option->get_positional() && NamesCameras(option->get_single_name()) &&
        given < static_cast<std::size_t>(std::max(0, option->get_items_expected_max()))) {
      return {known_macs.begin(), known_macs.end()};
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> CompleteCommandLine(const CLI::App& app,
                                             std::span<const std::string> words,
                                             std::span<const std::string> known_macs) {
  if (words.empty()) return {};
  std::vector<std::string> matches;
  for (std::string& candidate : Candidates(app, words, known_macs)) {
    if (StartsWith(candidate, words.back())) matches.push_back(std::move(candidate));
  }
  return matches;
}

}  // namespace tessaly::cli
