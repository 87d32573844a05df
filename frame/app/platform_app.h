// CPlatformApp: the one application object of the process. It holds the launch record, the
// room, table, seat, spectator and match state, the skin colours and the program's identity,
// and hands out the connection, notification handler, table data and engine objects through
// virtual hooks that the card-table kit and the game override.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "frame/app/launch_record.h"
#include "frame/app/url_open_record.h"
#include "frame/hall/sign_requests.h"
#include "frame/records/hall_records.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/message.h"
#include "platform/window/window_backend.h"
#include "rules/vemo/vemo_blocks.h"
#include "frame/records/seat_records.h"
#include "frame/util/platform_util.h"

class CCommWaitBox;
class CEntity;
class CGameCommThread;
class CGameFrame;
class CGameConnection;
class CGameFrameWnd;
class CNotifyHandler;
class CTableData;
class HallWindowHooks;
struct ObjectMessage;

inline constexpr int RUN_MODE_ONLINE = 0;
inline constexpr int RUN_MODE_OFFLINE = 1;

// Sizes of the blocks the hooks GetStartInfo and GetTableState hand out; the table state is
// the rules' block (kTableStateSize, 8108 bytes).
inline constexpr size_t kStartInfoSize = 1096;
static_assert(kTableStateSize == 8108);

// Why ParseHallCommandLine answered FALSE.
enum class LaunchFailure { kNone, kTooFewFields };

class CPlatformApp {
 public:
  CPlatformApp(const char* short_name, int default_port, int version_major, int version_minor);
  virtual ~CPlatformApp();
  CPlatformApp(const CPlatformApp&) = delete;
  CPlatformApp& operator=(const CPlatformApp&) = delete;

