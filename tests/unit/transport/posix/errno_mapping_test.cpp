// Linux error numbers and name service failures in the Windows Sockets numbering.

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>

#include "transport/posix/socket_stack_posix.h"

namespace tessaly {
namespace {

TEST(SocketErrorFromErrnoTest, MapsLinuxNumbersByName) {
  // Linux numbers differ from the BSD ones (EMSGSIZE is 90 here, 40 on BSD).
  const struct {
    int error;
    std::int32_t code;
  } cases[] = {
      {EINTR, 10004},
      {EBADF, 10009},
      {EACCES, 10013},
      {EPERM, 10013},
      {EFAULT, 10014},
      {EINVAL, 10022},
      {EMFILE, 10024},
      {EAGAIN, 10035},
      {EWOULDBLOCK, 10035},
      {EINPROGRESS, 10036},
      {ENOTSOCK, 10038},
      {EMSGSIZE, 10040},
      {ENOPROTOOPT, 10042},
      {EPROTONOSUPPORT, 10043},
      {EOPNOTSUPP, 10045},
      {EAFNOSUPPORT, 10047},
      {EADDRINUSE, 10048},
      {EADDRNOTAVAIL, 10049},
      {ENETDOWN, 10050},
      {ENODEV, 10050},
      {ENETUNREACH, 10051},
      {ECONNRESET, 10054},
      {ENOBUFS, 10055},
      {ENOMEM, 10055},
      {ENOTCONN, 10057},
      {ETIMEDOUT, 10060},
      {ECONNREFUSED, 10061},
      {EHOSTDOWN, 10064},
      {EHOSTUNREACH, 10065},
      {ENOTEMPTY, 10066},
      // No counterpart: 10000 plus the number, never a bare errno.
      {EIO, 10000 + EIO},
      {EROFS, 10000 + EROFS},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SocketErrorFromErrno(c.error), c.code) << "errno " << c.error;
  }
}

TEST(SocketErrorFromLookupTest, MapsNameServiceFailures) {
  EXPECT_EQ(SocketErrorFromLookup(EAI_NONAME, 0), 11001);
  EXPECT_EQ(SocketErrorFromLookup(EAI_AGAIN, 0), 11002);
  EXPECT_EQ(SocketErrorFromLookup(EAI_FAIL, 0), 11003);
  EXPECT_EQ(SocketErrorFromLookup(EAI_NODATA, 0), 11004);
  EXPECT_EQ(SocketErrorFromLookup(EAI_ADDRFAMILY, 0), 11004);
  EXPECT_EQ(SocketErrorFromLookup(EAI_SYSTEM, ECONNREFUSED), 10061);
}

}  // namespace
}  // namespace tessaly
