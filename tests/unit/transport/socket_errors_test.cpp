// Socket error texts, the one path from a failed call to ESocketError, host text resolution and
// the mapping of Linux error numbers.

#include "transport/socket_errors.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>
#include <string>

#include "tests/support/fake_socket_stack.h"
#include "transport/net_exceptions.h"
#include "transport/posix/socket_stack_posix.h"

namespace tessaly {
namespace {

using testing::FakeSocketStack;

TEST(SocketErrorTextTest, FormatsCodeAndTableText) {
  FakeSocketStack stack;
  const struct {
    std::int32_t code;
    const char* message;
  } cases[] = {
      {10040, "Socket Error # 10040\r\nMessage too long."},
      {10004, "Socket Error # 10004\r\nInterrupted system call."},
      {10013, "Socket Error # 10013\r\nAccess denied."},
      {10035, "Socket Error # 10035\r\nOperation would block. "},
      {10051, "Socket Error # 10051\r\nNetwork is unreachable."},
      {10066, "Socket Error # 10066\r\nDirectory not empty"},
      {11001, "Socket Error # 11001\r\nHost not found."},
      // Not in the table: the text is empty and the message ends with the line break.
      {11002, "Socket Error # 11002\r\n"},
      {11004, "Socket Error # 11004\r\n"},
      {10093, "Socket Error # 10093\r\n"},
      {0, "Socket Error # 0\r\n"},
      {-1, "Socket Error # -1\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stack.SocketErrorText(c.code), c.message) << c.code;
  }
}

TEST(CheckSocketResultTest, OnlyMinusOneReadsTheErrorAndThrows) {
  FakeSocketStack stack;
  for (const std::int32_t result : {0, -2, 1, 656}) {
    EXPECT_FALSE(stack.CheckSocketResult(result)) << result;
  }
  EXPECT_EQ(stack.last_error_reads, 0);

  stack.send_result = -1;
  stack.send_error = 10051;
  const std::int32_t result = stack.SendTo(1, nullptr, 0, 0, "1.2.3.4", 1, 0);
  try {
    stack.CheckSocketResult(result);
    FAIL() << "no exception";
  } catch (const ESocketError& error) {
    EXPECT_EQ(error.SocketErrorCode(), 10051);
    EXPECT_STREQ(error.what(), "Socket Error # 10051\r\nNetwork is unreachable.");
  }
  EXPECT_EQ(stack.LastSocketError(), 10051);
}

TEST(ResolveToAddressTextTest, LocalhostAndNumericTextNeedNoLookup) {
  FakeSocketStack stack;
  for (const char* host : {"LOCALHOST", "localhost", "LocalHost", "lOCALHOST"}) {
    EXPECT_EQ(stack.ResolveToAddressText(host), "127.0.0.1") << host;
  }
  EXPECT_EQ(stack.ResolveToAddressText("255.255.255.255"), "255.255.255.255");
  EXPECT_EQ(stack.ResolveToAddressText("10.1"), "10.1");  // unchanged, not rewritten
  EXPECT_TRUE(stack.calls.empty());
}

TEST(ResolveToAddressTextTest, OtherTextIsLookedUpByName) {
  FakeSocketStack stack;
  stack.hosts["camera-7"] = {192, 168, 1, 7};
  EXPECT_EQ(stack.ResolveToAddressText("camera-7"), "192.168.1.7");
  EXPECT_EQ(stack.calls, std::vector<std::string>{"lookup camera-7"});
}

TEST(ResolveToAddressTextTest, FailedLookupThrowsItsCode) {
  FakeSocketStack stack;
  for (const auto& [code, message] : {std::pair{11001, "Socket Error # 11001\r\nHost not found."},
                                      std::pair{11002, "Socket Error # 11002\r\n"}}) {
    stack.lookup_error = code;
    try {
      stack.ResolveToAddressText("1.2.3.256");
      FAIL() << "no exception";
    } catch (const ESocketError& error) {
      EXPECT_EQ(error.SocketErrorCode(), code);
      EXPECT_EQ(error.what(), std::string(message));
    }
    EXPECT_EQ(stack.calls.back(), "lookup 1.2.3.256");
  }
}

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

TEST(EWS2StubErrorTest, JoinsBaseMessageAndTrimmedSystemText) {
  const EWS2StubError with_text("Error on loading Winsock2 library (libx.so)", 0,
                                "libx.so: cannot open shared object file. \r\n");
  EXPECT_STREQ(with_text.what(),
               "Error on loading Winsock2 library (libx.so): libx.so: cannot open shared object "
               "file");
  EXPECT_EQ(with_text.SystemErrorText(), "libx.so: cannot open shared object file");
  EXPECT_EQ(with_text.BaseMessage(), "Error on loading Winsock2 library (libx.so)");

  const EWS2StubError without_text("Error on call Winsock2 library function socket", 10093, "");
  EXPECT_STREQ(without_text.what(), "Error on call Winsock2 library function socket");
  EXPECT_EQ(without_text.SystemErrorCode(), 10093);
}

TEST(ExceptionClassesTest, MessagesAndBaseClasses) {
  EXPECT_STREQ(EInvalidSocket().what(), "Cannot allocate socket.");
  EXPECT_STREQ(EPackageSizeTooBig().what(), "Package Size Too Big.");
  EXPECT_STREQ(ENotAllBytesSent().what(), "Not all bytes sent.");
  EXPECT_STREQ(EStackInitializationFailed().what(), "Winsock Initialization Error.");
  // Callers catch by base class: every one is an ENetException and a tessaly::Exception.
  const ESocketHandleError& handle_error = EPackageSizeTooBig();
  const EStackError& stack_error = EInvalidIPAddress("x");
  const ENetException& net_error = ESocketError(10040);
  const Exception& base = EWS2StubError("base", 0, "");
  EXPECT_STREQ(handle_error.what(), "Package Size Too Big.");
  EXPECT_STREQ(stack_error.what(), "x is not a valid IP address.");
  EXPECT_STREQ(net_error.what(), "Socket Error # 10040\r\nMessage too long.");
  EXPECT_STREQ(base.what(), "base");
}

}  // namespace
}  // namespace tessaly
