// The score bar: a row of six slots per suit (spades on top), the face size of the table's
// width, the points total behind the 闲 label, the slot points the side panel hands the
// flying cards, and an empty bar without its background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/util/engine_util.h"
#include "engine/tests/support/gamecore_test_support.h"
#include "engine/tests/support/widget_fixture.h"
#include "platform/tests/support/temp_program_dir.h"
#include "game/side/vemo_score_bar.h"
#include "rules/vemo/vemo_cards.h"

namespace {

constexpr int kBarWidth = 248, kBarHeight = 127;
// Card ids: suit x 26 + value - 1 with 1 = "2", so a five is 3, a ten 8, a king 11.
constexpr int Card(int suit, int value) { return suit * 26 + value - 1; }
constexpr int kFive = 4, kTen = 9, kKing = 12;

// The main window's width is the test's.
class Bar : public CVemoScoreBar {
 public:
  int GetWindowWidth() override { return windowWidth; }
  int windowWidth = 800;
};

class ScoreBarTest : public WidgetTest {
 protected:
  ScoreBarTest() {
    AddSolidImage("scorebar_bk", 16, 16, {0xFF204030});
    AddSolidImage("scorebar_pattern", 40, 20, {0xFF305040});
    AddSolidImage("牌背面82x110", 82, 110, {0xFF000000});
    for (const auto& [name, colour] : kFaces) {
      const int w = std::stoi(name.substr(name.size() - 5, 2));
      AddSolidImage(name, w, w * 4 / 3, std::vector<uint32_t>(54, colour));
    }
    AddSolidImage("digit_green", 10, 16, std::vector<uint32_t>(10, 0xFF00FF00));
    AddSolidImage("digit_yellow", 10, 16, std::vector<uint32_t>(10, 0xFFFFFF00));
    AddSolidImage("digit_red", 10, 16, std::vector<uint32_t>(10, 0xFFFF0000));
    AddSolidImage("score_庄闲", 20, 18, {0xFFA0A0A0, 0xFFC0C0C0});
    AddSolidImage("score_分", 16, 16, {0xFFE0E0E0});
  }
  Bar* MakeBar(int window_width = 800) {
    Bar* bar = Make<Bar>();
    bar->windowWidth = window_width;
    bar->SetSize(kBarWidth, kBarHeight);
    bar->SetPosition(400, 300);
    bar->Refresh();
    return bar;
  }
  static inline const std::vector<std::pair<std::string, uint32_t>> kFaces = {
      {"牌正面71x96", 0xFFC00000}, {"牌正面82x110", 0xFF00C000}, {"牌正面98x132", 0xFF0000C0}};
};

TEST_F(ScoreBarTest, CardsTakeTheFirstFreeSlotOfTheirSuitsRow) {
  Bar* bar = MakeBar();
  // Step (248 - 82 - 2) / 5 = 32 across, (127 - 22) / 4 = 26 down.
  struct Case {
    int card;
    int stored;
    int x, y;  // the slot's corner when stored
  };
  const Case cases[] = {
      {Card(3, kFive), 1, 0, 0},    // spades: row 0
      {Card(3, kTen), 1, 32, 0},    // the next slot of that row
      {Card(0, kKing), 1, 0, 78},   // diamonds: row 3
      {Card(2, kFive), 1, 0, 26},   // hearts: row 1
      {104, 0, -7, -7},             // a joker has no row
      {kVemoCardCount, 0, -7, -7},  // nor an id past the decks
      {-1, 0, -7, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    int x = -7, y = -7;
    EXPECT_EQ(bar->AddCard(c.card, &x, &y), c.stored);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  EXPECT_EQ(bar->GetOccupiedCount(), 4);
  // Stored, not shown yet: no points.
  EXPECT_EQ(bar->GetPointsTotal(), 0);
  // Six clubs fill their row (row 2); a seventh finds no slot.
  for (int i = 0; i < 6; ++i) {
    int x = 0, y = 0;
    EXPECT_EQ(bar->AddCard(Card(1, kFive), &x, &y), 1) << i;
    EXPECT_EQ(x, 32 * i);
    EXPECT_EQ(y, 52);
  }
  int x = -7, y = -7;
  EXPECT_EQ(bar->FindFreeSlot(Card(1, kTen), &x, &y), -1);
  EXPECT_EQ(bar->AddCard(Card(1, kTen), &x, &y), 0);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(bar->GetOccupiedCount(), 10);
}

TEST_F(ScoreBarTest, ShowingCardsCountsTheirPointsAndEachCopyShowsOnce) {
  Bar* bar = MakeBar();
  int x = 0, y = 0;
  for (int card : {Card(3, kKing), Card(3, kKing), Card(2, kFive)}) bar->AddCard(card, &x, &y);
  bar->ShowCard(Card(3, kKing));
  EXPECT_EQ(bar->GetPointsTotal(), 10);
  bar->ShowCard(Card(3, kKing));  // the second copy
  EXPECT_EQ(bar->GetPointsTotal(), 20);
  EXPECT_EQ(bar->Slot(1).shown, 1);
  bar->ShowCard(Card(2, kFive));
  EXPECT_EQ(bar->GetPointsTotal(), 25);

  // The stored state comes back whole, every card shown.
  const int cards[] = {Card(0, kTen), Card(1, kTen), Card(1, kFive)};
  bar->SetCards(cards, 3);
  EXPECT_EQ(bar->GetOccupiedCount(), 3);
  EXPECT_EQ(bar->GetPointsTotal(), 25);
  EXPECT_EQ(bar->Slot(3 * 6).card, Card(0, kTen));
  EXPECT_EQ(bar->Slot(2 * 6 + 1).card, Card(1, kFive));
  CDigitDisplay* yellow = bar->GetDigits(CVemoScoreBar::kYellow);
  EXPECT_TRUE(yellow->IsShown());
  EXPECT_FALSE(bar->GetDigits(CVemoScoreBar::kGreen)->IsShown());
  EXPECT_EQ(bar->GetDigits(CVemoScoreBar::kRed)->GetValue(), 25);

  bar->Clear();
  EXPECT_EQ(bar->GetOccupiedCount(), 0);
  EXPECT_EQ(bar->GetPointsTotal(), 0);
  EXPECT_EQ(yellow->GetValue(), 0);
  EXPECT_FALSE(yellow->IsShown());
}

TEST_F(ScoreBarTest, WithoutShownPointsNoBoxIsDrawnAndTheDigitsStayHidden) {
  Bar* bar = MakeBar();
  int x = 0, y = 0;
  bar->AddCard(Card(3, kFive), &x, &y);  // stored, not shown
  bar->DrawBackground();
  bar->DrawPoints();
  CCanvas* canvas = bar->GetCanvas();
  const int right = canvas->GetSurfaceWidth() - 1, bottom = canvas->GetSurfaceHeight() - 1;
  EXPECT_EQ(canvas->GetPixel(right, bottom), 0x304020u) << "the background";
  for (int which : {CVemoScoreBar::kGreen, CVemoScoreBar::kYellow, CVemoScoreBar::kRed}) {
    EXPECT_FALSE(bar->GetDigits(which)->IsShown());
  }
  bar->ShowCard(Card(3, kFive));
  EXPECT_EQ(canvas->GetPixel(right, bottom), CVemoScoreBar::kPointsBoxColour);
  // The box reaches the label's width, the digit's and the unit's with their margins.
  const int box_width = 20 + (1 * (10 + 3) + 16) + 10;
  EXPECT_EQ(canvas->GetPixel(right - box_width + 1, bottom), CVemoScoreBar::kPointsBoxColour);
  EXPECT_EQ(canvas->GetPixel(right - box_width, bottom), 0x304020u);
  EXPECT_EQ(canvas->GetPixel(right, bottom - (18 + 5)), 0x304020u);
}

TEST_F(ScoreBarTest, TheTablesWidthPicksTheFaceSize) {
  struct Case {
    int table;  // the main window's width less the bar's
    const char* faces;
    int channel;  // of the face's colour in 0x00BBGGRR: 0 red, 1 green, 2 blue
  };
  for (const Case& c : {Case{1000, "牌正面71x96", 0}, Case{1001, "牌正面82x110", 1},
                        Case{1600, "牌正面82x110", 1}, Case{1601, "牌正面98x132", 2}}) {
    SCOPED_TRACE(c.table);
    Bar* bar = MakeBar(c.table + kBarWidth);
    EXPECT_EQ(std::string(bar->FaceImageName()), c.faces);
    const int cards[] = {Card(3, kKing)};
    bar->SetCards(cards, 1);
    // The face lies at the slot's corner of the canvas.
    const uint32_t pixel = bar->GetCanvas()->GetPixel(1, 1);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_EQ((pixel >> (8 * channel) & 0xFF) > 0x80, channel == c.channel) << std::hex << pixel;
    }
  }
}

// Without its background the bar reports the missing picture to the error address once and
// stays empty: nothing to draw on, no digits, and its operations, which still count the
// cards, leave it so. The run log has
// one line for the picture.
class ScoreBarWithoutImages : public WidgetTest {
 protected:
  ScoreBarWithoutImages() {
    StartRunLog();
    sink_ = new ErrorSink(nullptr);
    EXPECT_EQ(host_.GetCore().LoadModule(sink_, 1, 0), LUMORA_RETURN_SUCCESS);
  }
  testsupport::TempProgramDir dir_;
  ErrorSink* sink_ = nullptr;
};

TEST_F(ScoreBarWithoutImages, StaysEmptyAndReportsTheMissingPictureOnce) {
  ErrorSink* sink = sink_;
  Bar* bar = Make<Bar>();
  EXPECT_EQ(sink->reports,
            (std::vector<std::pair<int, int>>{{MODMSG_ERR_MODULE_FAILED, MODULE_ID_OBJECT}}));
  EXPECT_EQ(bar->GetCanvas(), nullptr);
  EXPECT_EQ(bar->GetDigits(CVemoScoreBar::kYellow), nullptr);
  bar->SetSize(kBarWidth, kBarHeight);
  bar->Refresh();
  int x = 0, y = 0;
  bar->AddCard(Card(3, kFive), &x, &y);
  bar->ShowCard(Card(3, kFive));
  EXPECT_EQ(bar->GetPointsTotal(), 5) << "the cards are still counted";
  bar->DrawPoints();
  bar->Clear();
  EXPECT_EQ(bar->GetCanvas(), nullptr);
  EXPECT_EQ(sink->reports.size(), 1u);
  const std::string log = dir_.Read(kRunLogName);
  const std::string line = "res \"scorebar_bk\" does not exists!";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once";
}

}  // namespace
