// CWaitBarStatic: the wait box's animated bar of six colour bands. The bar colour sits on the
// peak band and fades towards the background colour on both sides; each tick of its timer
// turns the colours one band on. The bar lives on the communication thread: its timer is a
// window of that thread, and every change is handed to the box's state, which the UI thread
// draws.
#pragma once

#include <array>
#include <cstdint>

#include "frame/util/platform_util.h"
#include "platform/msg/message.h"

class CommWaitBoxState;

inline constexpr int kWaitBarBands = 6;
using WaitBarColors = std::array<COLORREF, kWaitBarBands>;

// Band i of the bar in its client rectangle: columns from left + (right / 6) * i to the next
// band's start, the last one to the right edge; rows the same way with top and bottom.
plat::RECT WaitBarBand(const plat::RECT& client, int band, bool vertical_bands);

class CWaitBarStatic {
 public:
  static constexpr uintptr_t kTimerId = 1;
  static constexpr int kInitialPeak = 3;

  CWaitBarStatic() = default;
  ~CWaitBarStatic();
  CWaitBarStatic(const CWaitBarStatic&) = delete;
  CWaitBarStatic& operator=(const CWaitBarStatic&) = delete;

  // The bar's own window on the calling thread (for its timer); its changes go to box (may be
  // null). False when no window could be made.
  bool Create(CommWaitBoxState* box);
  void Destroy();
  plat::HWND GetWindow() const { return hwnd_; }

  // Stores both colours and makes the six bands: the peak band gets the bar colour, each
  // band further away one gradient step less, never past the background colour.
  void SetColors(COLORREF bar, COLORREF background);
  // One band on: direction 1 moves the last colour to band 0, direction 0 band 0's colour to
  // band 5.
  void Rotate();
  // (Re)starts the rotation every ms milliseconds; Stop ends it.
  void Start(uint32_t ms);
  void Stop();

  void SetDirection(int direction) { direction_ = direction; }
  void SetVerticalBands(bool vertical) { vertical_ = vertical; }
  const WaitBarColors& Colors() const { return colors_; }
  COLORREF BarColor() const { return bar_; }
  COLORREF BackgroundColor() const { return background_; }
  bool VerticalBands() const { return vertical_; }

 private:
  // Hands the bands to the box, which the UI thread draws.
  void Draw();

  WaitBarColors colors_ = {};
  COLORREF bar_ = 0;
  COLORREF background_ = 0xFFFFFF;
  int peak_ = kInitialPeak;
  int direction_ = 1;
  bool vertical_ = true;
  plat::HWND hwnd_ = plat::kNoWindow;
  CommWaitBoxState* box_ = nullptr;
};
