/*
 * Builds a gradient of six colours, turns it one band per timer tick and passes the result on for
 * drawing. SetColors lays the gradient out around the peak and Rotate shifts the stored colours;
 * both end in Draw, which does nothing without a box. Create has to come before Start, because the
 * timer needs the window. The box is kept as a plain pointer, so it must outlive its use here.
 */
#include "frame/comm/wait_bar.h"

#include <algorithm>

#include "frame/comm/wait_box_state.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"

namespace {

int Channel(COLORREF colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

// One gradient step away from the peak, per channel, stopping at the background's channel.
COLORREF Dim(COLORREF colour, const int steps[3], COLORREF background) {
  COLORREF out = 0;
  for (int c = 0; c < 3; ++c) {
    const int shift = 8 * c;
    const int floor = Channel(background, shift);
    int value = Channel(colour, shift) - steps[c];
    if (steps[c] > 0 && value < floor) value = floor;
    if (steps[c] < 0 && value > floor) value = floor;
    out |= static_cast<COLORREF>(value & 0xFF) << shift;
  }
  return out;
}

}  // namespace

plat::RECT WaitBarBand(const plat::RECT& client, int band, bool vertical_bands) {
  plat::RECT r = client;
  if (vertical_bands) {
    const int32_t width = client.right / kWaitBarBands;
    r.left = client.left + width * band;
    // The last band takes the remainder of the division: with left 0 and right 100 a band is 16
    // wide, so band 5 runs from 80 to 100.
    r.right = band == kWaitBarBands - 1 ? client.right : client.left + width * (band + 1);
  } else {
    const int32_t height = client.bottom / kWaitBarBands;
    r.top = client.top + height * band;
    r.bottom = band == kWaitBarBands - 1 ? client.bottom : client.top + height * (band + 1);
  }
  return r;
}

CWaitBarStatic::~CWaitBarStatic() { Destroy(); }

bool CWaitBarStatic::Create(CommWaitBoxState* box) {
  Destroy();
  box_ = box;
  // The handler captures this, so the window must be gone before the object is; the destructor
  // sees to that.
  hwnd_ = plat::CreateWindow([this](plat::MSG& msg) -> plat::LRESULT {
    if (msg.message == plat::WM_TIMER && msg.wParam == kTimerId) {
      Rotate();
      return 0;
    }
    return plat::DefWindowProc(msg);
  });
  return hwnd_ != plat::kNoWindow;
}

void CWaitBarStatic::Destroy() {
  if (hwnd_ == plat::kNoWindow) return;
  plat::DestroyWindow(hwnd_);
  hwnd_ = plat::kNoWindow;
}

void CWaitBarStatic::SetColors(COLORREF bar, COLORREF background) {
  bar_ = bar;
  background_ = background;
  int steps[3];
  for (int c = 0; c < 3; ++c) {
    // A bar channel of 0 on a background of 255 gives -85: bands 3 down to 0 get 0, 85, 170, 255,
    // and bands 4 and 5 get 85 and 170.
    steps[c] = (Channel(bar, 8 * c) - Channel(background, 8 * c)) / peak_;  // toward zero
  }
  colors_[peak_] = bar;
  for (int k = peak_ - 1; k >= 0; --k) colors_[k] = Dim(colors_[k + 1], steps, background);
  for (int k = peak_ + 1; k < kWaitBarBands; ++k) {
    colors_[k] = Dim(colors_[k - 1], steps, background);
  }
  Draw();
}

void CWaitBarStatic::Rotate() {
  if (direction_ == 1) {
    // Over reverse iterators the left rotation becomes a right one.
    std::rotate(colors_.rbegin(), colors_.rbegin() + 1, colors_.rend());
  } else {
    std::rotate(colors_.begin(), colors_.begin() + 1, colors_.end());
  }
  Draw();
}

void CWaitBarStatic::Start(uint32_t ms) {
  if (hwnd_ == plat::kNoWindow) return;
  plat::KillTimer(hwnd_, kTimerId);
  plat::SetTimer(hwnd_, kTimerId, ms);
}

void CWaitBarStatic::Stop() {
  if (hwnd_ != plat::kNoWindow) plat::KillTimer(hwnd_, kTimerId);
}

void CWaitBarStatic::Draw() {
  if (box_ != nullptr) box_->SetBar(colors_, background_, vertical_);
}
