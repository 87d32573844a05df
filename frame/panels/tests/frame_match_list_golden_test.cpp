// The match list bar drawn with the chat package the build makes, compared byte for byte
// with a stored image: a started match an hour in, the own row first and bold, the leading
// group, players out, one row under the pointer and the popup open on another. To regenerate
// the golden after a deliberate change, run
//   VEMO_UPDATE_GOLDENS=1 build/release/frame_match_list_golden_test
// and look at it (scripts/pam_to_png.py FILE OUT.png) before committing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/tests/support/widget_fixture.h"
#include "frame/gameframe/match_texts.h"
#include "frame/panels/match_list.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui_messages.h"
#include "platform/tests/support/cjk_font.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

class ListApp : public TestApp {
 public:
  int IsMatchMode() override { return 1; }
};

class MatchListGolden : public WidgetTest {
 protected:
  void SetUp() override {
    if (!CjkFontInstalled()) GTEST_SKIP() << "the CJK font is not installed";
    const std::string package = plat::Utf8ToGbk(VEMO_SKIN_DIR) + "/聊天框资源包.lmr";
    ASSERT_GT(facade_->LoadResourcePackage(package.c_str()), 0);
    paint_->Clear(0x506048);
    AddListener();
    app_.SetCommandLine("1|h|0|0|0|77|3|1|0");
    ASSERT_TRUE(app_.ParseHallCommandLine());
    app_.SetTableNO(3);
    for (const auto& [chair, user] : {std::pair{0, 2002}, std::pair{1, 77}}) {
      app_.Seat(chair).userId = user;
      app_.Seat(chair).chair = chair;
      app_.Seat(chair).tableNo = 3;
    }
    app_.MatchSeat(1).userId = 77;
    app_.MatchSeat(1).games = 6;
    app_.SetMatchState(500);
    plat::CopyField(app_.Match().matchName, sizeof app_.Match().matchName, "新春杯升级擂台赛");
  }

  ListApp app_;
};

TEST_F(MatchListGolden, AStartedMatchWithItsRankingAndThePopupOpen) {
  struct {
    int user, rank, score, status, out;
    const char* name;
  } rows[] = {
      {77, 12, 1520, 0, 0, "我自己"},  {2001, 1, 3260, 0, 0, "东风破"},
      {2002, 2, 3010, 0, 0, "南山客"}, {2005, 3, 2875, 0, 0, "西窗烛"},
      {2006, 4, 2440, 0, 0, "北斗星"}, {2003, 5, 2210, -1, 1, "春眠"},
      {2004, 6, 1980, -4, 1, "夏至"},  {2007, 7, 1760, 0, 0, "秋水长天"},
  };
  MatchRankHead& head = app_.RankHead();
  head.rowCount = 8;
  head.leadingRows = 3;
  head.leadingFlag = 1;
  head.playersLeft = 40;
  for (int i = 0; i < 8; ++i) {
    MatchRankRow& r = app_.RankRow(i);
    r.userId = rows[i].user;
    r.sortKey = rows[i].rank;
    r.score = rows[i].score;
    r.status = rows[i].status;
    r.outFlag = rows[i].out;
    plat::CopyField(r.name, sizeof r.name, rows[i].name);
  }
  auto* bar = Make<CMatchListBar>();
  const ImageInfo back = Image("SystemMatchListBar");
  bar->SetSize(back.width, back.height);
  bar->SetPosition(400, 20 + back.height / 2.0);
  bar->Show();
  bar->Layout();
  bar->DrawRoomName();
  bar->FillBlocks();
  // An hour, two minutes and two seconds in, then three ticks.
  match::SetSecondsToStart(app_, -3722);
  bar->StartCountdown();
  bar->SendMessage(MakeObjectMessage(bar->GetId(), UIMSG_SUBSYS_SIGNUP_COUNT, 99));  // ignored
  Run(3050);
  bar->StopTimer();
  ASSERT_EQ(bar->GetElapsedSeconds(), 3725);  // 01小时02分05秒

  CMatchListView* view = bar->GetListView();
  std::vector<CMatchListBlock*> blocks;
  for (int i = 0; i < view->GetNodeCount(); ++i) {
    const RichTextNode* node = view->Content().NodeAt(i);
    if (node != nullptr && node->IsObject()) {
      blocks.push_back(dynamic_cast<CMatchListBlock*>(view->FindObjectById(int(node->code))));
    }
  }
  ASSERT_EQ(blocks.size(), 8u);
  view->SendMessage(MakeObjectMessage(view->GetId(), UIMSG_LIST_RCLICK, blocks[2]->GetId()));
  MoveTo(static_cast<int>(blocks[4]->GetLeft()) + 30, static_cast<int>(blocks[4]->GetY()));
  Run(600);
  facade_->InvalidateAll();
  Run();
  const RECT r = {int(bar->GetLeft()) - 10, 10, int(bar->GetRight()) + 10,
                  int(bar->GetBottom()) + 10};
  EXPECT_TRUE(MatchesGolden(Composed(r), std::filesystem::path(VEMO_SOURCE_DIR) /
                                             "frame/panels/tests/golden/match_list.pam"));
}

}  // namespace
