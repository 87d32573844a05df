/*
 * Carries the process from the hall's command line to a checked game-server connection, and serves
 * the running game with status texts, prompts, hall keys and paths. InitInstance parses the launch
 * record, starts the communication thread and then connects; a failed step ends the start-up.
 * Status texts are posted to that thread, while messages for the game's objects are direct calls.
 * The destructor takes things down in an order that keeps late sign replies away from the dying
 * object.
 */
#include "frame/app/platform_app.h"

#include <cstdio>
#include <cstring>

#include "engine/core/entity/entity.h"
#include "engine/core/object/engine_object.h"
#include "engine/core/util/engine_util.h"
#include "frame/app/hall_keys.h"
#include "frame/app/skin_keys.h"
#include "frame/comm/comm_thread.h"
#include "frame/comm/comm_wait_box.h"
#include "frame/comm/wait_box_state.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/game_frame.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/ui/modal_box.h"
#include "frame/ui_messages.h"
#include "net/base/ksl_log.h"
#include "net/base/ksl_util.h"
#include "net/proto/ksl_aes.h"
#include "net/proto/ksl_codec_flags.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/log/platform_log.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/msg/restricted_pump.h"
#include "platform/text/dbcs.h"
#include "platform/window/display_info.h"
#include "rules/table_data.h"

namespace {

// Set by the constructor and cleared by the destructor of the same object; the application does
// not own itself through it.
CPlatformApp* g_app = nullptr;

constexpr size_t kColorTextSize = 259;  // 258 bytes and the terminator
constexpr uint32_t kHallEncipher = KSL_CODEC_AES | KSL_CODEC_ENCODE;  // 257
constexpr uint32_t kHallDecipher = KSL_CODEC_AES | KSL_CODEC_DECODE;  // 258

// Sent now to the object, as the object module delivers a message.
void Deliver(CEntity* target, int type, intptr_t p1, intptr_t p2) {
  if (target == nullptr) return;
  target->OnMessage(MakeObjectMessage(target->GetId(), type, p1, p2));
}

// Copies the bytes, so the offset need not be aligned. The caller must have checked that at least
// offset + 4 bytes are there.
int32_t WordAt(const void* data, size_t offset) {
  int32_t value;
  std::memcpy(&value, static_cast<const uint8_t*>(data) + offset, sizeof value);
  return value;
}

}  // namespace

CPlatformApp* GetPlatformApp() { return g_app; }

CPlatformApp::CPlatformApp(const char* short_name, int default_port, int version_major,
                           int version_minor)
    : shortName_(short_name != nullptr ? short_name : ""),
      defaultPort_(default_port),
      versionMajor_(version_major),
      versionMinor_(version_minor) {
  // Set first, so that GetPlatformApp already answers during the rest of the construction.
  g_app = this;
  // 1: every block is zero and table and chair are -1 by their initialisers.
  smallScreen_ = plat::GetDisplayInfo().screen_width < 801 ? 1 : 0;
  matchMode_ = static_cast<int>(plat::GetPrivateProfileInt("Test", "IsMatch", 0, GetGameIniPath()));
  // The order matters: the path is built from shortName_, and ReadSkinColors reads from the path
  // stored here.
  skinIniPath_ = GetSkinIniPath();
  ReadSkinColors();
}

CPlatformApp::~CPlatformApp() {
  // The window goes first, while the thread and the hooks of this class still work. The thread is
  // stopped and its reply gate closed before the sign requests are freed, so no reply can reach a
  // freed request.
  DestroyMainFrame();
  StopCommThread();
  FreeSignRequests();
  // In a destructor this virtual call runs CPlatformApp's own RestartSelf, not an override of the
  // game.
  if (restartOnExit_) RestartSelf();
  if (g_app == this) g_app = nullptr;
}

