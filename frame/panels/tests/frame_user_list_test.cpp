// The user list on a real engine with drawn test images and a fake clock: the rows the tables
// give (chairs + 3 at least, the anonymous room's own row), their stripes, the bold own row and
// the hover, the header, scrolling by the wheel and the arrows, and the player menu: its
// captions and enabling, the look-on permission, calling a player and copying a name.
#include "frame/panels/user_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/media/reskey/res_key.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/game_connection.h"
#include "frame/notify/notify_handler.h"
#include "frame/panels/panel_menu.h"
#include "frame/panels/panel_scroll_bar.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui_messages.h"
#include "platform/input/clipboard.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

constexpr int kOwn = 77;  // the launch record's user
// The bar's top-left corner and width. The columns add up to 418, wider than 280, so the list has
// something to scroll sideways.
constexpr int kLeft = 500, kTop = 30, kBarWidth = 280;
constexpr int kHead = 22, kRow = 32, kBar = 16;
// 22 + 16 + 160 = 198: room for exactly five rows between the header and the horizontal scroll
// bar, so the seven rows of the smallest list overflow by two.
constexpr int kBarHeight = kHead + kBar + kRow * 5;
// The row picture's frames: hovered, then the two stripes.
constexpr uint32_t kHover = 0x303030, kStripe1 = 0x606060, kStripe2 = 0x909090;

// Colours as the image codec keeps them: each channel within 2.
bool Near(uint32_t a, uint32_t b) {
  // Compares one byte at a time, so 0x0046CC is near 0x0044CC, while 0x0047CC, 3 off in the middle
  // channel, is not.
  for (int shift : {0, 8, 16}) {
    // The casts come before the subtraction because an unsigned difference would wrap to a huge
    // number when b's channel is the larger.
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2) {
      return false;
    }
  }
  return true;
}

class SoundListCtrl : public CUserListCtrl {
 public:
  // Logs the name instead of playing it, so a test can check both which sounds were asked for and
  // their order.
  uint32_t PlaySound(const char* name, int, const ObjectMessage*) override {
    sounds.emplace_back(name);
    return 1;
  }
  std::vector<std::string> sounds;
};

class TestListBar : public CUserListBar {
 protected:
  // The bar builds its list through this factory, which puts the recording control in place.
  // Sounds() relies on it for its cast.
  CUserListCtrl* MakeListCtrl() override { return new SoundListCtrl; }
};

class ListFrame : public RecordingRootFrame {
 public:
  void ShowPlayerDetailAt(int user_id, int, int) override {
    // Keeps the user alone; the point passed in is dropped, so the tests make no claim about where
    // the details appear.
    calls.push_back("ShowPlayerDetailAt(" + std::to_string(user_id) + ")");
  }
};

class ListConnection : public CGameConnection {
 public:
  int CallPlayer(int target) override {
    sent.push_back("call " + std::to_string(target));
    return 1;
  }
  int SendViewCardsAnswer(int asker, int allow) override {
    // Logged before the result is decided, so `sent` also holds the answers that could not go.
    sent.push_back("view " + std::to_string(asker) + " " + std::to_string(allow));
    return answers;
  }
  std::vector<std::string> sent;
  // What SendViewCardsAnswer returns; 0 plays a connection that cannot send.
  int answers = 1;
};

class Handler : public CNotifyHandler {};

class ListApp : public TestApp {
 public:
  // The connection and the handler are members, so the pointers handed out stay valid as long as
  // the application does.
  CGameConnection* GetConnection() override { return &connection; }
  CNotifyHandler* GetNotifyHandler() override { return &handler; }
  int IsGameRunning() override { return running; }
  ListConnection connection;
  Handler handler;
  int running = 1;
};

