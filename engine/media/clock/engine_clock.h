// The engine's millisecond clock: the performance counter since the last reset, falling
// back to the tick count should the counter run backwards.
#pragma once

#include <cstdint>

class CClock {
 public:
  virtual ~CClock() = default;
  virtual int64_t GetTime() = 0;  // milliseconds
  // Reserved: takes one value, does nothing, returns 0.
  virtual int Configure(int64_t /*value*/) { return 0; }
};

class CEngineClock : public CClock {
 public:
  // Reads the counter frequency and starts at 0.
  CEngineClock();

  // The clock reads elapsed_ms now.
  void Reset(int64_t elapsed_ms);
  int64_t GetTime() override;

 private:
  uint64_t start_ = 0;
  uint64_t frequency_ = 1;
  int64_t last_ = 0;
  uint32_t tick_base_ = 0;
};
