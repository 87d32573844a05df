// test-label: threads
// vemo-server --commands: control lines on standard input change the running server and are
// answered one line each; once the input ends the server goes on serving.
#include <gtest/gtest.h>

#include "platform/random/random.h"
#include "platform/tests/support/temp_program_dir.h"
#include "standin/server/tests/support/server_program.h"
#include "standin/server/tests/support/test_client.h"

namespace {

using namespace server_test;

TEST(ServerCommandsTest, LinesOnStandardInputControlTheRunningServer) {
  std::vector<uint8_t> key(16);
  ASSERT_TRUE(plat::RandomBytes(key.data(), key.size()));
  testsupport::TempProgramDir folder;
  ServerProgram server;
  ASSERT_TRUE(server.Start(VEMO_SERVER_PROGRAM, key, folder.Root().string() + "/"));

  ASSERT_EQ(server.Command("answer 201001 10 version 4 1"), "ok");
  TestClient asker(server.port(), key, Who{7});
  const Answer version = asker.Ask(201001, {});
  EXPECT_EQ(WordAt(version.data, 0), 4);
  EXPECT_EQ(WordAt(version.data, 4), 1);

  TestClient player(server.port(), key, Who{101, 1, 0, 2});
  ASSERT_EQ(player.Enter().code, 210200u);
  EXPECT_EQ(server.Command("notify 101 229500 0102ff"), "ok");
  const auto pushed = player.WaitFor(229500);
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->data, (std::vector<uint8_t>{1, 2, 0xFF}));
  EXPECT_EQ(server.Command("drop 101"), "ok");
  EXPECT_TRUE(player.WaitClosed());

  EXPECT_EQ(server.Command("drop 101"), "error: user 101 is not on line");
  EXPECT_EQ(server.Command("fly 1"), "error: unknown command fly");
  // A blank line is no command and has no answer; a line may come in pieces.
  ASSERT_TRUE(server.Write("\n  \r\nser"));
  EXPECT_EQ(server.Command("ve 201001"), "ok");

  server.CloseInput();
  TestClient later(server.port(), key, Who{8});
  EXPECT_EQ(WordAt(later.Ask(201001, {}).data, 0), 1);  // the server's own version again
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
