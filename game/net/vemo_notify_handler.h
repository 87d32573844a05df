// CVemoNotifyHandler: the game's notification dispatcher. It handles the game's own codes
// itself (the table data first, then the table view through IVemoTableEvents, when the view
// exists) and passes every other code to the card table's dispatcher once. Every record is
// checked before it is read: one shorter than its layout, with a chair outside 0..3, a count
// beyond its field or a card id other than -1 or 0..107 is logged and ignored whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cardkit/net/card_notify_handler.h"
#include "cardkit/net/card_requests.h"
#include "game/net/vemo_codes.h"

class CVemoTableData;
class IVemoTableEvents;

// The least length of each game code's record; 222170's is its head and one card.
struct VemoNotifyLayout {
  uint32_t code;
  size_t minLength;
};
inline constexpr VemoNotifyLayout kVemoNotifyLayouts[] = {
    {NTF_PLAYER_STARTED, 16},   {NTF_GAME_START, 412},     {NTF_GAME_RESULT, 1124},
    {NTF_TABLE_STATE, 8108},    {NTF_PLAYER_OFFLINE, 4},   {NTF_CARDS_RETURNED, 180},
    {NTF_TRIBUTE, 176},         {NTF_RETURN_TRIBUTE, 176}, {NTF_TRUMP_FIXED, 412},
    {NTF_CARDS_PLAYED, 116},    {NTF_TRUMP_CALL_MADE, 68}, {NTF_PLAY_START, 72},
    {NTF_TABLE_MESSAGE, 20},    {NTF_LOTTERY_RESULT, 128}, {NTF_LOTTERY_STATE, 20},
    {NTF_LOTTERY_WINNER, 5388},
};

class CVemoNotifyHandler : public CCardNotifyHandler {
 public:
  int OnNotify(uint32_t code, const void* data, size_t length) override;

 protected:
  // The platform's handling first, then the table is marked aborted, the window raised and
  // who left (and, forced, what it cost) shown for 10 s.
  void OnGameAborted(const void* data, size_t length) override;
  // A random table's start block, when one follows its players, starts the round.
  void OnRandomTableData(const void* data, size_t length) override;

  // ---- The game's handlers; each gets a record that passed its checks ----
  virtual void OnPlayerStarted(const void* data, size_t length);
  virtual void OnTableMessage(const void* data, size_t length);
  virtual void OnPlayerOffline(const void* data, size_t length);
  virtual void OnCardsPlayed(const void* data, size_t length);
  virtual void OnRoundStart(const void* data, size_t length);
  virtual void OnTrumpFixed(const void* data, size_t length);
  virtual void OnLotteryState(const void* data, size_t length);
  virtual void OnLotteryWinners(const void* data, size_t length);

 private:
  // True when the code is the game's; *valid tells whether its record passed the checks.
  static bool IsGameCode(uint32_t code, const void* data, size_t length, bool* valid);
  void Dispatch(uint32_t code, const void* data, size_t length);
  void OnGameResult(const void* data, size_t length);
  void OnTableState(const void* data, size_t length);
  void OnTrumpCallMade(const void* data, size_t length);
  void OnPlayStart(const void* data, size_t length);

  static CVemoTableData* TableData();
  static IVemoTableEvents* View();
};
