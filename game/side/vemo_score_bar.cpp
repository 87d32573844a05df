/*
 * Keeps cards in a fixed grid of slots and paints them with their point total onto one canvas. A
 * slot fills in two steps: AddCard occupies it without drawing, then ShowCard marks it shown, and
 * only shown slots are painted and counted; SetCards does both at once. Every repaint starts with
 * the background, because that wipes the canvas. The slot corners come from LayoutCardSlots, so
 * Refresh has to run once the bar has its size.
 */
#include "game/side/vemo_score_bar.h"

#include <algorithm>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/gamecore/module_message.h"
#include "engine/core/ui/digit_display.h"
#include "game/app/vemo_app.h"
#include "game/skin_names.h"
#include "rules/vemo/vemo_cards.h"

namespace {

constexpr uint32_t kStripFlags = 16;  // each glyph as wide as its own picture
constexpr int kBackgroundRowsLost = 2;
constexpr int kSlotHeaderHeight = 22;
constexpr int kMaxDigits = 4;
constexpr int kDigitGap = 3;
constexpr int kPointsMargin = 5;
constexpr int kBoxPadX = 10;
constexpr int kBoxPadY = 5;
constexpr int kLabelLift = 2;
constexpr uint32_t kRollMs = 100;
constexpr double kDigitLift = 0.1;
constexpr int kWideTable = 1000;
constexpr int kWidestTable = 1600;
// The canvas follows the bar's depth, showing and deletion; the bar places and sizes it.
constexpr uint32_t kCanvasLink = LINK_DELETE | LINK_Z | LINK_SHOW | LINK_HIDE;

ImageInfo Picture(CEngineObject* self, const char* name, int frame = 0) {
  ImageInfo info;
  return self->GetImageInfo(&info, name, frame);
}

int DecimalDigits(int value) {
  int digits = 1;
  while (value >= 10 && digits < kMaxDigits) {
    value /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

int CVemoScoreBar::OnCreate() {
  CScoreBar::OnCreate();
  const ImageInfo background = Picture(this, kSkinScoreBarBack);
  if (background.record == nullptr) {
    // The engine's error address hears of the missing picture; the bar stays empty.
    if (GameCore* core = GetCore()) {
      // The message carries the address of this local, so the receiver has to read it before
      // SendMessage returns.
      const int module = MODULE_ID_OBJECT;
      core->SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_MODULE_FAILED,
                        reinterpret_cast<intptr_t>(&module), 0);
    }
    // canvas_ and the digits_ pointers stay null on this way out, which is why the drawing methods
    // test them.
    return 0;
  }
  canvas_ = CreateCanvas(std::max(background.width, 1), std::max(background.height, 1), kColourKey);
  if (canvas_ == nullptr) return 0;
  canvas_->SetPosition(GetX(), GetY());
  canvas_->SetZ(GetZ());
  canvas_->Show();
  canvas_->DrawImage(background, 0, 0, background.width, background.height, 0, 1.0);
  AddChild(canvas_, kCanvasLink);
  const char* const strips[kDigitCount] = {kSkinGreenDigits, kSkinScoreDigitsYellow,
                                           kSkinScoreDigitsRed};
  for (int i = 0; i < kDigitCount; ++i) {
    auto* digits = new CDigitDisplay;
    AddObject(digits);
    digits->CreateFromStrip(strips[i], kStripFlags);
    digits->AddGlyph("庄", Picture(this, kSkinScoreSides, 0));
    digits->AddGlyph("闲", Picture(this, kSkinScoreSides, 1));
    digits->AddGlyph("分", Picture(this, kSkinScorePointsWord, 0));
    // The display's canvas answers for its depth; the step moves both.
    digits->SetZ(digits->CEntity::GetZ() + (canvas_->GetZ() + kDigitLift - digits->GetZ()));
    canvas_->AddChild(digits, LINK_STANDARD_NO_SCALE);
    digits->SetValue(0);
    digits->Hide();
    digits_[i] = digits;
  }
  return 0;
}

void CVemoScoreBar::Refresh() {
  DrawBackground();
  LayoutCardSlots();
  DrawCards();
  DrawPoints();
}

void CVemoScoreBar::DrawBackground() {
  if (canvas_ == nullptr) return;
  const int width = std::max(static_cast<int>(GetWidth()), 1);
  const int height = std::max(static_cast<int>(GetHeight()) - kBackgroundRowsLost, 1);
  canvas_->Clear();
  canvas_->Reallocate(width, height);
  canvas_->SetSize(width, height);
  const ImageInfo tile = Picture(this, kSkinScoreBarBack);
  // With a width or height of 0 the loops below would never advance.
  if (tile.width > 0 && tile.height > 0) {
    for (int y = 0; y < height; y += tile.height) {
      for (int x = 0; x < width; x += tile.width) {
        canvas_->DrawImage(tile, x, y, tile.width, tile.height, 0, 1.0);
      }
    }
  }
  const ImageInfo pattern = Picture(this, kSkinScoreBarPattern);
  if (pattern.width > 0 && pattern.height > 0) {
    canvas_->DrawImage(pattern, (static_cast<int>(GetWidth()) - pattern.width) / 2,
                       (static_cast<int>(GetHeight()) - pattern.height) / 2, pattern.width,
                       pattern.height, 0, 1.0);
  }
  canvas_->SetPosition(GetX(), GetY());
  canvas_->Redraw();
}

void CVemoScoreBar::LayoutCardSlots() {
  const int card_width = Picture(this, kSkinScoreSlotBack).width;
  // Spreads the six cards so that the last one ends just before the right edge: a bar 300 wide
  // with cards of 82 gives (300 - 82 - 2) / 5 = 43, so the last card starts at 215 and ends at
  // 297.
  int step = (static_cast<int>(GetWidth()) - card_width - 2) / (kColumns - 1);
  // Where the cards would no longer overlap they close up to half a card: a bar 500 wide gives 83,
  // which becomes 41.
  if (step >= card_width) step = card_width / 2;
  // The rows start at y 0, so the 22 pixels taken off here fall to the bottom row: a height of 230
  // gives steps of 52 and leaves 74 below the last row's top.
  const int row_step = (static_cast<int>(GetHeight()) - kSlotHeaderHeight) / kRows;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      ScoreCardSlot& slot = slots_[row * kColumns + column];
      slot.x = column * step;
      slot.y = row * row_step;
    }
  }
}

