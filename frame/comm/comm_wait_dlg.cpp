/*
 * Keeps the wait box's content up to date from the communication thread and passes the hall's sign
 * replies to a handler. Create makes the published window and the bar, then posts the skin path to
 * itself, so the skin is loaded once the message loop runs. ShowText and Hide write to the shared
 * box state, while a timer on the window ends texts with a time limit. All of it depends on the
 * window: without one, both calls do nothing.
 */
#include "frame/comm/comm_wait_dlg.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/util/engine_util.h"
#include "frame/app/skin_keys.h"
#include "frame/comm/wait_box_state.h"
#include "frame/records/hall_records.h"
#include "net/base/ksl_log.h"
#include "net/base/ksl_util.h"
#include "platform/image/image_files.h"
#include "platform/ini/ini.h"
#include "platform/link/hall_link.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/text/dbcs.h"

namespace {
constexpr size_t kColorTextSize = 259;
}  // namespace

std::shared_ptr<const WaitBoxPicture> LoadWaitBoxPicture(const std::string& path) {
  size_t length = 0;
  const std::unique_ptr<char[]> data = LoadFileData(path, &length);
  if (!data) return nullptr;
  plat::Picture picture;
  if (!plat::DecodeBmp(reinterpret_cast<const uint8_t*>(data.get()), length, &picture)) {
    KslLogPrintf("wait box: %s is no bitmap", path.c_str());
    return nullptr;
  }
  auto out = std::make_shared<WaitBoxPicture>();
  out->width = picture.width;
  out->height = picture.height;
  out->bgra = plat::FrameToBgra(picture, 0);
  return out;
}

CCommWaitDlg::CCommWaitDlg(std::shared_ptr<CommWaitBoxState> box, SignReplyHandler on_sign_reply)
    : box_(std::move(box)), onSignReply_(std::move(on_sign_reply)) {}

CCommWaitDlg::~CCommWaitDlg() { Destroy(); }

bool CCommWaitDlg::Create(std::string_view skin_ini_path) {
  // A repeated Create starts from nothing: the earlier window, bar and timer go first.
  Destroy();
  plat::LinkAcceptFilter accepts;
  accepts.copy_data_types = {static_cast<uint32_t>(COPYDATA_SIGN_REPLY)};
  hwnd_ =
      plat::CreatePublishedWindow([this](plat::MSG& msg) { return Proc(msg); }, std::move(accepts));
  if (hwnd_ == plat::kNoWindow) return false;
  if (!bar_.Create(box_.get())) {
    Destroy();
    return false;
  }
  // OnInitDialog: the bar runs, and the skin comes as the dialog's own message.
  bar_.Start(kBarPeriodMs);
  // Limits the path to 259 bytes, leaving room for an end byte, at a length that does not split a
  // double-byte character.
  auto copy = std::make_unique<std::string>(
      skin_ini_path.substr(0, plat::DbcsFitLength(skin_ini_path, kSkinPathCopy - 1)));
  // Posted rather than called, so reading the skin files does not hold up Create, and with it the
  // starter waiting for the windows.
  plat::PostMessage(hwnd_, plat::WM_GAME_WAIT_SKIN, copy);
  return true;
}

void CCommWaitDlg::Destroy() {
  if (hwnd_ == plat::kNoWindow) return;
  // Must come while the window still exists, since Hide returns early without one and the box
  // would stay shown on the UI thread.
  Hide();
  bar_.Destroy();
  plat::DestroyWindow(hwnd_);  // OnDestroy kills the auto-hide timer with the window
  hwnd_ = plat::kNoWindow;
}

plat::LRESULT CCommWaitDlg::Proc(plat::MSG& msg) {
  switch (msg.message) {
    case plat::WM_GAME_WAIT_SKIN:
      OnSkinPath(msg);
      return 0;
    case plat::WM_TIMER:
      // Hide kills the timer, so it fires once per timed text although window timers repeat.
      if (msg.wParam == kAutoHideTimer) Hide();
      return 0;
    case plat::WM_COPYDATA:
      OnCopyData(reinterpret_cast<const plat::COPYDATASTRUCT*>(msg.lParam));
      return plat::DefWindowProc(msg);
    default:
      return plat::DefWindowProc(msg);
  }
}

void CCommWaitDlg::OnSkinPath(plat::MSG& msg) {
  std::unique_ptr<std::string> path = plat::TakePayload<std::string>(msg);
  if (!path) return;
  skinPath_ = std::move(*path);
  LoadSkin();
}

void CCommWaitDlg::LoadSkin() {
  char name[260];
  plat::GetPrivateProfileString(kSkinBitmapSection, kCommDialogBitmapKey, "", name, sizeof name,
                                skinPath_);
  std::shared_ptr<const WaitBoxPicture> background;
  if (name[0] != '\0') {
    // The bitmap's name is taken relative to the ini file's own drive and directory.
    background =
        LoadWaitBoxPicture(KslGetPathPart(skinPath_, KSL_PATH_DRIVE | KSL_PATH_DIR) + name);
  }
  // Also called with null, so a skin without a usable picture removes an earlier background.
  box_->SetBackground(std::move(background));
  COLORREF colours[2];
  const SkinColorKey* keys[2] = {&kWaitBarColorKey, &kWaitBarBackgroundKey};
  for (int i = 0; i < 2; ++i) {
    char text[kColorTextSize];
    plat::GetPrivateProfileString(kSkinColorSection, keys[i]->key, "", text, sizeof text,
                                  skinPath_);
    colours[i] = ParseColorString(text, keys[i]->default_value);
  }
  bar_.SetColors(colours[0], colours[1]);
}

void CCommWaitDlg::ShowText(std::string_view text, int seconds) {
  if (hwnd_ == plat::kNoWindow) return;
  box_->ShowText(std::string(text));
  OnShowWindow(true);
  // A text that stays is not cut short by the time-out of an earlier one.
  if (seconds > 0) {
    // Keeps the milliseconds within 32 bits: the cap is 4294967 seconds, or 4294967000 ms. One
    // second more would wrap around to 704 ms.
    const uint32_t capped = std::min<uint32_t>(static_cast<uint32_t>(seconds), UINT32_MAX / 1000);
    // Setting the same timer id again replaces the running one, so a new text gets its full time.
    plat::SetTimer(hwnd_, kAutoHideTimer, capped * 1000);
  } else {
    plat::KillTimer(hwnd_, kAutoHideTimer);
  }
}

void CCommWaitDlg::Hide() {
  if (hwnd_ == plat::kNoWindow) return;
  plat::KillTimer(hwnd_, kAutoHideTimer);
  box_->Hide();
  OnShowWindow(false);
}

void CCommWaitDlg::OnShowWindow(bool show) {
  // A second text while the box is shown ends here, so the bar runs on without a restart.
  if (show == shown_) return;
  shown_ = show;
  if (show) {
    bar_.Start(kBarPeriodMs);
  } else {
    bar_.Stop();
  }
}

void CCommWaitDlg::OnCopyData(const plat::COPYDATASTRUCT* record) {
  // The type is checked here as well as in the window's filter, and an empty handler must not be
  // called. The record belongs to the sender and is valid during this call; a handler that needs
  // it later must copy it.
  if (record == nullptr || record->dwData != COPYDATA_SIGN_REPLY || !onSignReply_) return;
  onSignReply_(*record);
}
