// Timed actions on an object's alpha, angle, visibility, position and size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/object/engine_object.h"
#include "engine/core/objmod/timed_event.h"

namespace {

// The sign of step is the current direction and changes during the run, so these parameters hold
// the blink's state as well as its settings.
struct BlinkParams {
  double step;
  double upper;
  double lower;
  int turns_left;  // turns at the upper value still to come
  bool endless;
};

// Moves alpha by one step and reverses at either bound, but counts only turns at the upper one, so
// a counted blink ends at the upper value. The upper test is strict: reaching the bound exactly
// does not turn yet. From alpha 0 with step 0.5, bounds 0 and 1 and one turn, the runs give 0.5, 1
// and 1, and the third one turns and finishes.
int RunBlink(CEntity* target, BlinkParams& p, GameCore*, uint32_t) {
  double alpha = target->GetAlpha() + p.step;
  if (alpha <= p.lower) {
    alpha = p.lower;
    // The step is flipped only while it still points outward; a rising blink that starts below the
    // lower bound is lifted to it and keeps rising.
    if (p.step < 0) p.step = -p.step;
  } else if (alpha > p.upper) {
    alpha = p.upper;
    if (p.step > 0) {
      p.step = -p.step;
      --p.turns_left;
    }
  }
  target->SetAlpha(alpha);
  target->Redraw();
  return !p.endless && p.turns_left <= 0;
}

struct RotateParams {
  double step;
  double target_angle;
};

// Turns first, then compares the rest with the step, both cut to whole degrees. With step 10 and
// target 45, an angle of 30 leaves 15 and the action goes on, while 40 leaves 5 and the angle is
// set to exactly 45.
int RunRotate(CEntity* target, RotateParams& p, GameCore*, uint32_t) {
  target->RotateBy(p.step);
  const double left = std::fabs(std::trunc(target->GetAngle() - p.target_angle));
  const bool arrived = left < std::fabs(std::trunc(p.step));
  if (arrived) target->SetAngle(p.target_angle);
  target->Redraw();
  return arrived;
}

struct FadeParams {
  double step;
  double target_alpha;
};

// Tests for arrival before stepping, so the run that reaches the target is not the one that
// finishes. From alpha 0 with step 0.25 and target 0.5, two runs set 0.25 and 0.5 and the third
// returns 1.
int RunFade(CEntity* target, FadeParams& p, GameCore*, uint32_t) {
  const double alpha = target->GetAlpha();
  if ((p.step < 0 && alpha <= p.target_alpha) || (p.step > 0 && alpha >= p.target_alpha)) {
    target->SetAlpha(p.target_alpha);
    target->Redraw();
    return 1;
  }
  target->SetAlpha(std::clamp(alpha + p.step, 0.0, 1.0));
  target->Redraw();
  return 0;
}

struct ShowParams {
  uint8_t show;
};

int RunShow(CEntity* target, ShowParams& p, GameCore*, uint32_t) {
  if (p.show) {
    target->Show();
  } else {
    target->Hide();
  }
  target->Redraw();
  return 1;
}

struct MoveParams {
  // Distance covered per run, rewritten by RunMove as it accelerates.
  double speed;
  double acceleration;
  double limit;
  double x;
  double y;
};

// One coordinate toward its target by the speed, or onto it when the rest is not longer.
double StepToward(double from, double to, double speed) {
  // The fraction is cut off before the comparison, so a rest of 5.9 at speed 5 counts as 5 and the
  // coordinate lands on its target.
  const double rest = std::trunc(std::fabs(from - to));
  if (rest <= speed) return to;
  return from < to ? from + speed : from - speed;
}

int RunMove(CEntity* target, MoveParams& p, GameCore*, uint32_t) {
  // Acceleration is added before the step, so it already affects the first run, and the limit caps
  // the starting speed too. Speed 2, acceleration 3 and limit 10 give steps of 5, 8 and 10.
  p.speed = std::min(p.speed + p.acceleration, p.limit);
  double x = target->GetX();
  double y = target->GetY();
  // Exact comparison works here because a coordinate that arrives is assigned the target value
  // itself. With one coordinate in place only the other is stepped.
  if (x == p.x && y != p.y) {
    y = StepToward(y, p.y, p.speed);
  } else if (y == p.y && x != p.x) {
    x = StepToward(x, p.x, p.speed);
  } else if (x != p.x || y != p.y) {
    // From (0, 0) to (30, 40) the distance is 50, so speed 10 moves by 6 and 8. A rest shorter
    // than one pixel becomes 0, which no speed is below, so it takes the branch that lands on the
    // target and never divides by zero.
    const double distance = std::trunc(std::hypot(p.x - x, p.y - y));
    if (p.speed < distance) {
      x += (p.x - x) / distance * p.speed;
      y += (p.y - y) / distance * p.speed;
    } else {
      x = p.x;
      y = p.y;
    }
  }
  target->SetPosition(x, y);
  target->Redraw();
  return x == p.x && y == p.y;
}

struct ResizeParams {
  int width;  // the size the action last set
  int height;
  int target_width;
  int target_height;
  int width_step;
  int height_step;
};

// The sign of the step is ignored; the direction comes from the two sizes. The sum is made in 64
// bits so that it cannot overflow, and stopping at the target brings it back into int range: 95
// toward 100 by 10 gives 100.
int StepSize(int from, int to, int step) {
  const int64_t by = std::llabs(int64_t{step});
  return static_cast<int>(from < to ? std::min(int64_t{from} + by, int64_t{to})
                                    : std::max(int64_t{from} - by, int64_t{to}));
}

int RunResize(CEntity* target, ResizeParams& p, GameCore*, uint32_t) {
  // The size advances only when the object has the size last set; otherwise that same size is set
  // again. An object that does not start at the given width and height is therefore first brought
  // to them.
  if (target->GetWidth() == p.width && target->GetHeight() == p.height) {
    p.width = StepSize(p.width, p.target_width, p.width_step);
    p.height = StepSize(p.height, p.target_height, p.height_step);
  }
  target->SetSize(p.width, p.height);
  target->Redraw();
  return p.width == p.target_width && p.height == p.target_height;
}

// A speed, acceleration or limit as the move uses it: whole and not negative.
double WholeMagnitude(double value) { return std::fabs(std::trunc(value)); }

}  // namespace

