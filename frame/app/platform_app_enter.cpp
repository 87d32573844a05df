// The application's part of the enter replies: the own chair, the running flag, the own match
// seat, and the GameFrame's handlers.
#include <cstring>

#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"

namespace {

// The reply repeats the start of a MatchSeatRecord in bytes 0 to 259; the 68-byte status block
// follows in bytes 260 to 327. The enter word at 296 lies inside that block, so it is copied
// twice: with the status and into the own record.
constexpr size_t kMatchSeatHead = 260;  // what the reply carries of the own match seat
constexpr size_t kMatchEnteredSize = kMatchSeatHead + kMatchStatusSize;  // 328
constexpr size_t kMatchEnterWordOffset = 296;
static_assert(kMatchEnteredSize == 328);
// enterWord sits beyond the 260 bytes that the head copy fills, so it needs a copy of its own.
// Moving the field must break the build, not the record.
static_assert(offsetof(MatchSeatRecord, enterWord) == 264);

}  // namespace

void CPlatformApp::OnEnterWaitingTable(const void* /*data*/, size_t /*length*/) {
  // -1 stands for no chair yet. A chair set earlier is kept; otherwise the user gets chair 0.
  if (chairNo_ == -1) chairNo_ = 0;
  if (CGameFrame* frame = GetGameFrame()) frame->OnEnterWaitingTable();
}

void CPlatformApp::OnEnterRunningTable(const void* /*data*/, size_t /*length*/) {
  if (chairNo_ == -1) chairNo_ = 0;
  // Comes before the frame's handler, which may be missing: the running state is set even without
  // a frame.
  SetGameRunning();
  if (CGameFrame* frame = GetGameFrame()) frame->OnEnterRunningTable();
}

void CPlatformApp::OnEnterTableState(const void* /*data*/, size_t /*length*/) {
  if (chairNo_ == -1) chairNo_ = 0;
  SetGameRunning();
  if (CGameFrame* frame = GetGameFrame()) frame->OnEnterTableState();
}

void CPlatformApp::OnMatchEntered(const void* data, size_t length) {
  // A short or null reply is refused before the first write, so the record and the status never
  // hold half of it.
  if (data == nullptr || length < kMatchEnteredSize) {
    KslLogPrintf("match entered: %zu bytes, %zu needed; not applied", length, kMatchEnteredSize);
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  MatchSeatRecord& own = matchSeats_[0];
  std::memcpy(&own, bytes, kMatchSeatHead);
  std::memcpy(matchStatus_, bytes + kMatchSeatHead, kMatchStatusSize);
  std::memcpy(&own.enterWord, bytes + kMatchEnterWordOffset, sizeof own.enterWord);
  if (chairNo_ == -1) chairNo_ = 0;
  // Runs after the head copy because it reads own. When own carries the user's id, it also sets
  // chairNo_ to 0, even if another chair was held before.
  CopyMatchSeatToSeat(&seats_[0], own, 0, tableNo_);
  if (CGameFrame* frame = GetGameFrame()) frame->ShowMatchStatus();
}

void CPlatformApp::OnMatchNotSignedUp(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowNotSignedUp();
}

void CPlatformApp::OnMatchWashedOut(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowWashedOut();
}

void CPlatformApp::OnMatchEnded(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowMatchOver();
}

void CPlatformApp::OnMatchLate(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowMatchLate();
}

void CPlatformApp::OnMatchStarted(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowMatchStarted();
}

void CPlatformApp::OnMatchSystemCancel(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowSystemCancelled();
}

void CPlatformApp::OnMatchSelfCancel(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowSelfCancelled();
}

void CPlatformApp::OnMatchWaitSignUpCheck(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowWaitSignUpCheck();
}

void CPlatformApp::OnMatchSystemRejected(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowSystemRejected();
}

void CPlatformApp::ShowTextAndClose(const char* text) {
  ShowStatusTextFor(text, 5000);
  const plat::HWND window = GetHallTargetWindow();
  // The message is posted, not sent: the call returns at once and the window closes when its
  // message loop gets there. With no hall window the text is still shown.
  if (window != plat::kNoWindow) plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
}
