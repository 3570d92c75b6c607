// tessaly-camsim as a user runs it: the command line, the ready line, stopping.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/camsim_loopback.h"
#include "tools/camsim/command_line.h"
#include "tools/camsim/records_json.h"

// Passed to posix_spawn so the simulator starts with the test's own environment.
extern char** environ;

namespace tessaly::camsim {
namespace {

// The simulator as a child process with its standard output on a pipe.
class CamsimProcess {
 public:
  // The child gets the write end of a pipe as its standard output, and the parent keeps only the
  // read end, which ReadLine reads and the destructor closes. Failures are recorded with EXPECT,
  // so construction carries on and the destructor still runs.
  explicit CamsimProcess(std::vector<std::string> args) {
    // The binary path serves as both argv[0] and the file posix_spawn runs. posix_spawn does not
    // search PATH, so it must name the file itself.
    args.insert(args.begin(), CAMSIM_BINARY);
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the write end becomes descriptor 1 and the inherited read end is closed, so the
    // test is the pipe's only reader.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    // posix_spawn takes char* elements; the strings live in args, which outlives the call.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawn(&pid_, CAMSIM_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~CamsimProcess() {
    // Only a child that WaitForExit has not reaped is killed and reaped here, so a test that fails
    // early leaves no process behind.
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
  }

  // The first line on standard output, waiting up to 20 s.
  std::string ReadLine() {
    // Reads one byte at a time so nothing past the newline leaves the pipe. The loop also stops
    // when one poll waits 20000 ms without data or the pipe hits end of file, and it returns what
    // was gathered, possibly an empty string.
    std::string line;
    char c;
    pollfd fd{out_, POLLIN, 0};
    while (::poll(&fd, 1, 20000) == 1 && ::read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  void Signal(int signal) { ::kill(pid_, signal); }

  // The exit status, or -1 when the process has not ended within 20 s.
  int WaitForExit() {
    // 2000 checks 10 ms apart give about 20 s, and WNOHANG makes waitpid return 0 while the child
    // runs. A death by signal maps to 128 plus its number, so it can never read as 0.
    for (int i = 0; i < 2000; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Marks the pid as reaped so the destructor does not signal it.
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
};

// The name carries the process id and the test name, so concurrent runs and different tests get
// separate directories. It is created if missing but not emptied, and callers remove it
// themselves.
std::filesystem::path TestDir() {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("camsim-program-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(CamsimProgram, ServesOnThePortsItAnnouncesAndStopsCleanlyOnSigterm) {
  const auto dir = TestDir();
  const std::string state = (dir / "state.json").string();
  // Port 0 on both sockets lets the system choose, so the ready line is the only way the test
  // learns the ports.
  CamsimProcess camsim({"--bind", "127.0.0.1", "--search-port", "0", "--settings-port", "0",
                        "--cameras", "4", "--state", state});

  const std::string ready = camsim.ReadLine();
  std::smatch match;
  // regex_match needs the whole line to match, so a timeout or early exit fails here with the
  // partial line printed.
  ASSERT_TRUE(
      std::regex_match(ready, match, std::regex(R"(camsim ready search=(\d+) settings=(\d+))")))
      << ready;
  const auto search_port = static_cast<std::uint16_t>(std::stoi(match[1]));
  // The state file is there before the ready line.
  EXPECT_EQ(LoadCamerasFile(state), GenerateCameras(4));

  testing::LoopbackSocket searcher;
  // One search from loopback, with four cameras from --cameras 4, should bring four answers.
  searcher.SendTo(search_port, SearchDatagram());
  EXPECT_EQ(searcher.ReceiveAll().size(), 4u);

  camsim.Signal(SIGTERM);
  // Status 0 shows that SIGTERM led to an orderly stop; the default termination would show as 128
  // plus the signal number.
  EXPECT_EQ(camsim.WaitForExit(), 0);
  std::filesystem::remove_all(dir);
}

TEST(CamsimProgram, StopsByItselfAfterItsLifetime) {
  CamsimProcess camsim(
      {"--bind", "127.0.0.1", "--search-port", "0", "--settings-port", "0", "--lifetime", "0.2"});
  // The ready line still comes first, then the process must end with status 0 within WaitForExit's
  // 20 s without any signal sent.
  EXPECT_NE(camsim.ReadLine().find("camsim ready"), std::string::npos);
  EXPECT_EQ(camsim.WaitForExit(), 0);
}

// RunCamsim runs in this process with string streams, so the status and error text are read
// directly. In these cases, file and record failures return 1 and command-line faults return 2.
TEST(CamsimProgram, BadCommandLinesAndRecordsAreRefusedBeforeServing) {
  const auto dir = TestDir();
  const std::string bad_records = (dir / "bad.json").string();
  {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // case reads it. An email_hour of 300 lies outside 0 to 255.
    std::ofstream(bad_records)
        << R"({"cameras": [{"mac_address": "02-00-00-00-00-01", "email_hour": 300}]})";
  }
  const std::string good_records = (dir / "good.json").string();
  SaveCamerasFile(good_records, GenerateCameras(1));

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message_part;
  };
  const Case cases[] = {
      {{"--records", bad_records},
       1,
       bad_records + ": cameras[0].email_hour: expected a whole number"},
      {{"--records", (dir / "missing.json").string()}, 1, "cannot open"},
      {{"--records", good_records, "--cameras", "2"}, 2, "excludes"},
      {{"--ack-mac", "02-00-00-00-00"}, 2, "expected a MAC address"},
      {{"--bind", "127.0.0"}, 2, "expected a dotted IPv4 address"},
      {{"--respond-size", "65508"}, 2, "--respond-size"},
      {{"--cameras", "-1"}, 2, "--cameras"},
      {{"--search-port", "65536"}, 2, "--search-port"},
      {{"--lifetime", "0"}, 2, "--lifetime"},
      {{"--frobnicate"}, 2, "frobnicate"},
      {{"--bind", "127.0.0.1", "--search-port", "0", "--settings-port", "0", "--state",
        (dir / "no-such-dir" / "s.json").string()},
       1,
       "cannot create a temporary file"},
  };
  for (const Case& c : cases) {
    // argv[0] is a fixed name, and the case strings are borrowed by pointer for the duration of
    // the call.
    std::vector<const char*> argv{"tessaly-camsim"};
    for (const auto& a : c.args) argv.push_back(a.c_str());
    SCOPED_TRACE(c.args.front());
    std::ostringstream out, err;
    EXPECT_EQ(RunCamsim(static_cast<int>(argv.size()), argv.data(), out, err), c.status);
    EXPECT_NE(err.str().find(c.message_part), std::string::npos) << err.str();
    // No refused case may print the ready line, so each refusal comes before serving.
    EXPECT_EQ(out.str().find("camsim ready"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

TEST(CamsimProgram, HelpListsTheOptions) {
  const char* argv[] = {"tessaly-camsim", "--help"};
  std::ostringstream out, err;
  // Help returns 0 and writes to the output stream, not the error stream.
  EXPECT_EQ(RunCamsim(2, argv, out, err), 0);
  for (const char* option : {"--cameras", "--records", "--state", "--interface", "--split-ack",
                             "--junk-interval", "--lifetime"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace tessaly::camsim