  // ---- Hooks, in slot order ----
  virtual int InitInstance();
  virtual int IsGameRunning() { return gameRunning_; }
  virtual int IsMatchMode() { return matchMode_; }
  virtual void SetGameRunning() { gameRunning_ = 1; }
  virtual void ClearGameRunning() { gameRunning_ = 0; }
  virtual int EnterGame();
  virtual int EnterMatch();
  virtual int EnterTable();
  virtual CGameFrame* CreateGameFrame();
  virtual int GetChairCount() = 0;
  virtual CNotifyHandler* GetNotifyHandler() { return nullptr; }
  virtual CGameConnection* GetConnection() { return nullptr; }
  virtual int GetEnterValue() { return 0; }
  virtual void* GetStartInfo() { return nullptr; }
  virtual void* GetTableState() { return nullptr; }
  virtual CTableData* GetGameData() { return nullptr; }
  virtual void PlayResourceSound(int /*id*/, unsigned /*flags*/) {}
  virtual int IsSoundOff() { return 0; }
  // The main window's root object; null until the main window exists.
  virtual CGameFrame* GetGameFrame();
  virtual CEntity* GetMainGameView();
  virtual CEntity* GetSubSystem();
  virtual int FilterChatCommand(const char* /*text*/) { return 0; }
  virtual void SortMatchRanking();
  virtual void ReservedHook() {}
  // The enter replies: each sets the own chair to 0 while it is -1 and tells the GameFrame;
  // a running table and a table state also mark the game running.
  virtual void OnEnterWaitingTable(const void* data, size_t length);
  virtual void OnEnterRunningTable(const void* data, size_t length);
  virtual void OnEnterTableState(const void* data, size_t length);
  // The match enter replies. The first takes the own match seat and the match status from
  // its 328 bytes; the others tell the GameFrame and ignore their data.
  virtual void OnMatchEntered(const void* data, size_t length);
  virtual void OnMatchNotSignedUp(const void* data, size_t length);
  virtual void OnMatchWashedOut(const void* data, size_t length);
  virtual void OnMatchEnded(const void* data, size_t length);
  virtual void OnMatchLate(const void* data, size_t length);
  virtual void OnMatchStarted(const void* data, size_t length);
  virtual void OnMatchSystemCancel(const void* data, size_t length);
  virtual void OnMatchSelfCancel(const void* data, size_t length);
  virtual void OnMatchWaitSignUpCheck(const void* data, size_t length);
  virtual void OnMatchSystemRejected(const void* data, size_t length);
  // Shows the text in the wait box for 5 s, then closes the main window.
  virtual void ShowTextAndClose(const char* text);
  virtual void PromptSilverTooLow(const void* data, size_t length);
  virtual void PromptSilverTooHigh(const void* data, size_t length);
  virtual void SetReplayMode(int flag);
  virtual int IsReplayRecordingEnabled() {
    return (GetRoomFeatures() & ROOMFEAT_REPLAY_RECORD) != 0;
  }
  virtual int GetMatchRecordFlag();
  virtual int IsReplayMode() { return replayMode_; }
  virtual int IsCardCounterEnabled() { return (GetRoomFeatures() & ROOMFEAT_CARD_COUNTER) != 0; }
  virtual void PackPlayerRecord(NetPlayerRecord* out, const SeatRecord& seat);
  virtual void UnpackPlayerRecord(SeatRecord* out, const NetPlayerRecord& player);
  // The loaders of server data take the notification's bytes; a record shorter than what
  // they read, a count below 0 or beyond the bytes, or a chair outside the seats changes
  // nothing and is logged. Records beyond a table's size are not applied.
  virtual bool LoadTablePlayers(const void* data, size_t length);
  virtual bool LoadOtherPlayers(const void* data, size_t length);
  virtual bool ApplyTableAssignment(const void* data, size_t length);
  virtual std::string GetPortraitDir();
  virtual std::string GetCharacterDir(int id);
  virtual void ResetScoreHistory();
  virtual int AddScoreHistory(const int32_t values[kSeatCount]);
  virtual void RefreshScorePage();
  virtual void RefreshUserList();
  virtual void ClearLookOnPermissions();
  virtual int NeedsExitRequest();
  virtual int CanUseSafeBox();
  virtual bool SetMatchTable(const void* data, size_t length);
  virtual void ApplyGameResult(const GameResultRecord& result);
  virtual bool SetTableFromReplay(const void* data, size_t length);
  virtual bool UnpackReplaySeat(SeatRecord* out, const void* data, size_t length);
  virtual bool ApplyPlayerPenalty(const void* data, size_t length);
  virtual bool UpdatePlayerSilver(const void* data, size_t length);
  virtual bool UpdatePlayerNames(const void* data, size_t length);
  virtual void RestartSelf();
  virtual void LaunchHall();
  virtual int RunSelfWithArgs(const char* text);
  virtual std::string MakeSignedUrl(const char* url, int sign);
  // Opens the address (signed when sign is set) in the user's browser on a worker thread,
  // showing "正在打开<its first 32 bytes>..." meanwhile; the thread posts WM_GAME_URL_OPENED with
  // its record to the main window when it is done.
  virtual void OpenUrl(const char* url, int sign);
  static void OpenUrlThreadProc(std::unique_ptr<UrlOpenRecord> record);

  // ---- The main window ----
  // Makes the main window, starts its engine with CreateGameFrame's root, shows it and
  // announces it. FALSE when the window cannot be made or the engine cannot draw.
  virtual int CreateMainFrame();
  // The communication thread stopped; the program's exit code (0).
  virtual int ExitInstance();
  CGameFrameWnd* GetMainWindow() const { return mainWnd_.get(); }
  // Destroys the main window and its backend; the program's runner calls it before the
  // application goes, while the hooks it may call still answer.
  void DestroyMainFrame();

  // ---- Run mode, flags ----
  int GetRunMode() const { return runMode_; }
  void SetRunMode(int mode) { runMode_ = mode; }
  void SetRuleOptions(int bits) { ruleOptions_ = bits; }
  int GetRuleOptions() const { return ruleOptions_; }
  void SetRestartOnExit(int flag) { restartOnExit_ = flag; }
  int GetRestartOnExit() const { return restartOnExit_; }
  void SetResumedPlay(int flag) { resumedPlay_ = flag; }
  int IsResumedPlay() const { return resumedPlay_; }
  int IsSmallScreen() const { return smallScreen_; }
  // Set once the player left the table (the frame's ConfirmExit): the main window then
  // closes without asking the server again.
  void SetTableLeft(int flag) { tableLeft_ = flag; }
  int HasLeftTable() const { return tableLeft_; }
  void SetWasPlayingAtDisconnect(int flag) { wasPlayingAtDisconnect_ = flag; }
  int WasPlayingAtDisconnect() const { return wasPlayingAtDisconnect_; }
  void SetRequiredVersion(int major, int minor) {
    requiredMajor_ = major;
    requiredMinor_ = minor;
  }
  int GetRequiredMajor() const { return requiredMajor_; }
  int GetRequiredMinor() const { return requiredMinor_; }
  int GetVersionMajor() const { return versionMajor_; }
  int GetVersionMinor() const { return versionMinor_; }
  int GetDefaultPort() const { return defaultPort_; }