void CPlatformApp::ReadSkinColors() {
  // Entry i of the table fills colors_[i], and the colour getters use fixed indices. The table's
  // order must therefore match the getters, and it may hold no more than the seven colours of the
  // array.
  for (size_t i = 0; i < std::size(kAppSkinColors); ++i) {
    char text[kColorTextSize];
    plat::GetPrivateProfileString(kSkinColorSection, kAppSkinColors[i].key, "", text, sizeof text,
                                  skinIniPath_);
    colors_[i] = ParseColorString(text, kAppSkinColors[i].default_value);
  }
}

// ---- Start-up ----------------------------------------------------------------------------

int CPlatformApp::InitInstance() {
  // The log is opened before anything else so that a refused launch record or a failed connection
  // is written to it.
  KslLogInit("Game", KSL_LOG_APP_FLAGS);
  plat::SetPlatformLogSink([](std::string_view line) { KslLogWrite(std::string(line).c_str()); });
  if (!ParseHallCommandLine()) return 0;
  // POSIX sockets need no start-up and the connection needs no window class.
  if (!StartCommThread()) return 0;
  // Connecting comes after the thread's start because ConnectServer shows its texts through that
  // thread and gives its id to the connection.
  return ConnectServer();
}

int CPlatformApp::ParseHallCommandLine() {
  launchFailure_ = LaunchFailure::kNone;
  if (runMode_ == RUN_MODE_OFFLINE) return 1;
  LaunchParse parse = ParseLaunchRecord(commandLine_, defaultPort_);
  // On this path launch_, the table, the chair and the room block keep their earlier values; only
  // the failure reason changes.
  if (!parse.ok) {
    launchFailure_ = LaunchFailure::kTooFewFields;
    KslLogPrintf("launch record: %d fields, at least %d needed", parse.fields, kLaunchMinFields);
    if (AfxMessageBox("该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)",
                      MB_YESNO | MB_ICONINFORMATION) == IDYES) {
      LaunchHall();
    }
    return 0;
  }
  launch_ = parse.record;
  // These are working copies that may change during play, while launch_ keeps the hall's numbers.
  // BuildRelaunchRecord puts the current ones back into a record.
  tableNo_ = launch_.tableNo;
  chairNo_ = launch_.chair;
  room_.roomType = launch_.roomType;
  room_.roomOptions = launch_.roomOptions;
  room_.roomFeatures = launch_.roomFeatures;
  return 1;
}

int CPlatformApp::ConnectServer() {
  if (runMode_ == RUN_MODE_OFFLINE) return 1;
  ShowStatusText("正在连接游戏服务器......", 1);
  CGameConnection* connection = GetConnection();
  int error = 0;
  int connected = 0;
  if (connection == nullptr) {
    KslLogPrintf("connect: the application has no game-server connection");
  } else {
    connection->ReadProxySettings(GetHallIniPath());
    const int cipher = connection->InitCipher();
    // Without a communication thread the notifications are directed to the calling thread instead.
    connection->SetNotifyThread(commThreadId_ != 0 ? commThreadId_ : plat::GetCurrentThreadId());
    // Connect is not tried when the cipher could not be set up; error then stays 0 and the general
    // text below is shown.
    connected = cipher && connection->Connect("", GetServerHost(), GetServerPort(), &error);
  }
  if (connected) {
    std::string text;
    // A successful connection is not enough: when the version check fails, its text is shown for 3
    // seconds and the function goes on to the leave report, as for a failed connection.
    if (connection->CheckVersion(text, &requiredMajor_, &requiredMinor_)) {
      ShowStatusText(nullptr, 0);
      return 1;
    }
    KslLogPrintf("connect: %s", text.c_str());
    ShowStatusTextFor(text.c_str(), 3000);
  } else {
    char text[160] = "无法连接游戏服务器，请稍后再试。";
    if (error == kConnectErrorProxy) {
      std::snprintf(text, sizeof text, "无法连接代理服务器【%s】，请检查设置是否正确。",
                    connection->GetProxyHost().c_str());
    }
    KslLogPrintf("connect: %s", text);
    ShowStatusTextFor(text, 2000);
  }
  // Both kinds of failure arrive here after their text has been shown. No main window is named,
  // because start-up ends before one is made.
  ReportLeaveToHall(plat::kNoWindow);
  return 0;
}

