// CCardNotifyHandler: the card table's layer of the notification dispatcher. For now it only
// passes every code to the platform's dispatcher and offers each notification once to the
// replay recorder; the card table's own codes join it with the card-table view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/notify/notify_handler.h"

// The auction's notifications.
inline constexpr uint32_t NTF_BID = 222150;  // +0 first word, +12 chair, +16 pass, +20 value
inline constexpr uint32_t NTF_BID_END = 222151;
inline constexpr uint32_t NTF_TRUMP_CALL = 222155;
// The kit's reading of 222156 (a game may read its own): +0 banker, +4 calling chair, +8 card.
inline constexpr uint32_t NTF_KIT_TRUMP_FIXED = 222156;
inline constexpr size_t kBidNoticeSize = 24;
inline constexpr size_t kTrumpFixedSize = 12;

class CCardNotifyHandler : public CNotifyHandler {
 public:
  // The platform's dispatch, then the recorder hand-off.
  int OnNotify(uint32_t code, const void* data, size_t length) override;

 protected:
  // Offers a handled notification to the replay recorder: never in replay mode, never while
  // the application records no replays.
  // The auction's codes (card_notify_auction.cpp): 1 when handled, 0 when the body was
  // dropped and logged, -1 for another code.
  virtual int OnAuctionNotify(uint32_t code, const void* data, size_t length);
  void HandToRecorder(uint32_t code, const void* data, size_t length);
  // The recorder's end of the hand-off; nothing until the table view records replays.
  virtual void RecordNotification(uint32_t /*code*/, const void* /*data*/, size_t /*length*/) {}
};
