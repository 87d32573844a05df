// The card-table view's plays: the cards of an announced play fly from the hand to the
// table, with the pattern's sound and effect, and the score gains rise over the table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cardkit/app/card_game_app.h"
#include "cardkit/board/player_board.h"
#include "cardkit/sprite/card_messages.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/glyph_text.h"
#include "rules/card_model.h"
#include "rules/vemo/vemo_blocks.h"

namespace {

// Every flight takes this long whatever its distance.
constexpr uint32_t kFlightMs = 130;
// The gain is drawn on a canvas of this size that rises kScoreGainRise pixels: 60 at 5 pixels a
// step is 12 steps. The fade then takes alpha from 1.0 by -0.1, ten steps down to 0.
constexpr int kScoreGainWidth = 100;
constexpr int kScoreGainHeight = 40;
constexpr uint32_t kScoreGainKey = 0xFF00FF;
constexpr int kScoreGainRise = 60;
constexpr double kScoreGainSpeed = 5;
constexpr double kScoreGainFade = -0.1;
constexpr int32_t kMsgScoreGainDone = 80000112;

enum PlayType : int {
  kSingle = 1,
  kPair = 2,
  kTriple = 4,
  kFour = 8,
  k510K = 16,
  kTractor = 32,
  kLongTractor = 64,
  kCombination = 256,
};

// 0: not a joker; 1: the small one; 2: the big one.
int JokerOf(int card) {
  // The negative test comes first, so the -1 that stands for no card never reaches the card
  // functions.
  if (card < 0 || CardFnSuit(card, 0) != SUIT_JOKER) return 0;
  const int value = CardFnValue(card, 0);
  // The card's value is itself the result, so the callers' tests for 1 and 2 hold only while the
  // two joker constants keep those numbers.
  return value == VALUE_SMALL_JOKER || value == VALUE_BIG_JOKER ? value : 0;
}

// An empty name means silence. For singles up to fours only a joker as the first card has a sound
// here; a type outside the enum falls back to the throw sound.
const char* PatternSound(int type, int first) {
  const int joker = JokerOf(first);
  switch (type) {
    case kSingle:
      return joker == 1 ? "Joker" : joker == 2 ? "JokerS" : "";
    case kPair:
      return joker == 1 ? "2Joker" : joker == 2 ? "2JokerS" : "";
    case kTriple:
      return joker == 1 ? "3Joker" : joker == 2 ? "3JokerS" : "";
    case kFour:
      return joker == 1 ? "4Joker" : joker == 2 ? "4JokerS" : "";
    case k510K:
      return "";
    case kTractor:
    case kLongTractor:
      return "abt";
    case kCombination:
      return "rubish";
    default:
      return "Snd_Throw";
  }
}

}  // namespace

void CCardTableView::PlayPatternSound(int type, const int* cards, int count) {
  // An empty play passes -1 as its first card, which JokerOf takes as no joker. The type alone can
  // still choose a sound, as for a tractor.
  const char* name = PatternSound(type, count > 0 && cards != nullptr ? cards[0] : -1);
  if (name[0] != '\0') PlaySound(name, 0, nullptr);
}

// Chosen by the record's type and first card. The record is read in place, and a chair without a
// board slot ends the call; a null board loses only the animation, as the sound does not need it.
void CCardTableView::PlayPatternEffect(const void* data) {
  const auto* record = static_cast<const PlayRecord*>(data);
  if (record == nullptr || record->chair < 0 || record->chair >= boardCount_) return;
  CPlayerBoard* board = GetChairBoard(record->chair);
  const int first = record->play.cardCount > 0 ? record->play.cards[0] : -1;
  switch (record->play.type) {
    case kSingle:
    case kPair:
    case kTriple:
      // Only the first card is looked at, and a first card other than the five of hearts leaves
      // singles, pairs and triples without an effect here.
      if (first >= 0 && CardFnSuit(first, 0) == SUIT_HEARTS &&
          CardFnValue(first, 0) == VALUE_FIVE) {
        PlaySound("Snd_Heart5", 0, nullptr);
      }
      break;
    case k510K:
      // A record with any other position gets neither the animation nor the wind sound.
      if (record->position != 0) break;
      if (board != nullptr) board->PlayPatternAnimation("ani_510K");
      PlaySound("Snd_Wind", 0, nullptr);
      break;
    case kTractor:
    case kLongTractor:
      if (board != nullptr) board->PlayPatternAnimation("ani_tractor");
      PlaySound("tractor", 0, nullptr);
      break;
    default:
      PlaySound("Snd_Throw", 0, nullptr);
      break;
  }
}

