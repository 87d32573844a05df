// Frames: module turns, intervals, message delivery, overflowing queues and failing modules.
#include "engine/tests/support/core_test_host.h"
#include "engine/tests/support/gamecore_test_support.h"

namespace {

TEST_F(GameCoreTest, IntervalsUseAStrictComparison) {
  struct Case {
    uint32_t interval;
    std::vector<uint32_t> updates;  // in 60 ms of 5 ms frames, the clock starting at 0
  };
  // An update needs now - last > interval, tested every 5 ms. With 10, the frame at 10 fails and
  // the one at 15 passes, then 30; 14 gives the same list, while 15 has to wait for 20. Intervals
  // 0 and 4 both pass at each frame.
  const std::vector<Case> cases = {
      {10, {15, 30, 45, 60}},
      {100, {}},
      {14, {15, 30, 45, 60}},
      {15, {20, 40, 60}},
      {5, {10, 20, 30, 40, 50, 60}},
      {4, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}},
      {0, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    core_ = std::make_unique<GameCore>();  // its clock starts at 0
    TestModule* m = Add(1001, "M");
    m->SetInterval(c.interval);
    Frames(12);
    EXPECT_EQ(m->updates, c.updates);
    EXPECT_EQ(m->GetLastTickTime(), c.updates.empty() ? 0u : c.updates.back());
  }
}

TEST_F(GameCoreTest, TickAnswersWhetherTheModuleIsEnabled) {
  TestModule* m = Add(1001, "M", 0);
  // Must leave the last tick time at 0 although 100 is past the interval: with 100 stored, Tick(5)
  // below would wrap and update.
  EXPECT_EQ(m->Tick(100), 0);
  m->Enable();
  EXPECT_EQ(m->Tick(5), 1);
  EXPECT_TRUE(m->updates.empty()) << "5 - 0 is not more than 10";
  EXPECT_EQ(m->Tick(11), 1);
  EXPECT_EQ(m->updates.size(), 1u);
  // The last tick is 11, so 10 - 11 wraps to 4294967295.
  EXPECT_EQ(m->Tick(10), 1) << "now behind the last tick: the unsigned difference is huge";
  EXPECT_EQ(m->updates.size(), 2u);
}

TEST_F(GameCoreTest, ModulesTakeTheirTurnsInLoadOrder) {
  Add(1003, "C");
  Add(1001, "A");
  Add(1002, "B");
  journal_.clear();
  // Three frames reach 15 ms, the first time past the interval of 10, so each module updates once,
  // and not in id order.
  Frames(3);
  EXPECT_EQ(journal_, (Journal{"C update", "A update", "B update"}));
}

TEST_F(GameCoreTest, PostedMessagesReachTheirModuleInOrderAtItsNextTurn) {
  TestModule* a = Add(1001, "A");
  TestModule* b = Add(1002, "B");
  for (int i = 0; i < 5; ++i) core_->PostMessage(1002, 100 + i, i, 0);
  core_->PostMessage(1001, 200, 0, 0);
  EXPECT_TRUE(b->received.empty());
  // At 5 ms the turn fills the ring, but the interval of 10 is not over and Update does not run
  // yet.
  Frames(1);
  EXPECT_TRUE(b->received.empty()) << "collected, but delivered by the module's Update";
  EXPECT_EQ(b->GetQueue().GetLength(), 5u);
  // The third frame, at 15 ms, brings the first Update, which dispatches the whole ring.
  Frames(2);
  ASSERT_EQ(b->received.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b->received[i].type, 100 + i);
  EXPECT_EQ(a->received.size(), 1u);
  EXPECT_EQ(b->GetQueue().GetLength(), 0u);
}

TEST_F(GameCoreTest, MessagesForAModuleNotYetLoadedWaitForIt) {
  core_->PostMessage(1004, 7, 70, 0);
  core_->PostMessage(1004, 8, 80, 0);
  // Messages are collected in their target's own turn, so without module 1004 these frames leave
  // both queued.
  Frames(3);
  EXPECT_EQ(core_->GetMessageQueue().Size(), 2u);
  TestModule* late = Add(1004, "Late");
  Frames(3);
  ASSERT_EQ(late->received.size(), 2u);
  EXPECT_EQ(late->received[1].param, 80);
  EXPECT_EQ(core_->GetMessageQueue().Size(), 0u);
}

TEST_F(GameCoreTest, ADisabledModuleCollectsUntilItsRingOverflows) {
  ErrorSink* sink = AddSink();
  TestModule* m = Add(1001, "M", 0);
  m->max_queue = 3;
  for (int i = 0; i < 4; ++i) core_->PostMessage(1001, 300 + i, 0, 0);
  // Four messages enter a ring with max_queue 3: the limit applies to what earlier turns left, not
  // to what this turn brings in.
  Frames(1);
  EXPECT_EQ(m->GetQueue().GetLength(), 4u) << "collected although disabled";
  EXPECT_TRUE(m->updates.empty());
  core_->PostMessage(1001, 400, 0, 0);
  // The turn first finds four entries, more than three, and drops them; then it collects 400,
  // which survives.
  Frames(1);
  EXPECT_EQ(m->dropped.size(), 4u) << "the four before went, each handed back";
  EXPECT_EQ(m->dropped[0].type, 300);
  ASSERT_EQ(m->GetQueue().GetLength(), 1u);
  EXPECT_EQ(sink->reports, (std::vector<std::pair<int, int>>{{MODMSG_ERR_QUEUE_OVERFLOW, 1001}}));
  m->Enable();
  Frames(3);
  ASSERT_EQ(m->received.size(), 1u);
  EXPECT_EQ(m->received[0].type, 400);
}

TEST_F(GameCoreTest, AModuleThatNeverDispatchesLosesItsMessagesToTheRule) {
  TestModule* m = Add(1001, "M");
  m->dispatch = false;
  m->max_queue = 2;
  for (int frame = 0; frame < 4; ++frame) {
    core_->PostMessage(1001, frame, 0, 0);
    Frames(1);
    // One message comes in per frame and a ring over 2 is emptied first, so 3 is the highest
    // length.
    EXPECT_LE(m->GetQueue().GetLength(), 3u);
  }
  EXPECT_FALSE(m->dropped.empty());
}

TEST_F(GameCoreTest, AFullCoreQueueDropsTheTargetsPendingMessages) {
  ErrorSink* sink = AddSink();
  core_->GetMessageQueue().SetLimit(4);
  // Three messages for 2000 and one for 2001 fill the limit of 4. The next for 2000 drops its
  // three and stays: 4 - 3 + 1 = 2, with 2001's untouched.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(core_->PostMessage(2000, i, 0, 0));
  EXPECT_TRUE(core_->PostMessage(2001, 9, 0, 0));
  EXPECT_TRUE(core_->PostMessage(2000, 3, 0, 0)) << "full: 2000's three go, the new one stays";
  EXPECT_EQ(core_->GetMessageQueue().Size(), 2u);
  EXPECT_EQ(sink->reports, (std::vector<std::pair<int, int>>{{MODMSG_ERR_QUEUE_OVERFLOW, 2000}}));
  EXPECT_NE(GameLog().find("queue full"), std::string::npos);

  for (int i = 0; i < 2; ++i) EXPECT_TRUE(core_->PostMessage(2001, i, 0, 0));
  EXPECT_FALSE(core_->PostMessage(2002, 0, 0, 0)) << "nothing of 2002's to drop: refused";
  EXPECT_EQ(core_->GetMessageQueue().Size(), 4u);
}

TEST_F(GameCoreTest, DroppedMessagesGoBackToALoadedTarget) {
  TestModule* m = Add(1001, "M");
  core_->GetMessageQueue().SetLimit(2);
  core_->PostMessage(1001, 1, 0, 0);
  core_->PostMessage(1001, 2, 0, 0);
  // The queue holds 1 and 2, its limit. No frame has run, so both come back to the module from the
  // core's queue, not from its ring.
  core_->PostMessage(1001, 3, 0, 0);
  ASSERT_EQ(m->dropped.size(), 2u);
  EXPECT_EQ(m->dropped[1].type, 2);

  core_->PostMessage(1001, 4, 0, 0);  // queued behind 3
  journal_.clear();
  core_.reset();
  EXPECT_EQ(journal_, (Journal{"M drop 3", "M drop 4", "M shutdown", "M delete"}))
      << "queued messages are handed back before the module goes";
}

TEST_F(GameCoreTest, AGuardedModuleThatThrowsIsDisabledAndReportedOnceAfterTheFrame) {
  std::vector<std::string> reports;
  core_->SetErrorReportHook([&](const std::string& text) { reports.push_back(text); });
  TestModule* bad = Add(1003, "PaintModule", 1, 1);
  TestModule* next = Add(1004, "MusicModule");
  bad->throw_on_update = true;
  bad->on_update = [&](TestModule&) {
    EXPECT_TRUE(reports.empty()) << "no report during the frame";
  };
  Frames(3);
  EXPECT_FALSE(bad->IsEnabled());
  EXPECT_EQ(core_->GetModule(1003), bad) << "stays loaded";
  EXPECT_EQ(next->updates.size(), 1u) << "the frame went on";
  EXPECT_EQ(reports, (std::vector<std::string>{"模块:<PaintModule>因故障关闭!"}));
  EXPECT_NE(GameLog().find("模块:<PaintModule>因故障关闭!"), std::string::npos);

  core_->PostMessage(1003, 5, 0, 0);
  // An enabled module would update again at 30 and 45 ms.
  Frames(6);
  EXPECT_EQ(bad->updates.size(), 1u) << "no more updates";
  EXPECT_EQ(bad->GetQueue().GetLength(), 1u) << "but it still collects";
  EXPECT_EQ(reports.size(), 1u) << "reported once";
}

TEST_F(GameCoreTest, AFailureReportGoesToTheSinkWhenOneAnswers) {
  std::vector<std::string> reports;
  core_->SetErrorReportHook([&](const std::string& text) { reports.push_back(text); });
  ErrorSink* sink = AddSink();
  TestModule* bad = Add(1001, "ResourceModule", 1, 1);
  bad->throw_on_update = true;
  // A report the sink has answered does not go to the hook as well.
  Frames(3);
  EXPECT_EQ(sink->reports, (std::vector<std::pair<int, int>>{{MODMSG_ERR_MODULE_FAILED, 1001}}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(GameCoreTest, AnUnguardedModulesFaultLeavesTheFrame) {
  TestModule* bad = Add(1002, "ObjectModule");
  TestModule* after = Add(1003, "After");
  bad->throw_on_update = true;
  // One step of 15 ms makes this first Run the one in which updates are due.
  clock_.Advance(15);
  EXPECT_THROW(core_->Run(), std::runtime_error);
  EXPECT_TRUE(after->updates.empty());
  EXPECT_TRUE(bad->IsEnabled());
  bad->throw_on_update = false;
  Frames(4);
  // After had no turn at 15, so its last tick is still 0: 20 passes, 30 - 20 is not more than 10,
  // and 35 follows.
  EXPECT_EQ(after->updates, (std::vector<uint32_t>{20, 35})) << "the next frames run normally";
}

TEST(CoreTestHostFrames, FiveMillisecondFramesUpdateATenMillisecondModuleEveryFifteen) {
  // The engine clock counts from the core's creation, so 50000 does not show in the update times.
  plat::FakeClock clock(50000);
  CoreTestHost host;
  auto* m = new TestModule(1001, "M", nullptr);
  ASSERT_EQ(host.GetCore().LoadModule(m, 1, 0), LUMORA_RETURN_SUCCESS);
  // 61 ms hold twelve whole frames of 5 ms; the last millisecond starts none.
  host.Advance(clock, 61);
  EXPECT_EQ(host.GetFrameCount(), 12);
  EXPECT_EQ(m->updates, (std::vector<uint32_t>{15, 30, 45, 60}));
}

TEST(CoreTestHostFrames, RunsOnRealTimeToo) {
  CoreTestHost host;
  host.RunFor(30);
  EXPECT_GE(host.GetFrameCount(), 1);
  // 30 ms have room for 6 frames of 5 ms, and one more is allowed.
  EXPECT_LE(host.GetFrameCount(), 7) << "late timers coalesce, they never pile up";
}

TEST(ModuleMessageRing, GrowsByDoublingAndKeepsOrder) {
  CModuleMessageQueue ring;
  EXPECT_EQ(ring.GetCapacity(), 16u);
  ModuleMessage out;
  EXPECT_FALSE(ring.Pop(&out));
  for (int i = 0; i < 10; ++i) ring.Push(ModuleMessage{1, i, 0, 0});
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(ring.Pop(&out));
  // Eight pops leave read_ at 8 and write_ at 10. Messages 10 to 15 fill slots 10 to 15, 16 to 22
  // wrap to slots 0 to 6, and 23 finds count_ at 15 and makes the ring grow.
  for (int i = 10; i < 24; ++i) ring.Push(ModuleMessage{1, i, 0, 0});  // wraps, then grows
  EXPECT_EQ(ring.GetLength(), 16u);
  EXPECT_EQ(ring.GetCapacity(), 32u);
  for (int i = 8; i < 24; ++i) {
    ASSERT_TRUE(ring.Pop(&out));
    EXPECT_EQ(out.type, i);
  }
  CModuleMessageQueue exact;
  for (int i = 0; i < 15; ++i) exact.Push(ModuleMessage{});
  EXPECT_EQ(exact.GetCapacity(), 16u);
  exact.Push(ModuleMessage{});
  EXPECT_EQ(exact.GetCapacity(), 32u) << "grows once count reaches capacity - 1";
  exact.Clear();
  EXPECT_EQ(exact.GetLength(), 0u);
}

}  // namespace
