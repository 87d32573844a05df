// CGameConnection: the client's one connection to the game server, over the network library's
// connection. It opens the connection directly or through the hall's proxy, greets, sets the
// message cipher, sends every platform request as a synchronous call with a time-out per code,
// turns reply codes into user texts and keeps the reply-time statistics the pulse reports.
// The card-table kit and the game derive from it; their requests are further virtual
// operations. Everything runs on the UI thread; received messages go to the notify thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "frame/conn/request_bodies.h"
#include "net/conn/ksl_connection.h"
#include "net/proxy/blocking_proxy_socket.h"
#include "net/proxy/proxy_types.h"
#include "platform/msg/message.h"

class CPlatformApp;

inline constexpr size_t kRemoteTextSize = 32;  // remembered name and host: 31 bytes and a NUL
inline constexpr int kConnectTimeoutS = 10;
inline constexpr uint32_t kConnectWaitMs = 10000;
inline constexpr int kConnectErrorProxy = 1;  // Connect's error when the proxy failed

// A request's reply data, owned by the caller.
using ReplyData = std::unique_ptr<uint8_t[]>;

class CGameConnection : public CKslConnection {
 public:
  CGameConnection();
  ~CGameConnection() override;

  // ---- Operations, in slot order ----
  // The message cipher: the hall's connection key, AES-128 on, compression off. FALSE (and
  // logged) without a key; the connection must not be opened then.
  virtual int InitCipher();
  // The proxy socket, then the connection.
  void Close() override;
  // Opens the connection to host:port, through the proxy when the settings need it. TRUE when
  // open; FALSE with *error = kConnectErrorProxy when the proxy failed (a direct failure
  // leaves *error alone).
  virtual int Connect(const char* name, const char* host, int port, int* error);
  virtual const std::string& GetProxyHost() { return proxy_.host; }
  virtual void SetNotifyThread(plat::ThreadId thread) { notifyThread_ = thread; }
  virtual void ReadProxySettings(const std::string& ini_path);
  // The synchronous request. length is the body's on entry and the reply's on return; the
  // reply data is the caller's. FALSE with a text when the request failed, timed out or the
  // reply is a text for the user (RSP_TEXT, no data then); else TRUE whatever the reply code,
  // with GetReplyText's text. wants_reply 0 returns once the message is sent.
  virtual int SendRequest(std::string& text, uint32_t code, int32_t& length, const void* body,
                          uint32_t& reply_code, ReplyData& reply_data, int wants_reply);
  virtual int GetRequestTimeout(uint32_t code);  // seconds
  // The text of the reply codes it knows; other codes leave the text as it is.
  virtual void GetReplyText(std::string& text, uint32_t reply_code);
  virtual CPlatformApp* GetGameApp();

  // ---- Requests of the platform ----
  // TRUE when the own table plays (the reply replaces the room type when it has data).
  virtual int CheckLeave();
  // TRUE when the table state came; it is copied into the application's block.
  virtual int GetTableState();
  // The server's version against the program's; on a mismatch the server's major or minor
  // goes to *required_major or *required_minor.
  virtual int CheckVersion(std::string& text, int* required_major, int* required_minor);
  virtual int EnterMatch(std::string& text);
  virtual int EnterGame(std::string& text);
  virtual int StartGameChecked(std::string& text);
  virtual int StartGame(std::string& text);
  virtual int SendMatchTableCheck(std::string& text);
  virtual int ReportLeave(int user_id, int chair);
  // TRUE when leaving is refused, with the text to show.
  virtual int LeaveTable(std::string& text, int user_id, int chair);
  virtual int SendChat(const char* text);
  virtual int CallPlayer(int target_user_id);
  virtual int SendPulse();
  virtual int MatchReady();
  virtual int SendClientState(uint32_t code, const void* data, size_t length);
  virtual int QueryPlayer(int target_user_id);
  virtual int MatchSignUp();
  virtual int MatchGiveUp();
  virtual int RequestForcedExit(const char* reason);
  virtual int AnswerExitRequest(int requester_user_id, int agree);
  virtual int SendViewCardsAnswer(int asker_user_id, int allow);
  virtual int FillPlayerPart(NetPlayerRecord* out);
  virtual int FillEnterRecord(EnterRecord* out);
  virtual int FillMatchEnterRecord(MatchEnterRecord* out);
  virtual void SaveEnterReply(const uint8_t* data, size_t length);
  virtual void SaveRunningGameReply(const uint8_t* data, size_t length);
  virtual void SaveTableStateReply(const uint8_t* data, size_t length);
  virtual int ChangeTable(std::string& text);
  virtual int RequestNextTable(std::string& text);
  virtual int QuerySafeBox(std::string& text, SafeBoxRecord* record);
  virtual int SaveToSafeBox(std::string& text, int* amount, uint32_t* reply_code);
  virtual int TakeFromSafeBox(std::string& text, int amount, int answer);
  virtual int QuerySafeBoxKey(std::string& text, SafeBoxKeyRecord* record, uint32_t* reply_code);
  virtual void GetSafeBoxReplyText(std::string& text, uint32_t reply_code);

  // ---- State ----
  const ProxySettings& GetProxySettings() const { return proxy_; }
  plat::ThreadId GetNotifyThread() const { return notifyThread_; }
  // What the last successful Connect was given.
  const char* GetRemoteName() const { return remoteName_; }
  const char* GetRemoteHost() const { return remoteHost_; }
  int GetRemotePort() const { return remotePort_; }
  // Reply times of the waited requests since the last pulse.
  uint32_t GetReplyCount() const { return replyCount_; }
  uint32_t GetReplyTotalMs() const { return replyTotalMs_; }
  uint32_t GetReplyMaximumMs() const { return replyMaximumMs_; }

 protected:
  // The request with a body of the given record; the reply is not kept.
  int SendBody(std::string& text, uint32_t code, const void* body, size_t size, int wants_reply);
  int SendBody(uint32_t code, const void* body, size_t size, int wants_reply);
  // The header of the own seat.
  CommonRequestHeader OwnHeader();
  // The client-state report of a failed notification (its message value 0), and its sending
  // as REQ_CLIENT_STATE without waiting.
  ClientStateReport MakeClientStateReport(uint32_t code, size_t length);
  int SendClientStateReport(const ClientStateReport& report);

 private:
  class BlockingWait;

  // Where the library's own waits (connect, first data, response) run the UI thread's pump.
  void InstallWaitHooks(const ProxyWaitHooks& hooks);

  CBlockingProxySocket proxySocket_;
  ProxySettings proxy_;
  plat::ThreadId notifyThread_ = 0;
  int remotePort_ = 0;
  char remoteName_[kRemoteTextSize] = {};
  char remoteHost_[kRemoteTextSize] = {};
  uint32_t replyCount_ = 0;
  uint32_t replyTotalMs_ = 0;
  uint32_t replyMaximumMs_ = 0;
};
