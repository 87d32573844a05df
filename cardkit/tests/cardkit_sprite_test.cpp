// The card sprite: the size classes and the position formulas as values, then a sprite on a
// real engine: the picture each state shows, its depth, angle and highlight, the move that
// keeps a played card's place, the resets, and the pointer events it forwards to "MainGame".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_layout.h"
#include "cardkit/sprite/card_messages.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/tests/support/frame_test_app.h"

namespace {

// The widths stand on both sides of each limit: 1000 is still class 1 and 1001 is class 2, 1400 is
// still class 2 and 1401 is class 3.
TEST(CardLayout, SizeClassesFollowTheViewWidth) {
  struct Case {
    int width, sizeClass, handSpacing, playedSpacing;
    const char *large, *small;
  };
  // The large and small sizes do not change together: class 2 enlarges only the own hand, and the
  // played spacing and small back stay as in class 1 until class 3.
  for (const Case& c : {Case{1000, 1, 16, 13, "牌背面71x96", "牌背面50x68"},
                        Case{1001, 2, 20, 13, "牌背面82x110", "牌背面50x68"},
                        Case{1400, 2, 20, 13, "牌背面82x110", "牌背面50x68"},
                        Case{1401, 3, 22, 16, "牌背面98x132", "牌背面71x96"}}) {
    SCOPED_TRACE(c.width);
    const int k = CardSizeClass(c.width);
    EXPECT_EQ(k, c.sizeClass);
    EXPECT_EQ(HandSpacing(k), c.handSpacing);
    EXPECT_EQ(PlayedSpacing(k), c.playedSpacing);
    EXPECT_STREQ(LargeBackName(k), c.large);
    EXPECT_STREQ(SmallBackName(k), c.small);
  }
  // Class 0 is what a sprite has before UpdateSizeClass, so the name lookup must give a usable
  // picture for it too.
  EXPECT_STREQ(PlayedFaceName(0), "牌正面71x96") << "before the first class";
}

// A 1000 x 700 table at (10, 20), class 1 with its own sizes.
CardTable Table(int chairs) {
  // With this table the centre is (10 + 500, 20 + 350) = (510, 370), which is the base of most
  // expected positions below.
  CardTable t;
  t.left = 10, t.top = 20, t.width = 1000, t.height = 700;
  t.largeWidth = 71, t.largeHeight = 96, t.smallWidth = 50, t.smallHeight = 68;
  t.sizeClass = 1;
  t.chairs = chairs;
  t.boardWidth = 120;
  return t;
}

// The expected values are left as sums so that each term of a formula can be seen: the table's
// offset, half its size, then the card and spacing terms.
TEST(CardLayout, PositionsPerSeatAndChairCount) {
  const CardTable four = Table(4), three = Table(3);
  struct Case {
    const char* what;
    CardPoint got, want;
  };
  // Halves are integer divisions. The own row of 25 is 24 * 16 + 71 = 455 wide, half of it is 227,
  // and the 35 is half a card, so x is a card's centre. Card 13 of the deck is 13 / 6 = 2 steps
  // down, 4 pixels in all. In the centre row, 8 cards take 7 * 16 + 71 = 183, so card 3 stands at
  // 510 - 91 + 48 + 35 = 502. A seat without a place of its own gets the own trick's place at four
  // chairs, (486, 476), and the table's corner at three.
  const Case cases[] = {
      // Two piles of 162: the first right of the centre, six cards a step.
      {"deck 0", DeckPos(four, 0), {10 + 500 + 25 + 2, 20 + 350 - 162}},
      {"deck 13", DeckPos(four, 13), {537, 20 + 350 + 4 - 162}},
      {"deck 162", DeckPos(four, 162), {10 + 500 - 25 - 2, 20 + 350 - 162}},
      // Own row of 25 centred, 16 apart; raised 10 higher.
      {"own 0", HandPos(four, 0, 0, 25, 96, false, true), {10 + 35 + 500 - 227, 20 + 700 - 96}},
      {"own 24 raised",
       HandPos(four, 0, 24, 25, 96, true, true),
       {10 + 384 + 35 + 500 - 227, 20 + 700 - 96 - 10}},
      // Backs step by 8, faces by the played spacing.
      {"left back", HandPos(four, 1, 2, 25, 68, false, false), {10 + 82, 20 + 350 + 100 - 16}},
      {"left face", HandPos(four, 1, 2, 25, 68, false, true), {10 + 82, 20 + 350 + 162 - 26}},
      {"top back", HandPos(four, 2, 2, 25, 68, false, false), {10 + 500 + 100 - 16, 20 + 82}},
      {"right back",
       HandPos(four, 3, 2, 25, 68, false, false),
       {10 + 1000 - 82, 20 + 350 + 16 - 100}},
      {"three: seat 2 is right",
       HandPos(three, 2, 2, 25, 68, false, false),
       {10 + 1000 - 82, 20 + 350 + 16 - 100}},
      {"centre own", HandCentrePos(four, 0, 96, true), {510, 20 + 700 - 96 - 10}},
      {"centre top", HandCentrePos(four, 2, 68, false), {510, 20 + 82}},
      {"centre right of three", HandCentrePos(three, 2, 68, false), {10 + 918, 370}},
      // Played tricks of 4, 16 apart.
      {"played left", PlayedPos(four, 1, 1, 4), {10 + 32 + 35 + 68 + 55, 370}},
      {"played top", PlayedPos(four, 2, 1, 4), {10 + 500 + 16 - 24, 20 + 48 + 96 + 40}},
      {"played right", PlayedPos(four, 3, 1, 4), {10 + 1000 - 35 - 48 - 68 - 55, 370}},
      {"played own", PlayedPos(four, 0, 0, 4), {10 + 500 - 24, 20 + 700 - 48 - 96 - 100}},
      {"played other seat of four", PlayedPos(four, 7, 0, 4), {486, 476}},
      // Three chairs: the side tricks sit (350 - 60) / 3 above the middle.
      {"three played left", PlayedPos(three, 1, 1, 4), {10 + 190, 20 + 350 - 96}},
      {"three played right", PlayedPos(three, 2, 1, 4), {10 + 794, 20 + 350 - 96}},
      {"three played seat 3", PlayedPos(three, 3, 1, 4), {10, 20}},
      {"raised own", RaisedPlayedPos(four, 0, 0, 4), {486, 476 - 30}},
      {"centre row", CentreRowPos(four, 3, 8), {10 + 500 - 91 + 48 + 35, 370}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.x, c.want.x) << c.what;
    EXPECT_EQ(c.got.y, c.want.y) << c.what;
  }
  CardTable big = four;
  big.sizeClass = 3;
  // Only the class is changed, not the card sizes. Comparing with PlayedPos of the same table
  // leaves just the raise: 30 in class 1 (the case above), 32 in class 2 and 40 in class 3.
  EXPECT_EQ(RaisedPlayedPos(big, 0, 0, 4).y, PlayedPos(big, 0, 0, 4).y - 40);
  big.sizeClass = 2;
  EXPECT_EQ(RaisedPlayedPos(big, 0, 0, 4).y, PlayedPos(big, 0, 0, 4).y - 32);
  big.sizeClass = 0;
  // Class 0 has no raise at all, so the whole points are equal.
  EXPECT_EQ(RaisedPlayedPos(big, 0, 0, 4), PlayedPos(big, 0, 0, 4));
}

// The sprite takes the number of chairs from the application, so a test changes chairs before it
// draws.
class ChairsApp : public TestApp {
 public:
  int GetChairCount() override { return chairs; }
  int chairs = 4;
};

// Builds a sprite with a picture under each name the size classes can ask for, and names the
// recording sink "MainGame" so that the events the sprite forwards land in it.
class CardSpriteTest : public WidgetTest {
 protected:
  CardSpriteTest() {
    // Each back one colour; face frame f of every size is colour f + 1.
    for (const char* size : {"50x68", "71x96", "82x110", "98x132"}) {
      int w = 0, h = 0;
      // The size is read back out of the image name, so name and picture cannot disagree.
      std::sscanf(size, "%dx%d", &w, &h);
      AddSolidImage(std::string("牌背面") + size, w, h, {0xFF102030});
      std::vector<uint32_t> faces;
      for (uint32_t f = 0; f < 54; ++f) faces.push_back(0xFF000000u | (f + 1));
      AddSolidImage(std::string("牌正面") + size, w, h, faces);
    }
    AddSolidImage("PlayerBoardSmall", 120, 40, {0xFF000000});
    sink_->SetName("MainGame");
    sprite_ = Make<CCardSprite>();
    // A sprite as made is raised and has size class 0. Reset lowers it and UpdateSizeClass picks
    // the class, and both must come before the first drawing for the expected places and pictures
    // to hold.
    sprite_->Reset();
    sprite_->UpdateSizeClass();
  }
  CImageSprite* Picture() const { return sprite_->GetPicture(); }
  // The picture shows frame `frame` of the named image.
  void ExpectImage(const std::string& name, int frame) {
    // Compares the image record and the frame, not pixels, so a wrong size or a wrong face fails
    // with the name of the picture that was wanted.
    EXPECT_EQ(Picture()->GetView().GetImageRecord(), Image(name).record) << name;
    EXPECT_EQ(Picture()->GetFrame(), frame) << name;
  }
  // Sets the fields directly and redraws. The index is fixed at 2 in a row of 5, which the
  // expected depths rely on. Fields not set here, such as pressed, hovered, moving and raised,
  // keep what the test gave them before.
  void Draw(int state, int seat, int card, int face_up) {
    sprite_->state = state, sprite_->seat = seat, sprite_->card = card;
    sprite_->faceUp = face_up;
    sprite_->index = 2, sprite_->rowCount = 5;
    sprite_->RedrawCard();
  }

