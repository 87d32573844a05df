/*
 * Keeps the frame rate in sum_: a plain total at first, later a decaying one that settles near 100
 * times the rate.
 */
#include "engine/media/paint/fps_meter.h"

void FpsMeter::Step(uint32_t now) {
  ++count_;
  const double rate = now == last_stamp_ ? kSameTickRate : 1000.0 / (now - last_stamp_);
  if (count_ < kWindow) {
    sum_ += rate;
  } else {
    sum_ = sum_ - sum_ * 0.01 + rate;
  }
  last_stamp_ = now;
}

double FpsMeter::GetFps() const {
  if (count_ == 0) return 0;
  return count_ < kWindow ? sum_ / count_ : sum_ * 0.01;
}
