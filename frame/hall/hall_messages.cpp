// The client's messages to the hall: the window announce, leave reports, page requests and
// signed URLs; and the programs it starts: the hall, itself relaunched.
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "frame/app/platform_app.h"
#include "frame/hall/hall_window_hooks.h"
#include "frame/records/hall_records.h"
#include "frame/util/platform_util.h"
#include "net/base/ksl_log.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/message_core.h"
#include "platform/fs/path.h"
#include "platform/process/process.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

// The longest a single record may hold up the sending thread when the hall does not answer.
constexpr uint32_t kHallSendTimeoutMs = 5000;

plat::HWND HallWindow(const CPlatformApp& app) { return static_cast<plat::HWND>(app.GetHallWnd()); }

// Sends one WM_COPYDATA record to the hall; its result is not examined.
void SendToHall(plat::HWND hall, plat::HWND from, uintptr_t type, const void* data, size_t size) {
  plat::COPYDATASTRUCT record;
  record.dwData = type;
  record.cbData = static_cast<uint32_t>(size);
  record.lpData = data;
  plat::LRESULT result = 0;
  plat::SendMessageTimeout(hall, plat::WM_COPYDATA, from, reinterpret_cast<plat::LPARAM>(&record),
                           plat::SMTO_NORMAL, kHallSendTimeoutMs, &result);
}

}  // namespace

void CPlatformApp::AnnounceGameWindow(plat::HWND window) {
  // The communication thread gets its target before the hall is looked at, so this also happens
  // offline or with the hall gone. A thread id of 0 means there is none to tell.
  if (commThreadId_ != 0) {
    plat::PostThreadMessage(commThreadId_, WM_GAME_COMM_SET_TARGET, window, 0);
  }
  const plat::HWND hall = HallWindow(*this);
  if (runMode_ == RUN_MODE_OFFLINE || !plat::IsWindow(hall)) return;
  // The two announcements differ in their last parameter: the user id in a tournament, the table
  // number otherwise.
  if (IsMatchMode()) {
    plat::PostMessage(hall, WM_GAME_HALL_ANNOUNCE_MATCH, window, GetUserID());
  } else {
    plat::PostMessage(hall, WM_GAME_HALL_ANNOUNCE, window, tableNo_);
  }
}

void CPlatformApp::ReportLeaveToHall(plat::HWND window) {
  // A program that is to restart, or one running offline, sends the hall no leave report.
  if (restartOnExit_ || runMode_ == RUN_MODE_OFFLINE) return;
  HallLeaveReport report = {};
  report.gameWindow = static_cast<int32_t>(window);
  report.userId = GetUserID();
  report.tableNo = tableNo_;
  report.chair = chairNo_;
  report.requiredMajor = requiredMajor_;
  report.lookOn = IsLookOn();
  report.wasPlaying = wasPlayingAtDisconnect_;
  report.gameId = GetGameID();
  report.requiredMinor = requiredMinor_;
  // The flag set when the connection was lost goes into the record and also picks its type, so the
  // hall can tell a dropped game from a plain leave before reading the contents.
  const uintptr_t type =
      wasPlayingAtDisconnect_ ? COPYDATA_LEAVE_REPORT_DROPPED : COPYDATA_LEAVE_REPORT;
  const plat::HWND hall = HallWindow(*this);
  // The report is quietly given up when the hall window no longer exists.
  if (plat::IsWindow(hall)) SendToHall(hall, window, type, &report, sizeof report);
}

bool CPlatformApp::OpenHallPage(const char* url, int flag) {
  const plat::HWND hall = HallWindow(*this);
  if (!plat::IsWindow(hall)) return false;
  const plat::HWND main = GetHallTargetWindow();
  HallPageRequest request = {};
  request.mainWindow = static_cast<int32_t>(main);
  request.userId = GetUserID();
  request.gameId = GetGameID();
  request.hallValueA = GetHallValueA();
  request.pageFlag = flag;
  plat::CopyField(request.url, sizeof request.url, url != nullptr ? url : "");
  // The cipher text has the same length as the request, so the buffer takes its size from it. If
  // enciphering fails, nothing is sent.
  uint8_t enciphered[sizeof request];
  if (!EncipherHallData(sizeof request, &request, enciphered)) return false;
  SendToHall(hall, main, COPYDATA_OPEN_PAGE, enciphered, sizeof enciphered);
  // True means that the request was handed to SendToHall; a time-out there does not show in the
  // result.
  return true;
}

std::string CPlatformApp::MakeSignedUrl(const char* url, int sign) {
  std::string text = url != nullptr ? url : "";
  if (sign == 0) return text;
  // Keeps an existing query intact: for user 42, page?x=1 becomes page?x=1&uid=42&sign=..., while
  // page becomes page?uid=42&sign=... RequestHallSign may wait for seconds, and when it gets no
  // sign the address ends in an empty one.
  text += text.find('?') == std::string::npos ? '?' : '&';
  return text + "uid=" + std::to_string(GetUserID()) + "&sign=" + RequestHallSign();
}

plat::HWND CPlatformApp::GetHallTargetWindow() {
  // The hooks are null until the main window has handed itself over, so callers must expect
  // kNoWindow.
  return hallWindow_ != nullptr ? hallWindow_->GetHallTarget() : plat::kNoWindow;
}

// ---- Programs ----------------------------------------------------------------------------

void CPlatformApp::LaunchHall() {
  const std::string exe = GetPlatformExePath();
  // An empty path is never passed to SpawnDetached; it ends in the same log line as a failed
  // start.
  if (exe.empty() || !plat::SpawnDetached({plat::ToFsPath(exe)})) {
    KslLogPrintf("hall: the hall program could not be started");
  }
}

namespace {
// Filled by RestartSelf and emptied by TakePendingRelaunchRecord; empty means no relaunch is
// wanted.
std::string g_pending_relaunch;
}  // namespace

void CPlatformApp::RestartSelf() {
  // Both launch fields are set before BuildRelaunchRecord is called, so the record is built after
  // the change.
  launch_.relaunched = 1;
  launch_.lookOn = 0;
  g_pending_relaunch = BuildRelaunchRecord();
}

// Taking the record also clears it, so one RestartSelf leads to one relaunch and a second call
// gets an empty string.
std::string TakePendingRelaunchRecord() { return std::exchange(g_pending_relaunch, {}); }

// Starts the new program at once, unlike RestartSelf, which only leaves a record behind. A null
// text becomes an empty argument; the result is 1 when the program was started, else 0.
int CPlatformApp::RunSelfWithArgs(const char* text) {
  launch_.relaunched = 1;
  launch_.lookOn = 0;
  // Arguments to other programs are UTF-8; the program's entry reads them back as GBK.
  const std::string argument = plat::GbkToUtf8(text != nullptr ? text : "");
  return plat::SpawnDetached({plat::OwnProgramPath(), argument}) ? 1 : 0;
}