void CVemoScoreBar::SetCards(const int* cards, int count) {
  // x and y are kept, so the grid needs no new layout.
  for (ScoreCardSlot& slot : slots_) slot.card = -1, slot.occupied = 0, slot.shown = 0;
  occupied_ = 0;
  for (int i = 0; i < count; ++i) {
    int x = 0, y = 0;
    AddCard(cards[i], &x, &y);
  }
  int shown = 0;
  for (ScoreCardSlot& slot : slots_) {
    if (shown >= count) break;
    if (!slot.occupied) continue;
    slot.shown = 1;
    ++shown;
  }
  RedrawAll();
}

const char* CVemoScoreBar::FaceImageName() {
  // A window of 1280 with a bar of 240 leaves a table of 1040, which takes the middle size;
  // exactly 1000 still takes the small one.
  const int table = GetWindowWidth() - static_cast<int>(GetWidth());
  if (table <= kWideTable) return kSkinScoreFacesSmall;
  if (table <= kWidestTable) return kSkinScoreFacesMiddle;
  return kSkinScoreFacesLarge;
}

void CVemoScoreBar::DrawCards() {
  if (canvas_ == nullptr) return;
  const char* faces = FaceImageName();
  for (const ScoreCardSlot& slot : slots_) {
    if (!slot.occupied || !slot.shown) continue;
    const ImageInfo face = Picture(this, faces, VemoCardFaceIndex(slot.card));
    canvas_->DrawImage(face, slot.x, slot.y, -1, -1, 0, 1.0);
  }
  canvas_->Redraw();
}

int CVemoScoreBar::FindFreeSlot(int card, int* x, int* y) {
  if (!IsVemoCard(card) || VemoSuitOf(card) > SUIT_SPADES) return -1;
  // Counting down from spades puts them in row 0. The row stays inside the grid only while the
  // four suits are numbered without gaps up to SUIT_SPADES.
  const int row = SUIT_SPADES - VemoSuitOf(card);
  for (int column = 0; column < kColumns; ++column) {
    const int index = row * kColumns + column;
    if (slots_[index].occupied) continue;
    *x = slots_[index].x;
    *y = slots_[index].y;
    return index;
  }
  return -1;
}

