// The game's card sprite: its positions as values by seat and size class, then the sprites of
// a table view on a real engine: the picture, depth, alpha and key of every state and class,
// the own card's highlight and joker flag, the bottom mark that arrives with a move, a moving
// card of another seat, and a skin without the mark.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_messages.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/entity/object_message.h"
#include "engine/core/util/engine_util.h"
#include "engine/tests/support/widget_fixture.h"
#include "game/sprite/vemo_card_layout.h"
#include "game/tests/support/game_test_app.h"
#include "game/tests/support/vemo_view_fixture.h"
#include "platform/tests/support/temp_program_dir.h"

namespace {

using gametest::GameCardView;
using gametest::ViewCardSprite;

// An 800 x 600 table at (10, 20) with the pictures of class 1 or 3.
CardTable Table(int size_class) {
  // The same rectangle as the view in the sprite tests below, so points worked out here hold there
  // too. Any class other than 3 gets the picture sizes of class 1.
  CardTable t;
  t.left = 10, t.top = 20, t.width = 800, t.height = 600;
  t.sizeClass = size_class;
  if (size_class == 3) {
    t.largeWidth = 98, t.largeHeight = 132, t.smallWidth = 71, t.smallHeight = 96;
  } else {
    t.largeWidth = 71, t.largeHeight = 96, t.smallWidth = 50, t.smallHeight = 68;
  }
  return t;
}

// Lifted and raised keep their defaults here; Lifted below sets them on a copy.
VemoHandCard Hand(int seat, int index, int count, int height, bool face_up = false) {
  VemoHandCard c;
  c.seat = seat, c.index = index, c.count = count, c.height = height, c.faceUp = face_up;
  return c;
}

VemoHandCard Lifted(VemoHandCard c, bool lifted, bool raised) {
  c.lifted = lifted, c.raised = raised;
  return c;
}

TEST(VemoCardLayout, PositionsBySeatAndSizeClass) {
  const CardTable one = Table(1), three = Table(3);
  struct Case {
    const char* what;
    CardPoint got, want;
  };
  // Points are picture centres. The own row lies at 600 - 40 - 96 / 2 = 512, and its 25 cards, 16
  // apart, run from 400 - 12 * 16 = 208 to 592; class 3 spaces them 22 apart and starts at 136. In
  // a deck pile card 53 is 13 steps of 2 below card 0, hence the 26. The left row counts upward,
  // the top row leftward and the right row downward. Backs in the centre row stand 8 apart and
  // ignore the raise. A seat that does not exist gives the table's corner.
  const Case cases[] = {
      // Two piles of 54, four cards a step: the first pile left of the centre.
      {"deck 0", VemoDeckPos(one, 0), {10 + 373, 20 + 286 - 26}},
      {"deck 53", VemoDeckPos(one, 53), {10 + 373, 20 + 286}},
      {"deck 54", VemoDeckPos(one, 54), {10 + 427, 20 + 286 - 26}},
      {"deck 107", VemoDeckPos(one, 107), {10 + 427, 20 + 286}},
      {"deck 0 class 3", VemoDeckPos(three, 0), {10 + 363, 20 + 282 - 26}},
      // The own row of 25, 40 above the edge; lifted 30, raised 14, the lift first.
      {"own 0", VemoHandPos(one, Hand(0, 0, 25, 96)), {10 + 208, 20 + 512}},
      {"own 24", VemoHandPos(one, Hand(0, 24, 25, 96)), {10 + 592, 20 + 512}},
      {"own lifted", VemoHandPos(one, Lifted(Hand(0, 0, 25, 96), true, false)), {218, 20 + 482}},
      {"own raised", VemoHandPos(one, Lifted(Hand(0, 0, 25, 96), false, true)), {218, 20 + 498}},
      {"own lifted and raised",
       VemoHandPos(one, Lifted(Hand(0, 0, 25, 96), true, true)),
       {218, 20 + 482}},
      {"own 0 class 3", VemoHandPos(three, Hand(0, 0, 25, 132)), {10 + 136, 20 + 494}},
      {"own target ignores the lift",
       VemoOwnHandPos(one, Lifted(Hand(0, 0, 25, 96), true, true)),
       {218, 20 + 512}},
      // The others' backs 2 apart, their faces 13 (16 in class 3).
      {"left back", VemoHandPos(one, Hand(1, 2, 25, 68)), {10 + 74, 20 + 321}},
      {"left face", VemoHandPos(one, Hand(1, 2, 25, 68, true)), {10 + 74, 20 + 436}},
      {"top back", VemoHandPos(one, Hand(2, 2, 25, 68)), {10 + 421, 20 + 74}},
      {"right back", VemoHandPos(one, Hand(3, 2, 25, 68)), {10 + 726, 20 + 279}},
      {"right face class 3", VemoHandPos(three, Hand(3, 2, 25, 96, true)), {10 + 712, 20 + 132}},
      {"left target", VemoOwnHandPos(one, Hand(1, 2, 25, 68)), {10 + 74, 20 + 321}},
      // Three cards handed to each seat.
      {"to own 0", VemoTransferPos(one, 0, 0, 3, 96), {10 + 384, 20 + 512}},
      {"to own 2", VemoTransferPos(one, 0, 2, 3, 96), {10 + 416, 20 + 512}},
      {"to left 1", VemoTransferPos(one, 1, 1, 3, 68), {10 + 90, 20 + 300}},
      {"to top 1", VemoTransferPos(one, 2, 1, 3, 68), {10 + 392, 20 + 74}},
      {"to right 1", VemoTransferPos(one, 3, 1, 3, 68), {10 + 742, 20 + 300}},
      {"to right 1 class 3", VemoTransferPos(three, 3, 1, 3, 96), {10 + 734, 20 + 300}},
      {"to no seat", VemoTransferPos(one, 5, 1, 3, 68), {10, 20}},
      // Tricks of four.
      {"played left", VemoPlayedPos(one, 1, 1, 4), {10 + 190, 20 + 300}},
      {"played top", VemoPlayedPos(one, 2, 1, 4), {10 + 392, 20 + 180}},
      {"played right", VemoPlayedPos(one, 3, 1, 4), {10 + 594, 20 + 300}},
      {"played own", VemoPlayedPos(one, 0, 0, 4), {10 + 376, 20 + 392}},
      {"played own class 3", VemoPlayedPos(three, 0, 0, 4), {10 + 367, 20 + 379}},
      // The bottom of eight, right to left.
      {"bottom 0", VemoCentreRowPos(one, 0, 8, true, false), {10 + 456, 20 + 286}},
      {"bottom 7", VemoCentreRowPos(one, 7, 8, true, false), {10 + 344, 20 + 286}},
      {"bottom raised", VemoCentreRowPos(one, 0, 8, true, true), {10 + 456, 20 + 256}},
      {"bottom 0 class 3", VemoCentreRowPos(three, 0, 8, true, false), {10 + 477, 20 + 282}},
      {"bottom back 0", VemoCentreRowPos(one, 0, 8, false, true), {10 + 428, 20 + 286}},
      {"bottom back 7", VemoCentreRowPos(one, 7, 8, false, false), {10 + 372, 20 + 286}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want) << c.what << ": (" << c.got.x << ", " << c.got.y << ")";
  }
  // The second argument tells faces from backs: backs stay 2 apart in every class, while faces
  // widen from 13 to 16 in class 3 alone.
  for (int k = 0; k <= 3; ++k) {
    EXPECT_EQ(VemoPlayedSpacing(k, false), 2) << k;
    EXPECT_EQ(VemoPlayedSpacing(k, true), k == 3 ? 16 : 13) << k;
  }
}

// Back pictures by class, one colour each; face frame f of every size is colour f + 1.
void AddCardImages(WidgetTest& test, void (WidgetTest::*add)(const std::string&, int, int,
                                                             const std::vector<uint32_t>&)) {
  std::vector<uint32_t> faces;
  // Adding 1 keeps frame 0 from being plain black and gives each of the 54 frames a colour of its
  // own.
  for (uint32_t f = 0; f < 54; ++f) faces.push_back(0xFF000000u | (f + 1));
  for (const char* size : {"50x68", "71x96", "82x110", "98x132"}) {
    int w = 0, h = 0;
    // The size is read from the name, so "71x96" makes a picture 71 wide and 96 high and the two
    // cannot disagree.
    std::sscanf(size, "%dx%d", &w, &h);
    (test.*add)(std::string("牌背面") + size, w, h, {0xFF102030});
    (test.*add)(std::string("牌正面") + size, w, h, faces);
  }
  (test.*add)("PlayerBoardSmall", 120, 40, {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040});
}

class VemoCardSpriteTest : public WidgetTest {
 protected:
  // The order matters. The pictures are added and the run log started before the view is made,
  // because each sprite asks for its mark picture while it is created and a missing one is
  // reported in the log at that moment.
  explicit VemoCardSpriteTest(bool with_mark = true) {
    AddCardImages(*this, &VemoCardSpriteTest::AddSolidImage);
    if (with_mark) AddSolidImage("牌_标记", 14, 14, {0xFFFF0000});
    StartRunLog();
    app_.Table().playerCount = 4;
    app_.SetChairNO(0);
    view_ = Make<GameCardView>();
    // Left, top, right and bottom: 800 x 600 at (10, 20), the same table as Table() describes.
    view_->SetRect({10, 20, 810, 620});
    card_ = view_->Card(2);
  }

