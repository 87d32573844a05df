#include <gtest/gtest.h>

#include <string>

#include "engine/core/gamecore/error_text.h"
#include "engine/tests/support/scene_fixture.h"

namespace {

// Each run appends "<frame>:<tag>" to the log; an event is done after `runs` runs (never
// when runs is 0). Elapsed times go to a second log.
struct StepParams {
  int tag;
  int runs;
  int done_runs;
  std::vector<std::string>* log;
  std::vector<uint32_t>* elapsed;
  const int* frame;
};

int Step(CEntity*, StepParams& p, GameCore*, uint32_t elapsed_ms) {
  ++p.done_runs;
  p.log->push_back(std::to_string(*p.frame) + ":e" + std::to_string(p.tag));
  if (p.elapsed) p.elapsed->push_back(elapsed_ms);
  return p.runs != 0 && p.done_runs >= p.runs;
}

class TimedTest : public SceneTest {
 protected:
  TimedTest() {
    sink_ = new RecordingModule(MODULE_ID_ERROR_SINK);
    EXPECT_EQ(core_.LoadModule(sink_, 1, 0), LUMORA_RETURN_SUCCESS);
    target_ = Add(0, 0, 1, 1);
    target_->on_message = [this](const ObjectMessage& m) {
      done_.push_back(std::to_string(frame_) + ":done" + std::to_string(m.p1));
      return 1;
    };
  }
  ~TimedTest() override {
    // A sink owns the error texts it takes.
    for (const ModuleMessage& m : sink_->received) {
      if (m.type == MODMSG_ERR_MODULE_FAILED) FreeErrorText(m.param);
    }
  }

  // Starts an event the way the object facade does: a record, then a posted command.
  uint64_t Start(int tag, int runs, uint32_t interval = 0, CEntity* on = nullptr,
                 bool completion = true) {
    TimedEvent* event = module_->NewTimedEvent();
    EXPECT_NE(event, nullptr);
    event->SetTarget(on);
    event->interval = interval;
    event->SetAction<StepParams>(&Step, {tag, runs, 0, &log_, &elapsed_, &frame_});
    if (completion) event->completion = {target_->GetId(), 80000050, tag, 0};
    core_.PostMessage(MODULE_ID_OBJECT, MODMSG_OBJ_ADD_TIMED_EVENT,
                      reinterpret_cast<intptr_t>(event), 0);
    return event->id;
  }
  uint64_t Begin() { return Command(MODMSG_OBJ_BEGIN_GROUP, module_->NewEventGroup()); }
  uint64_t Next() { return Command(MODMSG_OBJ_NEXT_GROUP, module_->NewEventGroup()); }
  void End() { Command(MODMSG_OBJ_END_GROUP, 0); }
  void Cancel(uint64_t group) { Command(MODMSG_OBJ_CANCEL_GROUP, group); }
  uint64_t Command(int type, uint64_t param) {
    core_.PostMessage(MODULE_ID_OBJECT, type, static_cast<intptr_t>(param), 0);
    return param;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      Frame();
    }
  }

  // The first frame in which the tag ran, 0 if never.
  int FirstRun(int tag) const {
    const std::string suffix = ":e" + std::to_string(tag);
    for (const std::string& entry : log_) {
      if (entry.size() > suffix.size() && entry.ends_with(suffix)) return std::stoi(entry);
    }
    return 0;
  }
  int DoneAt(int tag) const {
    const std::string suffix = ":done" + std::to_string(tag);
    for (const std::string& entry : done_) {
      if (entry.ends_with(suffix)) return std::stoi(entry);
    }
    return 0;
  }

  RecordingModule* sink_ = nullptr;
  TestObject* target_ = nullptr;
  int frame_ = 0;
  std::vector<std::string> log_;
  std::vector<std::string> done_;
  std::vector<uint32_t> elapsed_;
};

TEST_F(TimedTest, FirstRunHasElapsedZeroAndIntervalsAreKept) {
  Start(1, 4, 0);
  Start(2, 3, 25);
  Frames(8);
  // Frames are 11 ms apart: interval 0 runs every update, interval 25 every third one.
  EXPECT_EQ(log_,
            (std::vector<std::string>{"1:e1", "1:e2", "2:e1", "3:e1", "4:e1", "4:e2", "7:e2"}));
  EXPECT_EQ(elapsed_, (std::vector<uint32_t>{0, 0, 11, 22, 33, 33, 66}));
  EXPECT_EQ(DoneAt(1), 4);
  EXPECT_EQ(DoneAt(2), 7);
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
}

TEST_F(TimedTest, NextStepStartsInTheUpdateThatFinishesTheLastEvent) {
  Begin();
  Start(1, 2);
  Start(2, 4);
  Next();
  Start(3, 1);
  End();
  Frames(6);
  EXPECT_EQ(DoneAt(1), 2);
  EXPECT_EQ(DoneAt(2), 4);
  EXPECT_EQ(FirstRun(3), 4);  // later in the list: the same pass
  EXPECT_EQ(DoneAt(3), 4);
  EXPECT_EQ(module_->GetTimedEvents().GetGroupCount(), 0u);
}