void CCardTableView::OnCardsPlayed(const void* data) {
  if (data == nullptr) return;
  PlayRecord record;
  // The sort below reorders this local copy, so the caller's message keeps its own card order.
  std::memcpy(&record, data, sizeof record);
  const int chair = record.chair;
  if (chair < 0 || chair >= PlayerCount()) return;
  // The count comes from the message. Clamping it keeps the sort and the loop within
  // kPlayGroupCards entries and turns a negative count into an empty play.
  const int count = std::clamp(static_cast<int>(record.play.cardCount), 0, kPlayGroupCards);
  int* cards = record.play.cards;
  const int type = record.play.type;
  CCardGameApp* game = GetGameApp();
  const int level = game != nullptr ? game->GetLevel() : 0;
  // These types are laid out from the highest order at the current level to the lowest; others
  // keep the order they were sent in. The sort can't change the sound, because these three types
  // ignore the first card there.
  if (type == k510K || type == kTractor || type == kLongTractor) {
    std::stable_sort(cards, cards + count, [level](int a, int b) {
      return CardFnOrder(a, level, 0) > CardFnOrder(b, level, 0);
    });
  }
  HidePlayButtons();
  PlayPatternSound(type, cards, count);
  const int seat = ChairToSeat(chair);
  const uint32_t step = GetMinInterval();
  // Integer division: a 40 ms interval gives 130 / 40 = 3 steps. An interval above 130 ms would
  // give 0, and the floor of 1 keeps the speed's divisor from being zero.
  const int steps = std::max<int>(1, static_cast<int>(kFlightMs / step));
  // The outer group holds one inner group per card, so the flights overlap instead of waiting for
  // one another.
  BeginGroup();
  for (int j = 0; j < count; ++j) {
    // A skipped card still uses up its j, so both its place in the row and its moment of departure
    // stay empty.
    if (cards[j] < 0) continue;
    CCardSprite* s = FindHandSprite(chair, cards[j]);
    if (s == nullptr) continue;
    // The sprite gets its card, its place in the row (j of count) and the played state before its
    // target position is asked for below.
    s->card = cards[j];
    s->seat = seat;
    s->rowCount = count;
    s->index = j;
    s->state = CARD_STATE_PLAYED;
    s->moving = 1;
    s->RedrawCard();
    // Each card leaves one step after the one before and lands `steps` steps after leaving.
    const CardPoint to = s->GetPlayedPos();
    // Whole pixels per step (the move truncates), rounded up so the last step lands.
    const double speed = std::ceil(std::hypot(to.x - s->GetX(), to.y - s->GetY()) / steps);
    // The arrival is reported to the sprite itself, not to the view.
    const ObjectMessage done = MakeObjectMessage(s->GetId(), UIMSG_CARD_MOVE_DONE);
    BeginGroup();
    // With a 40 ms interval, cards 0, 1 and 2 leave at 0, 40 and 80 ms.
    StartDelay(step * j, nullptr);
    NextGroup();
    // With 3 steps, a flight of 250 pixels gets ceil(83.3) = 84 pixels a step, and 3 x 84 = 252
    // covers the distance. Rounding down to 83 would stop at 249.
    StartMove(s, to.x, to.y, speed, 0, speed, &done);
    EndGroup();
  }
  EndGroup();
  // The hand is laid out after the loop has marked the played sprites; only the player's own hand
  // is sorted again.
  LayoutHand(chair);
  if (chair == OwnChair()) SortHand(1);
  // The index works out to 8, which is the word at byte 76 when the array begins at byte 44. It
  // goes where other SetClock calls pass a waiting time.
  SetClock(record.nextChair, record.words44[(76 - 44) / 4]);
  RefreshActionButtons();
}