  // Card 2 of a row of five in the state.
  ViewCardSprite* Draw(int state, int seat, int card, int face_up, int size_class = 1,
                       int shown = 0) {
    // Reset does not clear lifted or marked, so a test that has set them still has them after
    // another Draw.
    card_->Reset();
    card_->SetSizeClass(size_class);
    // Seat and chair get the same number, which fits the own chair 0 set in the constructor.
    card_->state = state, card_->seat = seat, card_->chair = seat, card_->card = card;
    card_->faceUp = face_up, card_->shown = shown;
    card_->index = 2, card_->rowCount = 5, card_->raised = 0;
    // The fields are plain values; nothing on screen follows them until this redraw, so tests that
    // change a field after Draw call it again.
    card_->RedrawCard();
    return card_;
  }
  CImageSprite* Picture() const { return card_->GetPicture(); }
  uint32_t Key() const { return static_cast<uint32_t>(Picture()->GetView().GetViewColorKey()); }
  // Compares the image record itself and the frame, not pixels, so a picture of the right size
  // under another name does not match.
  bool Shows(const std::string& name, int frame) {
    return Picture()->GetView().GetImageRecord() == Image(name).record &&
           Picture()->GetFrame() == frame;
  }

  // Declared ahead of the application, so the folder exists before it is built and is removed
  // after it is gone.
  testsupport::TempProgramDir dir_;  // the run log
  gametest::GameTestApp app_;
  GameCardView* view_ = nullptr;
  // One of the view's own sprites, so it must not be used once the view is gone.
  ViewCardSprite* card_ = nullptr;
};

TEST_F(VemoCardSpriteTest, EveryStateAndClassShowsItsPicture) {
  // Two packs of 54 cards.
  ASSERT_EQ(view_->GetCreatedCardCount(), 108);
  // The point key goes with an alpha of 0.7. It is expected for shown cards of a finished trick or
  // score, whatever their value, and for a point card lying face up in the bottom, but not for the
  // same card face down.
  constexpr uint32_t kKey = 0xFF00FF, kPoint = 0x5AB95A;
  struct Case {
    const char* what;
    int state, seat, card, faceUp, shown;
    const char* image[4];  // by size class 0..3
    // Depths are for index 2. The own hand rises by 10 a card to 1020, while the other seats fall
    // to 980. Played cards get (4 - seat) * 27 + index above their base, so seat 1 gives 3 * 27 +
    // 2 + 3000 = 3083; a hand has 27 cards, so the seats' ranges do not overlap. The bottom falls
    // by one a card, from 4000 for faces and 500 for backs.
    int frame, z;
    double alpha;
    uint32_t key;
    int angle;
  };
  // Card 27 is the clubs 2 (face 14), 3 the diamonds 5 (a point card), 104 a small joker.
  const Case cases[] = {
      {"deck back",
       CARD_STATE_DECK,
       0,
       27,
       0,
       0,
       {"牌背面50x68", "牌背面50x68", "牌背面50x68", "牌背面71x96"},
       0,
       -2,
       1.0,
       kKey,
       0},
      {"deck face",
       CARD_STATE_DECK,
       0,
       27,
       1,
       0,
       {"牌正面50x68", "牌正面50x68", "牌正面50x68", "牌正面71x96"},
       14,
       -2,
       1.0,
       kKey,
       0},
      {"own face",
       CARD_STATE_HAND,
       0,
       27,
       1,
       0,
       {"牌正面98x132", "牌正面71x96", "牌正面82x110", "牌正面98x132"},
       14,
       1020,
       1.0,
       kKey,
       0},
      {"own back",
       CARD_STATE_HAND,
       0,
       27,
       0,
       0,
       {"牌背面98x132", "牌背面71x96", "牌背面82x110", "牌背面98x132"},
       0,
       1020,
       1.0,
       kKey,
       0},
      {"own joker",
       CARD_STATE_HAND,
       0,
       105,
       1,
       0,
       {"牌正面98x132", "牌正面71x96", "牌正面82x110", "牌正面98x132"},
       53,
       1020,
       1.0,
       kKey,
       0},
      {"left back",
       CARD_STATE_HAND,
       1,
       27,
       0,
       0,
       {"牌背面50x68", "牌背面50x68", "牌背面50x68", "牌背面71x96"},
       0,
       980,
       1.0,
       kKey,
       270},
      {"top face",
       CARD_STATE_HAND,
       2,
       104,
       1,
       0,
       {"牌正面50x68", "牌正面50x68", "牌正面50x68", "牌正面71x96"},
       52,
       980,
       1.0,
       kKey,
       0},
      {"right back",
       CARD_STATE_HAND,
       3,
       27,
       0,
       0,
       {"牌背面50x68", "牌背面50x68", "牌背面50x68", "牌背面71x96"},
       0,
       980,
       1.0,
       kKey,
       90},
      {"played face",
       CARD_STATE_PLAYED,
       1,
       27,
       1,
       0,
       {"牌正面71x96", "牌正面71x96", "牌正面82x110", "牌正面98x132"},
       14,
       3 * 27 + 2 + 3000,
       1.0,
       kKey,
       0},
      {"played back",
       CARD_STATE_PLAYED,
       0,
       27,
       0,
       0,
       {"牌背面71x96", "牌背面71x96", "牌背面82x110", "牌背面98x132"},
       0,
       4 * 27 + 2 + 3000,
       1.0,
       kKey,
       0},
      {"last trick, face down too",
       CARD_STATE_LAST_TRICK,
       2,
       27,
       0,
       1,
       {"牌正面71x96", "牌正面71x96", "牌正面82x110", "牌正面98x132"},
       14,
       2 * 27 + 2 + 2000,
       0.7,
       kPoint,
       0},
      {"point card shown",
       CARD_STATE_SCORE_SHOWN,
       3,
       3,
       1,
       1,
       {"牌正面71x96", "牌正面71x96", "牌正面82x110", "牌正面98x132"},
       3,
       27 + 2 + 2000,
       0.7,
       kPoint,
       0},
      {"bottom face",
       CARD_STATE_BOTTOM,
       0,
       27,
       1,
       0,
       {"牌正面50x68", "牌正面71x96", "牌正面82x110", "牌正面98x132"},
       14,
       3998,
       1.0,
       kKey,
       0},
      {"bottom point card",
       CARD_STATE_BOTTOM,
       0,
       3,
       1,
       0,
       {"牌正面50x68", "牌正面71x96", "牌正面82x110", "牌正面98x132"},
       3,
       3998,
       0.7,
       kPoint,
       0},
      {"bottom point card face down",
       CARD_STATE_BOTTOM,
       0,
       3,
       0,
       0,
       {"牌背面50x68", "牌背面50x68", "牌背面71x96", "牌背面82x110"},
       0,
       498,
       1.0,
       kKey,
       0},
  };
  // The state decides how a class maps to a picture. In class 2 an own card uses 82x110, a bottom
  // back 71x96 and another seat's card still 50x68, so every case runs in every class.
  for (int k = 0; k <= 3; ++k) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", class " + std::to_string(k));
      Draw(c.state, c.seat, c.card, c.faceUp, k, c.shown);
      EXPECT_TRUE(Shows(c.image[k], c.frame));
      EXPECT_TRUE(card_->IsShown());
      EXPECT_DOUBLE_EQ(card_->GetZ(), c.z);
      EXPECT_DOUBLE_EQ(card_->GetAlpha(), c.alpha);
      EXPECT_EQ(Key(), c.key);
      EXPECT_DOUBLE_EQ(Picture()->GetAngle(), c.angle);
      // A card that is not moving is put on its target by the redraw itself, with no move in
      // between.
      EXPECT_EQ(card_->targetX, static_cast<int>(card_->GetX()));
      EXPECT_EQ(card_->targetY, static_cast<int>(card_->GetY()));
    }
  }
  for (int state :
       {CARD_STATE_LAST_TRICK, CARD_STATE_SCORE_SHOWN, CARD_STATE_COLLECTED, CARD_STATE_HIDDEN}) {
    // Drawn as a visible hand card first, so that the second draw has something to hide and a
    // leftover hidden state cannot pass the check.
    Draw(CARD_STATE_HAND, 0, 27, 1);
    Draw(state, 0, 27, 1);
    EXPECT_FALSE(card_->IsShown()) << state << ": hidden without the shown flag";
  }
}

