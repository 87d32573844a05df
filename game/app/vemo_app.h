// CVemoApp: the application of this four-player game. It owns the game-server connection,
// the notification dispatcher and the table data, keeps the game's settings (section
// "GAMESET" of the game ini), runs the start-up, and answers the kit's questions about the
// game: chairs, hand size, waits, card faces, window size.
#pragma once

#include "cardkit/app/card_game_app.h"
#include "game/data/vemo_table_data.h"
#include "game/net/vemo_connection.h"
#include "game/net/vemo_notify_handler.h"

inline constexpr const char* kGameSetSection = "GAMESET";
inline constexpr int kVemoDefaultPort = 21406;
inline constexpr int kVemoVersionMajor = 3;
inline constexpr int kVemoVersionMinor = 1;
inline constexpr int kSmallWindowWidth = 800;
inline constexpr int kVemoHandCardCount = 27;

class CVemoApp : public CCardGameApp {
 public:
  CVemoApp();
  ~CVemoApp() override;

  // The file type when asked, the settings, a replay named on the command line (which keeps
  // the offline run mode), the platform's start-up and the main window; in replay mode the
  // table is entered without the hall.
  int InitInstance() override;
  int ExitInstance() override;
  // The main window is the game's CMainFrame; its root object the game's CVemoGameFrame.
  int CreateMainFrame() override;
  CGameFrame* CreateGameFrame() override;
  int GetChairCount() override { return kVemoChairs; }
  CNotifyHandler* GetNotifyHandler() override { return &m_NotifyHandler; }
  CGameConnection* GetConnection() override { return &m_Connection; }
  void* GetStartInfo() override { return m_TableData.GetStartInfo(); }
  void* GetTableState() override { return &m_TableData.GetTableState(); }
  CTableData* GetGameData() override { return &m_TableData; }
  // Sound effects sound only while the settings panel's value is on.
  int IsSoundOff() override { return IsSoundEffectOn() ? 0 : 1; }
  int IsReplayRecordingEnabled() override { return 0; }
  int IsRejectViewCards() override { return m_RejectKanPaiAsk; }
  int GetFirstThrowTime() override { return m_TableData.GetFirstThrowTime(); }
  int GetBottomWait() override { return m_TableData.GetBottomWait(); }
  int GetTrumpSuit() override { return m_TableData.GetTrumpSuit(); }
  int GetLevel() override { return m_TableData.GetLevel(); }
  int GetHandCardCount() override { return kVemoHandCardCount; }

  // ---- The game's own hooks ----
  // The settings panel's sound-effect value when it was last confirmed; 0 until then.
  virtual int IsSoundEffectOn();
  // The online game has no console: no chat text is a command.
  int FilterChatCommand(const char* /*text*/) override { return 0; }
  virtual CEntity* GetGameViewHook() { return GetMainGameView(); }
  virtual void RelayoutTableView();
  // Frame of a card in the face pictures: suit x 13 + value - 1, the jokers 52 and 53.
  virtual int CardToFaceIndex(int card);
  // The main window is at most 800 pixels wide.
  virtual int IsSmallWindow();
  virtual int GetScoreType() { return m_ScoreType; }
  virtual int GetHaveRemindBtn() { return m_HaveRemindBtn; }
  virtual void SetFlashClickTip(int flag);
  virtual int GetFlashClickTip() { return m_FlashClickTip; }
  int GetUsePeiDa() const { return m_UsePeiDa; }

  // Section "GAMESET" of the game ini; missing keys read as their defaults, "Music" as 0.
  void LoadGameSettings();
  void SaveGameSettings();

  CVemoTableData& TableData() { return m_TableData; }
  CVemoConnection& Connection() { return m_Connection; }

 protected:
  // The main window's width, 0 without one.
  virtual int GetMainWindowWidth();

 private:
  CVemoConnection m_Connection;
  CVemoNotifyHandler m_NotifyHandler;
  CVemoTableData m_TableData;
  int m_SoundEffect = 0;
  int m_Music = 0;
  int m_RejectKanPaiAsk = 0;
  int m_ScoreType = 0;
  int m_HaveRemindBtn = 0;
  int m_FlashClickTip = 0;
  int m_UsePeiDa = 0;
};

// The application as this game's; null outside its life.
CVemoApp* GetVemoApp();

// The card's face frame as CVemoApp::CardToFaceIndex gives it.
int VemoCardFaceIndex(int card);
