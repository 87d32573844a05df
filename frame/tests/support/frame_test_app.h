// The frame's test fixtures: an application of four chairs with a small table-data holder, a
// GameFrame that records the calls it gets, and panels that record their UI messages, all in
// a real object module so that lookups by name work as in the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/object/engine_object.h"
#include "engine/core/objmod/object_module.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "rules/table_data.h"

class TestTableData : public CTableData {
 public:
  int IsGameRunning() override { return 0; }
  int IsAllPlayersFlag4000() override { return 0; }
  int IsChairActed(int /*chair*/) override { return 0; }
  int GetStatus() override { return status_; }
  void SetStatus(int status) override { status_ = status; }
  int GetGameNumber() override { return 0; }
  int GetMultiplier() override { return 0; }
  int GetBaseScore() override { return 0; }
  int GetCurrentChair() override { return -1; }
  int GetBanker() override { return -1; }
  void ResetTableState() override { status_ = 0; }
  void SetCurrentChair(int /*chair*/) override {}
  void MarkChairActed(int /*chair*/) override {}

 private:
  int status_ = 0;
};

// An engine object that keeps every message it gets, the texts of the chat notices it is
// sent (readable only while the message lasts), and the payloads it adopts as their receiver.
class RecordingPanel : public CEngineObject {
 public:
  int OnMessage(const ObjectMessage& msg) override;
  // The types received, in order.
  std::vector<int> Types() const;

  std::vector<ObjectMessage> received;
  std::vector<std::string> notices;   // UIMSG_SUBSYS_ADD_NOTICE texts
  std::vector<std::string> payloads;  // UIMSG_SUBSYS_ADVERT_URL envelopes, adopted
};

// A GameFrame that logs its calls as "Name(arguments)".
class RecordingGameFrame : public CGameFrame {
 public:
  void ShowMessageBox(const char* text, const ObjectMessage* ok, const ObjectMessage* cancel,
                      int seconds, int style, const char* face) override;
  void ShowSessionEndBox(const char* text, int seconds, int style, const char* face) override;
  void ShowSessionEndLinkBox(const char* text, const char* link_text, const char* link_value,
                             int seconds, int style, const char* face, const char* ok_image,
                             const char* cancel_image) override;
  void RefreshPlayerDetail() override { calls.push_back("RefreshPlayerDetail()"); }
  void OnEnterWaitingTable() override { calls.push_back("OnEnterWaitingTable()"); }
  void OnEnterRunningTable() override { calls.push_back("OnEnterRunningTable()"); }
  void OnEnterTableState() override { calls.push_back("OnEnterTableState()"); }
  void ShowMatchStatus() override { calls.push_back("ShowMatchStatus()"); }
  void ShowNotSignedUp() override { calls.push_back("ShowNotSignedUp()"); }
  void ShowWashedOut() override { calls.push_back("ShowWashedOut()"); }
  void ShowMatchOver() override { calls.push_back("ShowMatchOver()"); }
  void ShowMatchLate() override { calls.push_back("ShowMatchLate()"); }
  void ShowSystemCancelled() override { calls.push_back("ShowSystemCancelled()"); }
  void ShowSelfCancelled() override { calls.push_back("ShowSelfCancelled()"); }
  void ShowWaitSignUpCheck() override { calls.push_back("ShowWaitSignUpCheck()"); }
  void ShowSystemRejected() override { calls.push_back("ShowSystemRejected()"); }
  void ShowMatchStarted() override { calls.push_back("ShowMatchStarted()"); }
  void OnSilverChanged(const void* data, size_t length) override;
  void OnPlayerNames(const void* data, size_t length) override;
  void OnSignUpOk() override { calls.push_back("OnSignUpOk()"); }
  void OnGiveUpOk() override { calls.push_back("OnGiveUpOk()"); }
  void ShowSystemBoard(const char* text, uint32_t colour, int size) override;
  void ShowWashoutRound() override { calls.push_back("ShowWashoutRound()"); }
  void OnMatchBegin(const void* data, size_t length) override;
  void ShowMatchProgress(const void* data, size_t length) override;
  void OnMatchPlayerInfo(const void* data, size_t length) override;
  void OnMatchEndNotice(const void* data, size_t length) override;
  void OnMatchResultNotice(const void* data, size_t length) override;
  void OnRandomSeated() override { calls.push_back("OnRandomSeated()"); }
  // The records as "Name(user id)".
  void OnPlayerSeated(SeatRecord& record) override;
  void OnPlayerLeftSeat(SeatRecord& record) override;
  void OnLookOnLeft(LookOnRecord& record) override;
  void ShowExitRequest(const void* data, size_t length) override;
  void OnTableChanged() override { calls.push_back("OnTableChanged()"); }
  uint32_t PlaySound(const char* name, int loops, const ObjectMessage* notify) override;

  std::vector<std::string> calls;
  // The OK message of the last box, when it had one.
  std::vector<ObjectMessage> okMessages;
  // The data block of the last call that took one.
  const void* lastData = nullptr;

 protected:
  // "Name(length)", the data kept in lastData.
  void RecordData(const char* name, const void* data, size_t length);
};

// A recording GameFrame that makes its own "MainGame" and "SubSystem" when it is registered,
// as the game's frame does: the root object of a real main window in tests.
class RecordingRootFrame : public RecordingGameFrame {
 public:
  int OnCreate() override;

  RecordingPanel* mainGame = nullptr;
  RecordingPanel* subSystem = nullptr;
};

// Before the first application is made: the fixed display, and no screen for modal boxes.
struct FixedTestDisplay {
  FixedTestDisplay();
};

class TestApp : private FixedTestDisplay, public CPlatformApp {
 public:
  TestApp() : CPlatformApp("vemo", 21406, 3, 1) {}
  int GetChairCount() override { return 4; }
  CTableData* GetGameData() override { return &data; }
  CGameFrame* GetGameFrame() override { return frame; }

  TestTableData data;
  CGameFrame* frame = nullptr;
};

// A core with an object module holding a recording GameFrame with "MainGame" and "SubSystem",
// whose children "AdvertBar", "UserListBar" and "InputBar" record too.
class FrameScene {
 public:
  FrameScene();
  ~FrameScene();
  // Gives the application the scene's frame.
  void Attach(TestApp& app) { app.frame = frame; }

  GameCore core;
  CObjectModule* objects = nullptr;  // owned by the core
  RecordingGameFrame* frame = nullptr;
  RecordingPanel* mainGame = nullptr;
  RecordingPanel* subSystem = nullptr;
  RecordingPanel* advertBar = nullptr;
  RecordingPanel* userListBar = nullptr;
  RecordingPanel* inputBar = nullptr;
};