class UserListTest : public WidgetTest {
 protected:
  UserListTest() {
    // The 77 here is kOwn. The two must change together, or the seated "me" is no longer the own
    // user.
    app_.SetCommandLine("1|h|0|0|0|77|3|1|0");
    EXPECT_TRUE(app_.ParseHallCommandLine());
    app_.SetRunMode(RUN_MODE_OFFLINE);  // details show the local record
    app_.SetChairNO(0);
    AddSolidImage("SystemUserListBar", 20, kHead, {0xFF224466});
    // Three frames side by side, in the order of kHover, kStripe1 and kStripe2. RowColour's
    // results are compared with those constants exactly, so both places must agree.
    AddSolidImage("UserListBlock", 10, kRow, {0xFF303030, 0xFF606060, 0xFF909090});
    AddSolidImage("SystemDivide", 2, 14, {0xFFEEEEEE});
    AddSolidImage("bit_LookOn", 16, 16, {0xFF00AA00});
    AddSolidImage("滚动角", kBar, kBar, {0xFFAA00AA});
    // The 7 is Seat's default character, so a player seated without naming a character has a
    // picture to show.
    AddSolidImage("Character7Type1", 32, 32, {0xFFCC4400});
    // Only the first entry spells out std::tuple: the element type is deduced from it and the
    // braced entries convert to it.
    for (const auto& [key, image, w, h] : {std::tuple{CORECFG_SCROLLBAR_VERT_BACK, "vb", kBar, 20},
                                           {CORECFG_SCROLLBAR_VERT_BTN, "vt", kBar, 20},
                                           {CORECFG_SCROLLBAR_VERT_PATTERN, "vp", kBar, 6},
                                           {CORECFG_SCROLLBAR_VERT_UP_BTN, "vu", kBar, kBar},
                                           {CORECFG_SCROLLBAR_VERT_DOWN_BTN, "vd", kBar, kBar},
                                           {CORECFG_SCROLLBAR_HORZ_BACK, "hb", 20, kBar},
                                           {CORECFG_SCROLLBAR_HORZ_BTN, "ht", 20, kBar},
                                           {CORECFG_SCROLLBAR_HORZ_PATTERN, "hp", 6, kBar},
                                           {CORECFG_SCROLLBAR_HORZ_LEFT_BTN, "hl", kBar, kBar},
                                           {CORECFG_SCROLLBAR_HORZ_RIGHT_BTN, "hr", kBar, kBar}}) {
      // The setting holds the name of an image, so each part needs both the setting and an image
      // under that name before a bar is made.
      facade_->SetStringValue(key, image);
      AddSolidImage(image, w, h, {0xFF335577, 0xFF446688, 0xFF557799, 0xFF6688AA});
    }
    frame_ = Make<ListFrame>();
    frame_->subSystem->SetSize(kBarWidth + 20, 580);
    // Positions are centres: 500 + 140 = 640 across.
    frame_->subSystem->SetPosition(kLeft + kBarWidth / 2.0, 300);
    app_.frame = frame_;
  }
  // Runs before the members and the base fixture are torn down, so the application holds no
  // pointer to the frame while they go.
  ~UserListTest() override { app_.frame = nullptr; }