  // ---- Start-up ----
  // Reads the launch record from the command line the program's entry received (arguments
  // joined with one space). TRUE offline or when read; FALSE with GetLaunchFailure set.
  int ParseHallCommandLine();
  void SetCommandLine(std::string text) { commandLine_ = std::move(text); }
  const std::string& GetCommandLine() const { return commandLine_; }
  // The whole command line of the process (GBK): the program's path, then its arguments.
  void SetProcessCommandLine(std::string text) { processCommandLine_ = std::move(text); }
  const std::string& GetProcessCommandLine() const { return processCommandLine_; }
  // The program was asked to register its file types (--register-file-type).
  void SetFileTypeRegistration(int flag) { fileTypeRegistration_ = flag; }
  int IsFileTypeRegistrationAsked() const { return fileTypeRegistration_; }
  LaunchFailure GetLaunchFailure() const { return launchFailure_; }
  // Connects to the game server and checks the version; FALSE after the failure text and
  // the leave report to the hall.
  int ConnectServer();
  // Closes the game-server connection.
  void CloseConnection();
  // The launch record of a relaunch of this process.
  std::string BuildRelaunchRecord() const;

  // ---- The hall ----
  // The main window once it exists (null before and after).
  void SetHallWindowHooks(HallWindowHooks* hooks) { hallWindow_ = hooks; }
  HallWindowHooks* GetHallWindowHooks() const { return hallWindow_; }
  void SetCommThreadId(plat::ThreadId thread) { commThreadId_ = thread; }
  void AnnounceGameWindow(plat::HWND window);
  void ReportLeaveToHall(plat::HWND window);
  bool OpenHallPage(const char* url, int flag);
  // The hall's sign text; empty when the hall does not answer within 6000 ms.
  std::string RequestHallSign();
  // Where the hall sends its sign replies (the wait dialog's published window).
  void SetSignReplyTarget(plat::HWND window) { signReplyTarget_ = window; }
  // The wait dialog's handling of a sign reply, on its thread.
  void OnSignReply(const plat::COPYDATASTRUCT* record);
  void FreeSignRequests();
  // The main window's WM_COPYDATA records from the hall.
  void OnHallCopyData(const plat::COPYDATASTRUCT* record);

  // ---- The communication thread and its wait box ----
  // Starts the thread (with the wait box on this, the UI thread) and names it as the target
  // of the main window's announce and the hall's sign replies. FALSE, after a modal box, when
  // it cannot start. TRUE when it runs already.
  int StartCommThread();
  // Ends the thread: it is asked to quit and waited for up to 1000 ms, then left to end on
  // its own. Nothing when it does not run.
  void StopCommThread();
  bool IsCommThreadRunning() const { return commThread_ != nullptr; }
  // The running thread's id (0 when none): the notify thread of the game connection.
  plat::ThreadId GetCommThreadId() const { return commThreadId_; }
  // Shows (show 1) or hides (show 0) the wait box's text; nothing while the thread does not run.
  void ShowStatusText(const char* text, int show);
  // Shows the text, hidden again after the seconds (0: it stays).
  void ShowStatusTextEx(const char* text, int seconds);

  // ---- Forwarders ----
  void ShowMessageBox(const char* text, const ObjectMessage* ok, const ObjectMessage* cancel,
                      int seconds, int style, const char* face);
  void ShowSystemMessage(const char* text, int seconds, int style, const char* face);
  void ShowChoiceBox(const char* text, const char* link_text, const char* link_value, int seconds,
                     int style, const char* face, const char* ok_image, const char* cancel_image);
  void AddChatNotice(const char* markup);
  std::string GetAdvertUrl();
  std::string GetPayUrl();
  void SetAdvertPage(std::string_view text);
  const std::string& GetAdvertPage() const { return advertPage_; }