  ChairsApp app_;
  CCardSprite* sprite_ = nullptr;
};

TEST_F(CardSpriteTest, EachStateShowsItsPictureAtItsDepth) {
  // Without a main window the table is empty: class 1.
  EXPECT_EQ(sprite_->sizeClass, 1);
  EXPECT_EQ(sprite_->largeHeight, 96);
  EXPECT_EQ(sprite_->GetCardHeight(), 96);
  struct Case {
    const char* what;
    int state, seat, card, faceUp;
    const char* image;
    int frame, z, angle, width;
  };
  // A face's frame is the card number modulo 54: 61 shows frame 7 and 111 shows frame 3. Numbers
  // outside 0 to 323 show the back even when face up. The deck shows a back although faceUp is 1,
  // and a played card shows its face although faceUp is 0. At index 2 an own card lies at depth
  // 1020 and another seat's at 980. The width is that of the unturned picture, so it stays 50 at
  // 90 and 270 degrees.
  const Case cases[] = {
      {"deck", CARD_STATE_DECK, 0, 5, 1, "牌背面50x68", 0, -2, 0, 50},
      {"own face", CARD_STATE_HAND, 0, 54 + 7, 1, "牌正面71x96", 7, 1020, 0, 71},
      {"own back", CARD_STATE_HAND, 0, 7, 0, "牌背面71x96", 0, 1020, 0, 71},
      {"own face of no card", CARD_STATE_HAND, 0, -1, 1, "牌背面71x96", 0, 1020, 0, 71},
      {"own face past six decks", CARD_STATE_HAND, 0, 324, 1, "牌背面71x96", 0, 1020, 0, 71},
      {"left back", CARD_STATE_HAND, 1, 7, 0, "牌背面50x68", 0, 980, 270, 50},
      {"top face", CARD_STATE_HAND, 2, 53, 1, "牌正面50x68", 53, 980, 0, 50},
      {"right back", CARD_STATE_HAND, 3, 7, 0, "牌背面50x68", 0, 980, 90, 50},
      {"played", CARD_STATE_PLAYED, 1, 108 + 3, 0, "牌正面71x96", 3, 2 - 324 + 6240, 0, 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Draw(c.state, c.seat, c.card, c.faceUp);
    ExpectImage(c.image, c.frame);
    EXPECT_TRUE(sprite_->IsShown());
    EXPECT_DOUBLE_EQ(sprite_->GetZ(), c.z);
    EXPECT_DOUBLE_EQ(Picture()->GetAngle(), c.angle);
    EXPECT_DOUBLE_EQ(Picture()->GetWidth(), c.width);
    EXPECT_EQ(Picture()->GetView().GetViewColorKey(), 0xFF00FF);
    EXPECT_DOUBLE_EQ(sprite_->GetAlpha(), 1.0);
    // A card that is not moving is put straight on its target, so the two agree after each
    // drawing.
    EXPECT_EQ(sprite_->targetX, static_cast<int>(sprite_->GetX()));
    EXPECT_EQ(sprite_->targetY, static_cast<int>(sprite_->GetY()));
  }
  for (int state : {CARD_STATE_LAST_TRICK, CARD_STATE_COLLECTED, CARD_STATE_SCORE_SHOWN,
                    CARD_STATE_HIDDEN, CARD_STATE_BOTTOM}) {
    // Shows the card first, so that each of these states has to hide it itself and cannot pass on
    // what the state before it left.
    Draw(CARD_STATE_HAND, 0, 1, 1);
    Draw(state, 0, 1, 1);
    EXPECT_FALSE(sprite_->IsShown()) << state;
  }
}

// At three chairs seat 2 sits on the right, so its back is turned 90 degrees, as seat 3's is at
// four chairs.
TEST_F(CardSpriteTest, ThreeChairsTurnTheSecondSeatRight) {
  app_.chairs = 3;
  Draw(CARD_STATE_HAND, 2, 7, 0);
  EXPECT_DOUBLE_EQ(Picture()->GetAngle(), 90);
  Draw(CARD_STATE_PLAYED, 3, 7, 1);
  // Seat 3 does not exist at three chairs and gets the table's corner, which is (0, 0) here
  // because the table is empty.
  EXPECT_EQ(sprite_->targetX, 0) << "the table's corner";
  EXPECT_EQ(sprite_->targetY, 0);
}

TEST_F(CardSpriteTest, PressedAndHoveredOwnCardsAreTinted) {
  struct Case {
    int pressed, hovered;
    double alpha;
    uint32_t key;
  };
  // The first case sets both flags and expects 0.7, so pressed wins over hovered. The last case
  // clears both and must bring back full alpha and the plain colour key.
  for (const Case& c :
       {Case{1, 1, 0.7, 0x50FF0000}, Case{0, 1, 0.9, 0x50FF0000}, Case{0, 0, 1.0, 0xFF00FF}}) {
    sprite_->pressed = c.pressed, sprite_->hovered = c.hovered;
    Draw(CARD_STATE_HAND, 0, 9, 1);
    EXPECT_DOUBLE_EQ(sprite_->GetAlpha(), c.alpha) << c.pressed << c.hovered;
    EXPECT_EQ(static_cast<uint32_t>(Picture()->GetView().GetViewColorKey()), c.key);
  }
  // A hovered back is not tinted.
  sprite_->hovered = 1;
  Draw(CARD_STATE_HAND, 0, 9, 0);
  EXPECT_DOUBLE_EQ(sprite_->GetAlpha(), 1.0);
}

TEST_F(CardSpriteTest, SelectionRaisesTheOwnCardAndMarksTheTime) {
  Draw(CARD_STATE_HAND, 0, 9, 1);
  sprite_->pressed = 1;
  // Lowers the card and also ends a press, so the height read next is that of a card at rest.
  sprite_->Deselect();
  EXPECT_EQ(sprite_->pressed, 0);
  const double down = sprite_->GetY();
  // Lets the engine's time move on, so that the mark taken by SelectAndMark can be told from the
  // cleared value 0.
  Run(100);
  sprite_->SelectAndMark();
  EXPECT_EQ(sprite_->raised, 1);
  EXPECT_DOUBLE_EQ(sprite_->GetY(), down - 10);
  EXPECT_EQ(sprite_->selectionTime, static_cast<int>(sprite_->GetTime()));
  EXPECT_NE(sprite_->selectionTime, 0);
  sprite_->Deselect();
  // Raising again after a Deselect ends 10 above the resting place, not 20: the raises do not add
  // up.
  sprite_->Select();
  EXPECT_DOUBLE_EQ(sprite_->GetY(), down - 10);
}

// The state's picture and depth change at once, while the position waits for the message that ends
// the move.
TEST_F(CardSpriteTest, AMovingPlayedCardKeepsItsPlaceUntilTheMoveEnds) {
  Draw(CARD_STATE_HAND, 0, 9, 1);
  const double x = sprite_->GetX(), y = sprite_->GetY();
  // Must be set before the drawing, since RedrawCard decides then whether the card jumps to its
  // played place or stays.
  sprite_->moving = 1;
  Draw(CARD_STATE_PLAYED, 0, 10, 1);
  ExpectImage("牌正面71x96", 10);
  EXPECT_DOUBLE_EQ(sprite_->GetZ(), 2 + 6240);
  EXPECT_DOUBLE_EQ(sprite_->GetX(), x);
  EXPECT_DOUBLE_EQ(sprite_->GetY(), y);
  const CardPoint played = sprite_->GetPlayedPos();
  // The target is already the played place while the card still stands in the hand, so a move
  // knows where to go.
  EXPECT_EQ(sprite_->targetX, played.x);
  EXPECT_EQ(sprite_->targetY, played.y);
  // The message is answered with 1, clears moving and puts the card on its target.
  EXPECT_EQ(sprite_->SendMessage(MakeObjectMessage(sprite_->GetId(), UIMSG_CARD_MOVE_DONE)), 1);
  EXPECT_EQ(sprite_->moving, 0);
  EXPECT_DOUBLE_EQ(sprite_->GetX(), played.x);
  EXPECT_DOUBLE_EQ(sprite_->GetY(), played.y);
}

TEST_F(CardSpriteTest, ResetKeepsTheShownFlagAndCollectingClearsIt) {
  // Gives each field a value that differs from its cleared one, so a field that a reset forgets is
  // noticed.
  auto dirty = [this] {
    CCardSprite& s = *sprite_;
    s.state = 2, s.chair = s.seat = s.index = s.spareIndex = s.card = s.spare = 3;
    s.rowCount = 4;
    s.spareFlag = s.moving = s.raised = s.spareFlag2 = s.spareFlag3 = 1;
    s.pressed = s.faceUp = s.hovered = s.shown = 1;
    s.selectionTime = 77;
  };
  // Checks what both resets have in common. The shown flag is left out because it is where they
  // differ: Reset keeps it and SetCollected clears it.
  auto expectClear = [this](int state) {
    const CCardSprite& s = *sprite_;
    EXPECT_EQ(s.state, state);
    for (int v : {s.chair, s.seat, s.index, s.spareIndex, s.card, s.spare}) EXPECT_EQ(v, -1);
    for (int v : {s.rowCount, s.spareFlag, s.moving, s.raised, s.spareFlag2, s.spareFlag3,
                  s.pressed, s.faceUp, s.hovered, s.selectionTime}) {
      EXPECT_EQ(v, 0);
    }
  };
  dirty();
  sprite_->Reset();
  expectClear(CARD_STATE_DECK);
  EXPECT_EQ(sprite_->shown, 1);
  // Needed a second time, or SetCollected would find the fields already cleared by Reset.
  dirty();
  sprite_->SetCollected();
  expectClear(CARD_STATE_COLLECTED);
  EXPECT_EQ(sprite_->shown, 0);
  // Drawing again must not bring a collected card back.
  sprite_->RedrawCard();
  EXPECT_FALSE(sprite_->IsShown());
}

// The sprite is made without the fixture, so these are the constructor's values. They differ from
// those after Reset: raised starts at 1, while Reset sets it to 0.
TEST(CardSpriteFields, StartAsMadeAndFacesRepeatEveryDeck) {
  CCardSprite s;
  EXPECT_EQ(s.raised, 1);
  EXPECT_EQ(s.index, -1);
  EXPECT_EQ(s.card, -1);
  EXPECT_EQ(s.targetX, -10000);
  EXPECT_EQ(s.targetY, -10000);
  EXPECT_EQ(s.sizeClass, 0);
  // Both ends of a deck and the last card of six decks: 323 % 54 = 53.
  for (int id : {0, 53, 54, 107, 323}) EXPECT_EQ(s.GetFaceIndex(id), id % 54) << id;
}

TEST_F(CardSpriteTest, PointerEventsOnThePictureGoToTheView) {
  sprite_->index = 0, sprite_->rowCount = 1;
  Draw(CARD_STATE_DECK, 0, 1, 0);
  // Off-screen without a table: put it where the pointer can reach it.
  sprite_->SetPosition(200, 200);
  // A deck card at index 2 has depth -2, so it is brought forward before the pointer is used.
  sprite_->SetZ(5);
  sprite_->Redraw();
  AddListener();
  Run();
  // Drops what arrived while the sprite was set up, so that only the pointer events below are
  // compared.
  sink_->got.clear();
  MoveTo(200, 200);
  Mouse(plat::WM_LBUTTONDOWN, 200, 200, plat::MK_LBUTTON);
  Mouse(plat::WM_MOUSEMOVE, 205, 205, plat::MK_LBUTTON);
  Mouse(plat::WM_LBUTTONUP, 205, 205);
  Mouse(plat::WM_RBUTTONDOWN, 205, 205, plat::MK_RBUTTON);
  Mouse(plat::WM_RBUTTONUP, 205, 205);
  // Well outside the 50 x 68 picture at (200, 200), which makes the card report that the pointer
  // left.
  MoveTo(600, 500);
  Run();
  std::vector<int> types;
  for (const ObjectMessage& m : sink_->got) {
    EXPECT_EQ(m.p1, reinterpret_cast<intptr_t>(sprite_));
    // Repeats in a row count as one, because the number of moves reported is not fixed. The test
    // checks the order of the types, not how many messages came.
    if (types.empty() || types.back() != m.type) types.push_back(m.type);
  }
  // The right button's release adds no type of its own: after the right press the next type is the
  // leave.
  const std::vector<int> want = {UIMSG_VIEW_CARD_ENTER,       UIMSG_VIEW_CARD_PRESS,
                                 UIMSG_VIEW_CARD_DRAG,        UIMSG_VIEW_CARD_RELEASE,
                                 UIMSG_VIEW_CARD_RIGHT_PRESS, UIMSG_VIEW_CARD_LEAVE};
  EXPECT_EQ(types, want);
}

}  // namespace
