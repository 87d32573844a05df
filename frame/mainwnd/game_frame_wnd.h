// CGameFrameWnd: the client's one top-level window, over the engine's host window. The root
// object "GameFrame" draws everything in it; the window is where the outside world arrives:
// the hall's records, every message of the game server (relayed by the communication thread
// as WM_GAME_NET_NOTIFY), the loss of the connection, the closing of the window, and its
// timers (hall watch, notify texts, delayed close, pulse). It also fetches the tournament
// notify texts. It is published on the hall link from its creation.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/host/lumora_wnd.h"
#include "frame/hall/hall_window_hooks.h"
#include "frame/records/hall_records.h"
#include "platform/msg/message.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/minmax_info.h"

class CGameFrame;
class CNotifyDownloads;
struct KslMessage;
struct NotifyDownload;

inline constexpr uintptr_t TIMER_HALL_WATCH = 1;
inline constexpr uintptr_t TIMER_NOTIFY_DOWNLOAD = 2;
inline constexpr uintptr_t TIMER_CLOSE_DELAY = 3;
inline constexpr uintptr_t TIMER_PULSE = 5;

inline constexpr uint32_t kHallWatchMs = 1000;
inline constexpr uint32_t kCloseDelayMs = 3000;
inline constexpr int kDefaultPulseSeconds = 60;
inline constexpr uint32_t kExitRequestWaitMs = 30000;

// The style the window is made with: popup, clip children, maximised, system menu, minimise
// box. It becomes a borderless window over the work area.
inline constexpr uint32_t kGameFrameWndStyle = 0x830A0000;

class CGameFrameWnd : public CLumoraWnd, public HallWindowHooks {
 public:
  // The backend is not owned; it must outlive the window.
  explicit CGameFrameWnd(plat::WindowBackend* backend);
  ~CGameFrameWnd() override;

  // The window over the work area (PreCreateWindow), then OnCreate. False when either fails.
  bool Create(std::string_view gbk_title, uint32_t style, uint32_t ex_style, const plat::RECT& rect,
              plat::HWND parent) override;
  plat::LRESULT WindowProc(plat::MSG& msg) override;

  // ---- Operations added to the host window, in slot order ----
  virtual void SetPulseTimer(int seconds);
  virtual void StartPulse();
  virtual void ReservedSlot() {}
  virtual void OnConnectionLost();
  void OnPlayerQuit(const HallPlayerLeft& record) override;

  // ---- Handlers ----
  // Where the window goes: style and rectangle, changed before it is made.
  struct CreateParams {
    uint32_t style = 0;
    plat::RECT rect;
  };
  virtual void PreCreateWindow(CreateParams& params);
  // Timer 1; -1 fails the creation. The game's frame calls it from its own.
  virtual int OnCreate();
  virtual void OnGetMinMaxInfo(plat::MINMAXINFO* info);
  virtual void OnHallDataAccepted();
  virtual void OnCopyData(const plat::COPYDATASTRUCT* record);
  virtual void OnTimer(uintptr_t id);
  virtual void OnDestroy();
  virtual void OnClose();
  // One message of a connection; freed in every case.
  virtual void OnNetNotify(std::unique_ptr<KslMessage> message);
  virtual void StartNotifyDownload();
  virtual void OnNotifyFileReady(NotifyDownload* record);
  virtual void OnUrlThreadDone();
  virtual void OnChatNotice(const char* text);

  // ---- HallWindowHooks ----
  plat::HWND GetHallTarget() override { return GetHwnd(); }
  void StartNotifyTimer(int seconds) override;
  int IsCloseOnGameOver() override { return closeOnGameOver_; }
  void GetCursorClientPos(int* x, int* y) override;

  // Cleared by the server's game-aborted notice.
  void SetCloseOnGameOver(int flag) { closeOnGameOver_ = flag; }
  // Nonzero while the timer runs.
  bool IsTimerRunning(uintptr_t id) const;
  CGameFrame* GetGameFrame() const;

 protected:
  uint32_t GetClassStyle() const override;
  void CompleteWindowOptions(plat::WindowOptions& options) override;
  plat::HWND MakeWindow(plat::WNDPROC proc) override;

 private:
  void StartTimer(uintptr_t id, uint32_t ms);
  void StopTimer(uintptr_t id);

  uintptr_t timers_[6] = {};  // by id: nonzero while it runs
  int closeOnGameOver_ = 1;
  std::unique_ptr<CNotifyDownloads> downloads_;
};
