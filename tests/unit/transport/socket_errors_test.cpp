// Socket error texts, the one path from a failed call to ESocketError, host text resolution and
// the exception classes.

#include "transport/socket_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_socket_stack.h"
#include "transport/net_exceptions.h"

namespace tessaly {
namespace {

using testing::FakeSocketStack;

// SocketErrorText writes "Socket Error # ", the code, CR LF and the table text for that code. The
// table text is kept verbatim, including the trailing space of 10035.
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

// Only -1 counts as failure. Any other value, negative or not, returns false without reading the
// last error, as last_error_reads staying 0 shows.
TEST(CheckSocketResultTest, OnlyMinusOneReadsTheErrorAndThrows) {
  FakeSocketStack stack;
  for (const std::int32_t result : {0, -2, 1, 656}) {
    EXPECT_FALSE(stack.CheckSocketResult(result)) << result;
  }
  EXPECT_EQ(stack.last_error_reads, 0);

  // The fake SendTo returns -1 and records 10051 as the last error. CheckSocketResult reads that
  // error to build the ESocketError.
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
  // Reading the error in order to throw leaves it in place.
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

// Text that is not numeric goes to a single name lookup, whose four bytes are written back as
// dotted text.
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

// The system text is trimmed of its trailing period, space, CR and LF before use, and what() joins
// base and text with ": ".
TEST(EWS2StubErrorTest, JoinsBaseMessageAndTrimmedSystemText) {
  const EWS2StubError with_text("Error on loading Winsock2 library (libx.so)", 0,
                                "libx.so: cannot open shared object file. \r\n");
  EXPECT_STREQ(with_text.what(),
               "Error on loading Winsock2 library (libx.so): libx.so: cannot open shared object "
               "file");
  EXPECT_EQ(with_text.SystemErrorText(), "libx.so: cannot open shared object file");
  EXPECT_EQ(with_text.BaseMessage(), "Error on loading Winsock2 library (libx.so)");

  // With no system text, what() is the base message alone, without the separator.
  const EWS2StubError without_text("Error on call Winsock2 library function socket", 10093, "");
  EXPECT_STREQ(without_text.what(), "Error on call Winsock2 library function socket");
  EXPECT_EQ(without_text.SystemErrorCode(), 10093);
}

// Each exception carries a fixed message. Binding them to base-class references shows the
// hierarchy callers catch by.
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
