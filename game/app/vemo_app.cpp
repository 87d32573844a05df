/*
 * Carries the game from start-up to shutdown and moves its settings between the ini file and the
 * members. InitInstance loads the settings before any window exists, then brings up the platform
 * and the main frame; ExitInstance writes the same members back. ReadKey and WriteKey share one
 * table of keys, so a name and its default are stated once. The sound-effect answer comes from the
 * settings panel's shared record, not from the member loaded here.
 */
#include "game/app/vemo_app.h"

#include <cstdio>
#include <memory>

#include "frame/app/skin_keys.h"
#include "frame/gameframe/game_view.h"
#include "frame/hall/hall_window_hooks.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "game/app/game_set_values.h"
#include "game/frame/main_frame.h"
#include "game/frame/vemo_game_frame.h"
#include "platform/ini/ini.h"
#include "platform/msg/message_core.h"
#include "platform/window/main_window.h"
#include "platform/window/window_backend.h"

namespace {

constexpr const char* kShortName = "vemo";
constexpr int kJokerFaceBase = 52;
constexpr int kSuitFaces = 13;
constexpr int kFirstJoker = 104;

// The "GAMESET" keys in the order they are written, with their defaults.
struct GameSetKey {
  const char* name;
  int defaultValue;
};
constexpr GameSetKey kSoundEffectKey{"SoundEffect", 0};
constexpr GameSetKey kMusicKey{"Music", 0};
constexpr GameSetKey kRejectKey{"RejectKanPaiAsk", 0};
constexpr GameSetKey kUsePeiDaKey{"UsePeiDa", 0};
constexpr GameSetKey kScoreTypeKey{"ScoreType", 0};
constexpr GameSetKey kRemindKey{"HaveRemindBtn", 0};
constexpr GameSetKey kFlashTipKey{"FlashClickTip", 1};

int ReadKey(const GameSetKey& key, const std::string& file) {
  return static_cast<int>(
      plat::GetPrivateProfileInt(kGameSetSection, key.name, key.defaultValue, file));
}

void WriteKey(const GameSetKey& key, int value, const std::string& file) {
  // Sixteen characters hold any 32-bit value: at most eleven with the sign, plus the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  plat::WritePrivateProfileString(kGameSetSection, key.name, text, file);
}

}  // namespace

// The cast also gives null when the platform's application is of another class.
CVemoApp* GetVemoApp() { return dynamic_cast<CVemoApp*>(GetPlatformApp()); }

int VemoCardFaceIndex(int card) {
  // Even joker ids share frame 52 and odd ones frame 53, so 104 and 106 both give 52.
  if (card >= kFirstJoker) return kJokerFaceBase + card % 2;
  // Values count from 1, hence the minus one: suit 2 with value 5 gives 2 x 13 + 5 - 1 = 30.
  return VemoSuitOf(card) * kSuitFaces + VemoValueOf(card) - 1;
}

CVemoApp::CVemoApp()
    : CCardGameApp(kShortName, kVemoDefaultPort, kVemoVersionMajor, kVemoVersionMinor) {
  char text[260];
  plat::GetPrivateProfileString(kSkinColorSection, kCardAdvGridColor.key, "", text, sizeof text,
                                GetSkinIni());
  // The current background colour is passed back in, so only the grid colour changes.
  SetAdvColors(GetAdvBkColor(), ParseColorString(text, kCardAdvGridColor.default_value));
  SetLargeLayout(0);
}

// Members are destroyed in reverse order of declaration, the table data first and the connection
// last, so without this Close the worker could outlive both objects.
CVemoApp::~CVemoApp() {
  // Its worker stops before the dispatcher and the table data go.
  m_Connection.Close();
}

int CVemoApp::InitInstance() {
  if (IsFileTypeRegistrationAsked()) RegisterReplayFileType();
  LoadGameSettings();
  OpenReplayFromCommandLine();
  // A replay named on the command line keeps the offline mode it switched on.
  if (!IsReplayMode()) SetRunMode(RUN_MODE_ONLINE);
  if (!CPlatformApp::InitInstance()) return 0;
  if (!CreateMainFrame()) return 0;
  if (IsReplayMode()) {
    // Set before the start message is posted, so that its handler already finds the player count.
    Table().playerCount = kVemoChairs;
    if (CGameFrameWnd* window = GetMainWindow()) {
      plat::PostMessage(window->GetHwnd(), WM_GAME_START, 0, 0);
    }
  }
  return 1;
}

int CVemoApp::ExitInstance() {
  SaveGameSettings();
  return CPlatformApp::ExitInstance();
}

int CVemoApp::CreateMainFrame() {
  return CreateMainFrameOf(
      [](plat::WindowBackend* backend) { return std::make_unique<CMainFrame>(backend); });
}

CGameFrame* CVemoApp::CreateGameFrame() { return new CVemoGameFrame; }

int CVemoApp::IsSoundEffectOn() { return GetGameSetValues().soundEffect; }

void CVemoApp::RelayoutTableView() {
  // Does nothing while there is no main view, or one of another class.
  if (auto* view = dynamic_cast<CGameView*>(GetMainGameView())) view->ArrangeTable();
}

int CVemoApp::CardToFaceIndex(int card) { return VemoCardFaceIndex(card); }

int CVemoApp::GetMainWindowWidth() {
  const plat::WindowBackend* window = plat::GetMainWindow();
  if (window == nullptr) return 0;
  const plat::RECT rect = window->GetWindowRect();
  return rect.right - rect.left;
}

// The limit is inclusive: 800 is small, 801 is not. Without a main window the width is 0, which
// also counts as small.
int CVemoApp::IsSmallWindow() { return GetMainWindowWidth() <= kSmallWindowWidth ? 1 : 0; }

void CVemoApp::SetFlashClickTip(int flag) { m_FlashClickTip = flag; }

void CVemoApp::LoadGameSettings() {
  const std::string file = GetGameIniPath();
  m_SoundEffect = ReadKey(kSoundEffectKey, file);
  (void)ReadKey(kMusicKey, file);
  m_Music = 0;
  m_RejectKanPaiAsk = ReadKey(kRejectKey, file);
  m_UsePeiDa = ReadKey(kUsePeiDaKey, file);
  m_ScoreType = ReadKey(kScoreTypeKey, file);
  m_HaveRemindBtn = ReadKey(kRemindKey, file);
  // The member begins at 0, but a file without this key turns it to 1.
  m_FlashClickTip = ReadKey(kFlashTipKey, file);
}

// Writes all seven keys, so ones that were missing at load end up in the file with their defaults.
void CVemoApp::SaveGameSettings() {
  const std::string file = GetGameIniPath();
  WriteKey(kSoundEffectKey, m_SoundEffect, file);
  WriteKey(kMusicKey, 0, file);
  WriteKey(kRejectKey, m_RejectKanPaiAsk, file);
  WriteKey(kUsePeiDaKey, m_UsePeiDa, file);
  WriteKey(kScoreTypeKey, m_ScoreType, file);
  WriteKey(kRemindKey, m_HaveRemindBtn, file);
  WriteKey(kFlashTipKey, m_FlashClickTip, file);
}
