/*
 * Runs the wait dialog and the message forwarder on a thread with its own queue. Start moves the
 * options to that thread and blocks until its windows exist or could not be made; the loop then
 * serves thread messages until the quit message, and Stop posts that message and waits a bounded
 * time. Both sides meet in one mutex-guarded block which each holds by shared_ptr, so whichever
 * lets go last frees it.
 */
#include "frame/comm/comm_thread.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#include "frame/comm/net_forwarder.h"
#include "frame/comm/wait_box_state.h"
#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/process/thread_name.h"
#include "platform/time/chrono.h"

// The handshake and the end, the only things both sides touch.
struct CGameCommThread::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;  // the windows exist, or could not be made (then ended is set too)
  bool ended = false;
  plat::ThreadId thread = 0;
  plat::HWND dialog = plat::kNoWindow;
};

namespace {

// The thread's own objects, made and destroyed on it.
class CommThreadBody {
 public:
  // Moves the box and the handler out of the options; the skin path stays there, because Init
  // still reads it afterwards.
  explicit CommThreadBody(CGameCommThread::Options& options)
      : dialog_(std::move(options.box), std::move(options.on_sign_reply)) {}

  // InitInstance: the hidden window, then the dialog, hidden.
  bool Init(const std::string& skin_ini_path) {
    hidden_ = plat::CreateWindow(plat::DefWindowProc);
    return hidden_ != plat::kNoWindow && dialog_.Create(skin_ini_path);
  }
  plat::HWND Dialog() const { return dialog_.GetWindow(); }

  // The message loop; returns when WM_GAME_COMM_QUIT (or WM_QUIT) arrives.
  void Loop() {
    plat::MSG msg;
    while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) {
      // Messages for a window go to that window's procedure. Thread messages carry no window, so
      // dispatching would lose them; the switch below handles them.
      if (msg.hwnd != plat::kNoWindow) {
        plat::DispatchMessage(msg);
        continue;
      }
      switch (msg.message) {
        case plat::WM_GAME_COMM_SET_TARGET:
          forwarder_.SetTarget(static_cast<plat::HWND>(msg.wParam));
          break;
        case plat::WM_GAME_COMM_QUIT:
          return;
        case plat::WM_GAME_NET_NOTIFY:
          forwarder_.Forward(plat::TakePayload<KslMessage>(msg));
          break;
        case plat::WM_GAME_COMM_STATUS_TEXT:
          if (std::unique_ptr<std::string> text = plat::TakePayload<std::string>(msg)) {
            dialog_.ShowText(*text, static_cast<int>(msg.lParam));
          } else {
            dialog_.Hide();
          }
          break;
        default:
          break;  // a payload nobody takes goes with the message
      }
    }
  }

  // OnStop: the dialog, then the hidden window.
  void Close() {
    // Also runs after a failed Init: Destroy returns at once without a window, and the hidden
    // window is tested here.
    dialog_.Destroy();
    if (hidden_ != plat::kNoWindow) plat::DestroyWindow(hidden_);
    hidden_ = plat::kNoWindow;
    forwarder_.Clear();
  }

 private:
  plat::HWND hidden_ = plat::kNoWindow;
  CCommWaitDlg dialog_;
  CommNetForwarder forwarder_;
};

}  // namespace

CGameCommThread::CGameCommThread() = default;

CGameCommThread::~CGameCommThread() { Stop(); }

void CGameCommThread::Run(std::shared_ptr<Shared> shared, Options options) {
  plat::SetCurrentThreadName("vemo-comm");
  plat::MSG msg;
  // The queue must exist before the thread id is published below, since a quit message posted to a
  // thread without a queue would be lost.
  plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_NOREMOVE);  // makes the queue
  bool ready;
  {
    // This scope destroys the dialog and the forwarder on their own thread before ended is set for
    // a normal end, so a Stop that sees ended knows they are gone.
    CommThreadBody body(options);
    ready = body.Init(options.skin_ini_path);
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->thread = plat::GetCurrentThreadId();
      shared->dialog = body.Dialog();
      shared->started = true;
      shared->ended = !ready;
    }
    shared->changed.notify_all();
    if (ready) body.Loop();
    body.Close();
  }
  // After a failed Init, ended was already set together with started, and Start is joining this
  // thread.
  if (!ready) return;
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ended = true;
  }
  shared->changed.notify_all();
}

bool CGameCommThread::Start(Options options) {
  if (IsRunning()) return false;
  // Kept local until the thread is known to run, so a failed Start leaves the members as they
  // were.
  auto shared = std::make_shared<Shared>();
  try {
    thread_ = std::thread(Run, shared, std::move(options));
  } catch (const std::system_error& e) {
    KslLogPrintf("communication thread: not started (%s)", e.what());
    return false;
  }
  std::unique_lock<std::mutex> lock(shared->mutex);
  // The predicate also covers a thread that set started before this wait began.
  shared->changed.wait(lock, [&] { return shared->started; });
  if (shared->ended) {
    lock.unlock();
    // The join makes the thread object unjoinable again, so IsRunning answers false and Start can
    // be called anew.
    thread_.join();
    KslLogPrintf("communication thread: its windows could not be made");
    return false;
  }
  threadId_ = shared->thread;
  dialog_ = shared->dialog;
  shared_ = std::move(shared);
  return true;
}

bool CGameCommThread::Stop() {
  if (!IsRunning()) return true;
  plat::PostThreadMessage(threadId_, plat::WM_GAME_COMM_QUIT, 0, 0);
  bool ended;
  {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    ended = shared_->changed.wait_for(lock, std::chrono::milliseconds(kStopWaitMs),
                                      [&] { return shared_->ended; });
  }
  if (ended) {
    thread_.join();
  } else {
    KslLogPrintf("communication thread: not ended after %u ms; left to end on its own",
                 kStopWaitMs);
    // A joinable std::thread must not be reset or destroyed, so it is detached. The late thread
    // still holds its own reference to the shared block and can set ended there after the reset
    // below.
    thread_.detach();
  }
  shared_.reset();
  threadId_ = 0;
  dialog_ = plat::kNoWindow;
  return ended;
}