void CPlatformApp::CloseConnection() {
  if (CGameConnection* connection = GetConnection()) connection->Close();
}

void CPlatformApp::ReportLeave(int user_id, int chair) {
  if (CGameConnection* connection = GetConnection()) connection->ReportLeave(user_id, chair);
}

// Host, port, user and the hall's values come from the original launch; only table and chair are
// brought up to date, so the new process returns to the present seat.
std::string CPlatformApp::BuildRelaunchRecord() const {
  LaunchRecord record = launch_;
  record.tableNo = tableNo_;
  record.chair = chairNo_;
  // The leading :: is needed because the member function of the same name hides the free one.
  return ::BuildRelaunchRecord(record);
}

int CPlatformApp::EnterGame() { return IsMatchMode() ? EnterMatch() : EnterTable(); }

CGameFrame* CPlatformApp::CreateGameFrame() { return new CGameFrame(); }

CEntity* CPlatformApp::GetMainGameView() {
  CGameFrame* frame = GetGameFrame();
  return frame != nullptr ? frame->GetMainGame() : nullptr;
}

CEntity* CPlatformApp::GetSubSystem() {
  CGameFrame* frame = GetGameFrame();
  return frame != nullptr ? frame->GetSubSystem() : nullptr;
}

// Replay forces offline mode, in which command line parsing and connecting succeed at once.
// Clearing the flag does not restore online mode.
void CPlatformApp::SetReplayMode(int flag) {
  replayMode_ = flag;
  if (flag != 0) runMode_ = RUN_MODE_OFFLINE;
}

int CPlatformApp::GetMatchRecordFlag() {
  return replayMode_ ? 0 : matchTable_.replayWords[kMatchRecordFlagWord];
}

int CPlatformApp::NeedsExitRequest() {
  if (IsRoomOptionNoExitRequest()) return 0;
  CTableData* data = GetGameData();
  // With an exit request count of 2 or more the answer is 0; with 0 or 1, or without table data,
  // it is 1.
  return data != nullptr && data->exitRequestCount_ > 1 ? 0 : 1;
}

int CPlatformApp::CanUseSafeBox() {
  return !IsLookOn() && IsSilverRoom() && (room_.roomOptions & ROOMOPT_SAFEBOX) != 0;
}

// ---- The communication thread and its wait box -------------------------------------------

// Hands the dialog's sign replies to the application until the thread is stopped; a reply
// being handled then finishes first.
struct CPlatformApp::SignReplyGate {
  std::mutex mutex;
  CPlatformApp* app = nullptr;

  void Deliver(const plat::COPYDATASTRUCT& record) {
    // The lock is held during the whole handler, which is what makes Close wait for it. The mutex
    // is not recursive, so OnSignReply must not lead to Close on the same thread.
    std::lock_guard<std::mutex> lock(mutex);
    if (app != nullptr) app->OnSignReply(&record);
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex);
    app = nullptr;
  }
};

int CPlatformApp::StartCommThread() {
  if (commThread_) return 1;
  auto state = std::make_shared<CommWaitBoxState>();
  auto box = std::make_unique<CCommWaitBox>(state);
  auto gate = std::make_shared<SignReplyGate>();
  gate->app = this;
  CGameCommThread::Options options;
  options.skin_ini_path = skinIniPath_;
  options.box = state;
  // The callback owns a share of the gate, not a pointer to the application. A thread that
  // outlives the stop's waiting time therefore still finds a valid gate, with app null after
  // Close.
  options.on_sign_reply = [gate](const plat::COPYDATASTRUCT& record) { gate->Deliver(record); };
  auto thread = std::make_unique<CGameCommThread>();
  // The members are set only after a successful start, so a failure leaves the application without
  // a thread and a later call can try again.
  if (!thread->Start(std::move(options))) {
    box.reset();
    AfxMessageBox("通讯线程创建失败。", MB_ICONERROR);
    return 0;
  }
  SetCommThreadId(thread->GetThreadId());
  SetSignReplyTarget(thread->GetDialogWindow());
  commThread_ = std::move(thread);
  commBox_ = std::move(box);
  signReplyGate_ = std::move(gate);
  return 1;
}

