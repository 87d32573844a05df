// test-label: threads
// The kit's test client in an auction room of the real vemo-server on loopback, against three
// automatic players, its notifications handled on the engine's null backend with the built
// skins: the bidding box opens with the phase, the own bid and the passes fill row 0 with their
// sounds, a bid after the auction is refused and leaves the box open with the text, the auction's
// end makes the client the banker; hearts in the call-trump box re-sorts and raises the hand,
// confirming without a choice calls the spade level card; the fixed trump's notice names the
// caller and the banker takes the bottom. The server then plays the client's chair to the result,
// which the recorder saves with its folder's notice; the saved file, played by a replay board
// through the same chain, hands the view every recorded notification again and composes the
// same result board. A banker who never calls gets the server's own call of the spade level
// card, named as the system's.
#include <gtest/gtest.h>

#include "platform/time/chrono.h"  // before <thread>, which includes <chrono>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cardkit/net/card_notify_handler.h"
#include "cardkit/net/card_requests.h"
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/tests/support/kit_test_client.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/util/engine_util.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/request_codes.h"
#include "frame/panels/replay/replay_board.h"
#include "frame/panels/replay/replay_file.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/tests/support/standin_server.h"
#include "net/conn/ksl_record.h"
#include "platform/fs/path.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/png_file.h"
#include "platform/text/gbk.h"
#include "rules/table_rules.h"
#include "rules/trick_rules.h"

namespace {

using kittest::KitTestClient;

constexpr int kOwn = 1001;
constexpr uint32_t kNtfCardsPlayed = 222170;
// The codes an ordinary replay keeps between the deal's start and its result.
const std::set<uint32_t> kRecorded = {222150, 222151, 222155, 222156, 222160,
                                      222170, 222175, 225165, 225166, 229500};

// The client's view with the auction's state in reach and its sounds and trump calls logged.
class AuctionView : public kittest::KitClientView {
 public:
  using KitClientView::KitClientView;
  uint32_t PlaySound(const char* name, int loops, const ObjectMessage* notify) override {
    sounds.push_back(name);
    return KitClientView::PlaySound(name, loops, notify);
  }
  int SendTrumpCard(int card, int count, int second) override {
    const int reply = KitClientView::SendTrumpCard(card, count, second);
    trumpCalls.push_back({card, reply});
    return reply;
  }
  CCanvas* BidBox() const { return bidBox_; }
  CCanvas* CallBox() const { return callTrumpBox_; }
  CImageButton* BidConfirm() const { return bidButtons_[2]; }
  int& BidValue() { return bidValue_; }
  void ForgetTrumpChoice() { callTrumpSuit_ = -1; }
  // The box as its image drew it, then the pixels inside the area that differ from that.
  void KeepPlainBox() {
    plain_.clear();
    for (int y = 0; y < kBoxHeight; ++y) {
      for (int x = 0; x < kBoxWidth; ++x) plain_.push_back(bidBox_->GetPixel(x, y));
    }
  }
  int Written(const RECT& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        n += bidBox_->GetPixel(x, y) != plain_[size_t(y) * kBoxWidth + x];
      }
    }
    return n;
  }

  std::vector<std::string> sounds;
  std::vector<std::pair<int, int>> trumpCalls;  // card, reply

 private:
  static constexpr int kBoxWidth = 470, kBoxHeight = 280;  // the areas' extent
  std::vector<uint32_t> plain_;
};

// Every notification the client's handler was given, in order.
struct Seen {
  uint32_t code;
  std::vector<uint8_t> body;
  bool operator==(const Seen&) const = default;
};

class LoggingClient : public KitTestClient {
 public:
  CNotifyHandler* GetNotifyHandler() override { return &logger; }

  class Logger : public CNotifyHandler {
   public:
    explicit Logger(kittest::KitNotifyHandler& to) : to_(to) {}
    int OnNotify(uint32_t code, const void* data, size_t length) override {
      const auto* bytes = static_cast<const uint8_t*>(data);
      seen.push_back({code, std::vector<uint8_t>(bytes, bytes + (data != nullptr ? length : 0))});
      return to_.OnNotify(code, data, length);
    }
    std::vector<Seen> seen;

