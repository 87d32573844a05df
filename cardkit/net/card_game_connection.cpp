/*
 * Puts the own seat's head on the card table's records, sends them and reduces the outcome to one
 * reply code. Bids, trumps and plays pass through AskCode, table messages through
 * TableMessageBody, and both ways end in SendRequest, which notes the outcome for
 * GetLastReplyCode. Records with a card list are cut after the last counted card, so the count is
 * checked before it enters a size. The view-cards ask and answer go through SendBody instead.
 */
#include "cardkit/net/card_game_connection.h"

#include <cstring>
#include <vector>

#include "frame/app/platform_app.h"
#include "frame/conn/request_codes.h"
#include "net/base/ksl_log.h"

namespace {

// Request heads go in front of the caller's records.
template <typename Record>
Record WithHead(const Record& record, const CommonRequestHeader& head) {
  Record copy = record;
  copy.head = head;
  return copy;
}

// Zero passes: such a record goes out as its head part alone. A negative count must not, since 4u
// * count would turn it into a huge unsigned size.
bool CountFits(int32_t count) { return count >= 0 && count <= kMaxRecordCards; }

}  // namespace

bool IsLocalFailure(uint32_t reply_code) {
  return reply_code == RSP_LOCAL_TIMEOUT || reply_code == RSP_LOCAL_NOT_CONNECTED ||
         reply_code == RSP_SEND_FAILED;
}

int CCardGameConnection::SendRequest(std::string& text, uint32_t code, int32_t& length,
                                     const void* body, uint32_t& reply_code, ReplyData& reply_data,
                                     int wants_reply) {
  // The base leaves the code alone when nothing came back; so does this layer.
  uint32_t got = 0;
  // The code is taken in a local that starts at 0, so a code that came back can be told from an
  // old value still in the caller's reply_code.
  const int sent =
      CGameConnection::SendRequest(text, code, length, body, got, reply_data, wants_reply);
  if (got != 0) reply_code = got;
  NoteReply(sent, got);
  if (code > kCardRequestCodeFloor && !sent && wants_reply == 1) {
    KslLogPrintf("ProcoessRequest Faild,ReQuestId:%ld,nResponse:%ld", static_cast<long>(code),
                 static_cast<long>(reply_code));
  }
  return sent;
}

void CCardGameConnection::NoteReply(int sent, uint32_t reply_code) {
  // Sent without a code notes 0; failed with a code, say 222075, notes that code; failed without
  // one notes RSP_SEND_FAILED.
  lastReplyCode_ = sent != 0 || reply_code != 0 ? reply_code : RSP_SEND_FAILED;
}

int CCardGameConnection::GetRequestTimeout(uint32_t code) {
  return code > kCardRequestCodeFloor ? kCardRequestTimeoutS
                                      : CGameConnection::GetRequestTimeout(code);
}

int CCardGameConnection::SendClientState(uint32_t code, const void* data, size_t length) {
  ClientStateReport report = MakeClientStateReport(code, length);
  // A body shorter than the 20-byte message head leaves failedValue as MakeClientStateReport set
  // it. The head is copied out because data is untyped and may not be aligned for the record.
  if (code == NTF_TABLE_MESSAGE && data != nullptr && length >= sizeof(TableMessageRecord)) {
    TableMessageRecord message;
    std::memcpy(&message, data, sizeof message);
    report.failedValue = message.code;
  }
  return SendClientStateReport(report);
}

int CCardGameConnection::SendViewCardsAnswer(int asker_user_id, int allow) {
  ViewCardsAnswerRecord body{};
  body.head = OwnHeader();
  body.askerId = asker_user_id;
  body.allow = allow != 0 ? 1 : 0;
  return SendBody(REQ_VIEW_CARDS_ANSWER, &body, sizeof body, 0);
}

int CCardGameConnection::SendViewCardsAsk() {
  ViewCardsAskRecord body{};
  body.head = OwnHeader();
  return SendBody(REQ_VIEW_CARDS_ASK, &body, sizeof body, 0);
}

uint32_t CCardGameConnection::SendBid(int kind, int value) {
  BidRequestRecord body{};
  body.head = OwnHeader();
  body.kind = kind;
  body.value = value;
  std::string text;
  return AskCode(text, REQ_BID, &body, sizeof body);
}

uint32_t CCardGameConnection::SendTrumpCard(std::string& text, const TrumpCardRecord& record) {
  const TrumpCardRecord body = WithHead(record, OwnHeader());
  return AskCode(text, REQ_TRUMP_CARD, &body, sizeof body);
}