  // ---- Hall cipher: size bytes zero-filled to whole 16-byte blocks (output holds them);
  // false without the hall key ----
  bool EncipherHallData(size_t size, const void* input, void* output);
  bool DecipherHallData(size_t size, const void* input, void* output);
  // The 16-byte connection key of the hall's settings, when set.
  std::optional<std::array<uint8_t, 16>> GetGameKey();
  // The 16-byte key of the allowed-host file of the web views ("AdvertKey"), when set.
  std::optional<std::array<uint8_t, 16>> GetAdvertKey();

  // ---- Colours ----
  COLORREF GetAdvHeaderColor() const { return colors_[0]; }
  COLORREF GetAdvTextColor() const { return colors_[1]; }
  COLORREF GetAdvBkColor() const { return colors_[2]; }
  COLORREF GetAdvGridColor() const { return colors_[3]; }
  COLORREF GetPlayerViewHeaderColor() const { return colors_[4]; }
  COLORREF GetPlayerViewTextColor() const { return colors_[5]; }
  COLORREF GetTitleTextColor() const { return colors_[6]; }

  // ---- Paths (GBK) ----
  std::string GetExeDir() const;
  std::string GetTempDir() const;  // made when missing
  const char* GetGameShortName() const { return shortName_.c_str(); }
  std::string GetGameIniPath() const;
  std::string GetSkinIniPath() const;
  const std::string& GetSkinIni() const { return skinIniPath_; }  // as read at construction
  std::string GetHallIniPath() const;
  std::string GetUserDataFilePath() const;

  // ---- Launch record ----
  int GetGameID() const { return launch_.gameId; }
  const char* GetServerHost() const { return launch_.serverHost; }
  int GetHallValueA() const { return launch_.hallValueA; }
  int GetHallWnd() const { return launch_.hallWnd; }
  int IsLookOn() const { return launch_.lookOn; }
  int IsRelaunched() const { return launch_.relaunched; }
  const char* GetGameDisplayName() const { return launch_.displayName; }
  int GetServerPort() const { return launch_.port; }
  const LaunchRecord& GetLaunchRecord() const { return launch_; }
  void SetLookOn(int flag) { launch_.lookOn = flag; }
  void SetRelaunched(int flag) { launch_.relaunched = flag; }

  // ---- Seats and users ----
  SeatRecord* FindUser(int user_id);
  MatchSeatRecord* FindMatchPlayer(int user_id);
  int GetSeatUserID(int chair) const;
  int IsSeatUsed(int chair) const { return GetSeatUserID(chair) != 0; }
  int GetUserChair(int user_id);
  std::string GetSeatName(int chair) const;
  std::string GetSeatFullName(int chair) const;
  std::string GetUserName(int user_id);
  std::string GetUserFullName(int user_id);
  int IsSeatedUser(int user_id) const;
  int IsLookOnUser(int user_id) const;
  int IsAdminUser(int user_id) const;
  int IsMemberUser(int user_id);
  int GetUserViewFlag(int user_id);
  int GetRankTier(int chair);
  int IsMatchWaiting() const { return matchState_ < 500; }
  int IsMatchStarted() const { return matchState_ >= 500; }
  int IsMatchEnded() const { return matchState_ >= 600; }
  void SetMatchState(int state) { matchState_ = state; }
  int GetMatchState() const { return matchState_; }
  // The last match result's standing and final rank.
  void SetMatchStanding(int standing) { matchStanding_ = standing; }
  int GetMatchStanding() const { return matchStanding_; }
  void SetMatchRank(int rank) { matchRank_ = rank; }
  int GetMatchRank() const { return matchRank_; }

