// CGameCommThread: the client's second thread with a message queue of its own. It does no
// network input or output: it keeps a hidden window and the wait dialog, forwards the
// network library's messages to the main window (holding them until the main window is
// named), shows and hides the wait box's text on request and takes the hall's sign
// replies. Its thread messages:
//   WM_GAME_COMM_SET_TARGET   wParam: the window the messages go to
//   WM_GAME_COMM_QUIT         ends the thread
//   WM_GAME_NET_NOTIFY        payload KslMessage (wParam token, lParam code), forwarded
//   WM_GAME_COMM_STATUS_TEXT  payload std::string: show it, lParam seconds until it hides
//                             (0: it stays); no payload: hide
// The thread owns what it runs on; the object that started it shares only the handshake and
// the end, so a thread that ends after Stop gave up on it touches nothing freed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "frame/comm/comm_wait_dlg.h"
#include "platform/msg/message.h"

class CommWaitBoxState;

class CGameCommThread {
 public:
  static constexpr uint32_t kStopWaitMs = 1000;

  struct Options {
    std::string skin_ini_path;                     // GBK; empty: no skin
    std::shared_ptr<CommWaitBoxState> box;         // where the dialog keeps what the box shows
    CCommWaitDlg::SignReplyHandler on_sign_reply;  // on the thread
  };

  CGameCommThread();
  ~CGameCommThread();  // Stop
  CGameCommThread(const CGameCommThread&) = delete;
  CGameCommThread& operator=(const CGameCommThread&) = delete;

  // Starts the thread and waits until its queue and windows exist. False when the thread
  // could not be made or its windows not created (the thread has then ended).
  bool Start(Options options);
  bool IsRunning() const { return thread_.joinable(); }
  plat::ThreadId GetThreadId() const { return threadId_; }
  // The dialog's published window: where the hall sends its sign replies.
  plat::HWND GetDialogWindow() const { return dialog_; }

  // Posts WM_GAME_COMM_QUIT and waits up to kStopWaitMs for the thread to end. Past that it
  // is logged and left to end on its own; false then.
  bool Stop();

 private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared, Options options);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  plat::ThreadId threadId_ = 0;
  plat::HWND dialog_ = plat::kNoWindow;
};
