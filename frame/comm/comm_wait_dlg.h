// CCommWaitDlg: the wait dialog of the communication thread. It is a published window of
// that thread, so the hall addresses its sign replies to it, and it keeps what the wait box
// shows (the text, whether it is shown, the bar and the skin's background) in the box's
// state, which the UI thread draws; it makes no drawing call itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "frame/comm/wait_bar.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/message.h"

class CommWaitBoxState;
struct WaitBoxPicture;

class CCommWaitDlg {
 public:
  static constexpr uintptr_t kAutoHideTimer = 100;
  static constexpr uint32_t kBarPeriodMs = 200;
  static constexpr size_t kSkinPathCopy = 260;  // bytes of the path's heap copy, with its end
  // Called on the dialog's thread with each sign reply the hall sends.
  using SignReplyHandler = std::function<void(const plat::COPYDATASTRUCT& record)>;

  CCommWaitDlg(std::shared_ptr<CommWaitBoxState> box, SignReplyHandler on_sign_reply);
  ~CCommWaitDlg();
  CCommWaitDlg(const CCommWaitDlg&) = delete;
  CCommWaitDlg& operator=(const CCommWaitDlg&) = delete;

  // Makes the dialog, hidden, on the calling thread, and initialises it with the skin ini
  // path (GBK; empty: no skin). False when no window could be made.
  bool Create(std::string_view skin_ini_path);
  void Destroy();
  plat::HWND GetWindow() const { return hwnd_; }

  // Shows the text; with seconds > 0 it is hidden again that long afterwards, else it stays.
  void ShowText(std::string_view text, int seconds);
  void Hide();

 private:
  plat::LRESULT Proc(plat::MSG& msg);
  void OnSkinPath(plat::MSG& msg);
  void LoadSkin();
  void OnShowWindow(bool show);
  void OnCopyData(const plat::COPYDATASTRUCT* record);

  std::shared_ptr<CommWaitBoxState> box_;
  SignReplyHandler onSignReply_;
  plat::HWND hwnd_ = plat::kNoWindow;
  CWaitBarStatic bar_;
  std::string skinPath_;
  bool shown_ = false;
};

// The BMP file at the GBK path as the box's background; null when it is missing or no BMP.
std::shared_ptr<const WaitBoxPicture> LoadWaitBoxPicture(const std::string& path);
