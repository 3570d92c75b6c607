// Atomic file writing on Windows: CreateFileW(CREATE_NEW), FlushFileBuffers, then ReplaceFileW
// over a file that exists (it keeps that file's attributes and security) or MoveFileExW.

#include "base/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace tessaly {
namespace {

// The one place here that reads GetLastError.
std::string Failure(const std::string& what) {
  const DWORD code = GetLastError();
  char text[512] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  if (reason.empty()) reason = "error " + std::to_string(code);
  return what + ": " + reason;
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool Close() {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool WriteAll(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 24));
    DWORD written = 0;
    if (!WriteFile(file, contents.data(), chunk, &written, nullptr)) return false;
    contents.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target,
                                               std::string_view contents,
                                               FileSecrecy /*secrecy*/) {
  // A secret file gets the security of its folder, as any new file does: on Windows the folders
  // that hold a user's files are the user's own.
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");
  const std::wstring name = target.filename().native();
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool replacing = attributes != INVALID_FILE_ATTRIBUTES &&
                         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;

  std::filesystem::path temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = folder / detail::TemporarySiblingName<wchar_t>(name);
    // CREATE_NEW fails on any name that exists, a link included, so nothing is followed.
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      break;
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    return Failure("cannot create a temporary file in its folder");
  }
  FileHandle file(handle);

  std::optional<std::string> problem;
  if (!WriteAll(file.get(), contents)) problem = Failure("cannot write");
  if (!problem && !FlushFileBuffers(file.get())) problem = Failure("cannot flush to the disk");
  if (!problem && !file.Close()) problem = Failure("cannot write");
  if (!problem) {
    const bool moved =
        replacing ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                  : MoveFileExW(temporary.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved) problem = Failure("cannot replace");
  }
  if (problem) {
    file.Close();
    DeleteFileW(temporary.c_str());
    return problem;
  }
  return std::nullopt;
}

}  // namespace tessaly
