// The table's info panel and wait tip on solid test pictures: what the panel draws where for
// each kind of room and phase, the level box's digits, and the wait tip the phase and the
// seats choose, with its fade.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cardkit/layout_properties.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "frame/records/seat_records.h"
#include "game/skin_names.h"
#include "game/tests/support/table_view_host.h"
#include "rules/table_rules.h"

namespace {

using gametest::TableViewHost;
namespace skin = info_skin;

// Opaque colours (0xAARRGGBB) of the test pictures; the canvas answers 0x00BBGGRR.
constexpr uint32_t kScoreColour = 0xFFC00000, kSilverColour = 0xFF00C000;
constexpr uint32_t kTrumpColour = 0xFF0000C0, kNoTrumpColour = 0xFFC0C000;
constexpr uint32_t kDigitColour = 0xFF808080, kBoxColour = 0xFF303030;

// Swaps red and blue and drops the alpha, because the pictures are given as ARGB while GetPixel
// answers blue first. The score label's 0xFFC00000 is read back as 0x0000C0.
uint32_t CanvasColour(uint32_t argb) {
  return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
}

// Frame f of a corner strip is blue f.
uint32_t CornerColour(int frame) { return 0xFF000000u | uint32_t(frame); }

// Every picture is one solid colour, so a single pixel read from the panel tells which picture was
// drawn there.
class InfoPanelTest : public TableViewHost {
 protected:
  InfoPanelTest() {
    // Both name sets get the same sizes and colours, so one expected colour serves the small and
    // the large layout.
    for (const char* prefix : {"", "放大版_"}) {
      const std::string p = prefix;
      AddSolidImage(p + skin::kScoreLabel, 60, 18, {kScoreColour});
      AddSolidImage(p + skin::kSilverLabel, 60, 18, {kSilverColour});
      AddSolidImage(p + skin::kTrumpLabel, 60, 18, {kTrumpColour});
      // All ten digits share one colour: the test sees where a value starts, not which number it
      // spells.
      AddSolidImage(p + skin::kDigits, 12, 16, std::vector<uint32_t>(10, kDigitColour));
      AddSolidImage(p + skin::kScoreUnit, 24, 16, {kDigitColour});
      AddSolidImage(p + skin::kSilverUnit, 24, 16, {kDigitColour});
    }
    AddSolidImage(skin::kNoTrump, 40, 20, {kNoTrumpColour});
    std::vector<uint32_t> corners;
    // The frame number can be read back from the blue channel. The highest one a suit card asks
    // for is 13 + 39 - 1 = 51.
    for (int f = 0; f < 54; ++f) corners.push_back(CornerColour(f));
    AddSolidImage(skin::kCardCorner, 14, 30, corners);
    AddSolidImage(skin::kLevelBox, 80, 48, {kBoxColour});
    // Fifteen frames, 0 to 14: level 13 uses the last one, frame 14.
    AddSolidImage(skin::kBankerLevelDigits, 20, 20, std::vector<uint32_t>(15, 0xFFFFFF00));
    AddSolidImage(skin::kOtherLevelDigits, 20, 20, std::vector<uint32_t>(15, 0xFF00FF00));
    AddSolidImage(skin::kLevelColon, 6, 16, {0xFF00FF00});
  }

