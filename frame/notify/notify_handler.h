// CNotifyHandler: the base of the handlers of the server's notifications. The main window
// hands it every received notification on the UI thread and then records it as the last one
// handled; the client-state report sends that record when a handler failed.
//
// OnNotify maps each platform code to its handler. The body is outside bytes: one shorter than
// what its handler, the application's loader or the receiver of the forwarded data reads is
// dropped and logged, and nothing changes. The handlers change the application's table state,
// show texts, and tell the GameFrame, the side panel "SubSystem" and the table view
// "MainGame"; a missing one of these is not told. Derived handlers handle their own codes
// first and pass the others to this OnNotify.
#pragma once

#include <cstddef>
#include <cstdint>

struct LastNotification {
  int32_t code = 0;
  int32_t value = 0;  // a value of the notification (0 at this level)
  int32_t length = 0;
  uint32_t tick = 0;  // GetTickCount when it was handled
};

class CNotifyHandler {
 public:
  CNotifyHandler() = default;
  virtual ~CNotifyHandler() = default;
  CNotifyHandler(const CNotifyHandler&) = delete;
  CNotifyHandler& operator=(const CNotifyHandler&) = delete;

  // ---- Operations, in slot order ----
  // Calls the handler of the code: 1 when one ran; 0 for a code without one, a dropped body or
  // no application. Callers do not use the result.
  virtual int OnNotify(uint32_t code, const void* data, size_t length);

 protected:
  // The handlers, each with the notification's data block. OnNotify calls them only with a
  // body that holds the fixed part they read.
  virtual void OnCallPlayer(const void* data, size_t length);

 public:
  // Code, value 0, length and the tick count now.
  virtual void RecordLastNotification(uint32_t code, const void* data, size_t length);

 protected:
  virtual void OnAdvertUrl(const void* data, size_t length);
  virtual void OnChat(const void* data, size_t length);
  virtual void OnPlayerInfoList(const void* data, size_t length);
  virtual void OnGameAborted(const void* data, size_t length);
  virtual void OnExitRequest(const void* data, size_t length);
  virtual void OnExitAnswer(const void* data, size_t length);
  virtual void OnHallCommand(const void* data, size_t length);
  virtual void OnLookOnLeft(const void* data, size_t length);
  virtual void OnPlayerNotSeated(const void* data, size_t length);
  virtual void OnSilverShort(const void* data, size_t length);
  virtual void OnScoreShort(const void* data, size_t length);
  virtual void OnScoreOverLimit(const void* data, size_t length);
  virtual void OnPlayerRoundsOverLimit(const void* data, size_t length);
  virtual void OnTableRoundsOverLimit(const void* data, size_t length);
  virtual void OnOutOfOpenHours(const void* data, size_t length);
  virtual void OnSystemMessage(const void* data, size_t length);
  virtual void OnChatRecord(const void* data, size_t length);
  virtual void OnMatchFinished(const void* data, size_t length);
  virtual void OnIdleRounds(const void* data, size_t length);
  virtual void OnAmuletNotice(const void* data, size_t length);
  virtual void OnPlayerNames(const void* data, size_t length);
  virtual void OnGameText(const void* data, size_t length);
  virtual void OnPlayerSeated(const void* data, size_t length);
  virtual void OnPlayerLeft(const void* data, size_t length);
  virtual void OnRandomTableStart(const void* data, size_t length);
  // The table's start data after the random table's player records; for derived handlers.
  virtual void OnRandomTableData(const void* /*data*/, size_t /*length*/) {}
  virtual void OnMatchGameStart(const void* data, size_t length);
  virtual void OnMatchRanking(const void* data, size_t length);
  virtual void OnMessageBox(const void* data, size_t length);
  virtual void OnMatchStart(const void* data, size_t length);
  virtual void OnMatchProgress(const void* data, size_t length);
  virtual void OnMatchPlayerInfo(const void* data, size_t length);
  virtual void OnMatchEnd(const void* data, size_t length);
  virtual void OnMatchResult(const void* data, size_t length);
  virtual void OnOutCountFull(const void* data, size_t length);
  virtual void OnGameTimeout(const void* data, size_t length);
  virtual void OnMatchSystemCancel(const void* data, size_t length);
  virtual void OnSignUpAck(const void* /*data*/, size_t /*length*/) {}
  virtual void OnSignUpOk(const void* data, size_t length);
  virtual void OnGiveUpOk(const void* data, size_t length);
  virtual void OnSignUpFailed(const void* data, size_t length);
  virtual void OnGiveUpFailed(const void* data, size_t length);
  virtual void OnSignUpCount(const void* data, size_t length);
  virtual void OnMatchBoardText(const void* data, size_t length);
  virtual void OnPlayerResult(const void* data, size_t length);
  virtual void OnSilverChanged(const void* data, size_t length);
  virtual void OnTableChanged(const void* data, size_t length);

 public:
  const LastNotification& GetLastNotification() const { return last_; }

 protected:
  LastNotification last_;

 private:
  using Handler = void (CNotifyHandler::*)(const void* data, size_t length);
  struct Route {
    uint32_t code;
    size_t minLength;  // the fixed part the handler and whoever it passes the body to read
    Handler handler;
  };
  // The route of the code, or null.
  static const Route* FindRoute(uint32_t code);
};