   private:
    kittest::KitNotifyHandler& to_;
  };
  Logger logger{notify};
};

class AuctionE2e : public WidgetTest {
 protected:
  AuctionE2e() {
    for (const char* package : kittest::kKitPackages) {
      // The folder's name is UTF-8, the package's GBK.
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/") + package;
      EXPECT_GT(facade_->LoadResourcePackage(path.c_str()), 0) << package;
    }
  }
  ~AuctionE2e() override {
    client_.connection.Close();
    plat::MSG msg;
    while (plat::PeekMessage(&msg, plat::kNoWindow, plat::WM_KSL_MESSAGE, plat::WM_KSL_MESSAGE,
                             plat::PM_REMOVE)) {
      plat::TakePayload<KslMessage>(msg);
    }
  }

  // The server with an auction room 1 and automatic players; room_settings: the rules' waits
  // of the room, grace: the seconds past a wait before the server chooses (below 0: its own).
  bool StartServer(const std::string& room_settings = "", int grace = -1) {
    conntest::StandinConfig config;
    config.keyHex = root_.KeyHex();
    config.autoFill = true;
    config.seed = kSeed;
    config.extraIni = "Auction=1\n";
    config.roomSettings = room_settings;
    config.graceSeconds = grace;
    return server_.Start(config);
  }
  // The client's view in the frame with the side panel, recording.
  void MakeView() {
    facade_->ClearScreen(0x206040);
    view_ = new AuctionView(client_.data);
    objects_->AddObject(view_, nullptr);
    view_->SetRect({0, 0, kWidth, kHeight});
    client_.Attach(view_);
    client_.notify.auction = true;
    auto* frame = Make<RecordingGameFrame>();
    panel_ = Make<RecordingPanel>();
    frame->AttachMainGame(view_);
    frame->AttachSubSystem(panel_);
    client_.frame = frame;
    view_->CreateReplayBoard();
  }
  // The client enters chair 0 and starts; the deal's start laid out with every seat known.
  void EnterAndDeal() {
    std::string text;
    ASSERT_TRUE(client_.Enter(server_.port(), kOwn, "我自己", 0, text)) << text << server_.Log();
    client_.connection.StartGame(text);
    ASSERT_TRUE(PumpUntil([&] {
      if (client_.notify.starts == 0) return false;
      for (int chair = 0; chair < 4; ++chair) {
        if (!client_.IsSeatUsed(chair)) return false;
      }
      return true;
    })) << server_.Log();
    view_->DealFromStart();  // again, with every seat known
    view_->LayBottom();
    // The ready marks go with the deal, as the round's start takes them.
    for (int chair = 0; chair < 4; ++chair) view_->GetChairBoard(chair)->HideReady();
  }
  // The bottom sprites' cards.
  std::multiset<int> BottomSprites() const {
    std::multiset<int> taken;
    for (int i = 0; i < view_->GetCreatedCardCount(); ++i) {
      const CCardSprite* s = view_->GetCard(i);
      if (s->state == CARD_STATE_BOTTOM && s->card >= 0) taken.insert(s->card);
    }
    return taken;
  }
  std::multiset<int> TableStateBottom() const {
    return {client_.data.block.head.bottom, client_.data.block.head.bottom + kVemoBottomCards};
  }