void CPlatformApp::StopCommThread() {
  if (!commThread_) return;
  // The id and the reply target are cleared before the stop, so that status texts and hall
  // requests made from now on no longer name a thread that is ending.
  SetCommThreadId(0);
  SetSignReplyTarget(plat::kNoWindow);
  commThread_->Stop();
  commThread_.reset();
  // Stop may return while the thread still runs, so the gate must be closed as well before the
  // application can go.
  signReplyGate_->Close();
  signReplyGate_.reset();
  commBox_.reset();
}

void CPlatformApp::ShowStatusText(const char* text, int show) {
  if (show != 0) {
    ShowStatusTextEx(text, 0);
  } else if (commThreadId_ != 0) {
    // Hiding is the same message as showing, but without a text.
    plat::PostThreadMessage(commThreadId_, plat::WM_GAME_COMM_STATUS_TEXT, 0, 0);
  }
}

void CPlatformApp::ShowStatusTextEx(const char* text, int seconds) {
  if (commThreadId_ == 0) return;
  // The message is handled later on another thread, when the caller's buffer may be gone, so it
  // carries its own copy.
  auto copy = std::make_unique<std::string>(text != nullptr ? text : "");
  plat::PostThreadMessage(commThreadId_, plat::WM_GAME_COMM_STATUS_TEXT, copy, 0, seconds);
}

void CPlatformApp::ShowStatusTextFor(const char* text, uint32_t ms) {
  KslLogPrintf("status text for %u ms: %s", ms, text != nullptr ? text : "");
  // Shown without a time limit of its own; the hide after the pump ends it.
  ShowStatusText(text, 1);
  plat::RestrictedPumpOptions wait;
  wait.timeout_ms = ms;
  // The wait box belongs to this thread, which is busy in the pump, so the box is drawn from the
  // pump's tick.
  wait.tick = DrawCommWaitBox;
  plat::RunRestrictedPump(std::move(wait));
  ShowStatusText(nullptr, 0);
}

// ---- Forwarders --------------------------------------------------------------------------

void CPlatformApp::ShowMessageBox(const char* text, const ObjectMessage* ok,
                                  const ObjectMessage* cancel, int seconds, int style,
                                  const char* face) {
  // Without a main window there is no frame and the request is dropped; the same holds for the two
  // forwarders below.
  if (CGameFrame* frame = GetGameFrame())
    frame->ShowMessageBox(text, ok, cancel, seconds, style, face);
}

void CPlatformApp::ShowSystemMessage(const char* text, int seconds, int style, const char* face) {
  if (CGameFrame* frame = GetGameFrame()) frame->ShowSessionEndBox(text, seconds, style, face);
}

void CPlatformApp::ShowChoiceBox(const char* text, const char* link_text, const char* link_value,
                                 int seconds, int style, const char* face, const char* ok_image,
                                 const char* cancel_image) {
  if (CGameFrame* frame = GetGameFrame()) {
    frame->ShowSessionEndLinkBox(text, link_text, link_value, seconds, style, face, ok_image,
                                 cancel_image);
  }
}

void CPlatformApp::AddChatNotice(const char* markup) {
  // The caller's pointer itself is passed on. This works because delivery is a direct call, so the
  // text still exists while the message is handled.
  SendToSubSystemChild(nullptr, UIMSG_SUBSYS_ADD_NOTICE, reinterpret_cast<intptr_t>(markup), 0);
}

void CPlatformApp::SendToSubSystemChild(const char* child, int type, intptr_t p1, intptr_t p2) {
  CEntity* panel = GetSubSystem();
  if (panel == nullptr) return;
  CEntity* target = panel;
  if (child != nullptr) {
    auto* finder = dynamic_cast<CEngineObject*>(panel);
    target = finder != nullptr ? finder->FindObjectByName(child) : nullptr;
    // A match by name is not enough: the found object must lie inside the panel and must not be
    // the panel itself, or nothing is sent.
    if (target == nullptr || target == panel || !panel->Contains(target->GetId())) return;
  }
  Deliver(target, type, p1, p2);
}

