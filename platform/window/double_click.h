// The window system's double-click rule for a window whose class has CS_DBLCLKS: a left
// press within kTime ms of the one before and inside the kBox x kBox pixel box around it
// is a double click; the press after a double click is a plain one again.
#pragma once

#include <cstdint>

namespace plat {

class DoubleClickRule {
 public:
  static constexpr uint32_t kTime = 500;  // ms
  static constexpr int kBox = 4;          // pixels

  // A left press: true when it makes a double click.
  bool Press(int x, int y, uint32_t time);
  // Another button was pressed: the next left press is a plain one.
  void Reset() { armed_ = false; }

 private:
  bool armed_ = false;
  int x_ = 0;
  int y_ = 0;
  uint32_t time_ = 0;
};

}  // namespace plat
