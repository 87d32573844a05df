// The message core: windows as 32-bit ids, a message queue per thread (made on the thread's
// first call that needs one), posted, sent and thread messages, timers, paint requests and
// the retrieval loop. Retrieval order: sent messages (handled inside the call), posted
// messages in order, input, WM_QUIT (once no matching posted message is left), WM_PAINT
// (while a window has an invalid region), WM_TIMER (one per due timer; the next due time is
// the retrieval time plus the period, missed periods are not caught up).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/msg/input_source.h"
#include "platform/msg/message.h"
#include "platform/msg/messages.h"

namespace plat {

// Maximum posted messages waiting in one thread's queue, and maximum bytes of the payloads
// they carry (see MessagePayload::bytes); a post that would pass either fails.
inline constexpr size_t kPostedMessageLimit = 0x10000;
inline constexpr size_t kPostedBytesLimit = size_t{64} << 20;

// This thread's id (assigned on first call; does not create a queue).
ThreadId GetCurrentThreadId();

// A window owned by the calling thread, handled by proc. The core's own ids count up by 2.
HWND CreateWindow(WNDPROC proc);
// The same with a chosen id; false when the id is 0, kThreadMessagesOnly or taken.
bool CreateWindowWithId(HWND hwnd, WNDPROC proc);
// Owner thread only: sends WM_DESTROY to the procedure, then drops the window's queued
// messages (freeing their payloads), its timers and its paint request.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
ThreadId GetWindowThreadId(HWND hwnd);  // 0 for no window

// Queues a message for the window's thread. False when there is no such window or the queue
// is full. hwnd kNoWindow posts a thread message to the calling thread.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// False until the thread has a queue, after it has ended, or when its queue is full.
bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam);

// Posts with a heap payload in an owning envelope. On success the payload moves out of
// `payload` and belongs to the receiver (TakePayload); on failure it stays with the caller.
template <typename T>
bool PostMessage(HWND hwnd, UINT message, std::unique_ptr<T>& payload, WPARAM wParam = 0,
                 LPARAM lParam = 0);
template <typename T>
bool PostThreadMessage(ThreadId thread, UINT message, std::unique_ptr<T>& payload,
                       WPARAM wParam = 0, LPARAM lParam = 0);

// Calls the window's procedure and answers its result (0 when there is no window). Across
// threads the caller blocks until the owner thread has handled it, and meanwhile handles
// messages sent to its own thread.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr UINT SMTO_NORMAL = 0x0;
inline constexpr UINT SMTO_BLOCK = 0x1;  // don't handle messages sent to us while waiting
// As SendMessage, giving up when the owner thread has not begun handling the message within
// timeout_ms (real time); once begun, the call waits for the result, since the message may
// point into the caller's memory. Answers nonzero on success, with the result in *result.
LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           uint32_t timeout_ms, LRESULT* result);

// Ends the thread's message loop: GetMessage answers 0 with WM_QUIT once no matching posted
// message is left; wParam is the exit code.
void PostQuitMessage(int exit_code);

// Filter hwnd: kNoWindow = every message of the thread, kThreadMessagesOnly = messages posted
// without a window, else that window. Range [min, max], both 0 = all. WM_QUIT always passes.
inline constexpr HWND kThreadMessagesOnly = 0xFFFFFFFFu;

// Waits for the next message; answers 0 for WM_QUIT, -1 for a filter window that is not
// the calling thread's, else 1. A payload still in msg is freed first (also by PeekMessage).
int GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);

inline constexpr UINT PM_NOREMOVE = 0x0;
inline constexpr UINT PM_REMOVE = 0x1;
// Like GetMessage without waiting; true when a message was retrieved. With PM_NOREMOVE a
// posted payload stays in the queue and the copy has none.
bool PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags);

// What the calling thread's queue holds now, as QS_ bits.
inline constexpr UINT QS_INPUT = 0x0007;
inline constexpr UINT QS_POSTMESSAGE = 0x0008;
inline constexpr UINT QS_TIMER = 0x0010;
inline constexpr UINT QS_PAINT = 0x0020;
inline constexpr UINT QS_SENDMESSAGE = 0x0040;
UINT GetQueueStatus();

// Hands msg to its window's procedure (or to its timer's callback) and answers the result.
// After WM_PAINT the window's region is valid. The payload stays in msg.
LRESULT DispatchMessage(MSG& msg);

// Defaults: WM_CLOSE destroys the window, WM_PAINT validates it, WM_ERASEBKGND answers 1.
LRESULT DefWindowProc(MSG& msg);

// Owner thread only. With a window: (re)starts its timer id and answers id, or 0 when the
// window is not the caller's. Without: a new thread timer, answering its new id. Periods of
// 0 count as 1 ms. Due times follow GetTickCount, so a FakeClock drives them.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t elapse_ms, TIMERPROC proc = {});
bool KillTimer(HWND hwnd, uintptr_t id);

// Marks an area (null = all) invalid: the owner thread gets WM_PAINT until it is validated.
bool InvalidateRect(HWND hwnd, const RECT* rect);
// Validates the window (a rectangle that leaves part of the area invalid keeps the request).
bool ValidateRect(HWND hwnd, const RECT* rect);
// The bounding rectangle of the invalid area; false when the window is valid.
bool GetUpdateRect(HWND hwnd, RECT* rect);

// Windows of other processes. PostMessage, SendMessage, SendMessageTimeout and IsWindow of an
// id that is no window of this process go to the installed handler; without one they fail
// as for no window. Posts with a payload never leave the process.
class RemoteWindows {
 public:
  virtual bool IsWindow(HWND hwnd) = 0;
  virtual bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // True when the message was delivered within timeout_ms, with the result in *result.
  virtual bool SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           uint32_t timeout_ms, LRESULT* result) = 0;

 protected:
  ~RemoteWindows() = default;
};
// How long SendMessage waits for another process's window.
inline constexpr uint32_t kRemoteSendTimeoutMs = 5000;
// The handler must outlive every call that may reach it; null removes it.
void SetRemoteWindows(RemoteWindows* handler);

// Attaches an input source to the calling thread's queue (null detaches). The source must
// stay alive until it is detached.
void SetThreadInputSource(InputSource* source);

namespace msg_detail {
bool PostEnvelope(HWND hwnd, ThreadId thread, bool to_thread, MSG& msg);

template <typename T>
bool PostOwned(HWND hwnd, ThreadId thread, bool to_thread, UINT message,
               std::unique_ptr<T>& payload, WPARAM wParam, LPARAM lParam) {
  MSG msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.payload = std::make_unique<PayloadOf<T>>(std::move(payload));
  if (PostEnvelope(hwnd, thread, to_thread, msg)) return true;
  payload = std::move(static_cast<PayloadOf<T>*>(msg.payload.get())->value);
  return false;
}
}  // namespace msg_detail

template <typename T>
bool PostMessage(HWND hwnd, UINT message, std::unique_ptr<T>& payload, WPARAM wParam,
                 LPARAM lParam) {
  return msg_detail::PostOwned(hwnd, 0, false, message, payload, wParam, lParam);
}

template <typename T>
bool PostThreadMessage(ThreadId thread, UINT message, std::unique_ptr<T>& payload, WPARAM wParam,
                       LPARAM lParam) {
  return msg_detail::PostOwned(kNoWindow, thread, true, message, payload, wParam, lParam);
}

}  // namespace plat