void CPlatformApp::PromptSilverTooLow(const void* data, size_t length) {
  if (!CanUseSafeBox()) {
    ShowSystemMessage("对不起，您的银子不够啦！", 10, 48, "lmf没钱");
    return;
  }
  // The words at offsets 8 and 12 are read, so 16 bytes are needed; a shorter record shows no
  // prompt.
  if (data == nullptr || length < 16) return;
  const int carried = WordAt(data, 8);
  const int minimum = WordAt(data, 12);
  // With a minimum of 1000 and 300 carried, the text names 1000, 300 and the missing 700, and OK
  // sends 1000 to the input bar as the target amount, not the difference.
  ShowSilverBox("本房间最少需携带银子%d两\r\n您只携带了%d两\r\n仍少了%d两,是否从保险箱划银？",
                minimum, carried, minimum - carried, minimum);
}

void CPlatformApp::PromptSilverTooHigh(const void* data, size_t length) {
  if (!CanUseSafeBox()) {
    ShowSystemMessage("客官，您的银子也太多了，快去存起来吧！", 10, 48, "lmf财神");
    return;
  }
  if (data == nullptr || length < 16) return;
  const int carried = WordAt(data, 8);
  const int maximum = WordAt(data, 12);
  // The difference is turned round here: with a maximum of 5000 and 8000 carried, the excess is
  // 3000 and the target is 5000.
  ShowSilverBox("本房间最多可携带银子%d两\r\n您携带了%d两\r\n仍超了%d两,是否将银子存入保险箱？",
                maximum, carried, carried - maximum, maximum);
}

// The format must hold exactly three %d, filled in the order limit, carried, difference.
void CPlatformApp::ShowSilverBox(const char* format, int limit, int carried, int difference,
                                 int target_silver) {
  CEntity* panel = GetSubSystem();
  auto* finder = dynamic_cast<CEngineObject*>(panel);
  CEntity* input_bar = finder != nullptr ? finder->FindObjectByName("InputBar") : nullptr;
  // A null panel is caught here too: the cast then gives a null finder and so a null input bar,
  // and the test stops before the panel is used.
  if (input_bar == nullptr || !panel->Contains(input_bar->GetId())) return;
  char text[256];
  std::snprintf(text, sizeof text, format, limit, carried, difference);
  const ObjectMessage ok =
      MakeObjectMessage(input_bar->GetId(), UIMSG_INPUTBAR_SET_SILVER, target_silver, 0);
  ShowMessageBox(text, &ok, nullptr, 10, 53, "lmf财神");
}

std::string CPlatformApp::GetAdvertUrl() {
  char text[260];
  plat::GetPrivateProfileString("ADVERT", "WWW3", "", text, sizeof text, GetGameIniPath());
  TrimSpaces(text);
  // An entry in the game's settings wins; one that holds only spaces counts as absent, and the
  // address is then built from the room's web host and the game id.
  if (text[0] != '\0') return text;
  char url[300];
  std::snprintf(url, sizeof url, "http://%s/advert/window/%d/lm.htm", GetRoomWebHost().c_str(),
                GetGameID());
  return url;
}

std::string CPlatformApp::GetPayUrl() {
  char text[260];
  plat::GetPrivateProfileString("ADVERT", "Pay", "", text, sizeof text, GetGameIniPath());
  return TrimSpaces(text);
}

void CPlatformApp::SetAdvertPage(std::string_view text) {
  advertPage_ = std::string(text.substr(0, plat::DbcsFitLength(text, 255)));
}

// ---- Hall cipher and keys ----------------------------------------------------------------

bool CPlatformApp::LoadHallKey() {
  // The key may be asked for by the wait dialog's thread and the UI thread at once; call_once lets
  // one read it while the other waits. A missing key is remembered too, so a corrected file takes
  // effect only in a new process.
  std::call_once(hallKeyOnce_, [this] {
    hallKey_ = ReadHallKeySetting(GetHallIniPath(), "HallKey");
    if (!hallKey_) KslLogPrintf("hall records: no HallKey of 32 hex digits in the hall settings");
  });
  return hallKey_.has_value();
}

