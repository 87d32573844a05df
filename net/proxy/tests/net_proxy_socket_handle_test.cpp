// Ownership of socket descriptors: exactly one owner closes, and only once.
#include "net/proxy/socket_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "net/proxy/blocking_proxy_socket.h"

namespace {

// F_GETFD fails on a closed number, but the kernel reuses numbers, so a check holds only while
// nothing opens a descriptor after the close.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

int NewSocket() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

TEST(ProxySocketHandle, ClosesOnceWhenTheLastOwnerGoes) {
  const int a = NewSocket();
  const int b = NewSocket();
  {
    SocketHandle first(a);
    SocketHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), a);

    SocketHandle third(b);
    third = std::move(second);  // b goes, a moves on
    EXPECT_FALSE(IsOpen(b));
    EXPECT_TRUE(IsOpen(a));
    third = std::move(third);  // moving onto itself keeps it
    EXPECT_EQ(third.get(), a);
    // Closing the old descriptor without comparing first would leave third holding a dead number.
    third.reset(a);  // the same descriptor again is no change
    EXPECT_TRUE(IsOpen(a));
  }
  EXPECT_FALSE(IsOpen(a));
}

TEST(ProxySocketHandle, ReleasePassesOwnershipOn) {
  const int fd = NewSocket();
  int released = -1;
  {
    SocketHandle handle(fd);
    released = handle.release();
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), -1);
  }
  EXPECT_EQ(released, fd);
  EXPECT_TRUE(IsOpen(fd));
  // No handle owns the descriptor after release, so the test has to close it.
  close(fd);
}

TEST(ProxySocketHandle, DetachTakesTheDescriptorFromTheProxySocket) {
  int fd = -1;
  // Declared outside the block to outlive the proxy socket, whose Close and destructor must leave
  // the detached descriptor open.
  SocketHandle handle;
  {
    CBlockingProxySocket socket;
    ASSERT_TRUE(socket.Create());
    fd = socket.GetSocket();
    handle = socket.Detach();
    EXPECT_EQ(socket.GetSocket(), -1);
    socket.Close();
  }
  EXPECT_EQ(handle.get(), fd);
  EXPECT_TRUE(IsOpen(fd));
  // The descriptor comes over still in non-blocking mode, so a read with no data waiting fails
  // with EAGAIN.
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, O_NONBLOCK);
}

}  // namespace
