// The card-table view's requests that wait or ask: the play analysed by the kit's rules, the
// table message that waits for its reply, the player's box for a looker-on who asks to see the hand, and the point cards put
// in their shown order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cardkit/app/card_game_app.h"
#include "cardkit/card_states.h"
#include "cardkit/kit_rules.h"
#include "cardkit/net/card_game_connection.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "cardkit/view/view_messages.h"
#include "frame/app/platform_app.h"
#include "frame/boxes/request_boxes.h"
#include "frame/gameframe/game_frame.h"
#include "frame/notify/notify_handler.h"
#include "frame/records/seat_records.h"
#include "platform/text/dbcs.h"
#include "rules/trick_records.h"
#include "rules/trick_rules.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

constexpr double kViewCardsBoxZ = 90000;
constexpr int kFaceSizeType = 1;
constexpr uint32_t kTableMessageNotice = 229500;
constexpr int kPlayHintMask = 383;
constexpr size_t kDealLeadGroupOffset = 32;  // the lead's play group in the deal state

}  // namespace

// The cards are not sent as given. The rules turn them into candidate groups, one is chosen
// against the table's lead, and that group goes out in the record. No cards, no candidate group or
// no card-game connection returns RSP_SEND_FAILED.
int CCardTableView::SendPlay(const int* cards, int count) {
  if (cards == nullptr || count <= 0) return static_cast<int>(RSP_SEND_FAILED);
  const std::unique_ptr<CTrickRules> rules = MakeKitRules();
  // The rules take a writable CardId array, so they work on a copy and the caller's cards stay
  // untouched.
  std::vector<CardId> own(cards, cards + count);
  HintList hints{};
  rules->CollectHints(OwnChair(), own.data(), count, &hints, kPlayHintMask);
  if (hints.count <= 0) return static_cast<int>(RSP_SEND_FAILED);
  const auto* deal = static_cast<const uint8_t*>(GetDealState());
  // The first word of the deal state tells whether there is a lead. It starts at -1, so a missing
  // deal state is handled like an open lead.
  int32_t lead = -1;
  if (deal != nullptr) std::memcpy(&lead, deal, sizeof lead);
  if (lead == -1) {
    rules->SelectBestHint(&hints);
  } else {
    PlayGroup leadGroup;
    // The deal state can't be null here: lead differs from -1 only after it has been read from it.
    std::memcpy(&leadGroup, deal + kDealLeadGroupOffset, sizeof leadGroup);
    rules->SelectBeatingHint(&leadGroup, &hints);
  }
  PlayRecord record{};
  // The turn passes to the previous chair number.
  record.nextChair = PrevChair(OwnChair());
  // Both selections above work on the hint list in place, and the group to play is taken from its
  // first entry.
  record.play = hints.groups[0];
  CPlatformApp* app = GetPlatformApp();
  auto* connection =
      dynamic_cast<CCardGameConnection*>(app != nullptr ? app->GetConnection() : nullptr);
  // One test covers three cases: no app, no connection, and a connection of another type, for
  // which the cast gives null.
  if (connection == nullptr) return static_cast<int>(RSP_SEND_FAILED);
  std::string text;
  return static_cast<int>(connection->SendPlayCards(text, record));
}

// Sends the message, takes the reply from the same call and passes it to the notify handler as a
// table message, so it is processed like a notification.
int CCardTableView::SendTableMessageWait(int kind, const void* data, int length) {
  CPlatformApp* app = GetPlatformApp();
  auto* connection =
      dynamic_cast<CCardGameConnection*>(app != nullptr ? app->GetConnection() : nullptr);
  if (connection == nullptr) return static_cast<int>(RSP_SEND_FAILED);
  uint32_t code = 0;
  // Goes in as the length of the data; after the call it is read as the length of the reply, so a
  // constant could not be passed.
  int32_t size = length;
  const ReplyData reply =
      connection->SendTableMessageWait(static_cast<TableMessageCode>(kind), &code, &size, data);
  if (reply != nullptr && size > 0) {
    if (CNotifyHandler* handler = app->GetNotifyHandler()) {
      handler->OnNotify(kTableMessageNotice, reply.get(), static_cast<size_t>(size));
    }
  }
  // The caller gets the reply code whether or not there was reply data or a handler to take it.
  return static_cast<int>(code);
}

void CCardTableView::AskViewCardsPermission(const void* data) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || data == nullptr) return;
  // The request begins with the asker's user number. An asker the app can't find gets no box, and
  // so no answer from here.
  int32_t asker = 0;
  std::memcpy(&asker, data, sizeof asker);
  const SeatRecord* user = app->FindUser(asker);
  if (user == nullptr) return;
  const std::string name(plat::FieldText(user->name, sizeof user->name));
  const std::string face = GetCharacterImagePath(user->characterId, kFaceSizeType);
  // Both answers use one message code with the asker's number; the last argument, 1 or 0, tells
  // allow from deny.
  const ObjectMessage allow = MakeObjectMessage(GetId(), UIMSG_VIEW_ANSWER_VIEW_CARDS, asker, 1);
  const ObjectMessage deny = MakeObjectMessage(GetId(), UIMSG_VIEW_ANSWER_VIEW_CARDS, asker, 0);
  auto* box = new CViewCardsRequestBox;
  AddObject(box);
  box->Show(name.c_str(), face.c_str(), allow, deny);
  box->EnableDrag(1);
  box->SetZ(kViewCardsBoxZ);
  PlaySound("SndHi", 1, nullptr);
  // With a game frame the box is presented through it; otherwise it has to be shown and redrawn
  // here.
  if (CGameFrame* frame = GetGameFrame()) {
    frame->ShowPopupBox(box);
  } else {
    box->Show();
    box->Redraw();
  }
}

// The sprites keep their places in the array and trade cards. If three sprites hold cards of order
// 5, 9 and 7, the first gets the 9, the second the 7 and the third the 5. Nothing is moved or
// redrawn here.
void CCardTableView::SortScoreCards(int chair) {
  std::vector<CCardSprite*> sprites;
  for (int i = 0; i < auxCount_; ++i) {
    if (aux_[i]->card >= 0 && aux_[i]->chair == chair) sprites.push_back(aux_[i]);
  }
  CCardGameApp* app = GetGameApp();
  const int trump = app != nullptr ? app->GetTrumpSuit() : 0;
  std::vector<std::pair<int, int>> order;  // (order, card)
  for (const CCardSprite* s : sprites) order.emplace_back(GetCardOrder(s->card, trump, 1), s->card);
  // Being stable, the sort leaves cards of equal order, such as two copies of one card, in their
  // former sequence.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  const int count = static_cast<int>(sprites.size());
  // The order list was built with one entry per sprite, so the same index is valid in both.
  for (int i = 0; i < count; ++i) {
    CCardSprite* s = sprites[static_cast<size_t>(i)];
    s->card = order[static_cast<size_t>(i)].second;
    s->index = i;
    s->rowCount = count;
    s->state = CARD_STATE_SCORE_SHOWN;
  }
}
