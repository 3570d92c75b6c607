// WS2_32.DLL loaded at run time, its entry points bound at first call, and the stack over it.

#include "transport/windows/socket_library.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "transport/net_component.h"
#include "transport/net_exceptions.h"
#include "transport/udp_client.h"
#include "transport/windows/socket_stack_windows.h"

namespace tessaly {
namespace {

// The real loader, counting what is asked of it and failing where told to.
class CountingLoader : public TSocketLibraryLoader {
 public:
  // Wraps the real loader, so every step reaches the system while being counted.
  explicit CountingLoader(std::string library = "WS2_32.DLL") : real_(std::move(library)) {}

  std::string LibraryName() const override { return real_.LibraryName(); }
  void* Load(LoadError& error) override {
    ++loads;
    return real_.Load(error);
  }
  std::int32_t Start(void* handle) override {
    ++starts;
    // A nonzero start_result is returned instead of calling the real start, which gives a start
    // failure on demand.
    return start_result != 0 ? start_result : real_.Start(handle);
  }
  void* Resolve(void* handle, const char* name, std::string& error_text) override {
    // Counts under the requested name. For the entry marked missing it asks the real library for a
    // name it lacks, so the failure comes from the real resolve.
    ++resolves[name];
    return real_.Resolve(handle, name == missing_entry ? "tessaly_no_such_entry" : name,
                         error_text);
  }
  void Cleanup(void* handle) override {
    ++cleanups;
    real_.Cleanup(handle);
  }
  void Unload(void* handle) override {
    ++unloads;
    real_.Unload(handle);
  }

  int loads = 0;
  int starts = 0;
  int cleanups = 0;
  int unloads = 0;
  std::map<std::string, int> resolves;
  std::int32_t start_result = 0;
  std::string missing_entry;

 private:
  WinSocketLibraryLoader real_;
};

// Shared stacks made over a library of the test's own, so each test starts from a fresh process
// state.
class SharedStackTest : public ::testing::Test {
 protected:
  // Installs a factory that builds shared Windows stacks over this test's own library. The
  // previous factory is kept and restored by the destructor.
  explicit SharedStackTest(std::string library = "WS2_32.DLL") : loader_(std::move(library)) {
    previous_ =
        SetSocketStackClass([this] { return std::make_unique<TSocketStackWindows>(library_); });
  }
  ~SharedStackTest() override { SetSocketStackClass(std::move(previous_)); }

  CountingLoader loader_;
  // Constructed from loader_, so it must be declared after it.
  TSocketLibrary library_{loader_};

