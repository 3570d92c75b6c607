// The run-time bound socket library and the stack the components share.

#include "transport/posix/socket_library.h"

#include <gnu/lib-names.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "transport/net_component.h"
#include "transport/net_exceptions.h"
#include "transport/posix/socket_stack_posix.h"
#include "transport/udp_client.h"

namespace tessaly {
namespace {

// The real C library loader, counting what is asked of it and failing where told to.
class CountingLoader : public TSocketLibraryLoader {
 public:
  // Wraps the real loader for the given library. The default is LIBC_SO, the C library's own file
  // name from gnu/lib-names.h.
  explicit CountingLoader(std::string library = LIBC_SO) : real_(std::move(library)) {}

  // Forwards the name so error messages show the real library.
  std::string LibraryName() const override { return real_.LibraryName(); }
  void* Load(LoadError& error) override {
    ++loads;
    return real_.Load(error);
  }
  // A nonzero start_result is returned without calling the real Start, so a failed start can be
  // made on demand.
  std::int32_t Start(void* handle) override {
    ++starts;
    return start_result != 0 ? start_result : real_.Start(handle);
  }
  // Every request is counted, even one that is then refused. The named missing entry returns null
  // with a loader-style error text.
  void* Resolve(void* handle, const char* name, std::string& error_text) override {
    ++resolves[name];
    if (name == missing_entry) {
      error_text = std::string("undefined symbol: ") + name;
      return nullptr;
    }
    return real_.Resolve(handle, name, error_text);
  }
  void Cleanup(void* handle) override {
    ++cleanups;
    real_.Cleanup(handle);
  }
  void Unload(void* handle) override {
    ++unloads;
    real_.Unload(handle);
  }

  // Public counters that the tests read after each step.
  int loads = 0;
  int starts = 0;
  int cleanups = 0;
  int unloads = 0;
  std::map<std::string, int> resolves;
  std::int32_t start_result = 0;
  std::string missing_entry;

 private:
  DlSocketLibraryLoader real_;
};

// Shared stacks made over a library of the test's own, so each test starts from a fresh process
// state.
class SharedStackTest : public ::testing::Test {
 protected:
  // Installs a stack factory that builds each shared stack over library_, and keeps the factory it
  // replaced. The factory captures this, so it must not outlive the fixture.
  explicit SharedStackTest(std::string library = LIBC_SO) : loader_(std::move(library)) {
    previous_ =
        SetSocketStackClass([this] { return std::make_unique<TSocketStackPosix>(library_); });
  }
  // Puts the earlier factory back so later tests get the default stack.
  ~SharedStackTest() override { SetSocketStackClass(std::move(previous_)); }

  // loader_ is declared before library_, so library_ is built on a loader that already exists and
  // is destroyed before it.
  CountingLoader loader_;
  TSocketLibrary library_{loader_};