  // Hands the connection's notifications to the client as the main window does until the
  // condition holds or the seconds have passed.
  bool PumpUntil(const std::function<bool()>& done, int seconds = 10) {
    for (int i = 0; i < seconds * 100; ++i) {
      plat::MSG msg;
      while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
        if (auto message = plat::TakePayload<KslMessage>(msg)) {
          client_.logger.OnNotify(message->record.Code(), message->record.data.get(),
                                  static_cast<size_t>(message->record.length));
        }
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  size_t Count(uint32_t code) const {
    return std::count_if(client_.logger.seen.begin(), client_.logger.seen.end(),
                         [code](const Seen& s) { return s.code == code; });
  }
  // The view receives its phase event, as after the deal.
  void SendPhaseEvent() {
    view_->OnMessage(MakeObjectMessage(view_->GetId(), view_->GetPhaseEvent()));
  }
  // The whole picture composed anew, opaque.
  std::vector<uint32_t> Composed() {
    facade_->ClearScreen(0x206040);  // the felt: nothing else paints where a hidden box was
    facade_->InvalidateAll();
    Run();
    const uint32_t* composed = paint_->GetCompositionPixels();
    std::vector<uint32_t> pixels(composed, composed + size_t(kWidth) * kHeight);
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    return pixels;
  }
  // The result board once a second of the engine's clock let its fades and moves end; the
  // banker's mark, which blinks as long as it shows, held still and opaque.
  std::vector<uint32_t> Settled() {
    for (int ms = 0; ms < 1000; ms += kStep) Run();
    for (int chair = 0; chair < 4; ++chair) {
      CPlayerBoard* board = view_->GetChairBoard(chair);
      CImageSprite* mark = board != nullptr ? board->GetBankerSprite() : nullptr;
      if (mark == nullptr) continue;
      facade_->StopObjectEvents(mark->GetId());
      mark->SetAlpha(1.0);
      mark->Redraw();
    }
    return Composed();
  }
  void Shot(const std::string& name) { Write(name, Composed()); }
  void Write(const std::string& name, const std::vector<uint32_t>& pixels) {
    const std::filesystem::path path = ArtifactDir() / (name + ".png");
    EXPECT_TRUE(testsupport::WritePngFile(path, pixels.data(), kWidth, kHeight));
    std::cout << "screenshot: " << path.string() << "\n";
  }

  static constexpr int kSeed = 3;  // deals the client a spade level card
  conntest::HallRoot root_;
  conntest::StandinServer server_;
  LoggingClient client_;
  AuctionView* view_ = nullptr;
  RecordingPanel* panel_ = nullptr;
};

TEST_F(AuctionE2e, TheClientBidsCallsAndRecordsTheDealThatPlaysBack) {
  ASSERT_TRUE(StartServer()) << server_.Output();
  MakeView();
  ASSERT_NE(view_->GetReplayBoard(), nullptr);
  ASSERT_NO_FATAL_FAILURE(EnterAndDeal());
  const StartBlock start = client_.data.block.head;
  ASSERT_EQ(start.status, TABLE_STATUS_RUNNING | TABLE_STATUS_BIDDING);
  ASSERT_NE(client_.GetRuleOptions() & RULE_OPT_CALL_TRUMP, 0);
  ASSERT_EQ(start.currentChair, 0) << "the client bids first";
  EXPECT_EQ(view_->GetReplayBoard()->IsRecording(), 1);

  // The bidding phase opens the box; 150 is refused by the box itself, 160 goes out.
  SendPhaseEvent();
  ASSERT_NE(view_->BidBox(), nullptr);
  EXPECT_TRUE(view_->BidBox()->IsShown());
  view_->KeepPlainBox();
  for (int i = 0; i < 5; ++i) view_->OnBidUp();
  view_->OnBidConfirm();
  EXPECT_EQ(view_->BidValue(), 150);
  EXPECT_NE(view_->BidConfirm()->IsInputEnabled(), 0);
  EXPECT_GT(view_->Written(view_->GetBidValueRect()), 0);
  view_->OnBidUp();
  view_->OnBidConfirm();
  EXPECT_EQ(view_->BidConfirm()->IsInputEnabled(), 0) << "an accepted bid closes the box";
  ASSERT_TRUE(PumpUntil([&] { return Count(NTF_BID_END) > 0; })) << server_.Log();
  // The own bid and three passes, each in its chair's cell with its sound.
  ASSERT_EQ(Count(NTF_BID), 4u);
  std::vector<std::string> bid_sounds;
  for (const std::string& sound : view_->sounds) {
    if (sound == "Snd_auction" || sound == "Snd_giveup") bid_sounds.push_back(sound);
  }
  EXPECT_EQ(bid_sounds,
            (std::vector<std::string>{"Snd_auction", "Snd_giveup", "Snd_giveup", "Snd_giveup"}));
  for (int chair = 0; chair < 4; ++chair) {
    EXPECT_GT(view_->Written(view_->GetBidCellRect(0, chair)), 0) << chair;
    EXPECT_EQ(view_->HasChairBid(chair), chair == 0 ? 0 : 1) << chair;
  }
  Shot("auction_bid_box");
  // The winner reached the table data the view reads: the clock is the banker's.
  EXPECT_EQ(client_.data.GetBanker(), 0);
  EXPECT_EQ(client_.data.GetCurrentChair(), 0);
  EXPECT_EQ(client_.data.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_CALL_TRUMP);
  ASSERT_NE(view_->GetClock(), nullptr);
  EXPECT_EQ(view_->GetClock()->GetValue(), client_.GetFirstThrowTime());
  EXPECT_FALSE(view_->GetClock()->IsShown()) << "the banker's own clock digits are hidden";
  // A bid after the auction: the server refuses, the box stays open with the text.
  view_->OpenBidBox();
  view_->BidValue() = 200;
  view_->DrawBidBox(view_->GetBidValueRect());
  EXPECT_EQ(view_->Written(view_->GetBidValueRect()), 0);
  view_->OnBidConfirm();
  EXPECT_NE(view_->BidConfirm()->IsInputEnabled(), 0);
  EXPECT_GT(view_->Written(view_->GetBidValueRect()), 0);

  // The banker known, the client marks it and puts the bidding box away, as a game does.
  view_->ShowBankerMarks();
  EXPECT_FALSE(view_->BidBox()->IsShown());

  // The call-trump box: hearts sorts the hand as trump and raises the hearts.
  SendPhaseEvent();
  EXPECT_FALSE(view_->BidBox()->IsShown());
  ASSERT_NE(view_->CallBox(), nullptr);
  EXPECT_TRUE(view_->CallBox()->IsShown());
  view_->OnCallTrumpHearts();
  const int level = client_.GetLevel();
  std::vector<const CCardSprite*> row(25, nullptr);
  for (int i = 0; i < view_->GetCreatedCardCount(); ++i) {
    const CCardSprite* s = view_->GetCard(i);
    if (s->state == CARD_STATE_HAND && s->chair == 0 && s->index >= 0 && s->index < 25) {
      row[s->index] = s;
    }
  }
  for (int k = 0; k < 25; ++k) {
    ASSERT_NE(row[k], nullptr) << k;
    const bool heart = CardFnSuit(row[k]->card, 0) == SUIT_HEARTS && row[k]->card < 104;
    EXPECT_EQ(row[k]->raised != 0, heart) << k;
    if (k > 0) {
      EXPECT_GE(view_->GetCardOrder(row[k - 1]->card, SUIT_HEARTS, level),
                view_->GetCardOrder(row[k]->card, SUIT_HEARTS, level))
          << k;
    }
  }
  Shot("auction_call_trump_box");
  // Confirming without a choice calls the spade level card the hand holds.
  view_->ForgetTrumpChoice();
  view_->OnCallTrumpConfirm();
  ASSERT_EQ(view_->trumpCalls.size(), 1u);
  const int called = view_->trumpCalls[0].first;
  EXPECT_EQ(CardFnSuit(called, 0), SUIT_SPADES);
  EXPECT_EQ(view_->IsLevelCard(called), 1);
  ASSERT_EQ(static_cast<uint32_t>(view_->trumpCalls[0].second), RSP_SUCCESS) << server_.Log();
  ASSERT_TRUE(PumpUntil([&] { return Count(NTF_KIT_TRUMP_FIXED) > 0; })) << server_.Log();
  EXPECT_EQ(client_.data.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
  EXPECT_EQ(std::count(panel_->notices.begin(), panel_->notices.end(),
                       " <z=vr系统通知> 叫主：<c=255>我自己<>\r\n"),
            1);
  EXPECT_FALSE(view_->CallBox()->IsShown()) << "the banker's box goes with the call";
  // The banker holds the bottom of its table state, sorted, in the bottom's sprites.
  const std::multiset<int> bottom = TableStateBottom();
  EXPECT_EQ(*bottom.begin() >= 0, true);
  EXPECT_EQ(BottomSprites(), bottom);
  std::array<int32_t, kVemoBottomCards> bottom_cards;
  std::copy_n(client_.data.block.head.bottom, kVemoBottomCards, bottom_cards.begin());

  // The server plays the client's chair to the result; the recorder saves it.
  ASSERT_EQ(server_.Command("autoplay " + std::to_string(kOwn)), "ok");
  ASSERT_TRUE(PumpUntil([&] { return client_.notify.results > 0; }, 60)) << server_.Log();
  EXPECT_EQ(view_->GetReplayBoard()->IsRecording(), 0);
  const std::vector<uint32_t> live_board = Settled();
  std::vector<std::string> saved;
  for (const std::string& notice : panel_->notices) {
    if (notice.find("游戏录像已保存到") != std::string::npos) saved.push_back(notice);
  }
  ASSERT_EQ(saved.size(), 1u);
  const size_t link = saved[0].find("<url_text=");
  ASSERT_NE(link, std::string::npos) << saved[0];
  const std::string folder = saved[0].substr(link + 10, saved[0].find(",录像目录>") - link - 10);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(plat::ToFsPath(folder))) {
    if (entry.path().extension() == ".vrrep") files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 1u) << folder;

  // The file holds exactly the recorded codes from the start on, and the result last.
  std::vector<Seen> expected;
  bool started = false;
  for (const Seen& s : client_.logger.seen) {
    started = started || s.code == kittest::kNtfGameStart;
    if (started && (kRecorded.count(s.code) != 0 || s.code == kittest::kNtfGameResult)) {
      expected.push_back(s);
    }
    if (s.code == kittest::kNtfGameResult) break;
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.back().code, kittest::kNtfGameResult);
  EXPECT_EQ(Count(kNtfCardsPlayed) % 4, 0u) << "every trick of four plays";
  size_t length = 0;
  const std::string gbk_file = plat::Utf8ToGbk(files[0].string());  // the file system's name
  const std::unique_ptr<char[]> bytes = LoadFileData(gbk_file, &length);
  ASSERT_NE(bytes, nullptr);
  const ReplayReadResult read =
      ReadReplayFile(ReplayKind::kOrdinary, bytes.get(), length, "vemo", 3, 1);
  ASSERT_EQ(read.refusal, ReplayRefusal::kNone) << RefusalText(read.refusal);
  std::vector<Seen> in_file;
  for (size_t at = read.stream.StreamStart();;) {
    const std::optional<ReplayRecordView> r = read.stream.RecordAt(at);
    if (!r) break;
    const auto* data = static_cast<const uint8_t*>(r->data);
    in_file.push_back(
        {static_cast<uint32_t>(r->code), std::vector<uint8_t>(data, data + r->length)});
    at += sizeof(ReplayRecordHead) + r->length;
  }
  EXPECT_EQ(in_file, expected);

  // A replay board plays the file back through the same chain: the same notifications, the
  // same plays, to the same result.
  client_.logger.seen.clear();
  auto* player = new CReplayBoard;
  objects_->AddObject(player, nullptr);
  player->LoadFile(gbk_file.c_str());
  ASSERT_TRUE(client_.IsReplayMode());
  // The kit's file holds no hands (a game appends its own state record): the table is laid
  // out from the deal's start as the live client had it, the banker's bottom in its data.
  client_.data.block.head = start;
  std::copy(bottom_cards.begin(), bottom_cards.end(), client_.data.block.head.bottom);
  view_->DealFromStart();
  view_->LayBottom();
  player->Hide();  // the player's bar is no part of the table
  player->SeekTo(read.stream.RecordCount());
  EXPECT_EQ(client_.logger.seen, expected);
  EXPECT_EQ(client_.notify.results, 2);
  EXPECT_EQ(client_.data.GetStatus(), TABLE_STATUS_RESULT);
  // The plays hold every chair's 25 cards once; the banker's come from its hand and the bottom.
  std::map<int, std::multiset<int>> played;
  for (const Seen& s : client_.logger.seen) {
    if (s.code != kNtfCardsPlayed) continue;
    PlayRecord record;
    ASSERT_GE(s.body.size(), kPlayRecordHeadSize);
    std::memcpy(&record, s.body.data(), std::min(sizeof record, s.body.size()));
    for (int k = 0; k < record.play.cardCount; ++k)
      played[record.chair].insert(record.play.cards[k]);
  }
  std::multiset<int> own_and_bottom = bottom;
  for (const int32_t card : start.hand) {
    if (card >= 0) own_and_bottom.insert(card);
  }
  for (int chair = 0; chair < 4; ++chair) EXPECT_EQ(played[chair].size(), 25u) << chair;
  EXPECT_TRUE(std::includes(own_and_bottom.begin(), own_and_bottom.end(), played[0].begin(),
                            played[0].end()));
  // The result board the replay composes is the live one, pixel for pixel.
  const std::vector<uint32_t> replayed_board = Settled();
  Write("auction_replayed", replayed_board);
  if (replayed_board != live_board) {
    Write("auction_live_result", live_board);
    size_t differ = 0;
    RECT box{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (replayed_board[size_t(y) * kWidth + x] == live_board[size_t(y) * kWidth + x]) continue;
        ++differ;
        box = {std::min<int>(box.left, x), std::min<int>(box.top, y),
               std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1)};
      }
    }
    ADD_FAILURE() << differ << " pixels differ in (" << box.left << ", " << box.top << ")-("
                  << box.right << ", " << box.bottom << ")";
  }
}

