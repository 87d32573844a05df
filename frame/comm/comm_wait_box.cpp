/*
 * Draws the wait box on the UI thread from snapshots of the state that the communication thread's
 * dialog fills. Update is the single path: it compares the snapshot with what was last drawn, then
 * opens, repaints or closes the window. It is reached from DrawCommWaitBox and from a paint of the
 * wake window, whose handle the box lends to the state for its lifetime.
 */
#include "frame/comm/comm_wait_box.h"

#include <utility>

#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/window/main_window.h"

namespace {

CCommWaitBox* g_box = nullptr;

bool IsInput(plat::UINT message) {
  return message == plat::WM_SETCURSOR || (message >= plat::WM_KEYDOWN && message <= 0x0109) ||
         (message >= plat::WM_MOUSEMOVE && message <= 0x020E);
}

}  // namespace

CCommWaitBox* GetCommWaitBox() { return g_box; }

void DrawCommWaitBox() {
  if (g_box != nullptr) g_box->Update();
}

CCommWaitBox::CCommWaitBox(std::shared_ptr<CommWaitBoxState> state) : state_(std::move(state)) {
  wake_ = plat::CreateWindow([this](plat::MSG& msg) -> plat::LRESULT {
    if (msg.message != plat::WM_PAINT) return plat::DefWindowProc(msg);
    // Without this the wake window would stay invalid and its paint message would keep coming
    // back.
    plat::ValidateRect(msg.hwnd, nullptr);
    Update();
    return 0;
  });
  state_->SetWakeWindow(wake_);
  g_box = this;
}

CCommWaitBox::~CCommWaitBox() {
  // A box made later may have taken this place already; it must stay registered.
  if (g_box == this) g_box = nullptr;
  // The state has to forget the wake window before it is destroyed, or a change could still be
  // signalled to a dead handle.
  state_->SetWakeWindow(plat::kNoWindow);
  plat::DestroyWindow(wake_);
  Close();
}

void CCommWaitBox::Update() {
  WaitBoxView view = state_->Snapshot();
  if (!view.shown) {
    if (IsOpen()) Close();
    openFailed_ = false;
    view_ = std::move(view);
    return;
  }
  // Makes a call without a change cheap, as the pump's tick calls this repeatedly.
  if (IsOpen() && view.version == view_.version) return;
  if (!IsOpen()) {
    // After a failed open there is no new attempt at every tick; a hidden state clears the flag.
    if (openFailed_) return;
    Options options;
    options.width = wait_box_layout::kWidth;
    options.height = wait_box_layout::kHeight;
    options.borderless = true;
    options.always_on_top = true;
    options.no_activate = true;
    if (plat::WindowBackend* main = plat::GetMainWindow()) options.owner = main->GetWindow();
    if (!Open(options)) {
      openFailed_ = true;
      return;
    }
  }
  // Stored once the window is open, so Drawn does not report a view that could not be shown.
  view_ = std::move(view);
  Paint();
  Present();
}

void CCommWaitBox::Paint() {
  using namespace wait_box_layout;
  if (const WaitBoxPicture* picture = view_.background.get()) {
    StretchPicture(picture->bgra.data(), picture->width, picture->height,
                   plat::RECT{0, 0, kWidth, kHeight});
  } else {
    Fill(kButtonFace);
  }
  FillRect(kBar.left, kBar.top, kBar.right, kBar.bottom, view_.bar_background);
  // The bands are computed from a zero origin and then shifted: the bar (8, 48)-(304, 62) gives a
  // client area of 296 x 14, and a band starting at x 0 is filled from x 8.
  const plat::RECT client{0, 0, kBar.right - kBar.left, kBar.bottom - kBar.top};
  for (int i = 0; i < kWaitBarBands; ++i) {
    const plat::RECT band = WaitBarBand(client, i, view_.vertical_bands);
    FillRect(kBar.left + band.left, kBar.top + band.top, kBar.left + band.right,
             kBar.top + band.bottom, view_.bands[i]);
  }
  DrawTextIn(kText, view_.text.c_str(), kTextSize, kTextColour);
}

bool CCommWaitBox::OnWindowMessage(plat::MSG& msg) {
  return IsInput(msg.message) || msg.message == plat::WM_CLOSE;
}