  // ---- Room and table ----
  int GetUserID() const { return launch_.userId; }
  // A replay's recorder becomes the own user while it is shown.
  void SetUserID(int user_id) { launch_.userId = user_id; }
  int GetRoomID() const { return room_.roomId; }
  int GetTableNO() const { return tableNo_; }
  int GetChairNO() const { return chairNo_; }
  void SetTableNO(int table) { tableNo_ = table; }
  void SetChairNO(int chair) { chairNo_ = chair; }
  int GetMatchID() const { return matchId_; }
  int GetPlayerCount() const { return table_.playerCount; }
  int GetRoomType() const { return room_.roomType; }
  int GetRoomOptions() const { return room_.roomOptions; }
  int GetRoomFeatures() const { return room_.roomFeatures; }
  int GetMatchRoomParam() const { return room_.matchRoomParam; }
  int GetRoomEnterParam() const { return room_.roomEnterParam; }
  int GetRoomAreaID() const { return room_.areaId; }
  int IsSilverRoom() const { return (room_.roomType & ROOMTYPE_SILVER) != 0; }
  int IsLeaveForbidden() const { return (room_.roomType & ROOMTYPE_NO_LEAVE) != 0; }
  int IsRandomRoom() const { return (room_.roomOptions & ROOMOPT_RANDOM) != 0; }
  int IsRoomOptionNoExitRequest() const {
    return (room_.roomOptions & ROOMOPT_NO_EXIT_REQUEST) != 0;
  }
  int IsAnonymousRoom() const { return (room_.roomOptions & ROOMOPT_ANONYMOUS) != 0; }
  int IsAutoStartRoom() const {
    return (room_.roomOptions & (ROOMOPT_RANDOM | ROOMOPT_AUTO_START)) ==
           (ROOMOPT_RANDOM | ROOMOPT_AUTO_START);
  }
  std::string GetServerName() const;
  std::string GetRoomName() const;
  std::string GetNotifyHost() const;
  std::string GetRoomWebHost() const;
  std::string GetMatchName() const;
  std::string GetMatchAwardUrl() const;
  std::string GetExtraString(int index) const;

  // ---- Loading hall data ----
  // The hall's table data (ordinary rooms): TRUE when the own record matches the launch
  // record. A payload shorter than the parts it announces is refused.
  bool LoadEnterData(const void* data, size_t length);
  // The 2548-byte match data.
  bool LoadMatchEnterData(const void* data, size_t length);
  // A spectator record joins the first free spectator slot; false when none is free.
  bool AddLookOn(const LookOnRecord& record);
  void CopyMatchSeatToSeat(SeatRecord* out, const MatchSeatRecord& match, int chair, int table);
  void ApplyMatchTableHeader();
  // The match ranking notification: at most 100 rows; the rows' values go into the match
  // seats of their users.
  bool LoadMatchRanking(const void* data, size_t length);

  // ---- State blocks ----
  HallRoomInfo& Room() { return room_; }
  HallTableInfo& Table() { return table_; }
  SeatRecord& Seat(int chair) { return seats_[chair]; }  // chair 0-7
  const SeatRecord& Seat(int chair) const { return seats_[chair]; }
  LookOnRecord& LookOn(int index) { return lookOns_[index]; }  // 0-63
  MatchInfo& Match() { return matchInfo_; }
  MatchTableHeader& MatchTable() { return matchTable_; }
  MatchSeatRecord& MatchSeat(int chair) { return matchSeats_[chair]; }
  uint8_t* MatchStatus() { return matchStatus_; }
  MatchRankHead& RankHead() { return rankHead_; }
  MatchRankRow& RankRow(int index) { return rankRows_[index]; }  // 0-99
  const GameResultRecord& LastResult() const { return lastResult_; }
  int GetScoreHistoryCount() const { return scoreCount_; }
  int GetScoreHistory(int chair, int index) const { return scoreRing_[chair][index]; }
  int64_t GetScoreTotal(int chair) const { return scoreTotal_[chair]; }
  void ClearSeats();

  // Sends a UI message to a named child of the SubSystem, or to the SubSystem itself for
  // a null name; nothing when it does not exist.
  void SendToSubSystemChild(const char* child, int type, intptr_t p1, intptr_t p2);