std::optional<std::array<uint8_t, 16>> CPlatformApp::GetGameKey() {
  if (!gameKeyRead_) {
    // Set before the result is known, so a missing key is also looked up and logged just once.
    gameKeyRead_ = true;
    gameKey_ = ReadHallKeySetting(GetHallIniPath(), "GameKey");
    if (!gameKey_) KslLogPrintf("connection: no GameKey of 32 hex digits in the hall settings");
  }
  return gameKey_;
}

std::optional<std::array<uint8_t, 16>> CPlatformApp::GetAdvertKey() {
  if (!advertKeyRead_) {
    advertKeyRead_ = true;
    advertKey_ = ReadHallKeySetting(GetHallIniPath(), "AdvertKey");
    if (!advertKey_) KslLogPrintf("web views: no AdvertKey of 32 hex digits in the hall settings");
  }
  return advertKey_;
}

bool CPlatformApp::RunHallCipher(size_t size, const void* input, void* output, bool encode) {
  if (input == nullptr || output == nullptr || !LoadHallKey()) return false;
  // Rounds up to whole blocks: 20 bytes become 32, 16 stay 16 and 0 stays 0. The output must have
  // room for the rounded size, not just for size.
  const size_t blocks = (size + 15) / 16 * 16;
  // The work is done in a zero-filled copy, so the input is never read past size and the output
  // stays untouched when the cipher fails.
  std::string buffer(blocks, '\0');
  std::memcpy(buffer.data(), input, size);
  auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
  if (!CCipherFilter().ProcessBlocks(*hallKey_, 128, bytes, blocks, bytes,
                                     encode ? kHallEncipher : kHallDecipher)) {
    return false;
  }
  // Whole blocks are copied out, including any filling; the caller must know the real length of
  // the data.
  std::memcpy(output, bytes, blocks);
  return true;
}

bool CPlatformApp::EncipherHallData(size_t size, const void* input, void* output) {
  return RunHallCipher(size, input, output, true);
}

bool CPlatformApp::DecipherHallData(size_t size, const void* input, void* output) {
  return RunHallCipher(size, input, output, false);
}

// ---- Paths -------------------------------------------------------------------------------

std::string CPlatformApp::GetExeDir() const { return plat::ProgramDir(); }

std::string CPlatformApp::GetTempDir() const {
  const std::string dir = GetExeDir() + "temp\\";
  // Checked at each call, so a folder removed while the program runs is made again at the next
  // use.
  if (!KslPathExists(dir, 1)) BuildDirectory(dir, true);
  return dir;
}

std::string CPlatformApp::GetGameIniPath() const { return GetExeDir() + shortName_ + ".ini"; }

std::string CPlatformApp::GetSkinIniPath() const {
  const std::string named = plat::GetPrivateProfileString("SKIN", "Path", "", GetGameIniPath());
  // A configured path counts only if the file exists; otherwise the skin beside the program is
  // tried, and an empty string means that neither was found.
  if (!named.empty() && KslPathExists(named, 0)) return named;
  const std::string fallback = GetExeDir() + "skins\\skin.ini";
  return KslPathExists(fallback, 0) ? fallback : std::string();
}

std::string CPlatformApp::GetHallIniPath() const { return GetPlatformRootDir() + "VeruRudo.ini"; }

std::string CPlatformApp::GetPortraitDir() {
  return GetPlatformRootDir() + "Share\\Image\\portrait\\";
}

std::string CPlatformApp::GetCharacterDir(int id) {
  return GetPlatformRootDir() + "Share\\Image\\Character\\" + std::to_string(id) + "\\";
}

std::string CPlatformApp::GetUserDataFilePath() const {
  // Built from the present user id, so the path changes when SetUserID puts a replay's recorder in
  // the own user's place.
  return GetPlatformRootDir() + "users\\" + std::to_string(GetUserID()) + ".dat";
}
