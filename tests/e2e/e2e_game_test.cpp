// test-label: threads
// The game program (vemo-game) as the real vemo-hall starts it, on the null backend, with the
// real vemo-server filling the free chairs: it announces its window and the table, the server
// seats the hall's user, the game's frame, side panel and table view live through the table
// without a module failing, and the program ends cleanly with the hall.
#include <gtest/gtest.h>

#include <string>

#include "frame/tests/support/standin_server.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

TEST(GameE2e, TheGameEntersTheTableTheHallNamedAndEndsWithTheHall) {
  conntest::StandinServer server;
  conntest::StandinConfig config{kGameKeyHex};
  config.autoFill = true;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ProbeRun run;
  run.Start(server.port());
  const auto announce = run.hall.Expect("announce window=");
  ASSERT_TRUE(announce);
  EXPECT_EQ(HallRun::Value(*announce, "table"), "3");
  EXPECT_TRUE(server.WaitForLog("user 1001 enters room 1 table 3 chair 2")) << server.Log();
  // The skins loaded, and no module of the engine gave up.
  EXPECT_EQ(run.ClientLog().find("因故障关闭"), std::string::npos);
  EXPECT_EQ(run.ClientLog().find("skin "), std::string::npos) << "every package loaded";
  EXPECT_EQ(run.hall.Count("leave-report"), 0u);

  run.hall.End();
  EXPECT_EQ(run.hall.Count("probe-exit status=0"), 1u);
}

}  // namespace
}  // namespace e2e