// Points are fractions of the view. In an 800 by 600 view at the origin with three players, seat 1
// gets (200, 310), seat 2 (600, 310) and any other seat (400, 450).
CardPoint CCardTableView::GetScoreGainPos(int seat) {
  const RECT r = ViewRect();
  const int w = r.right - r.left, h = r.bottom - r.top, left = r.left, top = r.top;
  if (PlayerCount() == 3) {
    switch (seat) {
      case 1:
        return {left + w / 4, top + h / 2 + 10};
      case 2:
        return {left + 3 * w / 4, top + h / 2 + 10};
      default:
        return {left + w / 2, top + 3 * h / 4};
    }
  }
  // Any player count but three comes here. Seat 2 is now at the top, not on the right: in the same
  // 800 by 600 view it gets (400, 150), and seats 1 and 3 get y = 330.
  switch (seat) {
    case 1:
      return {left + w / 4, top + h / 2 + 30};
    case 2:
      return {left + w / 2, top + h / 4};
    case 3:
      return {left + 3 * w / 4, top + h / 2 + 30};
    default:
      return {left + w / 2, top + 3 * h / 4};
  }
}

// The end is reported to this view with the chair in the message. A gain below 1 shows nothing but
// still sends that message after one interval, so a sequence waiting for it goes on.
void CCardTableView::ShowScoreGain(int chair, int points) {
  const ObjectMessage done = MakeObjectMessage(GetId(), kMsgScoreGainDone, chair);
  if (points < 1) {
    StartWait(GetMinInterval(), &done);
    return;
  }
  // The canvas and digits are made at the first gain and reused for every chair, so one gain at a
  // time can be on the table.
  if (scoreGainCanvas_ == nullptr) {
    scoreGainCanvas_ = CreateCanvas(kScoreGainWidth, kScoreGainHeight, kScoreGainKey);
    if (scoreGainCanvas_ == nullptr) return;
    scoreGainCanvas_->SetColorKey(kScoreGainKey);
    scoreGainCanvas_->SetZ(kWaitingZ);
    Keep(scoreGainCanvas_);
    scoreDigits_ = new CDigitDisplay;
    AddObject(scoreDigits_);
    Keep(scoreDigits_);
    scoreDigits_->CreateFromStrip("digitScore", 0);
    // The plus sign has its own image and must be added as a glyph, since the text drawn below
    // begins with it.
    scoreDigits_->AddGlyph("+", GetImageInfo(nullptr, "digitPlus", 0));
    // The digit display serves only to draw into the canvas, so it stays hidden itself.
    scoreDigits_->Hide();
  }
  const CardPoint at = GetScoreGainPos(ChairToSeat(chair));
  char text[16];
  std::snprintf(text, sizeof text, "+%d", points);
  // A gain still rising would go on moving and fading the shared canvas under the new text, so its
  // events are stopped before the canvas is reused.
  StopObjectEvents(scoreGainCanvas_->GetId());
  scoreGainCanvas_->Clear();
  // Centred in the canvas both ways: the digits draw from their top-left corner.
  const int digitHeight = GetImageInfo(nullptr, "digitScore", 0).height;
  // A text 46 pixels wide starts at x = (100 - 46) / 2 = 27.
  scoreDigits_->DrawText(scoreGainCanvas_, (kScoreGainWidth - scoreDigits_->MeasureText(text)) / 2,
                         (kScoreGainHeight - digitHeight) / 2, text, CGlyphText::kDrawFromLeft);
  scoreGainCanvas_->SetPosition(at.x, at.y);
  // The previous gain's fade left the canvas transparent, so alpha must be put back before it is
  // shown.
  scoreGainCanvas_->SetAlpha(1.0);
  scoreGainCanvas_->Show();
  scoreGainCanvas_->Redraw();
  BeginGroup();
  StartSound("Snd_WinScore", 0, nullptr);
  StartMove(scoreGainCanvas_, at.x, at.y - kScoreGainRise, kScoreGainSpeed, 0, 0, nullptr);
  // The fade begins in the next group, after the rise. It alone carries the done message; the
  // sound and the move pass null.
  NextGroup();
  StartFade(scoreGainCanvas_, kScoreGainFade, 0, GetMinInterval(), &done);
  EndGroup();
}
