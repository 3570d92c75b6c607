#pragma once

// Starting one of the system's own tools (the firewall readers) and taking its output. The tool
// is named by its absolute path and started without a shell, so neither the search path, the
// current folder nor shell syntax decides what runs; on Linux it gets a clean environment. A
// tool that does not finish in time is killed.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tessaly {

// Output beyond this is dropped (the tool still runs to its end).
inline constexpr std::size_t kMostToolOutput = std::size_t{16} << 20;

struct ToolRun {
  enum class Result { kExited, kTimedOut, kNotStarted };
  Result result = Result::kNotStarted;
  int exit_code = -1;   // kExited: the tool's status (a tool ended by a signal gives 128 + it)
  std::string output;   // what it wrote on standard output
  std::string failure;  // kNotStarted: why

  bool Succeeded() const { return result == Result::kExited && exit_code == 0; }
};

std::ostream& operator<<(std::ostream& out, const ToolRun& run);

// Runs program (an absolute path) with arguments; standard input is empty and standard error
// discarded.
ToolRun RunSystemTool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout);

}  // namespace tessaly
