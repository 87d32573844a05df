// test-label: threads
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/media/util/client_util.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/fake_ftp_server.h"
#include "platform/tests/support/temp_program_dir.h"

namespace {

using testsupport::FakeFtpServer;
using testsupport::ListenOnLoopback;

struct Outcome {
  std::unique_ptr<FtpUploadRequest> request;
  // Starts at a value that is neither the 0 nor the 1 the tests expect.
  int result = -1;
};

// Starts an upload and waits for its callback.
Outcome Upload(const std::string& local, const std::string& server, const std::string& folder,
               const std::string& name, uint16_t port, const std::string& user = "tester",
               const std::string& password = "pw") {
  // The callback holds this promise by reference, so the worker must be joined before the function
  // returns.
  std::promise<Outcome> done;
  FtpUploadThread worker = StartFtpUpload(
      local, server, folder, name, user, password, 77, 0x9105,
      [&done](std::unique_ptr<FtpUploadRequest> request, int result) {
        done.set_value(Outcome{std::move(request), result});
      },
      port);
  worker.Join();
  // If the callback had not run, this would wait forever, because the promise is still alive.
  // Refused uploads must therefore call back as well.
  return done.get_future().get();
}

class FtpUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The explicit length keeps the zero byte in the middle, and 11 also takes in the literal's
    // own closing zero. Together with 0xff and CR LF these are bytes that a text transfer or C
    // string handling would change.
    content_ = std::string("VRREP\0\x01\xff\r\n", 11) + std::string(100000, 'z');
    dir_.Write("rec.vrrep", content_);
  }
  // The file was written as rec.vrrep, so the upload has to find it despite the different case.
  std::string Local() const { return dir_.Dir() + "REC.vrrep"; }

  testsupport::TempProgramDir dir_;
  std::string content_;
};

TEST_F(FtpUploadTest, StoresTheFileInBinaryAtFolderPlusName) {
  FakeFtpServer server;
  Outcome out = Upload(Local(), "127.0.0.1", "replays/", "录像.vrrep", server.Port());
  // The fields of the server are compared after Wait, once it has finished with the connection.
  server.Wait();
  EXPECT_EQ(out.result, 1);
  ASSERT_NE(out.request, nullptr);
  EXPECT_EQ(out.request->done, 1u);
  // The window and message numbers passed by Upload come back unchanged in the request.
  EXPECT_EQ(out.request->window, 77u);
  EXPECT_EQ(out.request->message, 0x9105u);
  EXPECT_EQ(server.user, "tester");
  EXPECT_EQ(server.password, "pw");
  EXPECT_EQ(server.type, "I");
  // Folder and name are simply joined, so the slash has to come with the folder.
  EXPECT_EQ(server.stored_path, "replays/录像.vrrep") << "GBK bytes reach the server unchanged";
  EXPECT_EQ(server.stored_bytes, content_);
}

TEST_F(FtpUploadTest, ARefusedConnectionGivesZero) {
  // A listener is opened to obtain a port and closed again, so that connecting to it is refused.
  uint16_t port = 0;
  ::close(ListenOnLoopback(&port));  // nothing listens there any more
  Outcome out = Upload(Local(), "127.0.0.1", "", "rec.vrrep", port);
  EXPECT_EQ(out.result, 0);
  ASSERT_NE(out.request, nullptr);
  EXPECT_EQ(out.request->done, 1u);
}

TEST_F(FtpUploadTest, RefusesWithoutTouchingTheNetwork) {
  uint16_t port = 0;
  // The system completes connections to a listening socket even without an accept, so an attempt
  // by any case would leave the socket readable for the poll at the end.
  int listener = ListenOnLoopback(&port);  // would accept, but must never be asked
  struct Case {
    const char* what;
    std::string local, server, folder, name, user;
  };
  // An FTP command ends at CR LF, so the name with a line break would turn its remainder into a
  // second command.
  const Case cases[] = {
      {"missing file", dir_.Dir() + "none.bin", "127.0.0.1", "", "x", "u"},
      {"server too long", Local(), std::string(64, 'h'), "", "x", "u"},
      {"folder too long", Local(), "127.0.0.1", std::string(260, 'f'), "x", "u"},
      {"user too long", Local(), "127.0.0.1", "", "x", std::string(32, 'u')},
      {"server with a user part", Local(), "evil@127.0.0.1", "", "x", "u"},
      {"server with a path", Local(), "127.0.0.1/x", "", "x", "u"},
      {"empty remote path", Local(), "127.0.0.1", "", "", "u"},
      {"a name that would add a command", Local(), "127.0.0.1", "", "a.bin\r\nDELE x", "u"},
      {"a control byte in the folder", Local(), "127.0.0.1", "a\tb/", "x", "u"},
  };
  for (const Case& c : cases) {
    Outcome out = Upload(c.local, c.server, c.folder, c.name, port, c.user);
    EXPECT_EQ(out.result, 0) << c.what;
  }
  // A timeout of 0 is enough, since Upload has joined each worker before the next case starts.
  pollfd p{listener, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "no connection was made";
  ::close(listener);
}

TEST_F(FtpUploadTest, WithoutACallbackTheRequestIsFreed) {
  uint16_t port = 0;
  ::close(ListenOnLoopback(&port));
  // With neither a callback nor a window, nobody can receive the request, and the worker has to
  // free it itself.
  FtpUploadThread worker =
      StartFtpUpload(Local(), "127.0.0.1", "", "x", "u", "p", 0, 0, nullptr, port);
  EXPECT_TRUE(worker.Joinable());
  worker.Join();  // leak checkers see a freed request
  EXPECT_FALSE(worker.Joinable());
}

}  // namespace

namespace {

// Without a callback the result reaches the window as a posted message that owns the request;
// a window that is gone leaves the request to be freed by the worker.
TEST_F(FtpUploadTest, WithoutACallbackTheResultIsPostedToTheWindow) {
  uint16_t port = 0;
  ::close(ListenOnLoopback(&port));
  const plat::HWND window = plat::CreateWindow([](plat::MSG& m) { return plat::DefWindowProc(m); });
  FtpUploadThread worker =
      StartFtpUpload(Local(), "127.0.0.1", "", "x", "u", "p", window, 0x9105, nullptr, port);
  // PeekMessage does not wait, so the worker must have ended, and its message been posted, before
  // the queue is looked at.
  worker.Join();
  plat::MSG msg{};
  ASSERT_TRUE(plat::PeekMessage(&msg, window, 0, 0, plat::PM_REMOVE));
  EXPECT_EQ(msg.message, 0x9105u);
  // lParam carries the result, 0 for the refused connection.
  EXPECT_EQ(msg.lParam, 0);
  // The request moves from the message into this pointer, which frees it at the end of the test.
  std::unique_ptr<FtpUploadRequest> request = plat::TakePayload<FtpUploadRequest>(msg);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->done, 1u);
  EXPECT_EQ(request->window, window);

  // The old handle is used again below on purpose, to name a window that no longer exists.
  plat::DestroyWindow(window);
  FtpUploadThread orphan =
      StartFtpUpload(Local(), "127.0.0.1", "", "x", "u", "p", window, 0x9105, nullptr, port);
  orphan.Join();  // the post fails; leak checkers see the request freed
}

}  // namespace
