// The game's application for its tests: a CVemoApp whose GameFrame, table view and side
// panel are the test's, and a table view that records every entry it is called through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/entity/entity.h"
#include "frame/tests/support/frame_test_app.h"
#include "game/app/vemo_app.h"
#include "game/net/vemo_table_events.h"

namespace gametest {

// The display base comes first, so it is constructed before CVemoApp and destroyed after it; the
// application's own constructor and destructor run while the display exists.
class GameTestApp : private FixedTestDisplay, public CVemoApp {
 public:
  CGameFrame* GetGameFrame() override { return frame; }
  CEntity* GetMainGameView() override { return view; }
  CEntity* GetSubSystem() override { return subSystem; }

  // Borrowed pointers: nothing here deletes them, and the getters return null until a test assigns
  // them. TableViewTest sets view back to null in its destructor.
  CGameFrame* frame = nullptr;
  CEntity* view = nullptr;
  CEntity* subSystem = nullptr;
};

// "Name(argument)" for each entry, in order; records by their length.
class RecordingTableView : public CEntity, public IVemoTableEvents {
 public:
  void OnPlayerStarted(int chair) override { Add("OnPlayerStarted", chair); }
  void OnRoundStart() override { calls.push_back("OnRoundStart()"); }
  void OnGameEnd() override { calls.push_back("OnGameEnd()"); }
  void ResetRound() override { calls.push_back("ResetRound()"); }
  void OnTableState() override { calls.push_back("OnTableState()"); }
  void OnPlayerOffline(int user_id) override { Add("OnPlayerOffline", user_id); }
  // The record's bytes are not read, so only the length can be checked; a 12-byte record logs as
  // "ShowTrumpCall(12)".
  void ShowTrumpCall(const void*, size_t length) override { Add("ShowTrumpCall", length); }
  void ShowTrumpFixed(const void*, size_t length) override { Add("ShowTrumpFixed", length); }
  void ShowCardsReturned(const void*, size_t length) override { Add("ShowCardsReturned", length); }
  void ShowTribute(const void*, size_t length) override { Add("ShowTribute", length); }
  void ShowReturnTribute(const void*, size_t length) override { Add("ShowReturnTribute", length); }
  void OnPlayStart() override { calls.push_back("OnPlayStart()"); }
  void OnCardsPlayed(const void*, size_t length) override { Add("OnCardsPlayed", length); }
  void OnLotteryResult(const void*, size_t length) override { Add("OnLotteryResult", length); }
  void OnLotteryState(const void*, size_t length) override { Add("OnLotteryState", length); }
  void OnLotteryWinners(const void*, size_t length) override { Add("OnLotteryWinners", length); }

  // Grows until the test clears it; entries keep arrival order, so comparing the whole vector also
  // catches a repeated or swapped call.
  std::vector<std::string> calls;

 private:
  // long long lets the int chairs and user ids share one path with the size_t lengths; a chair of
  // -1 keeps its sign and logs as "OnPlayerStarted(-1)".
  void Add(const char* name, long long value) {
    calls.push_back(std::string(name) + "(" + std::to_string(value) + ")");
  }
};

}  // namespace gametest
