// A server on a free loopback port with a random key, and clients that enter it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/random/random.h"
#include "standin/server/game_server.h"
#include "standin/server/tests/support/test_client.h"

namespace server_test {

// Codes as the client knows them.
inline constexpr uint32_t kSuccess = 10, kFailed = 1010, kUnsupported = 10000;
inline constexpr uint32_t kEnterWaiting = 210200, kEnterRunning = 210210, kEnterState = 210220;
inline constexpr uint32_t kEnter = 200110, kStart = 201160, kStartChecked = 201165;
inline constexpr uint32_t kChat = 201211, kChatLine = 201210, kTableMessage = 229510;
inline constexpr uint32_t kTableMessageNote = 229500, kSeated = 211011, kLeft = 211010;
inline constexpr uint32_t kOffline = 211240, kGameStart = 211040, kChatRecord = 211200;
inline constexpr int32_t kPlayerBack = 19840324, kBackOnline = 19840325;

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.key.resize(16);
    ASSERT_TRUE(plat::RandomBytes(config_.key.data(), config_.key.size()));
    config_.roomIds = {1, 2};
    config_.tablesPerRoom = 4;
    config_.versionMajor = 2;
    config_.versionMinor = 5;
    StartServer();
  }
  void StartServer(const KslServerLimits& limits = {}) {
    server_ = std::make_unique<vemo_server::CGameServer>(config_, limits);
    ASSERT_TRUE(server_->Start());
  }

  std::unique_ptr<TestClient> Connect(const Who& who) {
    auto client = std::make_unique<TestClient>(server_->GetPort(), config_.key, who);
    EXPECT_TRUE(client->connected());
    return client;
  }
  // A client that entered its chair of table 0 of room 1 (or watches it).
  std::unique_ptr<TestClient> Entered(int32_t user, int32_t chair, bool lookOn = false) {
    auto client = Connect(Who{user, 1, 0, chair, lookOn});
    const Answer answer = client->Enter();
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.code, kEnterWaiting) << "user " << user;
    return client;
  }
  // Four players on table 0 who all started: the table plays its first deal. Their
  // notifications so far are taken, so each inbox starts empty; the start blocks go to
  // *starts, by chair, when asked for.
  std::array<std::unique_ptr<TestClient>, 4> PlayingTable(
      std::array<std::vector<uint8_t>, 4>* starts = nullptr) {
    std::array<std::unique_ptr<TestClient>, 4> players;
    for (int chair = 0; chair < 4; ++chair) players[chair] = Entered(101 + chair, chair);
    for (auto& p : players) EXPECT_EQ(p->Ask(kStartChecked, p->Head(16)).code, kSuccess);
    for (int chair = 0; chair < 4; ++chair) {
      TestClient& p = *players[chair];
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(p.WaitFor(kStart));
      const auto start = p.WaitFor(kGameStart);
      EXPECT_TRUE(start);
      if (start && starts) (*starts)[chair] = start->data;
      while (p.WaitFor(kSeated, 0)) {
      }
    }
    return players;
  }

  vemo_server::ServerConfig config_;
  std::unique_ptr<vemo_server::CGameServer> server_;
};

}  // namespace server_test
