// CCardGameConnection: the card table's layer of the game-server connection. Every request
// goes through CGameConnection::SendRequest, whose waits run in the UI thread's restricted
// pump; the card table's codes (above 220000) wait 5 s and log their failures. The operations
// that wait answer the reply code, or RSP_SEND_FAILED when the request failed.
#pragma once

#include <cstdint>
#include <string>

#include "cardkit/net/card_requests.h"
#include "frame/conn/game_connection.h"

class CCardGameConnection : public CGameConnection {
 public:
  // Codes above 220000: a failed waited request (wants_reply 1) is logged with its code and
  // reply code. One sent without waiting succeeds once handed over; not connected, it fails.
  int SendRequest(std::string& text, uint32_t code, int32_t& length, const void* body,
                  uint32_t& reply_code, ReplyData& reply_data, int wants_reply) override;
  int GetRequestTimeout(uint32_t code) override;
  // The platform's report; a failed table message (229500) gives its message code at +24.
  int SendClientState(uint32_t code, const void* data, size_t length) override;
  int SendViewCardsAnswer(int asker_user_id, int allow) override;

  // The last request's outcome: its reply code, or RSP_SEND_FAILED when it could not be sent
  // and gave no code.
  uint32_t GetLastReplyCode() const { return lastReplyCode_; }

  // ---- The card table's requests ----
  virtual int SendViewCardsAsk();
  virtual uint32_t SendBid(int kind, int value);
  // The records are the caller's; the head of the own seat is put in front when sent.
  virtual uint32_t SendTrumpCard(std::string& text, const TrumpCardRecord& record);
  virtual uint32_t SendCards222060(std::string& text, const Cards222060Record& record);
  virtual uint32_t SendCards222065(std::string& text, const Cards222065Record& record);
  // RSP_THROW_FAILED when a throw was refused; a count outside 1..64 is not sent.
  virtual uint32_t SendPlayCards(std::string& text, const PlayRecord& record);

  // A table message of length payload bytes to everyone at the table. Answers the reply code
  // (0 when none came, as without waiting) once sent, else RSP_SEND_FAILED.
  uint32_t SendTableMessage(TableMessageCode code, int32_t length, const void* payload,
                            int wants_reply);
  // The same, waiting: the reply data with *length its size, or null with *reply_code
  // RSP_SEND_FAILED and *length 0.
  ReplyData SendTableMessageWait(TableMessageCode code, uint32_t* reply_code, int32_t* length,
                                 const void* payload);

 protected:
  void NoteReply(int sent, uint32_t reply_code);

 private:
  // A waited card request of size bytes: its reply code, or RSP_SEND_FAILED.
  uint32_t AskCode(std::string& text, uint32_t code, const void* body, size_t size);

  uint32_t lastReplyCode_ = 0;
};
