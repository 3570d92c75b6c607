/*
 * Tests UniqueSocket's ownership rules with a closer that records each close instead of closing
 * anything. A move hands on both the descriptor and its closer, and move-assignment closes the old
 * descriptor at once. release gives up ownership without closing, and reset closes whatever is
 * held. Only kInvalidSocket counts as empty, so descriptor 0 is owned and closed.
 */
#include "base/unique_socket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessaly {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "<closer's name> <descriptor>" for every close.
struct RecordingCloser {
  std::vector<std::string>* closed = nullptr;
  std::string name;
  void operator()(TSocketDescriptor socket) const noexcept {
    // closed must point at a live vector; in each test the vector outlives every socket.
    closed->push_back(name + " " + std::to_string(socket));
  }
};

using Socket = UniqueSocket<RecordingCloser>;

TEST(UniqueSocket, MovesHandTheSocketAndItsCloserOnAndItClosesOnce) {
  std::vector<std::string> closed;
  {
    Socket first(5, RecordingCloser{&closed, "first"});
    Socket moved(std::move(first));
    EXPECT_FALSE(first.valid());  // a moved-from socket is empty
    EXPECT_TRUE(moved.valid());
    EXPECT_EQ(moved.get(), 5);

    Socket held(7, RecordingCloser{&closed, "held"});
    held = std::move(moved);  // the socket held before goes at once, with its own closer
    EXPECT_THAT(closed, ElementsAre("held 7"));
    EXPECT_EQ(held.get(), 5);
    EXPECT_FALSE(moved);
  }
  // "first 5" shows the descriptor is closed by the closer it was made with, even after passing
  // through two sockets.
  EXPECT_THAT(closed, ElementsAre("held 7", "first 5"));
}

TEST(UniqueSocket, ReleaseKeepsItOpenResetClosesAndAFailedOpenIsNeverClosed) {
  std::vector<std::string> closed;
  {
    Socket socket(3, RecordingCloser{&closed, "s"});
    EXPECT_EQ(socket.release(), 3);
    EXPECT_FALSE(socket);

    // After release the socket is empty, so reset(4) closes nothing and reset(6) then closes 4.
    socket.reset(4);
    socket.reset(6);
    EXPECT_THAT(closed, ElementsAre("s 4"));
    socket.reset();
    // The second reset finds the socket already empty and closes nothing more.
    socket.reset();
    EXPECT_THAT(closed, ElementsAre("s 4", "s 6"));

    const Socket failed(kInvalidSocket, RecordingCloser{&closed, "failed"});
    EXPECT_FALSE(failed.valid());
    // Descriptor 0 is a real one on POSIX.
    const Socket zero(0, RecordingCloser{&closed, "zero"});
    EXPECT_TRUE(zero);
  }
  // The released 3 and the invalid socket never show up among the closes.
  EXPECT_THAT(closed, ElementsAre("s 4", "s 6", "zero 0"));
}

}  // namespace
}  // namespace tessaly
