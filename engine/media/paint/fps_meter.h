// The paint module's frame-rate meter: one step per update at the update's tick time.
#pragma once

#include <cstdint>

class FpsMeter {
 public:
  static constexpr unsigned kWindow = 100;  // updates averaged before the running average
  static constexpr double kSameTickRate = 999.99;

  void Step(uint32_t now);
  // The mean rate of the first kWindow - 1 steps, then the exponential average; 0 before
  // the first step.
  double GetFps() const;
  unsigned GetCount() const { return count_; }

 private:
  uint32_t last_stamp_ = 0;
  double sum_ = 0;
  unsigned count_ = 0;
};