  // For tests that fill the tables several times: the application lives through the whole test,
  // and people from an earlier case would otherwise show up as rows.
  void ClearTables() {
    app_.ClearSeats();
    for (int i = 0; i < kLookOnCount; ++i) app_.LookOn(i) = LookOnRecord{};
  }
  void Seat(int chair, int user, const char* name, int character = 7) {
    SeatRecord& r = app_.Seat(chair);
    // Starts from an empty record so that nothing of a previous occupant remains.
    r = SeatRecord{};
    r.userId = user;
    r.chair = chair;
    r.characterId = character;
    // Silver and score follow from the user id, so that a caption tells whose row it came from:
    // user 20 has 1020 silver and a score of 30.
    r.silver = 1000 + user;
    r.score = 10 + user;
    plat::CopyField(r.levelName, sizeof r.levelName, "高手");
    plat::CopyField(r.name, sizeof r.name, name);
  }
  // `index` is the place in the look-on table and `chair` the seat being watched; the two are
  // independent.
  void Watch(int index, int user, int chair, const char* name) {
    LookOnRecord& r = app_.LookOn(index);
    r = LookOnRecord{};
    r.userId = user;
    r.chair = chair;
    r.lookOn = 1;
    plat::CopyField(r.name, sizeof r.name, name);
  }
  // A second call points bar_ at a new bar, so List(), Menu() and Sounds() then speak of the new
  // one, with no selection and an empty sound log. References taken from the old list do not
  // follow.
  TestListBar* MakeBar() {
    bar_ = Make<TestListBar>();
    // The columns go in before Create().
    for (const UserListColumn& column : CSubSystem::UserListColumns(false)) bar_->AddColumn(column);
    bar_->SetSize(kBarWidth, kBarHeight);
    // The centre of the bar: 500 + 140 = 640 across and 30 + 99 = 129 down.
    bar_->SetPosition(kLeft + kBarWidth / 2.0, kTop + kBarHeight / 2.0);
    bar_->Create();
    Run();
    return bar_;
  }
  void Send(CEntity* to, int32_t type, intptr_t p1 = 0, intptr_t p2 = 0) {
    // Addressed to the receiver's own id and handed to it directly; the tests read the effect
    // without a Run() in between.
    to->SendMessage(MakeObjectMessage(to->GetId(), type, p1, p2));
  }
  CUserListCtrl& List() { return *bar_->GetListCtrl(); }
  // Holds because bar_ is a TestListBar, whose factory makes this type.
  SoundListCtrl& Sounds() { return static_cast<SoundListCtrl&>(List()); }
  CPanelMenu& Menu() { return *List().GetMenu(); }
  std::vector<int> RowUsers() {
    std::vector<int> users;
    // A row without a user gives 0, so the result shows the empty rows too.
    for (int i = 0; i < List().GetRowCount(); ++i) users.push_back(List().GetRowUserID(i));
    return users;
  }
  // The row picture's colour at the row's top right, clear of any text.
  uint32_t RowColour(int row) {
    return List().GetCanvas()->GetPixel(List().GetCanvas()->GetSurfaceWidth() - 2, row * kRow + 2);
  }
  // Pixels of the row's name column that are not the row's picture.
  int NameInk(int row) {
    int ink = 0;
    for (int y = row * kRow + 8; y < row * kRow + 28; ++y) {
      // The columns 34 to 129 lie right of the 32-pixel picture, which starts at 1, and inside the
      // first column, 138 wide. These are canvas coordinates, so scrolling does not change the
      // count.
      for (int x = 34; x < 130; ++x) ink += List().GetCanvas()->GetPixel(x, y) != RowColour(row);
    }
    return ink;
  }
  // The window point in the middle of the row's name, as the list is placed now.
  int RowY(int row) { return static_cast<int>(List().GetTop()) + row * kRow + kRow / 2; }
  static constexpr int kNameX = kLeft + 60;
  void RightClickRow(int row) {
    // The pointer is moved first, so that the row is hovered before the button goes down.
    MoveTo(kNameX, RowY(row));
    Mouse(plat::WM_RBUTTONDOWN, kNameX, RowY(row), plat::MK_RBUTTON);
    Mouse(plat::WM_RBUTTONUP, kNameX, RowY(row));
    Run();
  }
  void ClickItem(int index) {
    CPanelMenuItem* item = Menu().GetItem(index);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_NE(item, nullptr);
    // The item's position is its centre. It is read before the click, since the click can hide the
    // menu.
    const int x = static_cast<int>(item->GetX()), y = static_cast<int>(item->GetY());
    MoveTo(x, y);
    Click(x, y);
    Run();
  }
  std::vector<std::string>& Notices() { return frame_->subSystem->notices; }