uint32_t CCardGameConnection::SendCards222060(std::string& text, const Cards222060Record& record) {
  // A refused count returns before SendRequest, so GetLastReplyCode still tells of the request
  // before. With 5 cards the body is 32 + 20 = 52 bytes.
  if (!CountFits(record.count)) return RSP_SEND_FAILED;
  const Cards222060Record body = WithHead(record, OwnHeader());
  return AskCode(text, REQ_CARDS_222060, &body,
                 offsetof(Cards222060Record, cards) + 4u * body.count);
}

uint32_t CCardGameConnection::SendCards222065(std::string& text, const Cards222065Record& record) {
  if (!CountFits(record.count)) return RSP_SEND_FAILED;
  const Cards222065Record body = WithHead(record, OwnHeader());
  return AskCode(text, REQ_CARDS_222065, &body,
                 offsetof(Cards222065Record, cards) + 4u * body.count);
}

uint32_t CCardGameConnection::SendPlayCards(std::string& text, const PlayRecord& record) {
  const int32_t count = record.play.cardCount;
  // Unlike the other card lists, a play needs at least one card. Three cards go out as 112 + 12 =
  // 124 bytes.
  if (count < 1 || count > kMaxRecordCards) {
    KslLogPrintf("play of %d cards not sent", count);
    return RSP_SEND_FAILED;
  }
  PlayRecord body = record;
  // A PlayRecord keeps the seat in fields of its own rather than in a CommonRequestHeader, so
  // WithHead can't fill it and the four values are copied one by one.
  const CommonRequestHeader head = OwnHeader();
  body.userId = head.userId;
  body.roomId = head.roomId;
  body.table = head.tableNo;
  body.chair = head.chair;
  return AskCode(text, REQ_PLAY_CARDS, &body, kPlayRecordHeadSize + 4u * count);
}

uint32_t CCardGameConnection::AskCode(std::string& text, uint32_t code, const void* body,
                                      size_t size) {
  int32_t length = static_cast<int32_t>(size);
  uint32_t reply_code = 0;
  ReplyData reply;
  // When SendRequest fails, a code it still brought back is not returned here; GetLastReplyCode
  // has it. The reply's data and length are dropped.
  if (!SendRequest(text, code, length, body, reply_code, reply, 1)) return RSP_SEND_FAILED;
  return reply_code;
}

namespace {

std::vector<uint8_t> TableMessageBody(CPlatformApp* app, TableMessageCode code, int32_t length,
                                      const void* payload) {
  // A negative length counts as 0. With a length of 4 the body is 24 bytes and head.length says 4;
  // if the payload is null those 4 bytes stay zero, so length and body still agree.
  const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
  std::vector<uint8_t> body(sizeof(TableMessageRecord) + size, 0);
  TableMessageRecord head{};
  if (app != nullptr) {
    head.roomId = app->GetRoomID();
    head.senderId = app->GetUserID();
  }
  head.code = static_cast<int32_t>(code);
  head.length = static_cast<int32_t>(size);
  std::memcpy(body.data(), &head, sizeof head);
  if (size > 0 && payload != nullptr) std::memcpy(body.data() + sizeof head, payload, size);
  return body;
}

}  // namespace

uint32_t CCardGameConnection::SendTableMessage(TableMessageCode code, int32_t length,
                                               const void* payload, int wants_reply) {
  const std::vector<uint8_t> body = TableMessageBody(GetGameApp(), code, length, payload);
  std::string text;
  int32_t size = static_cast<int32_t>(body.size());
  uint32_t reply_code = 0;
  ReplyData reply;
  if (!SendRequest(text, REQ_TABLE_MESSAGE, size, body.data(), reply_code, reply, wants_reply)) {
    return RSP_SEND_FAILED;
  }
  return reply_code;
}

ReplyData CCardGameConnection::SendTableMessageWait(TableMessageCode code, uint32_t* reply_code,
                                                    int32_t* length, const void* payload) {
  const std::vector<uint8_t> body = TableMessageBody(GetGameApp(), code, *length, payload);
  std::string text;
  // size carries the request's size in and the reply's size out, which is why *length, the
  // payload's size until here, is overwritten after the call.
  int32_t size = static_cast<int32_t>(body.size());
  *reply_code = 0;
  ReplyData reply;
  if (!SendRequest(text, REQ_TABLE_MESSAGE, size, body.data(), *reply_code, reply, 1)) {
    *reply_code = RSP_SEND_FAILED;
    *length = 0;
    return nullptr;
  }
  *length = size;
  return reply;
}
