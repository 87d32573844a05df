// Timed actions on an image sprite: frame animations and flips.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/canvas/image_sprite.h"
#include "engine/core/object/engine_object.h"
#include "engine/core/objmod/timed_event.h"

namespace {

// Saturates at the int limits instead of wrapping. Callers add in 64 bits first, so a huge step or
// frame count ends up at the limit and keeps its sign.
int ClampToInt(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

enum : int {
  kAnimateLoops = 0,   // value rounds (-1: endless)
  kAnimateFrames = 1,  // value frames on from the current one
  kAnimateTime = 2,    // value ms
  kAnimateShowFrame = 3,
  kAnimateSteps = 4,  // value single steps at the interval
};

// One copy travels with the event and is handed to RunAnimate by reference on each run, which is
// why the step mode can count limit down in place.
struct AnimateParams {
  int start_frame;
  int mode;
  int value;
  int64_t limit;  // ms for the timed modes (0: for ever), steps left for kAnimateSteps
};

// Returning 0 keeps the event running and 1 ends it. A sprite whose view is no longer valid ends
// the action before any frame is touched.
int RunAnimate(CEntity* target, AnimateParams& p, GameCore*, uint32_t elapsed) {
  auto* sprite = static_cast<CImageSprite*>(target);
  if (!sprite->GetView().IsValid()) return 1;
  const int count = sprite->GetFrameCount();
  switch (p.mode) {
    case kAnimateLoops:
    case kAnimateFrames:
    case kAnimateTime: {
      const int before = sprite->GetFrame();
      // The frame follows from the elapsed time, not from the number of runs, so a late run skips
      // ahead instead of slowing the animation down.
      sprite->SelectFrameByTime(elapsed, p.start_frame);
      if (sprite->GetFrame() != before) sprite->Redraw();
      if (p.limit == 0 || elapsed < p.limit) return 0;
      if (p.mode == kAnimateLoops) {
        // Whole rounds end on the frame before the start, whatever frame the last run happened to
        // hit: start 2 of 4 frames ends on 1.
        sprite->SetFrame(WrapFrame(p.start_frame - 1, count));
        sprite->Redraw();
      } else if (p.mode == kAnimateTime) {
        sprite->SetFrame(count > 0 ? static_cast<int>(p.limit % count) : 0);
        sprite->Redraw();
      }
      return 1;
    }
    case kAnimateShowFrame:
      // Only the low 16 bits name the frame, so 0x10002 shows frame 2.
      sprite->SetFrame(p.value & 0xFFFF);
      sprite->Redraw();
      return 1;
    case kAnimateSteps:
      sprite->SetFrame(sprite->GetFrame() + 1);
      sprite->Redraw();
      return --p.limit == 0;
    default:
      return 0;
  }
}

struct FlipParams {
  int step;
  int total;
  int back_shown;
  ImageInfo stored;  // the image not shown now
  int start_width;
  int angle;
};

// Each run draws the current angle, then advances it. With step 45 and total 180 the runs draw 0,
// 45, 90, 135 and 180, and the fifth ends the flip.
int RunFlip(CEntity* target, FlipParams& p, GameCore*, uint32_t) {
  auto* sprite = static_cast<CImageSprite*>(target);
  // The angle drawn now; the flip ends once it has drawn the total, at full width again.
  p.angle = std::min(p.angle, p.total);
  // Kept because the angle moves on below; the end test must judge the angle that was drawn, or
  // the last position would be skipped.
  const int drawn = p.angle;
  if (p.angle == 0) {
    sprite->SetSize(p.start_width, sprite->GetHeight());
  } else {
    static constexpr float kDegToRadFactor = 0.017453292f;
    const double c = std::cos(p.angle * static_cast<double>(kDegToRadFactor));
    // A cosine of zero or more calls for the front, a negative one for the back. The images swap
    // only when the wrong side is showing, so once for each crossing of 90 degrees.
    if ((c >= 0) == (p.back_shown != 0)) {
      const ImageInfo shown = sprite->GetView().GetImageInfo();
      sprite->SetImage(p.stored, 1);
      p.stored = shown;
      p.back_shown = !p.back_shown;
    }
    // The width always derives from the starting width, so rounding cannot build up over the runs:
    // 40 wide at 45 degrees gives 28.28. The height is read after the swap and is therefore the
    // new image's.
    sprite->SetSize(std::fabs(c) * p.start_width, sprite->GetHeight());
  }
  sprite->Redraw();
  p.angle = ClampToInt(int64_t{p.angle} + p.step);
  return drawn >= p.total;
}

}  // namespace

uint64_t CEngineObject::StartFrameAnimation(CImageSprite* sprite, int mode, int value,
                                            int start_frame, uint32_t interval,
                                            const ObjectMessage* done) {
  if (sprite == nullptr) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  int64_t limit = value;
  switch (mode) {
    case kAnimateLoops:
      // The product is taken in 64 bits. Four frames of 50 ms played once give a limit of 200.
      limit = value == -1 ? 0 : int64_t{sprite->GetTotalFrameTime()} * value;
      break;
    case kAnimateFrames:
      limit = sprite->GetFramesTime(sprite->GetFrame(),
                                    ClampToInt(int64_t{sprite->GetFrame()} + value));
      break;
    default:
      break;
  }
  // The timed modes pick frames from the elapsed time, so they run at the smallest interval and
  // ignore the caller's. The other modes keep it.
  if (mode <= kAnimateTime && mode >= kAnimateLoops) interval = kMinInterval;
  event->SetAction<AnimateParams>(&RunAnimate, {start_frame, mode, value, limit});
  return PostTimedEvent(event, sprite, interval, done);
}

uint64_t CEngineObject::StartFlip(CImageSprite* sprite, int step, int total, const ImageInfo& back,
                                  uint32_t interval, const ObjectMessage* done) {
  if (sprite == nullptr) return 0;
  // A step that does not turn toward the total would never end.
  if (step <= 0 && total > 0) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  // Taken once before the first run, since every later run overwrites the sprite's width.
  const int start_width = static_cast<int>(sprite->GetWidth());
  event->SetAction<FlipParams>(&RunFlip, {step, total, 0, back, start_width, 0});
  return PostTimedEvent(event, sprite, FloorInterval(interval), done);
}