// A banker who never calls: past the call wait and the grace the server calls the spade level
// card itself, and the notice names the system as the caller.
TEST_F(AuctionE2e, TheServerCallsForABankerWhoNeverCalls) {
  // Room 1's bids and call wait 2 s each, the server choosing 1 s after.
  ASSERT_TRUE(StartServer("[CallWait]\n1=2\n", 1)) << server_.Output();
  MakeView();
  ASSERT_NO_FATAL_FAILURE(EnterAndDeal());
  ASSERT_EQ(client_.data.block.head.callWait, 2);
  SendPhaseEvent();
  for (int i = 0; i < 6; ++i) view_->OnBidUp();
  view_->OnBidConfirm();
  ASSERT_EQ(view_->BidConfirm()->IsInputEnabled(), 0) << "160 was not taken: " << server_.Log();
  ASSERT_TRUE(PumpUntil([&] { return Count(NTF_BID_END) > 0; })) << server_.Log();
  ASSERT_EQ(client_.data.GetBanker(), 0);
  view_->ShowBankerMarks();
  SendPhaseEvent();
  ASSERT_NE(view_->CallBox(), nullptr);
  EXPECT_TRUE(view_->CallBox()->IsShown());

  ASSERT_TRUE(PumpUntil([&] { return Count(NTF_KIT_TRUMP_FIXED) > 0; })) << server_.Log();
  EXPECT_TRUE(view_->trumpCalls.empty());
  EXPECT_TRUE(server_.WaitForLog("chair 0 did not act in time, the server chooses for it", 0))
      << server_.Log();
  const auto fixed = std::find_if(client_.logger.seen.begin(), client_.logger.seen.end(),
                                  [](const Seen& s) { return s.code == NTF_KIT_TRUMP_FIXED; });
  ASSERT_GE(fixed->body.size(), kTrumpFixedSize);
  int32_t words[3];
  std::memcpy(words, fixed->body.data(), sizeof words);
  EXPECT_EQ(words[0], 0) << "the banker";
  EXPECT_EQ(words[1], -1) << "no chair called";
  EXPECT_EQ(CardFnSuit(words[2], 0), SUIT_SPADES) << words[2];
  EXPECT_EQ(view_->IsLevelCard(words[2]), 1) << words[2];
  EXPECT_EQ(std::count(panel_->notices.begin(), panel_->notices.end(),
                       " <z=vr系统通知> 叫主：<c=255>系统<>\r\n"),
            1);
  EXPECT_FALSE(view_->CallBox()->IsShown());
  EXPECT_EQ(client_.data.GetStatus(), TABLE_STATUS_RUNNING | TABLE_STATUS_BURY_BOTTOM);
  const std::multiset<int> bottom = TableStateBottom();
  EXPECT_GE(*bottom.begin(), 0);
  EXPECT_EQ(BottomSprites(), bottom);
}

}  // namespace
