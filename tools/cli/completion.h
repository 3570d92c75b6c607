#pragma once

// What the shell may complete a tessaly-cli command line with, read from the program's own
// commands and options, so a new option completes without a change to the shell's script.

#include <span>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tessaly::cli {

// The word the shell's script passes first; the rest are the words typed after the program's
// name, the last one the word being completed (empty at a fresh word).
inline constexpr const char* kCompleteCommand = "__complete";

// The words that may stand where the last of words is, starting with what it holds so far (case
// aside): commands, a command's options, a radio group's words after its option, the password
// keys, and known MAC addresses where a camera is named. Nothing where the shell should offer
// file names (--config, a plan) or the value is free text.
std::vector<std::string> CompleteCommandLine(const CLI::App& app,
                                             std::span<const std::string> words,
                                             std::span<const std::string> known_macs);

}  // namespace tessaly::cli