TEST_F(VemoCardSpriteTest, TheOwnFaceCarriesHighlightAndJokerFlag) {
  struct Case {
    int card, pressed, hovered;
    double alpha;
    uint32_t key;
    int joker;
  };
  // Pressed wins over hovered: with both set the alpha is 0.7, with hover alone 0.9, and the key
  // is the same for both. The jokers 104 and 107 come from different packs and both raise the
  // flag.
  for (const Case& c : {Case{27, 0, 0, 1.0, 0xFF00FF, 0}, Case{27, 1, 1, 0.7, 0x50FF0000, 0},
                        Case{27, 0, 1, 0.9, 0x50FF0000, 0}, Case{104, 0, 0, 1.0, 0xFF00FF, 1},
                        Case{107, 0, 0, 1.0, 0xFF00FF, 1}}) {
    // Packs the case into one number for the trace: card 27, pressed and hovered, reads 2711.
    SCOPED_TRACE(c.card * 100 + c.pressed * 10 + c.hovered);
    Draw(CARD_STATE_HAND, 0, c.card, 1);
    card_->pressed = c.pressed, card_->hovered = c.hovered;
    card_->RedrawCard();
    EXPECT_DOUBLE_EQ(card_->GetAlpha(), c.alpha);
    EXPECT_EQ(Key(), c.key);
    EXPECT_EQ(card_->spareFlag3, c.joker);
  }
  // The last case above left the flag at 1, so this also shows that it does not stick to a sprite
  // that is used for another card.
  Draw(CARD_STATE_PLAYED, 0, 105, 1);
  EXPECT_EQ(card_->spareFlag3, 0) << "only the own hand asks";
}

