// System tools on Windows: CreateProcessW with the tool's full path as the application name (no
// cmd.exe, no search of the current folder or PATH), output read through a pipe until the tool
// ends or the time is up.

#include "platform/system_tool.h"

#include <windows.h>

#include <algorithm>

#include "base/atomic_file.h"
#include "base/windows1252.h"

namespace tessaly {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::wstring Wide(const std::string& text) {
  const std::u16string utf16 = Utf16FromWindows1252(text);
  return std::wstring(utf16.begin(), utf16.end());
}

// One argument as CommandLineToArgvW and the C runtime read it back.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line.push_back(L'"');
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped; elsewhere they stand.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line.push_back(c);
  }
  line.append(backslashes * 2, L'\\');
  line.push_back(L'"');
}

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  void Close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_;
};

std::string LastError(const std::string& what) {
  return what + " failed with error " + std::to_string(GetLastError());
}

// Takes what the pipe holds now without blocking; false once the tool's end has closed.
bool Drain(HANDLE pipe, std::string& output) {
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
    char chunk[4096];
    DWORD got = 0;
    if (!ReadFile(pipe, chunk, std::min<DWORD>(available, sizeof chunk), &got, nullptr)) return false;
    const std::size_t room = kMostToolOutput - std::min(output.size(), kMostToolOutput);
    output.append(chunk, std::min<std::size_t>(got, room));
  }
}

}  // namespace

ToolRun RunSystemTool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout) {
  ToolRun run;
  if (!program.is_absolute()) {
    run.failure = PathForDisplay(program) + " is not an absolute path";
    return run;
  }
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) {
    run.failure = LastError("CreatePipe");
    return run;
  }
  Handle output(read_end);
  Handle tool_output(write_end);
  SetHandleInformation(output.get(), HANDLE_FLAG_INHERIT, 0);
  Handle nothing(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inheritable, OPEN_EXISTING, 0, nullptr));

  std::wstring line;
  AppendQuoted(line, program.native());
  for (const std::string& argument : arguments) {
    line.push_back(L' ');
    AppendQuoted(line, Wide(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.get();
  startup.hStdOutput = tool_output.get();
  startup.hStdError = nothing.get();
  PROCESS_INFORMATION process{};
  // The application name is the full path: CreateProcessW then looks nowhere else.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &process)) {
    run.failure = LastError("CreateProcessW");
    return run;
  }
  Handle tool(process.hProcess);
  CloseHandle(process.hThread);
  tool_output.Close();  // so the pipe ends when the tool's copy does

  const auto deadline = SteadyClock::now() + timeout;
  bool ended = false;
  for (;;) {
    const bool open = Drain(output.get(), run.output);
    if (ended) break;
    if (WaitForSingleObject(tool.get(), 10) == WAIT_OBJECT_0) {
      ended = true;  // once more round to take what it wrote last
      continue;
    }
    if (!open && WaitForSingleObject(tool.get(), 0) == WAIT_OBJECT_0) ended = true;
    if (!ended && SteadyClock::now() >= deadline) {
      TerminateProcess(tool.get(), 1);
      WaitForSingleObject(tool.get(), 5000);
      run.result = ToolRun::Result::kTimedOut;
      return run;
    }
  }
  DWORD status = 0;
  GetExitCodeProcess(tool.get(), &status);
  run.result = ToolRun::Result::kExited;
  run.exit_code = static_cast<int>(status);
  return run;
}

}  // namespace tessaly
