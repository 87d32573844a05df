// The auction's notifications: the bids, the auction's end and the fixed trump, each checked
// against the table before the view is told.
#include "cardkit/net/card_notify_handler.h"
#include "cardkit/view/card_table_view.h"
#include "frame/app/platform_app.h"
#include "frame/notify/notify_body.h"
#include "rules/table_data.h"
#include "rules/table_rules.h"

namespace {

int ChairCount(CPlatformApp& app) {
  const int n = app.GetPlayerCount();
  return n > 0 ? n : app.GetChairCount();
}

bool InTable(CPlatformApp& app, int32_t chair) { return chair >= 0 && chair < ChairCount(app); }

void SetStatus(CPlatformApp& app, int32_t status) {
  if (CTableData* table = app.GetGameData()) table->SetStatus(TABLE_STATUS_RUNNING | status);
}

}  // namespace

int CCardNotifyHandler::OnAuctionNotify(uint32_t code, const void* data, size_t length) {
  if (code != NTF_BID && code != NTF_BID_END && code != NTF_TRUMP_CALL &&
      code != NTF_KIT_TRUMP_FIXED) {
    return -1;
  }
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return 0;
  auto* view = dynamic_cast<CCardTableView*>(app->GetMainGameView());
  switch (code) {
    case NTF_BID:
      // The chair picks a seat countdown and a column of the box.
      if (length < kBidNoticeSize || data == nullptr) {
        notify::LogRefused(code, length, "short bid notice");
        return 0;
      }
      if (!InTable(*app, notify::WordAt(data, 12))) {
        notify::LogRefused(code, length, "bidder outside the table");
        return 0;
      }
      if (view != nullptr) view->OnBid(data);
      return 1;
    case NTF_BID_END: {
      // The view moves the clock to the table data's current chair and asks for its banker.
      if (length < kBidEndSize || data == nullptr) {
        notify::LogRefused(code, length, "short auction end");
        return 0;
      }
      const int32_t banker = notify::WordAt(data, 0), current = notify::WordAt(data, 4);
      if (!InTable(*app, banker) || !InTable(*app, current)) {
        notify::LogRefused(code, length, "winner outside the table");
        return 0;
      }
      SetStatus(*app, TABLE_STATUS_CALL_TRUMP);
      if (CTableData* table = app->GetGameData()) table->SetCurrentChair(current);
      SetAuctionBanker(banker);
      if (view != nullptr) view->OnBidEnd(data);
      return 1;
    }
    case NTF_TRUMP_CALL:
      if (view != nullptr) view->OnTrumpCall(data);
      return 1;
    default:  // NTF_KIT_TRUMP_FIXED
      if (length < kTrumpFixedSize || data == nullptr) {
        notify::LogRefused(code, length, "short trump notice");
        return 0;
      }
      if (!InTable(*app, notify::WordAt(data, 0))) {
        notify::LogRefused(code, length, "banker outside the table");
        return 0;
      }
      // The trump card (+8): none (-1) or one a deck of the kit holds.
      if (const int32_t card = notify::WordAt(data, 8);
          card < -1 || card >= CCardTableView::kMaxCardSprites) {
        notify::LogRefused(code, length, "trump card no deck holds");
        return 0;
      }
      SetStatus(*app, TABLE_STATUS_BURY_BOTTOM);
      if (view != nullptr) view->OnTrumpFixed(data);
      return 1;
  }
}