TEST_F(TimedTest, ReleasedEventEarlierInTheListRunsAtTheNextUpdate) {
  Begin();
  Start(1, 1);
  Next();
  End();
  // e2 was added before e3's step was released, so it lies earlier in the list.
  Begin();
  Start(2, 3);
  Next();
  Start(3, 1);
  End();
  Frames(5);
  EXPECT_EQ(FirstRun(3), 3);
}

TEST_F(TimedTest, LaterStepWaitsForEventsAndForTheWholeSubgroup) {
  Begin();
  Start(1, 5);
  Begin();
  Start(2, 2);
  Next();
  Start(3, 2);
  End();
  Next();
  Start(4, 1);
  End();
  Frames(8);
  EXPECT_EQ(DoneAt(2), 2);
  EXPECT_EQ(FirstRun(3), 2);
  EXPECT_EQ(DoneAt(3), 3);
  EXPECT_EQ(DoneAt(1), 5);
  EXPECT_EQ(FirstRun(4), 5);
  EXPECT_EQ(module_->GetTimedEvents().GetGroupCount(), 0u);
}

TEST_F(TimedTest, EmptyStepsAreReplacedOrDropped) {
  // An empty first step is replaced: e1 does not wait.
  Begin();
  Next();
  Start(1, 1);
  End();
  Frames(1);
  EXPECT_EQ(FirstRun(1), 1);

  // An empty last step is dropped: the group finishes with e2.
  Begin();
  Start(2, 1);
  Next();
  End();
  Frames(1);
  EXPECT_EQ(DoneAt(2), 2);
  EXPECT_EQ(module_->GetTimedEvents().GetGroupCount(), 0u);
}

TEST_F(TimedTest, GroupKeptOpenAcrossUpdatesStaysUsable) {
  // Commands belong in one update, but a group whose events finish while it is still open
  // is neither finished under the caller's feet nor left waiting for ever.
  Begin();
  Start(1, 1);
  Frames(1);
  EXPECT_EQ(DoneAt(1), 1);
  Next();  // the open step is empty again: the new group takes its place
  Start(2, 1);
  End();
  Frames(1);
  EXPECT_EQ(DoneAt(2), 2);

  Begin();
  Start(3, 1);
  Frames(1);
  Start(4, 1);  // into the same, still open group
  Next();
  Start(5, 1);
  End();
  Frames(1);
  EXPECT_EQ(DoneAt(4), 4);
  EXPECT_EQ(FirstRun(5), 4);
  EXPECT_EQ(module_->GetTimedEvents().GetGroupCount(), 0u);
}

TEST_F(TimedTest, GroupMisuseIsReportedAndChangesNothing) {
  End();
  Next();
  Start(1, 1);
  Frames(2);
  EXPECT_EQ(FirstRun(1), 1);  // no group took it
  ASSERT_EQ(sink_->received.size(), 2u);
  EXPECT_EQ(sink_->received[0].type, MODMSG_ERR_MODULE_FAILED);
  EXPECT_STREQ(reinterpret_cast<const char*>(sink_->received[0].param),
               "can't EndGroup without BeginGroup!");
  EXPECT_STREQ(reinterpret_cast<const char*>(sink_->received[1].param),
               "can't NextGroup without BeginGroup!");
  EXPECT_EQ(module_->GetTimedEvents().GetGroupCount(), 0u);
}

TEST_F(TimedTest, CancellingAGroupUnwindsItsSubgroupsAndLaterSteps) {
  const uint64_t g = Begin();
  Start(1, 0);  // runs until cancelled
  Begin();
  Start(2, 0);
  Next();
  Start(3, 1);
  End();
  Next();
  Start(4, 1);
  End();
  const uint64_t other = Begin();
  Start(5, 5);
  End();
  Frames(2);
  Cancel(g);
  Frames(1);
  EXPECT_EQ(module_->GetActiveEventCount(), 1);  // e5
  Frames(4);
  EXPECT_EQ(FirstRun(3), 0);
  EXPECT_EQ(FirstRun(4), 0);
  EXPECT_EQ(done_, std::vector<std::string>{"5:done5"});
  EXPECT_EQ(module_->GetTimedEvents().GetEventCount(), 0u);
  EXPECT_EQ(module_->GetTimedEvents().GetGroupCount(), 0u);

  // Cancelling groups that have finished is harmless.
  Cancel(g);
  Cancel(other);
  Start(6, 1);
  Frames(1);
  EXPECT_EQ(DoneAt(6), 8);
}