TEST_F(VemoCardSpriteTest, ABottomCardDropsIntoTheRowWithItsMark) {
  // The mark sprite exists from creation and is merely hidden until the card is marked.
  CImageSprite* mark = card_->GetMark();
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->IsShown());
  Draw(CARD_STATE_HAND, 0, 27, 1);
  // Taken while the card is not lifted, as the base line for the checks below.
  const int row_y = card_->targetY;
  card_->lifted = 1, card_->moving = 1;
  card_->RedrawCard();
  EXPECT_EQ(card_->targetY, row_y - 30) << "lifted while it arrives";
  // This position leaves out the lift, so it already names the place where the card will end up.
  EXPECT_EQ(card_->GetOwnHandPos().y, row_y);
  // With the first parameter set, the end of the move clears the lift, marks the card and places
  // it in the row, in that one message.
  card_->SendMessage(MakeObjectMessage(card_->GetId(), UIMSG_CARD_MOVE_DONE, 1, 1));
  EXPECT_EQ(card_->lifted, 0);
  EXPECT_EQ(card_->marked, 1);
  EXPECT_EQ(card_->moving, 0);
  EXPECT_EQ(static_cast<int>(card_->GetY()), row_y);
  ASSERT_TRUE(mark->IsShown());
  // The mark sits in the lower left corner of the 71 x 96 face. Integer division makes 71 / 2 =
  // 35, so its centre is 26 left of the card's centre and, on the next line, 48 - 8 = 40 below it.
  EXPECT_DOUBLE_EQ(mark->GetX(), card_->targetX - 71 / 2 + 9);
  EXPECT_DOUBLE_EQ(mark->GetY(), row_y + 96 / 2 - 8);
  // One above the card's own 1020, and still below the next card of the row at 1030.
  EXPECT_DOUBLE_EQ(mark->GetZ(), 10 * 2 + 1001);
  // A move's end without the first parameter only lands the card.
  card_->lifted = 1;
  // The lift was set by hand just before; that it survives shows that the parameter, not the
  // message alone, clears it.
  card_->SendMessage(MakeObjectMessage(card_->GetId(), UIMSG_CARD_MOVE_DONE, 0, 0));
  EXPECT_EQ(card_->lifted, 1);
  EXPECT_EQ(card_->marked, 1);
  // A reset keeps both flags and lets the card be given again.
  card_->mayGive = 0;
  card_->Reset();
  EXPECT_EQ(card_->mayGive, 1);
  EXPECT_EQ(card_->lifted, 1);
  EXPECT_EQ(card_->marked, 1);
  // The mark leaves with the card: played, or turned face down.
  card_->state = CARD_STATE_PLAYED, card_->seat = 0, card_->card = 27, card_->faceUp = 1;
  card_->RedrawCard();
  EXPECT_FALSE(mark->IsShown());
  // Hiding the mark did not clear the flag, so it comes back as soon as the card is a face-up card
  // of the own hand again.
  card_->state = CARD_STATE_HAND, card_->lifted = 0;
  card_->RedrawCard();
  EXPECT_TRUE(mark->IsShown());
  card_->faceUp = 0;
  card_->RedrawCard();
  EXPECT_FALSE(mark->IsShown());
}