  // The canvas's colour at the top-left corner of a picture drawn at (x, y).
  static uint32_t At(CCanvas* canvas, int x, int y) { return canvas->GetPixel(x + 2, y + 2); }
  // Reads the alpha, since the colour alone cannot tell an unpainted spot from corner frame 0,
  // which is opaque black.
  static bool Empty(CCanvas* canvas, int x, int y) {
    return canvas->GetPixelAlpha(x + 2, y + 2) == 0;
  }
};

TEST_F(InfoPanelTest, ThePanelDrawsTheBaseValueAndTheTrumpByRoomAndPhase) {
  struct Case {
    const char* name;
    bool silver, large;
    // A silver room takes its value from the multiplier and a score room from baseScore, and a
    // zero there means neither label nor digits. The silver case with multiplier 0 and baseScore
    // 100 therefore expects none.
    int status, multiplier, baseScore, trumpSuit, level;
    uint32_t base;        // the label at (10, 55), 0: none
    int valueX;           // where the value's digits start, 0: none
    // The no-trump label stands 7 pixels higher than the one for a suit: 75 against 82 in the
    // small layout, 80 against 87 in the large one.
    int trumpY;           // the trump label's y, 0: none
    // The frame is suit * 13 + level - 1: hearts (2) at level 5 give 26 + 5 - 1 = 30. Both fields
    // are read only when trumpY is not 0.
    int cornerX, corner;  // the corner's x and frame, -1: the no-trump picture
  } cases[] = {
      {"score room in a game, hearts 5", false, false, 0x101, 0, 100, 2, 5, kScoreColour, 75, 82,
       78, 5 + 26 - 1},
      {"score room before a game", false, false, 0x0, 0, 100, 2, 5, 0, 0, 0, 0, 0},
      {"score room without a base score", false, false, 0x101, 0, 0, 1, 3, 0, 0, 82, 78,
       3 + 13 - 1},
      {"silver room before a game", true, false, 0x0, 200, 0, 2, 5, kSilverColour, 75, 0, 0, 0},
      {"silver room without a multiplier, no trump", true, false, 0x101, 0, 100, -1, 5, 0, 0, 75,
       78, -1},
      {"trump calling hides the trump", false, false, 0x21, 0, 100, 3, 2, kScoreColour, 75, 0, 0,
       0},
      {"a trump no card has draws no trump", false, false, 0x101, 0, 100, 320017171, 5,
       kScoreColour, 75, 0, 0, 0},
      {"large layout", false, true, 0x101, 0, 100, 0, 13, kScoreColour, 88, 87, 90, 13 - 1},
      {"large layout, no trump", true, true, 0x101, 300, 0, -1, 5, kSilverColour, 88, 80, 90, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.silver) {
      app_.Room().roomType |= ROOMTYPE_SILVER;
    } else {
      // The room record is shared by the cases, so the bit has to be cleared as well as set; a
      // score case could otherwise run as a silver one.
      app_.Room().roomType &= ~ROOMTYPE_SILVER;
    }
    CVemoTableView* view = MakeView(c.large ? 1600 : kWidth, c.large ? 1000 : kHeight);
    // The size passed to MakeView picks the layout. Stop here if it picked the other one, since
    // the coordinates below would not apply.
    ASSERT_EQ(app_.IsLargeLayout(), c.large ? 1 : 0);
    TableStateBlock& state = Table().GetTableState();
    state.head.status = c.status;
    state.head.depositMultiplier = c.multiplier;
    state.head.baseScore = c.baseScore;
    state.head.trumpSuit = c.trumpSuit;
    state.head.level = c.level;
    state.head.banker = 0;
    view->DrawInfoPanel();
    CCanvas* panel = view->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->GetLayer(), kTopMostLayer);
    // Only the canvas moves in the large layout. The pixel reads below are relative to the canvas
    // and need no margin.
    const int margin = c.large ? 10 : 0;
    EXPECT_EQ(panel->GetLeft(), margin);
    EXPECT_EQ(panel->GetTop(), margin);
    if (c.base != 0) {
      EXPECT_EQ(At(panel, 10, 55), CanvasColour(c.base));
    } else {
      EXPECT_TRUE(Empty(panel, 10, 55));
    }
    if (c.valueX != 0) {
      EXPECT_EQ(At(panel, c.valueX, 56), CanvasColour(kDigitColour));
      // With the 2 pixels that Empty adds, this reads 2 pixels left of the first digit: x 73 for a
      // value at 75, clear of the label, which ends at 70.
      EXPECT_TRUE(Empty(panel, c.valueX - 4, 56)) << "the value starts at its x";
    } else {
      // The cases without a value all use the small layout, so its x of 75 is the only one to
      // probe.
      EXPECT_TRUE(Empty(panel, 75, 56));
    }
    if (c.trumpY != 0) {
      EXPECT_EQ(At(panel, 10, c.trumpY), CanvasColour(kTrumpColour));
      EXPECT_TRUE(Empty(panel, 10, c.trumpY - 4)) << "the label starts at its y";
      const uint32_t expected = c.corner < 0 ? kNoTrumpColour : CornerColour(c.corner);
      EXPECT_EQ(At(panel, c.cornerX, c.trumpY + 2), CanvasColour(expected));
    } else {
      // These three rows catch a label at any of the four places it can take. One at 80 would fill
      // rows 80 to 97 and be hit by the probe for 82, which reads row 84.
      for (int y : {75, 82, 87}) EXPECT_TRUE(Empty(panel, 10, y)) << y;
    }
    // The level box only while a game runs.
    CCanvas* box = view->GetInfoParts().levelCanvas;
    // The box must exist before a game too, merely hidden.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->IsShown() != 0, (c.status & TABLE_STATUS_RUNNING) != 0);
    facade_->DestroyObject(view, 0);
  }
}

