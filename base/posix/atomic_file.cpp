// Atomic file writing on POSIX: open(O_CREAT | O_EXCL | O_NOFOLLOW), fsync, rename.

#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tessaly {
namespace {

// The one place here that reads errno.
std::string Failure(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // close() reports a write that failed late (on NFS, a full disk).
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target,
                                               std::string_view contents, FileSecrecy secrecy) {
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::string name = target.filename().native();

  struct stat existing {};
  const bool replacing = ::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t create_mode = secrecy == FileSecrecy::kSecret ? 0600 : 0666;  // less the umask

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = folder / detail::TemporarySiblingName<char>(name);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                create_mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Failure("cannot create a temporary file in its folder");
  Descriptor file(fd);

  std::optional<std::string> problem;
  if (secrecy == FileSecrecy::kSecret) {
    if (::fchmod(file.get(), 0600) != 0) problem = Failure("cannot restrict its permissions");
  } else if (replacing) {
    // The owner first: changing it clears set-id bits that the mode below puts back. Only root
    // may give a file away; anyone else keeps their own ownership, which is what they had.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(file.get(), existing.st_uid, existing.st_gid);
    }
    if (::fchmod(file.get(), existing.st_mode & 07777) != 0) {
      problem = Failure("cannot keep its permissions");
    }
  }
  if (!problem && !WriteAll(file.get(), contents)) problem = Failure("cannot write");
  if (!problem && ::fsync(file.get()) != 0) problem = Failure("cannot flush to the disk");
  if (!problem && !file.Close()) problem = Failure("cannot write");
  if (!problem && ::rename(temporary.c_str(), target.c_str()) != 0) {
    problem = Failure("cannot replace");
  }
  if (problem) {
    ::unlink(temporary.c_str());
    return problem;
  }
  // The rename itself reaches the disk with the folder's entry.
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return std::nullopt;
}

}  // namespace tessaly
