// System tools on Linux: posix_spawn of the absolute path with a clean environment, output read
// through a pipe until the tool ends or the time is up.

#include "platform/system_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

namespace tessaly {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The whole environment a tool gets: nothing of the caller's (no LD_PRELOAD, no PATH of theirs),
// and messages in the one language the output is read in.
constexpr const char* kCleanEnvironment[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C",
                                             nullptr};

int Remaining(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60'000));
}

// The tool's status once it has ended; nothing while it runs.
std::optional<int> Reap(pid_t pid, int options) {
  int status = 0;
  pid_t done = 0;
  do {
    done = ::waitpid(pid, &status, options);
  } while (done < 0 && errno == EINTR);
  if (done != pid) return std::nullopt;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ToolRun RunSystemTool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout) {
  ToolRun run;
  if (!program.is_absolute()) {
    run.failure = program.string() + " is not an absolute path";
    return run;
  }
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    run.failure = std::string("pipe2: ") + std::strerror(errno);
    return run;
  }
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The tool starts with every signal at its default and none blocked, whatever the caller set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, name.c_str(), &actions, &attributes, argv.data(),
                                    const_cast<char* const*>(kCleanEnvironment));
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipe_fds[1]);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    run.failure = name + ": " + std::strerror(spawned);
    return run;
  }

  const auto deadline = SteadyClock::now() + timeout;
  bool open = true;
  bool late = false;
  char chunk[4096];
  while (open) {
    pollfd ready{pipe_fds[0], POLLIN, 0};
    const int waited = ::poll(&ready, 1, Remaining(deadline));
    if (waited < 0 && errno == EINTR) continue;
    if (waited == 0) {
      if (SteadyClock::now() < deadline) continue;
      late = true;
      break;
    }
    const ssize_t got = ::read(pipe_fds[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      open = false;
      break;
    }
    const std::size_t room = kMostToolOutput - std::min(run.output.size(), kMostToolOutput);
    run.output.append(chunk, std::min(static_cast<std::size_t>(got), room));
  }
  ::close(pipe_fds[0]);

  // Its output has ended; the tool itself gets what is left of the time.
  std::optional<int> status;
  while (!late && !(status = Reap(pid, WNOHANG))) {
    if (SteadyClock::now() >= deadline) {
      late = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (late) {
    ::kill(pid, SIGKILL);
    Reap(pid, 0);
    run.result = ToolRun::Result::kTimedOut;
    return run;
  }
  run.result = ToolRun::Result::kExited;
  run.exit_code = *status;
  return run;
}

}  // namespace tessaly