TEST_F(InfoPanelTest, TheLevelBoxShowsBothSidesAndShiftsTheTen) {
  struct Case {
    // One view serves all cases, so each redraw must also move the digits back from the place the
    // previous case gave them.
    int banker, bankerLevel, otherLevel;
    // The frame is the level plus one, and level 14, which would need a sixteenth frame, falls
    // back to frame 0.
    int bankerFrame, otherFrame;
    // Level 9 shows frame 10 and stands 5 pixels further left on either side: 20 instead of 25, 60
    // instead of 65.
    int bankerX, otherX;  // centres in the box
  } cases[] = {
      {0, 8, 3, 9, 4, 25, 65},  // chair 3 sits before chair 0
      {0, 9, 3, 10, 4, 20, 65},   {2, 4, 9, 5, 10, 25, 60},
      {1, 13, 14, 14, 0, 25, 65}, {3, 9, 9, 10, 10, 20, 60},
  };
  CVemoTableView* view = MakeView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.banker * 100 + c.bankerLevel);
    TableStateBlock& state = Table().GetTableState();
    state.head.status = TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY;
    state.head.banker = c.banker;
    // The two chairs not set below stay at 0, a level no case expects, so reading the wrong chair
    // shows up as a wrong frame.
    for (int& level : state.head.levels) level = 0;
    state.head.levels[c.banker] = c.bankerLevel;
    // Adding 3 modulo 4 steps back one chair: banker 2 gives chair 1, banker 0 gives chair 3.
    state.head.levels[(c.banker + 3) % 4] = c.otherLevel;
    view->DrawInfoPanel();
    const InfoPanelParts& parts = view->GetInfoParts();
    CCanvas* box = parts.levelCanvas;
    EXPECT_EQ(box->GetLeft(), 15);
    EXPECT_EQ(box->GetTop(), 0);
    EXPECT_EQ(box->GetLayer(), kTopMostLayer);
    EXPECT_EQ(box->GetPixel(40, 5), CanvasColour(kBoxColour));
    EXPECT_EQ(parts.bankerLevel->GetFrame(), c.bankerFrame);
    EXPECT_EQ(parts.otherLevel->GetFrame(), c.otherFrame);
    // The sprites carry screen positions, so the box's corner is subtracted: with the box at 15, a
    // digit centred at 25 has x 40.
    EXPECT_EQ(parts.bankerLevel->GetX() - box->GetLeft(), c.bankerX);
    EXPECT_EQ(parts.otherLevel->GetX() - box->GetLeft(), c.otherX);
    EXPECT_EQ(parts.bankerLevel->GetY() - box->GetTop(), 30);
    EXPECT_EQ(parts.colon->GetX() - box->GetLeft(), 41);
    EXPECT_EQ(parts.colon->GetY() - box->GetTop(), 27);
    for (CImageSprite* s : {parts.bankerLevel, parts.otherLevel, parts.colon}) {
      EXPECT_TRUE(s->IsShown());
      // The digits are sprites of their own, not painted into the box; in the same layer they need
      // a higher z to stay visible on it.
      EXPECT_GT(s->GetZ(), box->GetZ());
      EXPECT_EQ(s->GetLayer(), kTopMostLayer);
    }
  }
  // Hiding the box hides its digits.
  view->HideInfoPanel();
  EXPECT_FALSE(view->GetInfoPanel()->IsShown());
  EXPECT_FALSE(view->GetInfoParts().levelCanvas->IsShown());
  EXPECT_FALSE(view->GetInfoParts().bankerLevel->IsShown());
}