TEST_F(VemoCardSpriteTest, AMovingCardOfAnotherSeatKeepsItsPictureUntilItLands) {
  Draw(CARD_STATE_HAND, 1, 27, 0);
  const double x = card_->GetX(), y = card_->GetY();
  // Seat and face change during the move, as when a card is handed on. For another seat the redraw
  // must leave picture, angle and position alone, unlike the own card above, whose target is
  // updated while it moves.
  card_->moving = 1, card_->faceUp = 1, card_->seat = 2;
  card_->RedrawCard();
  EXPECT_TRUE(Shows("牌背面50x68", 0));
  EXPECT_DOUBLE_EQ(Picture()->GetAngle(), 270);
  EXPECT_DOUBLE_EQ(card_->GetX(), x);
  EXPECT_DOUBLE_EQ(card_->GetY(), y);
  // Landing clears the way for the new values: the left seat's back at 270 degrees becomes the top
  // seat's face 14, upright.
  card_->SendMessage(MakeObjectMessage(card_->GetId(), UIMSG_CARD_MOVE_DONE));
  EXPECT_TRUE(Shows("牌正面50x68", 14));
  EXPECT_DOUBLE_EQ(Picture()->GetAngle(), 0);
}

TEST_F(VemoCardSpriteTest, PositionsFollowTheViewsRectangle) {
  // The view at (10, 20), 800 x 600: the table of the layout test. Card 2 of 5 handed over.
  struct Case {
    int seat, sizeClass;
    CardPoint transfer;
  };
  // Card 2 is the middle one of five, so the own seat receives it at the table's centre, 400. In
  // class 3 the top seat's y is 40 + 96 / 2 = 88, from the taller small picture.
  for (const Case& c :
       {Case{0, 1, {10 + 400, 20 + 512}}, Case{1, 1, {10 + 106, 20 + 300}},
        Case{2, 3, {10 + 400 + 44 - 55, 20 + 88}}, Case{3, 3, {10 + 800 - 88 + 44, 20 + 300}}}) {
    SCOPED_TRACE(c.seat);
    Draw(CARD_STATE_HAND, c.seat, 27, 0, c.sizeClass);
    EXPECT_EQ(card_->GetTransferPos(c.seat), c.transfer);
  }
  Draw(CARD_STATE_PLAYED, 0, 27, 1, 1);
  CardPoint raised = VemoPlayedPos(Table(1), 0, 2, 5);
  // The y axis points down, so taking 30 away lifts the card, as in the own row.
  raised.y -= 30;
  EXPECT_EQ(card_->GetRaisedPlayedPos(), raised) << "the game's trick, lifted";
  EXPECT_EQ(card_->ApplyRaisedPlayedPos(), raised);
  // A shown card of the last trick takes the raised place by itself, without a call to the method
  // above.
  Draw(CARD_STATE_LAST_TRICK, 0, 27, 1, 1, 1);
  EXPECT_EQ((CardPoint{card_->targetX, card_->targetY}), raised);
}

