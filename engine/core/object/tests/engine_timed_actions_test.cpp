/*
 * Runs timed actions on a simulated clock and checks them against traces worked out by hand. A
 * test starts an action and Runs advances the frames; the text from sample is gathered once a
 * frame in samples_, and TakeArrivals lists completion messages as run and value, so 12:7 is value
 * 7 in run 12. An action's first run comes at elapsed 0, so with frames of 30 ms a delay of 300
 * ends in frame 11. Refused starts return 0 and leave no event. Later fixtures add a recording
 * music module and sprites over prepared images.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/canvas/image_sprite.h"
#include "engine/media/music/music_module.h"
#include "engine/tests/support/facade_fixture.h"
#include "engine/tests/support/test_images.h"

namespace {

// Puts one space between items and none at either end, so a whole trace can be compared with a
// single string.
std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& s : items) text += (text.empty() ? "" : " ") + s;
  return text;
}

// Gives each test a 10 by 10 target and ready-made samplers. The samplers read target_ on every
// frame, so they must not be active after a test has removed it.
class TimedActionsTest : public FacadeTest {
 protected:
  TimedActionsTest() { target_ = Add(0, 0, 10, 10); }

  void SampleAlpha() {
    sample = [this] { return Num(target_->GetAlpha()); };
  }
  void SamplePosition() {
    sample = [this] { return Num(target_->GetX()) + "," + Num(target_->GetY()); };
  }

  TestObject* target_ = nullptr;
};

TEST_F(TimedActionsTest, BlinkTurnsThreeTimesAtTheUpperValue) {
  target_->SetAlpha(0.0);
  const ObjectMessage done = Done(1);
  ASSERT_NE(facade_->StartBlink(target_, 0.1, 3, 200, 1.0, 0.3, &done), 0u);
  SampleAlpha();
  // The frames are as long as the action's interval, so each frame makes exactly one step.
  Runs(60, 200);
  // 0.3 first (below the lower value), up to 1 (a turn), down to 0.3, ...
  // The sums of tenths land just below or above the bounds, so the trace shows repeated
  // values where one step reached a bound and the next was cut to it.
  EXPECT_EQ(Join(samples_).substr(0, 80),
            "0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 1 0.9 0.8 0.7 0.6 0.5 0.4 0.3 0.3 0.4 0.5 0.6 0.7 ");
  EXPECT_EQ(TakeArrivals(), "41:1");    // 9 runs to the first turn, 16 to each next one
  EXPECT_EQ(target_->GetAlpha(), 1.0);  // ends on the third turn at the upper value
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
}

// The target already stands at the upper value, so the first run counts as the one turn asked for
// and the action ends without changing the opacity.
TEST_F(TimedActionsTest, BlinkFromTheUpperValueCountsATurnAtOnce) {
  target_->SetAlpha(1.0);
  const ObjectMessage done = Done(1);
  ASSERT_NE(facade_->StartBlink(target_, 0.5, 1, 30, 1.0, 0.0, &done), 0u);
  Runs(1);
  EXPECT_EQ(TakeArrivals(), "1:1");
  EXPECT_EQ(target_->GetAlpha(), 1.0);
}

// Counts of 0 and -1 both mean endless. Stopping is a posted command, so the event disappears only
// with the next update.
TEST_F(TimedActionsTest, BlinkWithoutACountRunsUntilCancelled) {
  for (int count : {0, -1}) {
    const uint64_t id = facade_->StartBlink(target_, 0.5, count, 30, 1.0, 0.0, nullptr);
    ASSERT_NE(id, 0u);
    Runs(50);
    EXPECT_EQ(module_->GetActiveEventCount(), 1) << count;
    facade_->StopTimedEvent(id);
    Runs(1);
    EXPECT_EQ(module_->GetActiveEventCount(), 0) << count;
  }
}

TEST_F(TimedActionsTest, FadeEndsOnExactlyOneRunAfterReachingIt) {
  target_->SetAlpha(0.0);
  const ObjectMessage done = Done(7);
  // An interval of 0 still gives one step a frame, as the trace shows.
  ASSERT_NE(facade_->StartFade(target_, 0.1, 1.0, 0, &done), 0u);
  SampleAlpha();
  Runs(14);
  // Ten steps of 0.1 stay just below 1, the eleventh is clamped to 1, the twelfth ends.
  EXPECT_EQ(Join(samples_), "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 1 1 1 1");
  EXPECT_EQ(TakeArrivals(), "12:7");
  EXPECT_EQ(target_->GetAlpha(), 1.0);
}

TEST_F(TimedActionsTest, FadesThatWouldNotArriveAreRefused) {
  struct Case {
    double alpha, step, target;
  };
  const Case cases[] = {
      {0.5, 0.0, 1.0},    // no step
      {0.2, -0.1, 0.5},   // down from below
      {0.8, 0.1, 0.5},    // up from above
      {0.0, 0.1, 1.5},    // beyond opaque
      {1.0, -0.1, -0.5},  // below transparent
  };
  for (const Case& c : cases) {
    target_->SetAlpha(c.alpha);
    const ObjectMessage done = Done(1);
    EXPECT_EQ(facade_->StartFade(target_, c.step, c.target, 30, &done), 0u) << c.target;
  }
  // Running a few frames shows that a refused fade neither leaves an event behind nor sends its
  // completion message.
  Runs(3);
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
  EXPECT_EQ(TakeArrivals(), "");
}

// The first two runs turn by 10 each. The third reaches 30, finds less than a full step left and
// goes on to 35.5 in the same run, so the message arrives in run 3.
TEST_F(TimedActionsTest, RotateEndsExactlyOnItsTarget) {
  const ObjectMessage done = Done(2);
  ASSERT_NE(facade_->StartRotate(target_, 10, 35.5, 30, &done), 0u);
  sample = [this] { return Num(target_->GetAngle()); };
  Runs(5);
  // At 30 the rest (5.5, truncated 5) is less than a step: the angle snaps.
  EXPECT_EQ(Join(samples_), "10 20 35.5 35.5 35.5");
  EXPECT_EQ(TakeArrivals(), "3:2");
}

TEST_F(TimedActionsTest, RotationsThatWouldNeverArriveAreRefused) {
  // From 90 a step of -10 leads away from 180 but toward 0, which is why the last call is
  // accepted. Its nine steps fit into the ten runs.
  target_->SetAngle(90);
  EXPECT_EQ(facade_->StartRotate(target_, 0.5, 180, 30, nullptr), 0u);  // below a degree
  EXPECT_EQ(facade_->StartRotate(target_, -10, 180, 30, nullptr), 0u);  // away from it
  EXPECT_EQ(facade_->StartRotate(target_, 10, 90, 30, nullptr), 0u);    // there already
  EXPECT_NE(facade_->StartRotate(target_, -10, 0, 30, nullptr), 0u);
  Runs(10);
  EXPECT_EQ(target_->GetAngle(), 0);
}

// Ten steps of 10 cover the distance exactly, and the run that lands on the target is also the one
// that ends the move. The eleventh sample shows that nothing moves afterwards.
TEST_F(TimedActionsTest, MoveSnapsOntoItsTarget) {
  target_->SetPosition(0, 0);
  const ObjectMessage done = Done(3);
  ASSERT_NE(facade_->StartMove(target_, 100, 0, 10, 0, 0, &done), 0u);
  SamplePosition();
  Runs(11);
  EXPECT_EQ(Join(samples_), "10,0 20,0 30,0 40,0 50,0 60,0 70,0 80,0 90,0 100,0 100,0");
  EXPECT_EQ(TakeArrivals(), "10:3");
}

// The line is 50 long. Steps of 5, 6, 7, 7, 7 and 7 cover 39 in six runs, the seventh reaches 46,
// and the eighth has only 4 left and lands on the target.
TEST_F(TimedActionsTest, DiagonalMoveFollowsTheLineAndAccelerates) {
  target_->SetPosition(0, 0);
  ASSERT_NE(facade_->StartMove(target_, 30, 40, 4.7, 1, 7.9, nullptr), 0u);
  SamplePosition();
  Runs(6);
  // Speeds 5, 6, 7, 7, ... along the 3:4 line, the last step onto the target.
  EXPECT_EQ(Join(samples_), "3,4 6.6,8.8 10.8,14.4 15,20 19.2,25.6 23.4,31.2");
  Runs(3);
  EXPECT_EQ(samples_.back(), "30,40");
}

// Unlike a fade without a step, this move is accepted. It never leaves its place and still holds
// its event after 20 runs, so a caller has to stop it.
TEST_F(TimedActionsTest, MoveSlowerThanAPixelNeverStarts) {
  target_->SetPosition(0, 0);
  ASSERT_NE(facade_->StartMove(target_, 100, 0, 0.5, 0, 0, nullptr), 0u);
  Runs(20);
  EXPECT_EQ(target_->GetX(), 0);
  EXPECT_EQ(module_->GetActiveEventCount(), 1);
}

// The arguments are start size, end size and step. The width goes 10, 20 and then 30 cut to 25.
// The height is already at its end, so its step of 10 has no effect.
TEST_F(TimedActionsTest, ResizeStepsAndClampsAtTheTarget) {
  const ObjectMessage done = Done(4);
  ASSERT_NE(facade_->StartResize(target_, 10, 10, 25, 10, 10, 10, &done), 0u);
  sample = [this] { return Num(target_->GetWidth()) + "x" + Num(target_->GetHeight()); };
  Runs(3);
  EXPECT_EQ(Join(samples_), "20x10 25x10 25x10");
  EXPECT_EQ(TakeArrivals(), "2:4");
}

// The object is 50 by 50 and not at the start size, so the first run only sets 10 by 10. Steps are
// given as positive numbers even when shrinking: the width goes 10, 6, 2, 0 and the height 10, 4,
// 0.
TEST_F(TimedActionsTest, ResizePutsADifferentlySizedObjectAtTheStartSizeFirst) {
  target_->SetSize(50, 50);
  ASSERT_NE(facade_->StartResize(target_, 10, 10, 0, 0, 4, 6, nullptr), 0u);
  sample = [this] { return Num(target_->GetWidth()) + "x" + Num(target_->GetHeight()); };
  Runs(5);
  EXPECT_EQ(Join(samples_), "10x10 6x4 2x0 0x0 0x0");
}

// A step of 0 is refused only on a side whose start and end differ. In the last call the width
// stays at 10, so its zero step is accepted.
TEST_F(TimedActionsTest, ResizeRefusesAZeroStepThatStillHasToChange) {
  EXPECT_EQ(facade_->StartResize(target_, 10, 10, 20, 10, 0, 5, nullptr), 0u);
  EXPECT_EQ(facade_->StartResize(target_, 10, 10, 10, 20, 5, 0, nullptr), 0u);
  EXPECT_NE(facade_->StartResize(target_, 10, 10, 10, 20, 0, 5, nullptr), 0u);
}

TEST_F(TimedActionsTest, ShowAndDeleteLaterActAtTheirFirstRun) {
  target_->Hide();
  const ObjectMessage shown = Done(5);
  ASSERT_NE(facade_->StartShow(target_, 1, &shown), 0u);
  Runs(1);
  EXPECT_TRUE(target_->IsShown());
  // The id is kept because target_ points to a deleted object after the next runs.
  const int id = target_->GetId();
  const ObjectMessage gone = Done(6);
  ASSERT_NE(facade_->DeleteLater(target_, &gone), 0u);
  Runs(2);
  EXPECT_EQ(module_->FindObject(id), nullptr);
  EXPECT_EQ(TakeArrivals(), "1:5 2:6");
}

TEST_F(TimedActionsTest, RepeatCatchesUpOnLateRuns) {
  const ObjectMessage tick = Done(9);
  // The number of messages due follows from elapsed / 30: 100 gives 3 and 130 gives 4. Late frames
  // therefore lose no message, and the fourth ends the action.
  ASSERT_NE(facade_->StartRepeatMessage(30, 4, &tick), 0u);
  Runs(1);       // elapsed 0: nothing yet
  Runs(1, 100);  // elapsed 100: three due at once
  Runs(1);       // elapsed 130: the fourth, and done
  Runs(2);
  EXPECT_EQ(TakeArrivals(), "2:9 2:9 2:9 3:9");
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
}

// Refused are an interval of 0, a missing message, a target that does not exist and a message
// carrying a payload, since one payload cannot be handed over several times.
TEST_F(TimedActionsTest, RepeatRefusesWhatItCouldNotDeliver) {
  const ObjectMessage tick = Done(1);
  const ObjectMessage nobody{999, 80000050, 0, 0};
  EXPECT_EQ(facade_->StartRepeatMessage(0, 3, &tick), 0u);
  EXPECT_EQ(facade_->StartRepeatMessage(30, 3, nullptr), 0u);
  EXPECT_EQ(facade_->StartRepeatMessage(30, 3, &nobody), 0u);
  const intptr_t payload = MakePayload("twice");
  const ObjectMessage with_payload{receiver_->GetId(), OBJMSG_TEXT_PAYLOAD, payload, 0};
  EXPECT_EQ(facade_->StartRepeatMessage(30, 3, &with_payload), 0u);
  // The refused call did not take the payload, so it still belongs to the test and has to be
  // released here.
  ReleasePayload(with_payload);
}

// A count of 0 repeats without end. Of the 20 runs the first is at elapsed 0 and sends nothing,
// which leaves 19 messages. Once the receiver is gone the event must go too.
TEST_F(TimedActionsTest, EndlessRepeatStopsWhenItsTargetGoes) {
  const ObjectMessage tick = Done(1);
  ASSERT_NE(facade_->StartRepeatMessage(30, 0, &tick), 0u);
  Runs(20);
  EXPECT_EQ(arrivals_.size(), 19u);
  facade_->DestroyObject(receiver_, 0);
  Runs(2);
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
}

// Actions started between BeginGroup and NextGroup form one step, and the next step begins when
// that one has ended. A delay counts from the start of its step, a wait from the moment StartWait
// was called.
TEST_F(TimedActionsTest, DelayCountsFromItsStepAndWaitFromTheCall) {
  facade_->BeginGroup();
  const ObjectMessage first = Done(1);
  facade_->StartDelay(300, &first);
  facade_->NextGroup();
  const ObjectMessage delay = Done(2);
  const ObjectMessage wait = Done(3);
  facade_->StartDelay(150, &delay);
  facade_->StartWait(150, &wait);
  facade_->EndGroup();
  Runs(20);
  // The first step ends at 300 ms (frame 11); the wait is long over by then, the delay
  // takes its 150 ms from there.
  EXPECT_EQ(TakeArrivals(), "11:1 11:3 16:2");
}

// Tries three ways to cancel, one for each action: by event id, by target object and by group. The
// fade and the move are slow enough to be still under way, so any that survived would show in the
// values or the arrivals.
TEST_F(TimedActionsTest, CancelledActionsSendNoCompletion) {
  const ObjectMessage a = Done(1);
  const ObjectMessage b = Done(2);
  const ObjectMessage c = Done(3);
  const uint64_t fade = facade_->StartFade(target_, -0.01, 0.0, 30, &a);
  facade_->StartMove(target_, 500, 0, 1, 0, 0, &b);
  const uint64_t group = facade_->BeginGroup();
  facade_->StartDelay(1000, &c);
  facade_->EndGroup();
  Runs(2);
  facade_->StopTimedEvent(fade);
  facade_->StopObjectEvents(target_->GetId());
  facade_->CancelGroup(group);
  // The stops are posted commands and need one update to take effect; only after it are the values
  // to compare with read.
  Runs(1);
  const double alpha = target_->GetAlpha();
  const double x = target_->GetX();
  Runs(50);
  EXPECT_EQ(target_->GetAlpha(), alpha);
  EXPECT_EQ(target_->GetX(), x);
  EXPECT_EQ(TakeArrivals(), "");
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
}

// Removing an object drops the actions aimed at it without their completion message, even though
// the receiver of that message still exists.
TEST_F(TimedActionsTest, RemovingTheTargetDropsItsActions) {
  const ObjectMessage done = Done(1);
  facade_->StartMove(target_, 500, 0, 1, 0, 0, &done);
  Runs(2);
  facade_->DestroyObject(target_, 0);
  Runs(2);
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
  EXPECT_EQ(TakeArrivals(), "");
}

// CallLater takes a plain function without an object, so the calls are kept in a static list that
// a test must clear before use.
struct CallLog {
  static std::vector<std::string> calls;
  static void Record(void* args) { calls.push_back(static_cast<const char*>(args)); }
};
std::vector<std::string> CallLog::calls;

TEST_F(TimedActionsTest, CallLaterCallsWithItsOwnCopy) {
  CallLog::calls.clear();
  char text[] = "first";
  ASSERT_NE(facade_->CallLater(&CallLog::Record, text, sizeof text), 0u);
  // Changing the buffer after the call shows that the arguments were copied when the call was
  // made, not read when it runs.
  text[0] = 'X';
  // One character more than the limit, and the terminator is passed as well, so the arguments are
  // too large and the call is refused.
  const std::string too_long(CEngineObject::kMaxCallArgs + 1, 'y');
  EXPECT_EQ(facade_->CallLater(&CallLog::Record, too_long.c_str(), too_long.size() + 1), 0u);
  EXPECT_EQ(facade_->CallLater(nullptr, text, sizeof text), 0u);
  Runs(2);
  EXPECT_EQ(CallLog::calls, std::vector<std::string>{"first"});
}

TEST_F(TimedActionsTest, SoundNamesMustFitTheirField) {
  // 32 characters leave no room for the terminator, while the 31 used further down just fit.
  EXPECT_EQ(facade_->StartSound(std::string(32, 'a').c_str(), 1, nullptr), 0u);
  EXPECT_EQ(facade_->StartSound(nullptr, 1, nullptr), 0u);
  // Without a music module the sound step just ends.
  const uint64_t id = facade_->StartSound(std::string(31, 'a').c_str(), 1, nullptr);
  EXPECT_NE(id, 0u);
  Runs(1);
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
}

// The music module's plays, kept instead of played.
class RecordingMusic : public CMusicModule {
 public:
  // Init and Shutdown do nothing, so the module can be loaded without any sound output.
  int Init() override { return 1; }
  void Shutdown() override {}
  uint32_t PlayByName(std::string_view name, int loops, const ObjectMessage* notify) override {
    // An entry is the name, an x and the loop count, then a colon and the first message parameter
    // if there is a message, as in Snd_failedx2:4.
    plays.push_back(std::string(name) + "x" + std::to_string(loops) +
                    (notify ? ":" + std::to_string(notify->p1) : ""));
    return 7;
  }
  std::vector<std::string> plays;
};

// A direct play reaches the module at once. The sound in the group waits for the delay of 90 ms,
// whose runs see 0, 30, 60 and 90, so it starts in the fourth run and not in the third.
TEST_F(TimedActionsTest, SoundsPlayWhenTheirGroupReachesThem) {
  auto* music = new RecordingMusic;
  ASSERT_EQ(core_.LoadModule(music, 1, 0), LUMORA_RETURN_SUCCESS);
  EXPECT_EQ(facade_->PlaySound("Snd_HitCard", 1, nullptr), 7u);
  facade_->BeginGroup();
  facade_->StartDelay(90, nullptr);
  facade_->NextGroup();
  const ObjectMessage notify = Done(4);
  facade_->StartSound("Snd_failed", 2, &notify);
  facade_->EndGroup();
  Runs(3);
  EXPECT_EQ(music->plays, std::vector<std::string>{"Snd_HitCardx1"});
  Runs(1);
  EXPECT_EQ(music->plays, (std::vector<std::string>{"Snd_HitCardx1", "Snd_failedx2:4"}));
  EXPECT_EQ(TakeArrivals(), "");  // the notify message is the sound module's to send
}

// Sprites over a record of `frames` frames of 1 x 1 pixels, 50 ms each.
class SpriteActionsTest : public FacadeTest {
 protected:
  SpriteActionsTest() {
    // Front and back differ in size, so the flip tests can see the height change with the image
    // while the width keeps following the front's 40.
    front_ = ArgbImage(40, 20, std::vector<uint32_t>(40 * 20, 0xFF112233), IMGREC_ALPHA);
    back_ = ArgbImage(60, 30, std::vector<uint32_t>(60 * 30, 0xFF445566), IMGREC_ALPHA);
    animation_ =
        ArgbImage(1, 4, std::vector<uint32_t>(4, 0xFF000000), IMGREC_ALPHA | IMGREC_FRAME_TIMES, 4);
    animation_.frame_times = std::make_unique<uint32_t[]>(4);
    for (int i = 0; i < 4; ++i) animation_.frame_times[i] = 50;
  }
  ~SpriteActionsTest() override {
    FreeImageRecord(&front_);
    FreeImageRecord(&back_);
    FreeImageRecord(&animation_);
  }
  // The info only points at the record, so the record must outlive any sprite made from it.
  static ImageInfo InfoOf(ImageRecord& record) {
    ImageInfo info;
    info.record = &record;
    info.width = record.frame_width;
    info.height = record.frame_height;
    info.color_key = static_cast<int>(kNoColorKey);
    return info;
  }

  ImageRecord front_;
  ImageRecord back_;
  ImageRecord animation_;
};

// The width at 45 and 135 degrees is 40 * 0.7071 = 28.28. From 135 on the height is the back's 30,
// but the full width at the end is still the 40 the card started with.
TEST_F(SpriteActionsTest, FlipNarrowsToNothingAndShowsTheBackFrom90Degrees) {
  CImageSprite* card = facade_->CreateSprite(InfoOf(front_));
  ASSERT_NE(card, nullptr);
  const ObjectMessage done = Done(1);
  ASSERT_NE(facade_->StartFlip(card, 45, 180, InfoOf(back_), 30, &done), 0u);
  sample = [&] {
    const char* face = card->GetView().GetImageRecord() == &back_ ? "back" : "front";
    return Num(std::round(card->GetWidth() * 100) / 100) + "x" + Num(card->GetHeight()) + ":" +
           face;
  };
  Runs(6);
  // 0, 45, 90 (a sliver of the front), 135 (the back from here), 180 (full width).
  EXPECT_EQ(Join(samples_),
            "40x20:front 28.28x20:front 0x20:front 28.28x30:back 40x30:back 40x30:back");
  EXPECT_EQ(TakeArrivals(), "5:1");
}

// With this step the drawn angles are 0, 90 and 180. At 90 the cosine is still just above zero, so
// the front stays, and the swap falls into the third run, which also ends the flip.
TEST_F(SpriteActionsTest, FlipBy90SwapsAt180) {
  CImageSprite* card = facade_->CreateSprite(InfoOf(front_));
  ASSERT_NE(facade_->StartFlip(card, 90, 180, InfoOf(back_), 30, nullptr), 0u);
  Runs(2);
  EXPECT_EQ(card->GetView().GetImageRecord(), &front_);
  Runs(1);
  EXPECT_EQ(card->GetView().GetImageRecord(), &back_);
  EXPECT_NEAR(card->GetWidth(), 40, 1e-6);  // the factor is a float: cos is not quite -1
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
}

// A zero or negative step never reaches a positive total, so both calls return 0 and post no
// event.
TEST_F(SpriteActionsTest, FlipsThatWouldNeverEndAreRefused) {
  CImageSprite* card = facade_->CreateSprite(InfoOf(front_));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(facade_->StartFlip(card, 0, 180, InfoOf(back_), 30, nullptr), 0u);
  EXPECT_EQ(facade_->StartFlip(card, -45, 180, InfoOf(back_), 30, nullptr), 0u);
  Runs(1);
  EXPECT_EQ(module_->GetActiveEventCount(), 0);
}

TEST_F(SpriteActionsTest, OneRoundEndsOnTheFrameBeforeTheStart) {
  CImageSprite* sprite = facade_->CreateSprite(InfoOf(animation_));
  ASSERT_NE(sprite, nullptr);
  const ObjectMessage done = Done(1);
  // Mode 0 with value 1 is one round of 4 * 50 = 200 ms starting at frame 2. The interval of 500
  // has no effect, as the samples taken every 25 ms show.
  ASSERT_NE(facade_->StartFrameAnimation(sprite, 0, 1, 2, 500, &done), 0u);
  sample = [&] { return std::to_string(sprite->GetFrame()); };
  Runs(8, 25);
  // 50 ms a frame from frame 2: 2 2 3 3 0 0 1 1, the round's end at 200 ms showing 1.
  EXPECT_EQ(Join(samples_), "2 2 3 3 0 0 1 1");
  Runs(1, 25);
  EXPECT_EQ(samples_.back(), "1");
  // The first run is at elapsed 0, so 200 ms is reached in the ninth.
  EXPECT_EQ(TakeArrivals(), "9:1");
}

TEST_F(SpriteActionsTest, StepAndShowFrameModes) {
  CImageSprite* sprite = facade_->CreateSprite(InfoOf(animation_));
  // Mode 3 uses the low 16 bits of the value, so 0x10002 selects frame 2 and the action ends in
  // its first run.
  ASSERT_NE(facade_->StartFrameAnimation(sprite, 3, 0x10002, 0, 0, nullptr), 0u);
  Runs(1);
  EXPECT_EQ(sprite->GetFrame(), 2);
  const ObjectMessage done = Done(1);
  ASSERT_NE(facade_->StartFrameAnimation(sprite, 4, 3, 0, 100, &done), 0u);
  sample = [&] { return std::to_string(sprite->GetFrame()); };
  // Frames of 50 ms against an interval of 100 give a step on every second frame. From frame 2 the
  // three steps show 3, 0 and 1, wrapping after the last frame. The third falls on the fifth of
  // these runs, which is run 6 counting the one above.
  Runs(10, 50);
  EXPECT_EQ(Join(samples_), "3 3 0 0 1 1 1 1 1 1");
  EXPECT_EQ(TakeArrivals(), "6:1");
}

}  // namespace