 private:
  TSocketStackClass previous_;
};

// Two components in turn share one load and one start. Only Finalize cleans up and unloads, and a
// second Finalize does nothing.
TEST_F(SharedStackTest, LibraryIsStartedOncePerProcessAndCleanedUpAtTheEnd) {
  { TUdpClient first; }
  {
    TUdpClient again;
    again.SetActive(true);  // the library still works for the new stack
    EXPECT_TRUE(again.Active());
  }
  EXPECT_EQ(loader_.loads, 1);
  EXPECT_EQ(loader_.starts, 1);
  EXPECT_EQ(loader_.cleanups, 0);  // freeing a stack leaves the library alone

  library_.Finalize();
  EXPECT_EQ(loader_.cleanups, 1);
  EXPECT_EQ(loader_.unloads, 1);
  library_.Finalize();
  EXPECT_EQ(loader_.unloads, 1);
}

// A failed start throws from the client's constructor, so no component is counted. The library
// stays loaded, and the next component loads nothing but starts again.
TEST_F(SharedStackTest, FailedStartThrowsAndTheNextComponentTriesAgain) {
  loader_.start_result = 10091;  // WSASYSNOTREADY
  try {
    TUdpClient client;
    FAIL() << "no exception";
  } catch (const EStackInitializationFailed& error) {
    EXPECT_STREQ(error.what(), "Winsock Initialization Error.");
  }
  EXPECT_EQ(NetComponentCount(), 0);

  loader_.start_result = 0;
  TUdpClient client;
  client.SetActive(true);
  EXPECT_TRUE(client.Active());
  EXPECT_EQ(loader_.loads, 1);
  EXPECT_EQ(loader_.starts, 2);
}

class MissingLibraryTest : public SharedStackTest {
 protected:
  MissingLibraryTest() : SharedStackTest("TESSALY_NO_SUCH_LIBRARY.DLL") {}
};

// Loading fails, so the error carries the system's code and text, and start is never reached.
TEST_F(MissingLibraryTest, FirstComponentThrowsNamingTheLibraryAndTheSystemsReason) {
  try {
    TUdpClient client;
    FAIL() << "no exception";
  } catch (const EWS2StubError& error) {
    EXPECT_EQ(error.BaseMessage(),
              "Error on loading Winsock2 library (TESSALY_NO_SUCH_LIBRARY.DLL)");
    EXPECT_EQ(error.SystemErrorCode(), 126);  // ERROR_MOD_NOT_FOUND
    EXPECT_FALSE(error.SystemErrorText().empty());
    EXPECT_EQ(error.what(), error.BaseMessage() + ": " + error.SystemErrorText());
  }
  EXPECT_EQ(NetComponentCount(), 0);
  EXPECT_EQ(loader_.starts, 0);
}

// Building the stack resolves nothing. Each entry point is looked up on its first call and reused
// after that.
TEST(SocketLibraryTest, EntryPointsAreBoundLazilyOnceEach) {
  CountingLoader loader;
  TSocketLibrary library(loader);
  TSocketStackWindows stack(library);
  EXPECT_TRUE(loader.resolves.empty());

  const TSocketDescriptor first = stack.CreateSocket(kSockDgram, 0);
  const TSocketDescriptor second = stack.CreateSocket(kSockDgram, 0);
  EXPECT_EQ(stack.CloseSocket(first), 0);
  EXPECT_EQ(stack.CloseSocket(second), 0);
  EXPECT_EQ(loader.resolves["socket"], 1);
  EXPECT_EQ(loader.resolves["closesocket"], 1);
}

// After Finalize the bound entry is not resolved again. The call itself throws, with code 10093
// and the function's name.
TEST(SocketLibraryTest, CallAfterUnloadingThrowsNotLoadedWith10093) {
  CountingLoader loader;
  TSocketLibrary library(loader);
  TSocketStackWindows stack(library);
  stack.CloseSocket(stack.CreateSocket(kSockDgram, 0));  // bound now
  library.Finalize();

  try {
    stack.CreateSocket(kSockDgram, 0);
    FAIL() << "no exception";
  } catch (const EWS2StubError& error) {
    EXPECT_EQ(error.BaseMessage(), "Error on call Winsock2 library function socket");
    EXPECT_EQ(error.SystemErrorCode(), 10093);
    EXPECT_FALSE(error.SystemErrorText().empty());
  }
  EXPECT_EQ(loader.resolves["socket"], 1);
}

// socket resolves fine, so the failure shows only when sendto is first called.
TEST(SocketLibraryTest, EntryTheLibraryLacksIsReported) {
  CountingLoader loader;
  loader.missing_entry = "sendto";
  TSocketLibrary library(loader);
  TSocketStackWindows stack(library);
  const TSocketDescriptor socket = stack.CreateSocket(kSockDgram, 0);
  try {
    stack.SendTo(socket, "x", 1, 0, "127.0.0.1", 9, 0);
    FAIL() << "no exception";
  } catch (const EWS2StubError& error) {
    EXPECT_EQ(error.BaseMessage(), "Error on call Winsock2 library function sendto");
  }
  stack.CloseSocket(socket);
}

// The program's own stack over the process's library.
class WindowsStackTest : public ::testing::Test {
 protected:
  std::unique_ptr<TSocketStack> stack_ = CreatePlatformSocketStack();
};

// ReceiveFrom reports failure as -1 and leaves the code for LastError. CheckSocketResult turns a
// -1 into an ESocketError with that code and its message.
TEST_F(WindowsStackTest, FailedCallsGiveTheirWindowsSocketsCode) {
  std::string address;
  std::int32_t port = 0;
  char buffer[4];
  EXPECT_EQ(stack_->ReceiveFrom(kInvalidSocket, buffer, 4, 0, address, port), -1);
  EXPECT_EQ(stack_->LastError(), 10038);  // not a socket
  try {
    stack_->CheckSocketResult(-1);
    FAIL() << "no exception";
  } catch (const ESocketError& error) {
    EXPECT_EQ(error.SocketErrorCode(), 10038);
    EXPECT_STREQ(error.what(), "Socket Error # 10038\r\nSocket operation on non-socket.");
  }
}

// 65 handles are more than one set takes, so Wait refuses the call with -1 and 10022.
TEST_F(WindowsStackTest, WaitTakesAtMostOneSocketSetOfSockets) {
  TSocketSets sets;
  sets.read.assign(65, kInvalidSocket);
  EXPECT_EQ(stack_->Wait(sets, 0), -1);
  EXPECT_EQ(stack_->LastError(), 10022);
}

// Through a full client, an index no adapter has reaches the send, which fails with 10050. An
// unknown adapter name looks up as index 0.
TEST_F(WindowsStackTest, UnknownOutgoingAdapterFailsTheSendAsNetworkDown) {
  TUdpClient client;
  client.SetHost("127.0.0.1");
  client.SetPort(9);
  client.SetOutgoingInterfaceIndex(0x7FFFFFF0);  // no adapter has it
  const std::uint8_t byte = 0;
  try {
    client.SendDatagram(&byte, 1);
    FAIL() << "no exception";
  } catch (const ESocketError& error) {
    EXPECT_EQ(error.SocketErrorCode(), 10050);
  }
  EXPECT_EQ(stack_->InterfaceIndex("{no-such-adapter}"), 0u);
}

}  // namespace
}  // namespace tessaly