uint64_t CEngineObject::StartBlink(CEntity* target, double step, int count, uint32_t interval,
                                   double upper, double lower, const ObjectMessage* done) {
  // Arguments are checked before an event is taken, so a refused call leaves no event behind that
  // was never posted.
  if (target == nullptr) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  // A count of 0 or less blinks without end.
  event->SetAction<BlinkParams>(&RunBlink, {step, upper, lower, count, count <= 0});
  return PostTimedEvent(event, target, FloorInterval(interval), done);
}

uint64_t CEngineObject::StartRotate(CEntity* target, double step, double target_angle,
                                    uint32_t interval, const ObjectMessage* done) {
  // RunRotate cuts the step to whole degrees, and a step below 1 would become 0, which no
  // remaining angle can be less than.
  if (target == nullptr || std::fabs(step) < 1.0) return 0;
  // A step that does not turn toward the target would never arrive.
  if ((target_angle - target->GetAngle()) * step <= 0) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  event->SetAction<RotateParams>(&RunRotate, {step, target_angle});
  return PostTimedEvent(event, target, FloorInterval(interval), done);
}

uint64_t CEngineObject::StartFade(CEntity* target, double step, double target_alpha,
                                  uint32_t interval, const ObjectMessage* done) {
  // The range test is written in the negated form so that a NaN target is refused as well.
  if (target == nullptr || step == 0 || !(target_alpha >= 0.0 && target_alpha <= 1.0)) return 0;
  const double alpha = target->GetAlpha();
  // A step pointing away from the target is refused. An alpha already equal to the target is
  // accepted and finishes on the first run.
  if ((step < 0 && alpha < target_alpha) || (step > 0 && alpha > target_alpha)) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  event->SetAction<FadeParams>(&RunFade, {step, target_alpha});
  return PostTimedEvent(event, target, FloorInterval(interval), done);
}

uint64_t CEngineObject::StartShow(CEntity* target, int show, const ObjectMessage* done) {
  if (target == nullptr) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  event->SetAction<ShowParams>(&RunShow, {static_cast<uint8_t>(show != 0)});
  return PostTimedEvent(event, target, kMinInterval, done);
}

uint64_t CEngineObject::StartMove(CEntity* target, int x, int y, double speed, double acceleration,
                                  double limit, const ObjectMessage* done) {
  if (target == nullptr) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  limit = WholeMagnitude(limit);
  // Left at 0, the limit would hold the speed at 0 in every run. A fraction such as 0.5 is cut to
  // 0 as well and so also counts as no limit given.
  if (limit == 0) limit = 99999999.0;
  event->SetAction<MoveParams>(
      &RunMove, {WholeMagnitude(speed), WholeMagnitude(acceleration), limit, double(x), double(y)});
  return PostTimedEvent(event, target, kMinInterval, done);
}

uint64_t CEngineObject::StartResize(CEntity* target, int width, int height, int target_width,
                                    int target_height, int width_step, int height_step,
                                    const ObjectMessage* done) {
  if (target == nullptr) return 0;
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  event->SetAction<ResizeParams>(
      &RunResize, {width, height, target_width, target_height, width_step, height_step});
  return PostTimedEvent(event, target, kMinInterval, done);
}
