// CVemoConnection: the game's requests on the game-server connection: the table state, the
// play with its forced-play answer, trump calls, returned cards, tribute, return tribute and
// the lottery draw. Every request waits for its reply; none shows anything itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cardkit/net/card_game_connection.h"
#include "game/net/vemo_requests.h"

inline constexpr const char* kGameRequestFailedFormat =
    "ProcoessRequest Faild,ReQuestid:%ld,nResponse:%ld";

// The ids a forced-play reply of length bytes names, at most capacity of them: the count of
// the reply (at most 62) as far as its bytes reach. False when an id is not a card.
bool ParseForcedPlay(const void* reply, size_t length, int32_t* out_cards, int capacity,
                     int* out_count);

class CVemoConnection : public CCardGameConnection {
 public:
  // Codes above 220000: a failed waited request is logged with its code and reply code.
  int SendRequest(std::string& text, uint32_t code, int32_t& length, const void* body,
                  uint32_t& reply_code, ReplyData& reply_data, int wants_reply) override;

  // TRUE when the server answered with a whole table state, which replaces the table data's.
  virtual int RequestTableState();
  // The play; on RSP_THROW_FAILED the forced play's ids go to out_cards (capacity ids at most,
  // the rest -1). RSP_SEND_FAILED when not sent or when the forced play names no card.
  virtual uint32_t SendPlayCardsEx(std::string& text, const PlayRecord& record, int32_t* out_cards,
                                   int capacity);
  // A call of the record's cards, or a pass (pass 1) of nothing; the reply code.
  virtual uint32_t SendCallTrump(int pass, const CallRecord& call);
  // TRUE when the server took them.
  virtual int SendReturnCards(const int32_t cards[4], int count, int target_chair);
  virtual int SendTribute(const int32_t cards[4], int count);
  virtual int SendReturnTribute(const int32_t cards[4], int count);
  virtual uint32_t SendLotteryDraw();

 private:
  // A waited request: its reply code, or RSP_SEND_FAILED.
  uint32_t Ask(uint32_t code, const void* body, size_t size, uint32_t preset = 0);
  int SendTributeOf(uint32_t code, const int32_t cards[4], int count);
};