class WaitTipTest : public TableViewHost {
 protected:
  WaitTipTest() {
    // Shown searches the same ten names. A picture added to only one of the lists cannot be
    // recognised, so keep the two in step.
    for (const char* name :
         {skin::kWaitBankerTrump, skin::kWaitReturn, skin::kReturnToNext, skin::kReturnToPartner,
          skin::kReturnToPrevious, skin::kWaitTribute, skin::kWaitReturnTribute, skin::kWaitCall,
          skin::kWaitCounterCall, skin::kWaitBury}) {
      AddAnimation(name);
    }
  }
  // Three frames of 100 ms each.
  void AddAnimation(const std::string& name) {
    constexpr int kW = 200, kH = 50, kFrames = 3;
    std::vector<uint32_t> pixels;
    // Neighbouring frames differ by one in blue, but the animations are alike under every name.
    for (int f = 0; f < kFrames; ++f) pixels.insert(pixels.end(), kW * kH, 0xFF102030u + f);
    ImageRecord record = ArgbImage(kW, kH, pixels, IMGREC_ALPHA | IMGREC_FRAME_TIMES, kFrames);
    record.frame_times = std::make_unique<uint32_t[]>(kFrames);
    for (int f = 0; f < kFrames; ++f) record.frame_times[f] = 100;
    const std::vector<uint8_t> pps = EncodePpsImage(record, nullptr, PPS_CODEC_BEST);
    // A fatal assertion needs a function returning void, so it stands here and not in the
    // constructor. It leaves only this helper; the constructor goes on with the next name.
    ASSERT_FALSE(pps.empty());
    resources_->AddData(name + ".pps", pps.data(), static_cast<uint32_t>(pps.size()));
  }
  // The picture the tip shows, by name; "" when it shows none of them or is hidden.
  std::string Shown(CVemoTableView* view) {
    CImageSprite* tip = view->GetWaitTip();
    if (tip == nullptr || !tip->IsShown()) return "";
    for (const char* name :
         {skin::kWaitBankerTrump, skin::kWaitReturn, skin::kReturnToNext, skin::kReturnToPartner,
          skin::kReturnToPrevious, skin::kWaitTribute, skin::kWaitReturnTribute, skin::kWaitCall,
          skin::kWaitCounterCall, skin::kWaitBury}) {
      // Compares the image records, not their pixels, since all the test animations have identical
      // pixels.
      if (tip->GetView().GetImageRecord() == Image(name).record) return name;
    }
    // No case expects this answer, so an unknown picture fails even where no tip is wanted.
    return "?";
  }
};

TEST_F(WaitTipTest, ThePhaseAndTheSeatsChooseThePicture) {
  constexpr int kReturns = TABLE_STATUS_RUNNING | TABLE_STATUS_RETURN_CARDS;
  constexpr int kCalling = TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP;
  constexpr int kBury = TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM;
  // The own chair is 1: seat 1 is chair 2, seat 2 chair 3, seat 3 chair 0.
  struct Case {
    const char* name;
    // When both the return and the tribute bits are set, the return picture wins.
    int status, current, banker;
    // A spectator of the chair in turn sees no calling tip, just like the player, but a spectator
    // of the banker does see the bury tip.
    bool lookOn;
    // The latest call does not decide the picture: {0, 2} stores chair 2 last, yet the expected
    // picture is that for chair 0, seat 3.
    std::vector<int> callers;  // chairs with a stored call
    const char* picture;       // "" for none
  } cases[] = {
      {"returns, another chair's turn", kReturns, 0, 0, false, {0}, skin::kWaitReturn},
      {"returns, own turn, call at seat 3", kReturns, 1, 0, false, {0, 2}, skin::kReturnToNext},
      {"returns, own turn, call at seat 2", kReturns, 1, 3, false, {3, 2}, skin::kReturnToPartner},
      {"returns, own turn, call at seat 1", kReturns, 1, 2, false, {2}, skin::kReturnToPrevious},
      {"returns, own turn, only the own call", kReturns, 1, 1, false, {1}, skin::kWaitReturn},
      {"returns before tribute",
       kReturns | TABLE_STATUS_TRIBUTE,
       2,
       0,
       false,
       {},
       skin::kWaitReturn},
      {"tribute", TABLE_STATUS_RUNNING | TABLE_STATUS_TRIBUTE, 1, 0, false, {}, skin::kWaitTribute},
      {"return tribute",
       TABLE_STATUS_RUNNING | TABLE_STATUS_RETURN_TRIBUTE,
       1,
       0,
       false,
       {},
       skin::kWaitReturnTribute},
      {"calling, no call yet", kCalling, 0, -1, false, {}, skin::kWaitCall},
      {"calling after a call", kCalling, 3, -1, false, {2}, skin::kWaitCounterCall},
      {"calling, own turn", kCalling, 1, -1, false, {}, ""},
      {"calling, spectator of the chair in turn", kCalling, 1, -1, true, {0}, ""},
      {"calling, spectator of another chair", kCalling, 2, -1, true, {}, skin::kWaitCall},
      {"bury, another banker", kBury, 0, 0, false, {}, skin::kWaitBury},
      {"bury, own banker", kBury, 1, 1, false, {}, ""},
      {"bury, spectator of the banker", kBury, 1, 1, true, {}, skin::kWaitBury},
      {"play", TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY, 0, 0, false, {}, ""},
      {"result", TABLE_STATUS_RESULT, 0, 0, false, {}, ""},
  };
  CVemoTableView* view = MakeView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the calls stored by the case before, which would otherwise still count in this one.
    Table().ResetTableState();
    TableStateBlock& state = Table().GetTableState();
    state.head.status = c.status;
    state.head.currentChair = c.current;
    state.head.banker = c.banker;
    for (int chair : c.callers) {
      CallRecord call{};
      call.chair = chair;
      call.cardCount = 1;
      Table().StoreTrumpCall(call);
    }
    app_.SetLookOn(c.lookOn ? 1 : 0);
    // The hiding matters for the cases that expect no picture: ShowWaitTip only starts a fade
    // there, and a tip left from the previous case would still count as shown.
    view->HideWaitTip();  // each case from a bare table
    view->ShowWaitTip();
    EXPECT_EQ(Shown(view), c.picture);
  }
}

