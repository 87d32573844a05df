// The wait box on the UI thread: the small window that shows what the communication thread's
// dialog keeps in the box's state. It opens when the state is shown (borderless, on top,
// never active, centred over the main window or, before that exists, on the screen), takes
// no input, and closes when the state is hidden. It is drawn by DrawCommWaitBox, which the
// restricted pump's tick calls during blocking waits, and otherwise when the state's change
// invalidates the box's wake window and the ordinary loop paints it.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/comm/wait_box_state.h"
#include "frame/ui/small_window.h"

namespace wait_box_layout {

// Dialog units of "宋体" 9, whose base units are 6 x 12 pixels, rounded to the nearest pixel.
constexpr int32_t DluX(int32_t x) { return (x * 6 + 2) / 4; }
constexpr int32_t DluY(int32_t y) { return (y * 12 + 4) / 8; }
constexpr plat::RECT DluRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  return {DluX(x), DluY(y), DluX(x) + DluX(w), DluY(y) + DluY(h)};
}

inline constexpr int32_t kWidth = DluX(207);
inline constexpr int32_t kHeight = DluY(45);
inline constexpr plat::RECT kBar = DluRect(5, 32, 197, 9);     // control 1008
inline constexpr plat::RECT kText = DluRect(17, 12, 174, 18);  // control 1009
inline constexpr int kTextSize = 12;                           // "宋体" 9 points
inline constexpr uint32_t kTextColour = 0x000000;
inline constexpr uint32_t kButtonFace = 0xF0F0F0;

static_assert(kWidth == 311 && kHeight == 68);
static_assert(kBar.left == 8 && kBar.top == 48 && kBar.right == 304 && kBar.bottom == 62);
static_assert(kText.left == 26 && kText.top == 18 && kText.right == 287 && kText.bottom == 45);

}  // namespace wait_box_layout

class CCommWaitBox : public CSmallWindow {
 public:
  // Makes the wake window on the calling (UI) thread; the box becomes the one that
  // DrawCommWaitBox draws.
  explicit CCommWaitBox(std::shared_ptr<CommWaitBoxState> state);
  ~CCommWaitBox() override;

  // Opens, closes or redraws the window as the state has changed since the last call.
  void Update();
  // The state as last drawn.
  const WaitBoxView& Drawn() const { return view_; }

 protected:
  void Paint() override;
  bool OnWindowMessage(plat::MSG& msg) override;

 private:
  std::shared_ptr<CommWaitBoxState> state_;
  plat::HWND wake_ = plat::kNoWindow;
  WaitBoxView view_;
  bool openFailed_ = false;  // no window opens (no display) until the box is hidden again
};

// The box of the running communication thread, or null. UI thread only.
CCommWaitBox* GetCommWaitBox();
// Update of that box; nothing without one. The restricted pump's tick during blocking waits.
void DrawCommWaitBox();