TEST_F(TimedTest, CancellingAReplacedGroupReachesTheGroupThatTookItsPlace) {
  for (int by_own_id = 0; by_own_id < 2; ++by_own_id) {
    SCOPED_TRACE(by_own_id);
    const uint64_t first = Begin();
    const uint64_t second = Next();  // replaces the empty first step
    Start(10 + by_own_id, 0);
    End();
    Frames(1);
    EXPECT_EQ(module_->GetActiveEventCount(), 1);
    Cancel(by_own_id ? second : first);
    Frames(1);
    EXPECT_EQ(module_->GetActiveEventCount(), 0);
    EXPECT_EQ(module_->GetTimedEvents().GetGroupCount(), 0u);
  }
  EXPECT_TRUE(done_.empty());
}

TEST_F(TimedTest, StoppingAnEventById) {
  const uint64_t a = Start(1, 0);
  Start(2, 0);
  Frames(1);
  EXPECT_EQ(module_->GetActiveEventCount(), 2);
  Command(MODMSG_OBJ_STOP_TIMED_EVENT, a);
  Command(MODMSG_OBJ_STOP_TIMED_EVENT, 987654);  // no such event
  Frames(1);
  EXPECT_EQ(module_->GetActiveEventCount(), 1);
  EXPECT_EQ(log_.back(), "2:e2");
  EXPECT_TRUE(done_.empty());
}

TEST_F(TimedTest, RemovingTheTargetCancelsItsEventsWithoutCompletion) {
  TestObject* victim = Add(0, 0, 1, 1);
  Start(1, 0, 0, victim);
  Start(2, 3, 0, victim);
  Start(3, 0, 0, target_);
  Frames(1);
  module_->RemoveObject(victim->GetId());
  EXPECT_EQ(module_->GetActiveEventCount(), 1);
  Frames(3);
  EXPECT_TRUE(done_.empty());
  EXPECT_EQ(module_->GetTimedEvents().GetEventCount(), 1u);

  // Objects' events by id, as the command does.
  Command(MODMSG_OBJ_CANCEL_OBJECT_EVENTS, target_->GetId());
  Frames(1);
  EXPECT_EQ(module_->GetTimedEvents().GetEventCount(), 0u);
}

TEST_F(TimedTest, EventForATargetGoneBeforeItArrivesNeverRuns) {
  TestObject* victim = Add(0, 0, 1, 1);
  Start(1, 1, 0, victim);
  module_->RemoveObject(victim->GetId());
  Frames(2);
  EXPECT_EQ(FirstRun(1), 0);
  EXPECT_TRUE(done_.empty());
}

TEST_F(TimedTest, TargetRemovedByItsOwnEventIsDestroyedAfterTheRun) {
  TestObject* victim = Add(0, 0, 1, 1);
  const int victim_id = victim->GetId();
  struct RemoveParams {
    CObjectModule* module;
    std::vector<int>* destroyed;
    bool* alive_during_run;
  };
  bool alive = false;
  TimedEvent* event = module_->NewTimedEvent();
  event->SetTarget(victim);
  event->SetAction<RemoveParams>(
      [](CEntity* self, RemoveParams& p, GameCore*, uint32_t) {
        p.module->RemoveObject(self->GetId());
        *p.alive_during_run = p.destroyed->empty();
        self->SetAlpha(0.5);  // still safe to touch
        return 0;
      },
      {module_, &destroyed_, &alive});
  EXPECT_EQ(event->Params<RemoveParams>().module, module_);
  core_.PostMessage(MODULE_ID_OBJECT, MODMSG_OBJ_ADD_TIMED_EVENT, reinterpret_cast<intptr_t>(event),
                    0);
  Frames(2);
  EXPECT_TRUE(alive);
  EXPECT_EQ(destroyed_, std::vector<int>{victim_id});
  EXPECT_EQ(module_->GetTimedEvents().GetEventCount(), 0u);
}

TEST_F(TimedTest, RecordsAreFreedWhenTheirCommandsAreNeverHandled) {
  Begin();
  Start(1, 1);
  Start(2, 1, 0, nullptr, false);
  TimedEvent* with_payload = module_->NewTimedEvent();
  with_payload->SetAction<StepParams>(&Step, {9, 1, 0, &log_, nullptr, &frame_});
  with_payload->completion = {target_->GetId(), OBJMSG_TEXT_PAYLOAD, MakePayload("late"), 0};
  Command(MODMSG_OBJ_ADD_TIMED_EVENT, reinterpret_cast<uint64_t>(with_payload));
  End();
  module_ = nullptr;
  target_ = nullptr;
  EXPECT_EQ(core_.UnloadModule(MODULE_ID_OBJECT), LUMORA_RETURN_SUCCESS);
  EXPECT_TRUE(log_.empty());
}

TEST_F(TimedTest, NothingBeforeInit) {
  CObjectModule loose;
  EXPECT_EQ(loose.NewTimedEvent(), nullptr);
  EXPECT_EQ(loose.NewEventGroup(), 0u);
}

}  // namespace
