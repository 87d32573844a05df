/*
 * Fills a record for each request, stamps it with the identity from OwnHeader, sends it and
 * reduces the reply to a code or a flag. Requests that need only the reply code go through Ask;
 * the table state and the play call SendRequest themselves because they also read the reply's
 * bytes. Those bytes are measured before use, and only a whole table state is written into the
 * shared table data.
 */
#include "game/net/vemo_connection.h"

#include <algorithm>
#include <cstring>

#include "frame/app/platform_app.h"
#include "frame/conn/request_codes.h"
#include "game/data/vemo_table_data.h"
#include "game/net/vemo_codes.h"
#include "net/base/ksl_log.h"
#include "platform/text/dbcs.h"

bool ParseForcedPlay(const void* reply, size_t length, int32_t* out_cards, int capacity,
                     int* out_count) {
  *out_count = 0;
  ForcedPlayReply forced{};
  // Bytes past the record are dropped, and a short reply leaves the rest of the zeroed record as
  // it is.
  const size_t kept = std::min(length, sizeof forced);
  if (reply != nullptr) std::memcpy(&forced, reply, kept);
  // Counts whole ids only, so two ids and three stray bytes make 2. The comparison keeps the
  // unsigned subtraction from wrapping when the reply ends before the cards.
  const size_t present = kept > offsetof(ForcedPlayReply, cards)
                             ? (kept - offsetof(ForcedPlayReply, cards)) / sizeof(int32_t)
                             : 0;
  const int count = std::clamp(forced.cardCount, 0, kMaxForcedCards);
  // The smallest limit wins: a count of 5 with bytes for 3 ids and room for 33 gives 3. A negative
  // capacity counts as 0.
  const int n = std::min({count, static_cast<int>(present), std::max(capacity, 0)});
  // All ids are checked before the first is written, so a refusal leaves out_cards untouched.
  for (int i = 0; i < n; ++i) {
    if (!IsVemoCard(forced.cards[i])) return false;
  }
  std::fill(out_cards, out_cards + std::max(capacity, 0), -1);
  std::copy(forced.cards, forced.cards + n, out_cards);
  *out_count = n;
  return true;
}

namespace {

CVemoTableData* TableDataOf(CPlatformApp* app) {
  return app != nullptr ? dynamic_cast<CVemoTableData*>(app->GetGameData()) : nullptr;
}

}  // namespace

int CVemoConnection::SendRequest(std::string& text, uint32_t code, int32_t& length,
                                 const void* body, uint32_t& reply_code, ReplyData& reply_data,
                                 int wants_reply) {
  const int sent =
      CGameConnection::SendRequest(text, code, length, body, reply_code, reply_data, wants_reply);
  // Only a failed send is logged here. A request that went out and was refused by its reply code
  // is left to the caller.
  if (code > kCardRequestCodeFloor && !sent && wants_reply == 1) {
    KslLogPrintf(kGameRequestFailedFormat, static_cast<long>(code), static_cast<long>(reply_code));
  }
  return sent;
}

// preset is what the caller gets back when the send succeeds without reply_code being written.
uint32_t CVemoConnection::Ask(uint32_t code, const void* body, size_t size, uint32_t preset) {
  std::string text;
  int32_t length = static_cast<int32_t>(size);
  uint32_t reply_code = preset;
  ReplyData reply;
  if (!SendRequest(text, code, length, body, reply_code, reply, 1)) return RSP_SEND_FAILED;
  return reply_code;
}

int CVemoConnection::RequestTableState() {
  TableStateRequest body{};
  body.head = OwnHeader();
  std::string text;
  int32_t length = sizeof body;
  uint32_t reply_code = 0;
  ReplyData reply;
  if (!SendRequest(text, REQ_GET_TABLE_STATE, length, &body, reply_code, reply, 1)) return 0;
  // length held the body's size going in and is read as the reply's size here. The negative test
  // must precede the cast, which would turn -1 into a huge size. A longer reply is accepted and
  // its tail ignored.
  if (reply_code != RSP_SUCCESS || reply == nullptr || length < 0 ||
      static_cast<size_t>(length) < sizeof(TableStateBlock)) {
    return 0;
  }
  CVemoTableData* table = TableDataOf(GetGameApp());
  if (table == nullptr) return 0;
  TableStateBlock state;
  std::memcpy(&state, reply.get(), sizeof state);
  table->SetTableState(state);
  return 1;
}