int CVemoScoreBar::AddCard(int card, int* x, int* y) {
  const int index = FindFreeSlot(card, x, y);
  // On failure *x and *y keep the caller's values.
  if (index < 0) return 0;
  slots_[index].card = card;
  slots_[index].occupied = 1;
  ++occupied_;
  return 1;
}

void CVemoScoreBar::ShowCard(int card) {
  // The two decks hold two of each card: the copy not shown yet.
  for (ScoreCardSlot& slot : slots_) {
    if (slot.occupied && !slot.shown && slot.card == card) {
      slot.shown = 1;
      // One call shows one copy, so a pair needs two calls.
      break;
    }
  }
  RedrawAll();
}

int CVemoScoreBar::GetPointsTotal() {
  int total = 0;
  for (const ScoreCardSlot& slot : slots_) {
    if (slot.occupied && slot.shown) total += VemoCardPoints(slot.card);
  }
  return std::min(total, kMaxShownTotal);
}

void CVemoScoreBar::DrawPoints() {
  const int total = GetPointsTotal();
  if (total < 1) {
    for (CDigitDisplay* digits : digits_) {
      if (digits == nullptr) continue;
      digits->SetValue(0);
      digits->Hide();
    }
    return;
  }
  if (canvas_ == nullptr) return;
  const ImageInfo label = Picture(this, kSkinScoreSides, 1);
  const ImageInfo digit = Picture(this, kSkinGreenDigits, 0);
  const int word_width = Picture(this, kSkinScorePointsWord, 0).width;
  // Each digit takes its width plus the gap: 45 with digits 12 wide and a word of 14 needs 2 * 15
  // + 14 = 44. The digits are measured on the green strip while the yellow one is shown, so both
  // need the same glyph size.
  const int text_width = DecimalDigits(total) * (digit.width + kDigitGap) + word_width;
  const int width = canvas_->GetSurfaceWidth(), height = canvas_->GetSurfaceHeight();
  // The padding of 10 leaves 5 pixels on either side of the label and number.
  const int box_width = label.width + text_width + kBoxPadX;
  const int box_height = label.height + kBoxPadY;
  canvas_->SetTextColor(kPointsBoxColour, 1.0);
  canvas_->DrawRect(width - box_width, height - box_height, width - 1, height - 1, 1);
  for (CDigitDisplay* digits : digits_) {
    if (digits != nullptr) digits->Hide();
  }
  if (CDigitDisplay* yellow = digits_[kYellow]) {
    yellow->StopRolling();
    yellow->SetSuffix("分");
    yellow->SetPosition(canvas_->GetRight() - kPointsMargin - text_width / 2.0,
                        canvas_->GetBottom() - digit.height / 2.0);
    yellow->Show();
    yellow->Redraw();
  }
  // Green and red take the total at once but stay hidden.
  for (int which : {kGreen, kRed}) {
    if (digits_[which] != nullptr) digits_[which]->SetValue(total);
  }
  // The second argument grows with the total, 10 for 45, and the added 1 keeps it above zero for
  // totals under 5.
  if (digits_[kYellow] != nullptr) digits_[kYellow]->RollTo(total, total / 5 + 1, kRollMs, nullptr);
  canvas_->DrawImage(label, width - kPointsMargin - text_width - label.width,
                     height - label.height - kLabelLift, label.width, label.height, 0, 1.0);
}

void CVemoScoreBar::Clear() {
  // With a count of 0 the null pointer is never read, and the redraw inside hides the digits.
  SetCards(nullptr, 0);
  for (CDigitDisplay* digits : digits_) {
    if (digits != nullptr) digits->SetValue(0);
  }
}

// Leaves out the slot layout that Refresh does, since the corners depend on the bar's size and not
// on its cards.
void CVemoScoreBar::RedrawAll() {
  DrawBackground();
  DrawCards();
  DrawPoints();
}