 protected:
  // Replaces the advert background and grid colours read at construction.
  void SetAdvColors(COLORREF background, COLORREF grid) {
    colors_[2] = background;
    colors_[3] = grid;
  }
  // The leave request of a player the hall reports gone; through the connection.
  virtual void ReportLeave(int user_id, int chair);
  // CreateMainFrame's steps with the window that make gives (the game's frame class) on
  // the backend of MakeMainWindowBackend.
  using MainWindowMaker = std::function<std::unique_ptr<CGameFrameWnd>(plat::WindowBackend*)>;
  int CreateMainFrameOf(const MainWindowMaker& make);

 private:
  void ReadSkinColors();
  plat::HWND GetHallTargetWindow();
  void OnHallEnterData(const uint8_t* data, size_t size);
  void OnHallPlayerLeft(const HallPlayerLeft& left);
  void OnHallPlayerDetail(const SeatRecord& detail);
  // Shows the status text and waits ms with the restricted pump, then hides it.
  void ShowStatusTextFor(const char* text, uint32_t ms);
  // The safe-box question of the silver prompts, with the InputBar's message for OK.
  void ShowSilverBox(const char* format, int limit, int carried, int difference, int target_silver);
  bool LoadHallKey();
  bool RunHallCipher(size_t size, const void* input, void* output, bool encode);

  std::string shortName_;
  int defaultPort_;
  int versionMajor_;
  int versionMinor_;
  std::string commandLine_;
  std::string processCommandLine_;
  int fileTypeRegistration_ = 0;
  LaunchFailure launchFailure_ = LaunchFailure::kNone;

  int runMode_ = RUN_MODE_ONLINE;
  int replayMode_ = 0;
  int smallScreen_ = 0;
  int matchMode_ = 0;
  int gameRunning_ = 0;
  int ruleOptions_ = 0;
  int restartOnExit_ = 0;
  int requiredMajor_ = 0;
  int requiredMinor_ = 0;
  int resumedPlay_ = 0;
  int wasPlayingAtDisconnect_ = 0;
  int tableLeft_ = 0;
  int tableNo_ = -1;
  int chairNo_ = -1;
  LaunchRecord launch_;
  std::string advertPage_;
  std::string skinIniPath_;
  COLORREF colors_[7] = {};
  std::map<int, std::string> extraStrings_;

  HallRoomInfo room_ = {};
  HallTableInfo table_ = {};
  SeatRecord seats_[kSeatCount] = {};
  LookOnRecord lookOns_[kLookOnCount] = {};
  MatchInfo matchInfo_ = {};
  MatchTableHeader matchTable_ = {};
  MatchSeatRecord matchSeats_[kMatchSeatCount] = {};
  uint8_t matchStatus_[kMatchStatusSize] = {};
  int matchId_ = 0;
  int matchState_ = 0;
  int matchStanding_ = 0;
  int matchRank_ = 0;
  MatchRankHead rankHead_ = {};
  MatchRankRow rankRows_[kRankRowCount] = {};
  GameResultRecord lastResult_ = {};
  int32_t scoreRing_[kSeatCount][30] = {};
  int64_t scoreTotal_[kSeatCount] = {};
  int scoreCount_ = 0;

  HallWindowHooks* hallWindow_ = nullptr;
  std::unique_ptr<plat::WindowBackend> mainBackend_;
  std::unique_ptr<CGameFrameWnd> mainWnd_;
  plat::ThreadId commThreadId_ = 0;
  plat::HWND signReplyTarget_ = plat::kNoWindow;
  HallSignRequests signRequests_;
  struct SignReplyGate;
  std::unique_ptr<CGameCommThread> commThread_;
  std::unique_ptr<CCommWaitBox> commBox_;
  std::shared_ptr<SignReplyGate> signReplyGate_;

  // Read once, by whichever thread needs it first (the wait dialog deciphers replies).
  std::once_flag hallKeyOnce_;
  std::optional<std::array<uint8_t, 16>> hallKey_;
  std::optional<std::array<uint8_t, 16>> gameKey_;
  bool gameKeyRead_ = false;
  std::optional<std::array<uint8_t, 16>> advertKey_;
  bool advertKeyRead_ = false;
};

// The application object, or null outside its life.
CPlatformApp* GetPlatformApp();

// The launch record of a relaunch that RestartSelf asked for ("" when none); the program's
// entry starts its own program with it once the application is destroyed.
std::string TakePendingRelaunchRecord();