 private:
  TSocketStackClass previous_;
};

// The shared stack exists only while at least one component lives. The second client reuses the
// first one's stack, and the count dropping to zero frees it.
TEST_F(SharedStackTest, FirstComponentMakesTheStackLastOneFreesIt) {
  EXPECT_EQ(SharedSocketStack(), nullptr);
  {
    TUdpClient first;
    TSocketStack* shared = SharedSocketStack();
    ASSERT_NE(shared, nullptr);
    {
      TUdpClient second;
      EXPECT_EQ(SharedSocketStack(), shared);
      EXPECT_EQ(NetComponentCount(), 2);
    }
    EXPECT_EQ(SharedSocketStack(), shared);
  }
  EXPECT_EQ(NetComponentCount(), 0);
  EXPECT_EQ(SharedSocketStack(), nullptr);
}

// Two components in turn each get a fresh stack, yet loads and starts stay at 1. Only Finalize
// calls Cleanup and Unload, and a second Finalize does nothing.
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

TEST_F(SharedStackTest, FailedStartThrowsAndTheNextComponentTriesAgain) {
  // Any nonzero start result makes the start fail. The component's constructor then throws and
  // leaves no component counted and no stack.
  loader_.start_result = 10091;
  try {
    TUdpClient client;
    FAIL() << "no exception";
  } catch (const EStackInitializationFailed& error) {
    EXPECT_STREQ(error.what(), "Winsock Initialization Error.");
  }
  EXPECT_EQ(NetComponentCount(), 0);
  EXPECT_EQ(SharedSocketStack(), nullptr);

  // With the start restored, the next component retries: starts becomes 2 while loads stays 1, so
  // the loaded library is kept after the failed start.
  loader_.start_result = 0;
  TUdpClient client;
  client.SetActive(true);
  EXPECT_TRUE(client.Active());
  EXPECT_EQ(loader_.loads, 1);
  EXPECT_EQ(loader_.starts, 2);
}

class MissingLibraryTest : public SharedStackTest {
 protected:
  // A file name that cannot be found, so loading fails.
  MissingLibraryTest() : SharedStackTest("libtessaly-no-such-library.so.0") {}
};

// When loading fails, the first component throws EWS2StubError. Its what() is the base message
// naming the library, joined to the system text by ": ". Start is never reached.
TEST_F(MissingLibraryTest, FirstComponentThrowsNamingTheLibraryAndTheReason) {
  try {
    TUdpClient client;
    FAIL() << "no exception";
  } catch (const EWS2StubError& error) {
    EXPECT_EQ(error.BaseMessage(),
              "Error on loading Winsock2 library (libtessaly-no-such-library.so.0)");
    EXPECT_NE(error.SystemErrorText().find("libtessaly-no-such-library.so.0"), std::string::npos)
        << error.SystemErrorText();
    EXPECT_EQ(error.what(), error.BaseMessage() + ": " + error.SystemErrorText());
  }
  EXPECT_EQ(NetComponentCount(), 0);
  EXPECT_EQ(loader_.starts, 0);
}

// Entry points are looked up on first use and then kept. Building the stack resolves nothing, and
// two sockets opened and closed resolve socket and close once each.
TEST(SocketLibraryTest, EntryPointsAreBoundLazilyOnceEach) {
  CountingLoader loader;
  TSocketLibrary library(loader);
  TSocketStackPosix stack(library);
  EXPECT_TRUE(loader.resolves.empty());

  const TSocketDescriptor first = stack.CreateSocket(kSockDgram, 0);
  const TSocketDescriptor second = stack.CreateSocket(kSockDgram, 0);
  EXPECT_EQ(stack.CloseSocket(first), 0);
  EXPECT_EQ(stack.CloseSocket(second), 0);
  EXPECT_EQ(loader.resolves, (std::map<std::string, int>{{"socket", 1}, {"close", 1}}));
}

// After Finalize, the stack's kept entry points are not used. A call throws with code 10093, and
// the entry is not looked up again.
TEST(SocketLibraryTest, CallAfterUnloadingThrowsNotLoaded) {
  CountingLoader loader;
  TSocketLibrary library(loader);
  TSocketStackPosix stack(library);
  stack.CloseSocket(stack.CreateSocket(kSockDgram, 0));  // bound now
  library.Finalize();

  try {
    stack.CreateSocket(kSockDgram, 0);
    FAIL() << "no exception";
  } catch (const EWS2StubError& error) {
    EXPECT_STREQ(error.what(),
                 "Error on call Winsock2 library function socket: The socket library is not "
                 "loaded");
    EXPECT_EQ(error.SystemErrorCode(), 10093);
  }
  EXPECT_EQ(loader.resolves["socket"], 1);
}

// Only the missing entry fails: socket opens, and sendto's failed lookup puts the loader's text
// after the function name in the message.
TEST(SocketLibraryTest, EntryTheLibraryLacksIsReported) {
  CountingLoader loader;
  loader.missing_entry = "sendto";
  TSocketLibrary library(loader);
  TSocketStackPosix stack(library);
  const TSocketDescriptor socket = stack.CreateSocket(kSockDgram, 0);
  try {
    stack.SendTo(socket, "x", 1, 0, "127.0.0.1", 9, 0);
    FAIL() << "no exception";
  } catch (const EWS2StubError& error) {
    EXPECT_STREQ(error.what(),
                 "Error on call Winsock2 library function sendto: undefined symbol: sendto");
  }
  stack.CloseSocket(socket);
}

}  // namespace
}  // namespace tessaly