uint32_t CVemoConnection::SendPlayCardsEx(std::string& text, const PlayRecord& record,
                                          int32_t* out_cards, int capacity) {
  text.clear();
  const int32_t count = record.play.cardCount;
  // Checked first because the count decides how many bytes of the record are sent.
  if (count < 1 || count > kMaxRecordCards) {
    KslLogPrintf("play of %d cards not sent", count);
    return RSP_SEND_FAILED;
  }
  // A copy, so the caller's record stays unchanged and whatever identity it carries is replaced by
  // the connection's own.
  PlayRecord body = record;
  const CommonRequestHeader head = OwnHeader();
  body.userId = head.userId;
  body.roomId = head.roomId;
  body.table = head.tableNo;
  body.chair = head.chair;
  // Only the cards in use are sent: three cards make the head plus 12 bytes.
  int32_t length = static_cast<int32_t>(kPlayRecordHeadSize + 4u * count);
  uint32_t reply_code = 0;
  ReplyData reply;
  if (!SendRequest(text, REQ_PLAY_CARDS, length, &body, reply_code, reply, 1)) {
    return RSP_SEND_FAILED;
  }
  // A failed throw without a reply body also returns here, and out_cards then keeps what the
  // caller put in it.
  if (reply_code != RSP_THROW_FAILED || reply == nullptr) return reply_code;
  int copied = 0;
  const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
  if (out_cards == nullptr || !ParseForcedPlay(reply.get(), size, out_cards, capacity, &copied)) {
    KslLogPrintf("forced play of %zu bytes names no card of the game", size);
    return RSP_SEND_FAILED;
  }
  return RSP_THROW_FAILED;
}

uint32_t CVemoConnection::SendCallTrump(int pass, const CallRecord& call) {
  CallRecord body{};
  const CommonRequestHeader head = OwnHeader();
  body.userId = head.userId;
  body.roomId = head.roomId;
  body.table = head.tableNo;
  body.chair = head.chair;
  // A pass leaves the cards and their count at zero, whatever the call holds.
  if (pass != 0) {
    body.pass = 1;
  } else {
    std::copy(std::begin(call.cards), std::end(call.cards), body.cards);
    body.cardCount = call.cardCount;
  }
  return Ask(REQ_CALL_TRUMP, &body, sizeof body);
}

int CVemoConnection::SendReturnCards(const int32_t cards[4], int count, int target_chair) {
  ReturnCardsRecord body{};
  const CommonRequestHeader head = OwnHeader();
  body.userId = head.userId;
  body.roomId = head.roomId;
  body.table = head.tableNo;
  body.chair = head.chair;
  // All four slots are read whatever count says, so the caller must pass a full array of four.
  std::copy(cards, cards + 4, body.cards);
  body.target = target_chair;
  body.cardCount = count;
  return Ask(REQ_RETURN_CARDS, &body, sizeof body) == RSP_SUCCESS;
}

int CVemoConnection::SendTributeOf(uint32_t code, const int32_t cards[4], int count) {
  TributeRequest body{};
  body.head = OwnHeader();
  std::copy(cards, cards + 4, body.cards);
  body.cardCount = count;
  return Ask(code, &body, sizeof body) == RSP_SUCCESS;
}

int CVemoConnection::SendTribute(const int32_t cards[4], int count) {
  return SendTributeOf(REQ_TRIBUTE, cards, count);
}

int CVemoConnection::SendReturnTribute(const int32_t cards[4], int count) {
  return SendTributeOf(REQ_RETURN_TRIBUTE, cards, count);
}

uint32_t CVemoConnection::SendLotteryDraw() {
  LotteryDrawRequest body{};
  body.head = OwnHeader();
  if (CPlatformApp* app = GetGameApp()) {
    plat::CopyField(body.userName, sizeof body.userName, app->GetUserName(app->GetUserID()));
  }
  // The preset makes a draw that was sent count as a success unless the reply code says otherwise.
  return Ask(REQ_LOTTERY_DRAW, &body, sizeof body, RSP_SUCCESS);
}