TEST_F(WaitTipTest, AShownTipFadesInAboveTheHandAndAnimatesUntilPlayFadesItOut) {
  CVemoTableView* view = MakeView();
  // Both heights enter the tip's y, so they are set before it is shown.
  facade_->SetIntValue(PROP_SMALL_BOARD_HEIGHT, 40);
  facade_->SetIntValue(PROP_CARD_HEIGHT, 96);
  Table().GetTableState().head.status = TABLE_STATUS_RUNNING | TABLE_STATUS_TRIBUTE;
  view->ShowWaitTip();
  CImageSprite* tip = view->GetWaitTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetZ(), 58990);
  EXPECT_EQ(tip->GetX(), kWidth / 2);
  // Halfway between the middle of the table and the top of the space taken by board and card (40 +
  // 96 from the bottom), then 65 up.
  EXPECT_EQ(tip->GetY(), (kHeight + kHeight / 2 - 40 - 96) / 2 - 65);
  EXPECT_EQ(tip->GetAlpha(), 0.0);
  EXPECT_EQ(tip->GetFrame(), 0);
  Run(200);
  EXPECT_GT(tip->GetAlpha(), 0.0);
  EXPECT_LT(tip->GetAlpha(), 1.0);
  Run(400);
  EXPECT_DOUBLE_EQ(tip->GetAlpha(), 1.0);
  // Then the frames go round, again and again.
  std::vector<int> frames;
  // Steps of 30 ms cannot skip a frame of 100 ms, and 40 of them last 1200 ms, about four rounds
  // of the three frames.
  for (int i = 0; i < 40; ++i) {
    Run(30);
    if (frames.empty() || frames.back() != tip->GetFrame()) frames.push_back(tip->GetFrame());
  }
  // One pass gives at most three entries, so a fourth proves that the animation started over.
  EXPECT_GE(frames.size(), 4u) << ::testing::PrintToString(frames);
  // Play: the tip fades away and is hidden.
  Table().GetTableState().head.status = TABLE_STATUS_RUNNING | TABLE_STATUS_PLAY;
  view->ShowWaitTip();
  // The fade takes time, so the tip still counts as shown right after the call.
  EXPECT_TRUE(tip->IsShown());
  Run(200);
  EXPECT_LT(tip->GetAlpha(), 1.0);
  Run(600);
  EXPECT_FALSE(tip->IsShown());
  // A hidden tip stays hidden when play starts again.
  view->ShowWaitTip();
  // Lets time pass, so that a fade wrongly started on the hidden tip would have run for a while
  // before the check.
  Run(100);
  EXPECT_FALSE(tip->IsShown());
}

}  // namespace