class VemoCardSpriteWithoutMarkTest : public VemoCardSpriteTest {
 protected:
  // False leaves the mark picture out, while the rest of the setup stays the same, so the view's
  // sprites look for it in vain.
  VemoCardSpriteWithoutMarkTest() : VemoCardSpriteTest(false) {}
};

TEST_F(VemoCardSpriteWithoutMarkTest, AMissingMarkIsEmptyAndAskedForOnlyAtCreation) {
  const std::string line = "res \"牌_标记\" does not exists!";
  // Reads the log again at each call, so a later count includes what was written since the earlier
  // one.
  const auto count = [&] {
    const std::string log = dir_.Read(kRunLogName);
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(), view_->GetCreatedCardCount()) << "once by each sprite as it is made";
  // Draw keeps this flag, and the card is a face-up card of the own hand, so each redraw has
  // reason to show the mark. That makes the unchanged count below meaningful.
  card_->marked = 1;
  for (int i = 0; i < 3; ++i) Draw(CARD_STATE_HAND, 0, 27, 1);
  // The mark sprite is still there without its picture, only with a width of 0, so code that
  // places it needs no null check for this case.
  ASSERT_NE(card_->GetMark(), nullptr);
  EXPECT_DOUBLE_EQ(card_->GetMark()->GetWidth(), 0);
  EXPECT_EQ(count(), view_->GetCreatedCardCount()) << "the redraws ask no more";
}

}  // namespace