  ListApp app_;
  ListFrame* frame_ = nullptr;
  TestListBar* bar_ = nullptr;
};

// ---- Rows ----------------------------------------------------------------------------------

TEST_F(UserListTest, TheRowsArePlayersThenSpectatorsAndAtLeastTheChairsAndThree) {
  struct Case {
    const char* name;
    int room_options;
    int look_on;
    std::vector<int> users;
  };
  // The last three cases seat and watch the same people, so their rows differ by the room and the
  // own role alone. Seated in an anonymous room, the own user misses player 20 but still sees
  // spectators 30 and 40; looking on there, all of them appear.
  const Case cases[] = {
      {"one player", 0, 0, {kOwn, 0, 0, 0, 0, 0, 0}},
      {"two and two spectators", 0, 0, {kOwn, 20, 30, 40, 0, 0, 0}},
      {"anonymous, seated", ROOMOPT_ANONYMOUS, 0, {kOwn, 30, 40, 0, 0, 0, 0}},
      {"anonymous, looking on", ROOMOPT_ANONYMOUS, 1, {kOwn, 20, 30, 40, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTables();
    app_.Room().roomOptions = c.room_options;
    app_.SetLookOn(c.look_on);
    Seat(0, kOwn, "me");
    // A second expected user stands for "there are other people". In the seated anonymous case
    // that is 30, so bob is seated as well, though no row is expected for him.
    if (c.users.size() > 1 && c.users[1] != 0) {
      Seat(2, 20, "bob");
      // Places 3 and 9 leave gaps in the look-on table; the rows close them up and keep the
      // table's order.
      Watch(3, 30, 0, "w30");
      Watch(9, 40, 2, "w40");
    }
    MakeBar();
    EXPECT_EQ(RowUsers(), c.users);
    EXPECT_EQ(List().GetHeight(), kRow * static_cast<double>(c.users.size()));
    for (int i = 0; i < List().GetRowCount(); ++i) {
      // The number and the picture run opposite ways: row 0 has stripe 1 and shows kStripe2, row 1
      // has stripe 2 and shows kStripe1.
      EXPECT_EQ(List().GetRow(i)->stripe, i % 2 + 1);
      EXPECT_EQ(RowColour(i), i % 2 == 0 ? kStripe2 : kStripe1) << i;
    }
  }
  // More people than chairs + 3: one row each, no empty ones.
  ClearTables();
  app_.Room().roomOptions = 0;
  app_.SetLookOn(0);
  Seat(0, kOwn, "me");
  // Nine spectators and the own player make ten rows, above the minimum of seven; the last is user
  // 100 + 8.
  for (int i = 0; i < 9; ++i) Watch(i, 100 + i, 0, "w");
  MakeBar();
  EXPECT_EQ(List().GetRowCount(), 10);
  EXPECT_EQ(List().GetRowUserID(9), 108);
  // Accessors of a bad index answer nothing.
  EXPECT_EQ(List().GetRowUserID(10), 0);
  EXPECT_EQ(List().GetRowScore(-1), 0);
  EXPECT_STREQ(List().GetRowName(10), "");
}

TEST_F(UserListTest, TheOwnRowIsBoldAndOnlyRowsWithUsersHighlight) {
  // Both players have the same name, so a difference in ink can come from the weight of the
  // letters alone.
  Seat(0, kOwn, "abcdef");
  Seat(1, 20, "abcdef");
  MakeBar();
  EXPECT_GT(NameInk(0), NameInk(1)) << "the own row in weight 700";
  EXPECT_GT(NameInk(1), 0);

  MoveTo(kNameX, RowY(1));
  Run();
  EXPECT_EQ(List().GetHoveredRow(), 1);
  EXPECT_EQ(RowColour(1), kHover);
  // An empty row never highlights: the hover stays where it was.
  MoveTo(kNameX, RowY(3));
  Run();
  EXPECT_EQ(List().GetHoveredRow(), 1);
  EXPECT_EQ(RowColour(3), kStripe1);
  MoveTo(kNameX, RowY(0));
  Run();
  EXPECT_EQ(RowColour(0), kHover);
  EXPECT_EQ(RowColour(1), kStripe1);
  // Leaving the list: every row plain.
  MoveTo(100, 500);
  Run();
  EXPECT_EQ(List().GetHoveredRow(), -1);
  EXPECT_EQ(RowColour(0), kStripe2);
}

TEST_F(UserListTest, TheNameCellShowsTheCharacterOrTheSpectatorMarkAndSpectatorsWhomTheyWatch) {
  Seat(0, kOwn, "me");
  Seat(1, 20, "bob");
  Watch(0, 30, 1, "w30");
  MakeBar();
  CCanvas& c = *List().GetCanvas();
  // The character image 32 x 30 at (1, top + 1); the mark in its own size, centred.
  EXPECT_TRUE(Near(c.GetPixel(2, 2), 0x0044CC));
  // The last pixel of a picture that covers 1 to 32 across and 1 to 30 down; 33 is the first one
  // past it.
  EXPECT_TRUE(Near(c.GetPixel(32, 30), 0x0044CC));
  EXPECT_EQ(c.GetPixel(33, 2), kStripe2) << "32 wide";
  // Row 2 is the spectator. The mark is 16 wide in a space of 32, so it starts at 1 + 8 = 9: pixel
  // 10 is inside it and pixel 8 still shows the stripe.
  EXPECT_TRUE(Near(c.GetPixel(1 + 8 + 1, 2 * kRow + 3 + 7 + 1), 0x00AA00));
  EXPECT_EQ(c.GetPixel(1 + 8 - 1, 2 * kRow + 3 + 7 + 1), kStripe2);
  // The last column, "旁观对象", names the watched player for the spectator only.
  const auto ink = [&](int row) {
    int n = 0;
    for (int y = row * kRow + 8; y < row * kRow + 28; ++y) {
      // The last column starts at 138 + 60 + 80 + 60 = 338 and ends at 418. That is beyond the
      // bar's 280 pixels, but the list's canvas holds the full width.
      for (int x = 342; x < 418; ++x) n += c.GetPixel(x, y) != RowColour(row);
    }
    return n;
  };
  EXPECT_EQ(ink(1), 0);
  EXPECT_GT(ink(2), 0);
}

TEST_F(UserListTest, TheHeaderHasTheDividersAndTheCornersTheirPictures) {
  Seat(0, kOwn, "me");
  MakeBar();
  CCanvas& header = *bar_->GetHeader();
  EXPECT_EQ(bar_->GetTotalWidth(), 138 + 60 + 80 + 60 + 80);
  EXPECT_EQ(header.GetLeft(), kLeft);
  EXPECT_EQ(header.GetTop(), kTop);
  EXPECT_EQ(List().GetTop(), kTop + kHead);
  // Walks the column starts 0, 138, 198, 278 and 338. The divider is 2 wide, so the pixel at x + 3
  // shows the plain header to compare with.
  int x = 0;
  for (const UserListColumnRecord& column : bar_->GetColumns()) {
    // A divider at every column but the first.
    EXPECT_EQ(header.GetPixel(x, 8) != header.GetPixel(x + 3, 8), x > 0) << x;
    x += column.width;
  }
  EXPECT_EQ(bar_->GetLowerCorner()->GetPixel(4, 4), 0xAA00AAu);
  EXPECT_EQ(bar_->GetLowerCorner()->GetLeft(), kLeft + kBarWidth - kBar);
  EXPECT_EQ(bar_->GetLowerCorner()->GetTop(), kTop + kBarHeight - kBar);
  // The upper corner carries on the header's picture, above the vertical scroll bar.
  EXPECT_EQ(bar_->GetUpperCorner()->GetPixel(4, 4), header.GetPixel(1, 4));
  EXPECT_TRUE(bar_->GetVerticalBar()->IsShown());
  EXPECT_TRUE(bar_->GetHorizontalBar()->IsShown());
  // Each track leaves out the other bar's thickness: 198 - 22 - 16 = 160 down and 280 - 16 = 264
  // across.
  EXPECT_EQ(bar_->GetVerticalBar()->GetTrackLength(), kBarHeight - kHead - kBar);
  EXPECT_EQ(bar_->GetHorizontalBar()->GetTrackLength(), kBarWidth - kBar);
}

TEST_F(UserListTest, WithoutTheHeaderPictureTheBarStaysEmpty) {
  // Must come before MakeBar(). The test then asks bar_ directly, because List() would dereference
  // a null control.
  resources_->Remove(MakeResKey("SystemUserListBar.imge"));
  MakeBar();
  EXPECT_EQ(bar_->GetListCtrl(), nullptr);
  EXPECT_EQ(bar_->GetHeader(), nullptr);
}

// ---- Scrolling -----------------------------------------------------------------------------

TEST_F(UserListTest, WheelStepsMoveTheListByRowsAndNeverPastTheLastRow) {
  Seat(0, kOwn, "me");
  Watch(0, 100, 0, "w");
  MakeBar();  // 7 rows of 32 under a page of 160: two rows to scroll
  ASSERT_EQ(List().GetRowCount(), 7);
  // 224 - 160 = 64, the furthest the list can go: its last row then ends at the bottom of the
  // page.
  const int last = 7 * kRow - (kBarHeight - kHead - kBar);
  ASSERT_EQ(last, 2 * kRow);
  MoveTo(kNameX, RowY(3));
  Click(kNameX, RowY(3));  // an empty row: the focus for the wheel, nothing else
  // The third step asks for 96 and is held at 64, so the top goes 20, -12, -12.
  for (int step = 1; step <= 3; ++step) {
    // RowY(0) is worked out anew at every step and climbs with the list: 68, 36, then 4.
    backend_.QueueWheel(kNameX, RowY(0), -plat::WHEEL_DELTA);
    Run();

    EXPECT_EQ(List().GetTop(), kTop + kHead - std::min(step * kRow, last)) << step;
  }
  EXPECT_EQ(bar_->GetVerticalBar()->GetPos(), last);
  // The wheel over the header scrolls the list too.
  MoveTo(kLeft + 100, kTop + kHead / 2);
  Click(kLeft + 100, kTop + kHead / 2);
  // A positive delta scrolls back up by one row, from -12 to 20.
  backend_.QueueWheel(kLeft + 100, kTop + kHead / 2, plat::WHEEL_DELTA);
  Run();
  EXPECT_EQ(List().GetTop(), kTop + kHead - kRow);

  // The arrows: left does nothing at 0, right goes 10 pixels and moves the header along.
  Send(bar_, OBJMSG_SCROLL_LEFT);
  EXPECT_EQ(List().GetLeft(), kLeft);
  Send(bar_, OBJMSG_SCROLL_RIGHT);
  Send(bar_, OBJMSG_SCROLL_RIGHT);
  EXPECT_EQ(List().GetLeft(), kLeft - 20);
  EXPECT_EQ(bar_->GetHeader()->GetLeft(), kLeft - 20);
  // A refill keeps the positions.
  Send(bar_, UIMSG_USERLIST_REFRESH);
  EXPECT_EQ(List().GetLeft(), kLeft - 20);
  EXPECT_EQ(List().GetTop(), kTop + kHead - kRow);
}

// ---- The player menu -----------------------------------------------------------------------

TEST_F(UserListTest, TheMenuEnablesCallingAndTheLookOnPermissionByRow) {
  Seat(0, kOwn, "me");
  Seat(1, 20, "bob");
  Watch(0, 30, 0, "w30");  // watches the own chair
  Watch(1, 40, 1, "w40");  // watches bob
  struct Case {
    const char* name;
    int row;
    int look_on;  // the own user looks on
    int running;
    bool call;
    bool permission;
  };
  // Rows 0 and 1 are the players, 2 and 3 the spectators. The permission needs a spectator of the
  // own chair, 0, and a running game; row 3 watches chair 1 and so fails. Calling needs another
  // user's row and an own user who is not looking on.
  const Case cases[] = {
      {"own row", 0, 0, 1, false, false},
      {"seated player", 1, 0, 1, true, false},
      {"spectator of the own chair", 2, 0, 1, true, true},
      {"spectator of the own chair, no game", 2, 0, 0, true, false},
      {"spectator of another chair", 3, 0, 1, true, false},
      {"as a looker-on", 1, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.SetLookOn(c.look_on);
    app_.running = c.running;
    // A new bar for each case, so the sound log checked below holds just this case's right click.
    MakeBar();
    RightClickRow(c.row);
    ASSERT_TRUE(Menu().IsShown());
    EXPECT_EQ(List().GetSelectedRow(), c.row);
    EXPECT_EQ(Sounds().sounds, std::vector<std::string>{"SndSelectBlock"});
    EXPECT_EQ(Menu().GetItem(CUserListCtrl::kItemCall)->IsInputEnabled() != 0, c.call);
    EXPECT_EQ(Menu().GetItem(CUserListCtrl::kItemLookOn)->IsInputEnabled() != 0, c.permission);
    EXPECT_EQ(Menu().GetItem(CUserListCtrl::kItemLookOn)->GetText(), "允许旁观看牌");
    // 30 for each of the eight entries and 4 more: 244.
    EXPECT_EQ(Menu().GetHeight(), 8 * 30 + 4);
    // The menu's corner just below and right of the point.
    EXPECT_EQ(Menu().GetLeft(), kNameX + 1);
    EXPECT_EQ(Menu().GetTop(), RowY(c.row) + 1);
  }
  // These captions belong to the last case, which opened the menu on row 1. Another case at the
  // end of the table would change them.
  EXPECT_EQ(Menu().GetItem(CUserListCtrl::kItemName)->GetText(), "bob");
  EXPECT_EQ(Menu().GetItem(CUserListCtrl::kItemSilver)->GetText(), "银子：1020两");
  EXPECT_EQ(Menu().GetItem(CUserListCtrl::kItemScore)->GetText(), "积分：30分");
  EXPECT_EQ(Menu().GetItem(CUserListCtrl::kItemLevel)->GetText(), "级别：高手");
  // A press elsewhere hides it; an empty row opens nothing.
  Click(100, 500);
  Run();
  EXPECT_FALSE(Menu().IsShown());
  RightClickRow(5);
  EXPECT_FALSE(Menu().IsShown());
}

TEST_F(UserListTest, TheLookOnPermissionChangesOnlyWhenTheAnswerWent) {
  Seat(0, kOwn, "me");
  Watch(0, 30, 0, "w30");
  MakeBar();
  RightClickRow(1);
  // Set while the menu is already open: the refusal shows up when the item is clicked, not in its
  // enabling.
  app_.connection.answers = 0;  // the answer cannot go
  ClickItem(CUserListCtrl::kItemLookOn);
  EXPECT_FALSE(List().IsLookOnAllowed(30));
  EXPECT_TRUE(Notices().empty());
  EXPECT_FALSE(Menu().IsShown());

  app_.connection.answers = 1;
  RightClickRow(1);
  ClickItem(CUserListCtrl::kItemLookOn);
  EXPECT_TRUE(List().IsLookOnAllowed(30));
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0], " <c=2906200>me允许w30看牌 \r\n");
  // Once the permission is given, the same item offers to take it back, so a click sends 0 instead
  // of 1.
  RightClickRow(1);
  EXPECT_EQ(Menu().GetItem(CUserListCtrl::kItemLookOn)->GetText(), "禁止旁观看牌");
  ClickItem(CUserListCtrl::kItemLookOn);
  EXPECT_FALSE(List().IsLookOnAllowed(30));
  EXPECT_EQ(Notices().back(), " <c=2906200>me禁止w30看牌 \r\n");
  // The first entry is the refused attempt, the second the granted one and the third the
  // withdrawal.
  EXPECT_EQ(app_.connection.sent,
            (std::vector<std::string>{"view 30 1", "view 30 1", "view 30 0"}));

  // The application empties the set; a spectator who leaves drops out of it.
  RightClickRow(1);
  ClickItem(CUserListCtrl::kItemLookOn);
  ASSERT_TRUE(List().IsLookOnAllowed(30));
  // Sent to the bar, yet it is the list's set that empties.
  Send(bar_, UIMSG_USERLIST_CLEAR_LOOKON);
  EXPECT_FALSE(List().IsLookOnAllowed(30));
  // The set is empty again, so this click grants the permission once more and gives the drop
  // something to remove.
  RightClickRow(1);
  ClickItem(CUserListCtrl::kItemLookOn);
  Send(bar_, UIMSG_USERLIST_DROP_LOOKON, 30);
  EXPECT_FALSE(List().IsLookOnAllowed(30));
}

TEST_F(UserListTest, CallingAPlayerSendsTheCallAndShowsItHere) {
  Seat(0, kOwn, "me");
  Seat(1, 20, "bob");
  MakeBar();
  RightClickRow(1);
  ClickItem(CUserListCtrl::kItemCall);
  EXPECT_FALSE(Menu().IsShown());
  EXPECT_EQ(app_.connection.sent, std::vector<std::string>{"call 20"});
  // The first sound comes from the right click that selects the row, the second from the call.
  EXPECT_EQ(Sounds().sounds, (std::vector<std::string>{"SndSelectBlock", "SndFa"}));
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0], " me呼叫 <c=32768>bob\n");

  // Not in an anonymous room.
  app_.Room().roomOptions = ROOMOPT_ANONYMOUS;
  app_.SetLookOn(1);  // a looker-on there sees every row
  MakeBar();
  // The messages go straight to the list, past the menu and its disabled item, so the list's own
  // checks have to stop the call.
  Send(&List(), UIMSG_LIST_CALL_PLAYER);  // nothing selected
  List().SelectRow(1);
  Send(&List(), UIMSG_LIST_CALL_PLAYER);
  // The connection outlives the first bar: the one entry is the call made before the room became
  // anonymous.
  EXPECT_EQ(app_.connection.sent.size(), 1u);
}

TEST_F(UserListTest, CopyingANamePutsItOnTheClipboardAndAClickShowsTheDetails) {
  Seat(0, kOwn, "me");
  Seat(1, 20, "张三");
  MakeBar();
  RightClickRow(1);
  ClickItem(CUserListCtrl::kItemCopy);
  EXPECT_EQ(plat::GetClipboardUtf8(), "\xE5\xBC\xA0\xE4\xB8\x89") << "UTF-8";
  EXPECT_FALSE(Menu().IsShown());

  MoveTo(kNameX, RowY(1));
  Click(kNameX, RowY(1));
  Run();
  EXPECT_EQ(frame_->calls.back(), "ShowPlayerDetailAt(20)");
  // The menu item ends in the same frame call as a left click on the row, here for the own user.
  RightClickRow(0);
  ClickItem(CUserListCtrl::kItemDetails);
  EXPECT_EQ(frame_->calls.back(), "ShowPlayerDetailAt(77)");
  // An empty row asks for nothing.
  const size_t calls = frame_->calls.size();
  Click(kNameX, RowY(4));
  Run();
  EXPECT_EQ(frame_->calls.size(), calls);
}

}  // namespace
