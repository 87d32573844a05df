// CCardNotifyHandler: the card table's layer of the notification dispatcher. It handles the
// card table's codes (the table data's status word first, then one operation of the table
// view), passes every other code to the platform's dispatcher and offers each notification
// once to the replay recorder. A body is checked before it is read: one shorter than its
// least length, with a chair outside the table or a count beyond the body is logged and
// dropped whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/notify/notify_handler.h"

// The auction's notifications.
inline constexpr uint32_t NTF_BID = 222150;      // +0 first word, +12 chair, +16 pass, +20 value
inline constexpr uint32_t NTF_BID_END = 222151;  // +0 banker, +4 current chair, +8 status, +12 bid
inline constexpr uint32_t NTF_TRUMP_CALL = 222155;
// The kit's reading of 222156 (a game may read its own): +0 banker, +4 calling chair, +8 card.
inline constexpr uint32_t NTF_KIT_TRUMP_FIXED = 222156;
inline constexpr size_t kBidNoticeSize = 24;
inline constexpr size_t kBidEndSize = 8;  // the banker and the current chair
inline constexpr size_t kTrumpFixedSize = 12;

// The table's other notifications (a game may give some its own reading).
inline constexpr uint32_t NTF_KIT_PLAYER_STARTED = 201160;  // +12 chair
inline constexpr uint32_t NTF_KIT_PLAYER_OFFLINE = 211240;  // +0 user id
inline constexpr uint32_t NTF_BOARDS_REFRESH = 211300;
inline constexpr uint32_t NTF_STAGE_222160 = 222160;
inline constexpr uint32_t NTF_STAGE_225165 = 225165;
inline constexpr uint32_t NTF_KIT_PLAY_START = 225166;

class CCardNotifyHandler : public CNotifyHandler {
 public:
  // The platform's dispatch, then the recorder hand-off.
  int OnNotify(uint32_t code, const void* data, size_t length) override;
  // The platform's record, with the table message's code (+8 of 229500) as its value.
  void RecordLastNotification(uint32_t code, const void* data, size_t length) override;

 protected:
  // The auction's codes (card_notify_auction.cpp): 1 when handled, 0 when the body was
  // dropped and logged, -1 for another code.
  virtual int OnAuctionNotify(uint32_t code, const void* data, size_t length);
  // The auction's winner as the table data's banker. The table-data interface sets no banker,
  // so the game whose table data keeps one stores it here; the kit sets the current chair.
  virtual void SetAuctionBanker(int /*chair*/) {}
  // The table's other codes (card_notify_table.cpp), answering as OnAuctionNotify.
  virtual int OnTableNotify(uint32_t code, const void* data, size_t length);
  // Offers a handled notification to the replay recorder: never in replay mode, never while
  // the application records no replays.
  void HandToRecorder(uint32_t code, const void* data, size_t length);
  // The recorder's end of the hand-off: the table view's recorder, when there is a view.
  virtual void RecordNotification(uint32_t code, const void* data, size_t length);
};
