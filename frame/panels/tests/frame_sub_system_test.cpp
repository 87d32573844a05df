// The side panel on a real engine with drawn test images and a fake clock: its bars by mode,
// the stacking of the bars and the input bar's parts, the table notices with their exact
// texts, the chat rules (limits, flood gate, command filter, offline echo, received lines) and
// the routing of its messages. The chat box is a recording stand-in behind the panel's seam.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/richtext/edit_box.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/popup_menu.h"
#include "engine/core/ui/tooltip.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/panels/chat_box.h"
#include "frame/panels/chat_format.h"
#include "frame/panels/chat_lines.h"
#include "frame/panels/game_rich_text.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/records/seat_records.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/ui_messages.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"

namespace {

constexpr int kOwn = 77;  // the launch record's user, table 3 (shown as 4)
constexpr int kOther = 2002;
constexpr int kGreen = 1111, kBlue = 2222, kGrey = 3333;

// The chat box behind the seam: every call as "kind:text".
class RecordingChatBox : public CUIObject, public CChatLines {
 public:
  // The name is what FindBar looks up; the test of the system bar finds this object under
  // "ChatBox".
  int OnCreate() override {
    SetName("ChatBox");
    return 0;
  }
  int OnMessage(const ObjectMessage& msg) override {
    if (msg.type == UIMSG_BAR_LAYOUT) ++layouts;
    return CUIObject::OnMessage(msg);
  }
  // The prefix keeps the entry points apart: a notice sent through AppendToView instead of
  // AppendText gives "view:" and fails the comparison even when its markup is right. The text is
  // copied, so the caller's buffer may go away after the call.
  void AppendText(const char* markup) override { lines.push_back(std::string("text:") + markup); }
  void AppendLongText(const char* markup) override {
    lines.push_back(std::string("long:") + markup);
  }
  void AppendToView(const char* markup) override { lines.push_back(std::string("view:") + markup); }
  void ClearText() override { lines.push_back("clear"); }
  void ToggleFacePicker() override { lines.push_back("faces"); }

  std::vector<std::string> lines;
  int layouts = 0;
};

class Panel : public CSubSystem {
 public:
  // Replaces the panel's own chat box with the recorder. It goes through AddBar, so the panel
  // finds it and lays it out as a bar, and the pointer is kept for the tests to read.
  void CreateChatBox() override {
    chat = new RecordingChatBox;
    AddBar(chat);
  }
  void AddOperateBar(COperateBar* bar) { AddBar(bar); }
  RecordingChatBox* chat = nullptr;
};

// The panel with its own bars only: the real chat box among them.
class PlainPanelFrame : public RecordingGameFrame {
 public:
  // Creates the unmodified panel class, so its own CreateChatBox runs. The panel is added to the
  // frame before it is attached as the frame's side panel.
  void CreateChildPanels() override {
    panel = new CSubSystem;
    AddObject(panel);
    AttachSubSystem(panel);
  }
  CSubSystem* panel = nullptr;
};

// The frame most tests use. Its panel is the subclass with the recording chat box, and the typed
// pointer gives the tests access to that recorder.
class Frame : public RecordingGameFrame {
 public:
  void CreateChildPanels() override {
    panel = new Panel;
    AddObject(panel);
    AttachSubSystem(panel);
  }
  Panel* panel = nullptr;
};

class ChatConnection : public CGameConnection {
 public:
  // Keeps a copy of the text in place of network traffic and returns 1. Tests read the list to see
  // which lines got past the limits, the flood gate and the filter, and in which form.
  int SendChat(const char* text) override {
    sent.emplace_back(text);
    return 1;
  }
  std::vector<std::string> sent;
};

class PanelApp : public TestApp {
 public:
  int IsMatchMode() override { return match; }
  CGameConnection* GetConnection() override { return &connection; }
  // Notes each text it is offered, also those it lets through, and claims the ones that begin with
  // a slash: "/cmd" returns 1 and is not sent, "first" returns 0. An empty text returns 0 as well.
  int FilterChatCommand(const char* text) override {
    filtered.emplace_back(text);
    return std::strncmp(text, "/", 1) == 0;
  }
  ChatConnection connection;
  std::vector<std::string> filtered;
  int match = 0;
};

// Builds a zeroed record with the name derived from the id, so user 2002 becomes "p2002" in the
// expected lines. Table numbers count from zero here: the default 3 appears as table 4 in the
// texts.
SeatRecord Seat(int user, int flags, int table = 3) {
  SeatRecord r{};
  r.userId = user;
  r.flags = flags;
  r.tableNo = table;
  plat::CopyField(r.name, sizeof r.name, "p" + std::to_string(user));
  return r;
}

// Prepares the app, the room and the images before a panel exists, and offers short ways to the
// latest panel's parts. Bar() and Lines() go through frame_, so they need a prior MakePanel call
// and follow the newest one when a test calls it in a loop.
class SubSystemTest : public WidgetTest {
 protected:
  // test_images: the panel's images drawn here, else none (a skin package brings them).
  explicit SubSystemTest(bool test_images = true) {
    // The launch record carries user 77 and table 3. The seats below must agree with it: kOwn sits
    // on chair 1 and kOther on chair 0, and the tests change Seat(1) to give the own player other
    // flags.
    app_.SetCommandLine("1|h|0|0|0|77|3|1|0");
    EXPECT_TRUE(app_.ParseHallCommandLine());
    app_.SetTableNO(3);
    app_.Seat(1) = Seat(kOwn, 0);
    app_.Seat(0) = Seat(kOther, 0);
    plat::CopyField(app_.Room().serverName, sizeof app_.Room().serverName, "一区");
    plat::CopyField(app_.Room().roomName, sizeof app_.Room().roomName, "新手房");
    // Three different numbers let an expected line show which colour setting was used: 1111 marks
    // the own name, 2222 another player's name and 3333 the text of a relayed line.
    facade_->SetIntValue(kSettingGreenText, kGreen);
    facade_->SetIntValue(kSettingBlueText, kBlue);
    facade_->SetIntValue(kSettingGreyText, kGrey);
    if (!test_images) return;
    // The images the panel and the input bar measure.
    AddSolidImage("SystemInputBar", 120, 60, {0xFF336699});
    // The sizes matter more than the colours, as the layout tests compute with them: the input box
    // is 24 high, the send button 30 wide, the quick-chat button 16 wide, a tool button 18 wide
    // and a user row 20 high.
    AddSolidImage("InputBoxBkg", 60, 24, {0xFFFFFFFF});
    AddSolidImage("btnSendChat", 30, 24, {0xFF00AA00, 0xFF00BB00, 0xFF00CC00, 0xFF00DD00});
    AddSolidImage("btnQuickChat", 16, 20, {0xFFAA0000, 0xFFBB0000, 0xFFCC0000, 0xFFDD0000});
    AddSolidImage("SystemUserListBar", 10, 30, {0xFF101010});
    AddSolidImage("UserListBlock", 10, 20, {0xFF202020});
    AddSolidImage("SystemMatchListBar", 10, 90, {0xFF303030});
    for (const char* tool : {"btnFace", "vr清屏按钮", "vr截屏按钮", "vr投诉按钮", "vr保险箱按钮"}) {
      AddSolidImage(tool, 18, 16, {0xFF777777, 0xFF888888, 0xFF999999, 0xFFAAAAAA});
    }
  }
  // The body runs before app_ and the base fixture are destroyed, so the app no longer points at a
  // frame while they are taken down.
  ~SubSystemTest() override { app_.frame = nullptr; }

  // The frame with its panel, laid out over the rectangle.
  Panel* MakePanel(RECT rect = {500, 30, 750, 590}) {
    // Creating the frame has already run CreateChildPanels, which is why its panel can be used two
    // lines further down. The default rectangle is 250 wide and 560 high, the figures the layout
    // tests count from.
    frame_ = Make<Frame>();
    app_.frame = frame_;
    frame_->panel->SetRect(rect);
    return frame_->panel;
  }
  CInputBar* Bar() { return frame_->panel->GetInputBar(); }
  std::vector<std::string>& Lines() { return frame_->panel->chat->lines; }
  // Calling back() on an empty vector is undefined, so a panel that printed nothing yields an
  // empty string and the comparison fails in the normal way.
  std::string LastLine() { return Lines().empty() ? "" : Lines().back(); }
  // Addresses the panel by its own id. Pointers travel as integers in p1, often with a byte length
  // in p2, and the tests pass local buffers and look at the result right after the call.
  void Send(Panel* panel, int32_t type, intptr_t p1 = 0, intptr_t p2 = 0) {
    panel->SendMessage(MakeObjectMessage(panel->GetId(), type, p1, p2));
  }
  void Type(const char* text) { Bar()->GetEditLine()->AppendText(text); }

  PanelApp app_;
  Frame* frame_ = nullptr;
};

// ---- Bars ----------------------------------------------------------------------------------

TEST_F(SubSystemTest, OutsideMatchModeThePanelHasTheSystemBarToolButtonsAndPhrases) {
  for (const bool safe_box : {false, true}) {
    SCOPED_TRACE(safe_box);
    // The room type and the safe-box option are set together; with both the panel has a fifth tool
    // button, with neither it has four.
    app_.Room().roomType = safe_box ? ROOMTYPE_SILVER : 0;
    app_.Room().roomOptions = safe_box ? ROOMOPT_SAFEBOX : 0;
    Panel* panel = MakePanel();
    EXPECT_NE(panel->GetSystemBarCanvas(), nullptr);
    CInputBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(panel->FindBar("ChatBox"), panel->chat);
    std::vector<CImageButton*> tools;
    // Stops at the first empty slot or at the last one, so the count below is that of the buttons
    // standing without a gap from slot 0.
    for (int i = 0; i < CInputBar::kToolSlots && bar->GetToolButton(i); ++i) {
      tools.push_back(bar->GetToolButton(i));
    }
    // This has to stop the test on failure, since the loop below indexes the five message types by
    // the number of buttons found.
    ASSERT_EQ(tools.size(), safe_box ? 5u : 4u);
    const int32_t types[] = {UIMSG_SYSBAR_FACES, UIMSG_SYSBAR_CLEAR_CHAT, UIMSG_SYSBAR_SCREENSHOT,
                             UIMSG_SYSBAR_ADVICE, UIMSG_SYSBAR_SAFEBOX};
    for (size_t i = 0; i < tools.size(); ++i) {
      EXPECT_EQ(tools[i]->GetClickMessage().target, panel->GetId());
      EXPECT_EQ(tools[i]->GetClickMessage().type, types[i]);
      EXPECT_EQ(tools[i]->GetStateSound(CImageButton::kSoundEnter), "SndTouchButton");
      EXPECT_EQ(tools[i]->GetStateSound(CImageButton::kSoundPress), "SndHitButton");
      EXPECT_TRUE(panel->Contains(tools[i]->GetId()));
      // Its tooltip shows when the pointer comes, at most 120 pixels wide.
      const ObjectMessage* tip = tools[i]->FindEventHandler(OBJMSG_POINTER_ENTER);
      ASSERT_NE(tip, nullptr);
      EXPECT_EQ(tip->type, OBJMSG_SHOW);
      auto* tooltip = dynamic_cast<CToolTip*>(facade_->FindObjectById(tip->target));
      ASSERT_NE(tooltip, nullptr);
      EXPECT_GT(tooltip->GetWidth(), 0);
      EXPECT_LE(tooltip->GetWidth(), 120);
    }
    EXPECT_EQ(panel->FindBar("系统栏表情按钮"), tools[0]);
    EXPECT_EQ(panel->FindBar("系统栏划银按钮") != nullptr, safe_box);

    CPopupMenu* menu = bar->GetQuickMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 10);
    for (int i = 0; i < 10; ++i) {
      // A phrase item carries all the panel needs: p1 points at the phrase text and p2 holds the
      // menu's id, so a handler can tell which menu the click came from.
      const ObjectMessage& click = menu->GetItem(i)->GetClickMessage();
      EXPECT_EQ(click.target, panel->GetId());
      EXPECT_EQ(click.type, UIMSG_SUBSYS_QUICK_PHRASE);
      EXPECT_STREQ(reinterpret_cast<const char*>(click.p1), CSubSystem::kQuickPhrases[i]);
      EXPECT_EQ(click.p2, menu->GetId());
    }
    EXPECT_STREQ(CSubSystem::kQuickPhrases[0], "快点吧，我等到花儿也谢了!");
    EXPECT_STREQ(CSubSystem::kQuickPhrases[9], "下次再玩，我要走了。");
  }
}

TEST(SubSystemColumnsTest, TheUserListsColumnsByRoom) {
  // Joins kind, width and title of the columns in order, so one string comparison catches a wrong
  // width, a missing column and a changed order. With true, silver comes second and a wealth
  // column is added, six in all; with false there are five and the points come second.
  const auto text = [](const std::vector<UserListColumn>& columns) {
    std::string all;
    for (const UserListColumn& c : columns) {
      all += std::to_string(c.kind) + " " + std::to_string(c.width) + " " + c.title + "; ";
    }
    return all;
  };
  EXPECT_EQ(text(CSubSystem::UserListColumns(true)),
            "0 138 用户名; 2 60 银子; 1 60 积分; 4 80 财富等级; 3 80 级别; 5 80 旁观对象; ");
  EXPECT_EQ(text(CSubSystem::UserListColumns(false)),
            "0 138 用户名; 1 60 积分; 3 80 级别; 2 60 银子; 5 80 旁观对象; ");
}

// An operate bar whose subclass fills its slots: three buttons spread evenly, 2 pixels above
// the middle.
class FilledOperateBar : public COperateBar {
 public:
  int OnCreate() override {
    const int result = COperateBar::OnCreate();
    // The loop variable is a reference to the pointer, so the new button is stored in the slot
    // itself. The base OnCreate runs first, and the btnFace image makes each button 18 wide.
    for (CImageButton*& slot : slots_) {
      slot = new CImageButton;
      AddObject(slot);
      ImageInfo info;
      slot->Create(GetImageInfo(&info, "btnFace", 0), nullptr, 0, 0);
    }
    return result;
  }
};

TEST_F(SubSystemTest, TheOperateBarSpreadsTheButtonsOfItsSlots) {
  AddSolidImage("SystemOperateBar", 200, 30, {0xFF445566});
  Panel* panel = MakePanel({500, 30, 750, 590});
  // The bar's image is already loaded, yet the height is 0: it counts from the moment the bar has
  // been added, when it becomes the image's 30.
  EXPECT_EQ(panel->GetOperateBarHeight(), 0);
  auto* bar = new FilledOperateBar;
  panel->AddOperateBar(bar);
  EXPECT_STREQ(bar->GetName(), "OpereateBar");
  EXPECT_EQ(panel->GetOperateBarHeight(), 30);
  // The bar came after the first layout, so a new one is requested before the positions are
  // checked.
  panel->RecalcLayout();
  EXPECT_DOUBLE_EQ(bar->GetTop(), 30);
  EXPECT_DOUBLE_EQ(bar->GetWidth(), 250);
  // Three buttons leave four equal gaps: (250 - 54) / 4 = 49. GetX gives a centre, so the buttons
  // stand at 500 + 49 + 9 = 558, then 625 and 692, and their centre line is at 30 + 15 - 2 = 43.
  const int gap = (250 - 3 * 18) / 4;  // 49
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(bar->GetSlot(i)->GetX(), 500 + (i + 1) * gap + (i + 0.5) * 18) << i;
    EXPECT_DOUBLE_EQ(bar->GetSlot(i)->GetY(), 30 + 15 - 2) << i;
  }
  // The chat box gives up the operate bar's height.
  EXPECT_DOUBLE_EQ(panel->chat->GetHeight(), panel->GetChatBoxHeight());
}

TEST_F(SubSystemTest, InMatchModeTheChatTakesAllBetweenTheMatchListAndTheInputBar) {
  // Set before MakePanel because the mode decides which bars the panel creates; in match mode
  // there is no system bar canvas.
  app_.match = 1;
  Panel* panel = MakePanel({500, 30, 750, 590});
  EXPECT_EQ(panel->GetSystemBarCanvas(), nullptr);
  // The 90 and 60 are the heights of the match list and input bar images. From 560 they leave 410,
  // so the chat runs from 120 down to 530.
  EXPECT_EQ(panel->GetChatBoxHeight(), 560 - 0 - 90 - 60);
  EXPECT_DOUBLE_EQ(panel->chat->GetHeight(), 560 - 90 - 60);
  EXPECT_DOUBLE_EQ(panel->chat->GetBottom(), 590 - 60);
}

TEST_F(SubSystemTest, HeightsFollowTheSettingsTheImagesAndTheRoom) {
  Panel* panel = MakePanel();
  const int scroll = facade_->GetIntValue(50011);
  // The constant part is 104 + 22 + 28 + 1 = 155, added to the scroll setting that is read from
  // the same facade the panel uses.
  const int advert = scroll + 26 * 4 + 22 + 28 + 1;  // the frame's settings, four rows at least
  EXPECT_EQ(panel->GetAdvertBarHeight(), advert);
  EXPECT_EQ(panel->GetOperateBarHeight(), 0) << "no operate bar";
  EXPECT_EQ(panel->GetUserRowHeight(), 20);
  EXPECT_EQ(panel->GetInputBarHeight(), 60);
  struct Case {
    const char* what;
    int options;
    int look_on;
    int rows;
  } cases[] = {
      {"ordinary room: the chairs and a header", 0, 0, 5},
      {"anonymous room: two rows", ROOMOPT_ANONYMOUS, 0, 2},
      {"anonymous room, watching", ROOMOPT_ANONYMOUS, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_.Room().roomOptions = c.options;
    // Options and watching state change on a live panel. The height getters follow at once, while
    // the widgets move with the RecalcLayout call further down, so the getters are checked first.
    app_.SetLookOn(c.look_on);
    // 30 is the height of the user list bar's image and 20 that of one row. With five rows this is
    // 130 + scroll, which leaves the chat 560 - 155 - 130 - 60 - 1 = 214, less the scroll setting
    // twice. Two rows leave it 60 more.
    const int users = 30 + scroll + 20 * c.rows;
    EXPECT_EQ(panel->GetUserListBarHeight(), users);
    EXPECT_EQ(panel->GetChatBoxHeight(), 560 - advert - users - 60 - 1);
    panel->RecalcLayout();
    EXPECT_DOUBLE_EQ(panel->chat->GetHeight(), 560 - advert - users - 60 - 1);
    EXPECT_DOUBLE_EQ(panel->chat->GetBottom(), 590 - 60);
    EXPECT_DOUBLE_EQ(panel->chat->GetWidth(), 250);
    // The system bar behind the advert and the user list.
    EXPECT_DOUBLE_EQ(panel->GetSystemBarCanvas()->GetTop(), 30);
    EXPECT_DOUBLE_EQ(panel->GetSystemBarCanvas()->GetHeight(), users + advert + 2);
  }
  EXPECT_GT(panel->chat->layouts, 0);
  // Too little room hides the chat box.
  panel->SetRect({500, 30, 750, 200});
  // The panel is now 170 high, while the advert, five user rows and the input bar alone need more
  // than 340. The remainder for the chat is negative, and the box is hidden instead of getting a
  // negative height.
  EXPECT_FALSE(panel->chat->IsShown());
}

TEST_F(SubSystemTest, TheInputBarPlacesItsPartsFromItsRectangle) {
  MakePanel({500, 30, 750, 590});
  CInputBar* bar = Bar();
  const double left = 500, top = 590 - 60, width = 250;
  EXPECT_DOUBLE_EQ(bar->GetLeft(), left);
  EXPECT_DOUBLE_EQ(bar->GetTop(), top);
  EXPECT_DOUBLE_EQ(bar->GetWidth(), width);
  // Tool buttons 18 wide from x = L + 20, 10 apart, 6 below the top.
  for (int i = 0; i < 4; ++i) {
    // GetX is the centre. The step of 28 is the 18 pixel button plus the gap of 10, so the centres
    // are 520, 548, 576 and 604.
    EXPECT_DOUBLE_EQ(bar->GetToolButton(i)->GetX(), left + 20 + i * 28) << i;
    EXPECT_DOUBLE_EQ(bar->GetToolButton(i)->GetY(), top + 8 + 6) << i;
  }
  // 250 less the 30 wide send button and 28 for margins gives 192, so the input box runs from 510
  // to 702.
  const double box_width = width - 30 - 28;
  CCanvas* box = bar->GetInputBoxCanvas();
  EXPECT_DOUBLE_EQ(box->GetLeft(), left + 10);
  EXPECT_DOUBLE_EQ(box->GetTop(), top + 32);
  EXPECT_DOUBLE_EQ(box->GetWidth(), box_width);
  EXPECT_DOUBLE_EQ(box->GetHeight(), 24);
  const double box_x = left + 10 + box_width / 2, box_y = top + 32 + 12;
  CEditBox* edit = bar->GetEditLine();
  // 192 - 16 - 8 = 168 leaves room for the quick-chat button at the right end of the box. With its
  // centre at 601 the edit line spans 517 to 685, the quick-chat button 687 to 703 and the send
  // button 710 to 740, so the three do not overlap.
  EXPECT_DOUBLE_EQ(edit->GetWidth(), box_width - 16 - 8);
  EXPECT_DOUBLE_EQ(edit->GetHeight(), 20);
  EXPECT_DOUBLE_EQ(edit->GetX(), box_x - 8 + 3);
  EXPECT_DOUBLE_EQ(edit->GetY(), box_y);
  EXPECT_DOUBLE_EQ(bar->GetQuickChatButton()->GetX(), left + 10 + box_width - 8 + 1);
  EXPECT_DOUBLE_EQ(bar->GetSendButton()->GetX(), left + width - 15 - 10);
  EXPECT_DOUBLE_EQ(bar->GetSendButton()->GetY(), box_y);
  EXPECT_DOUBLE_EQ(bar->GetBodyCanvas()->GetWidth(), width);
}

TEST_F(SubSystemTest, ToolSlotsEndAtTwenty) {
  MakePanel();
  CInputBar* bar = Bar();
  int taken = 0;
  for (int i = 0; i < 20; ++i) {
    auto* button = Make<CImageButton>();
    // AddToolButton gives 1 when it found a free slot and 0 when it did not, so the sum counts the
    // accepted buttons: 4 of the panel's own plus 16 fill the slots 0 to 19, and the last four
    // attempts are refused.
    taken += bar->AddToolButton(button);
  }
  EXPECT_EQ(taken, 16) << "four slots were the panel's";
  EXPECT_NE(bar->GetToolButton(19), nullptr);
}

TEST_F(SubSystemTest, TheQuickMenuOpensAboveItsButtonAndAPhraseIsSentAndClosesIt) {
  Panel* panel = MakePanel();
  CInputBar* bar = Bar();
  CPopupMenu* menu = bar->GetQuickMenu();
  EXPECT_FALSE(menu->IsShown());
  Send(panel, UIMSG_SUBSYS_QUICK_MENU);
  ASSERT_TRUE(menu->IsShown());
  // The menu lines up with the right edge of its button and ends where the button begins, so it
  // grows upward from the input bar at the bottom of the panel.
  EXPECT_DOUBLE_EQ(menu->GetRight(), bar->GetQuickChatButton()->GetRight());
  EXPECT_DOUBLE_EQ(menu->GetBottom(), bar->GetQuickChatButton()->GetTop());
  // The message is copied out of the item before it is sent, because handling it closes the menu
  // that holds the item.
  const ObjectMessage click = menu->GetItem(3)->GetClickMessage();
  panel->SendMessage(click);
  EXPECT_EQ(app_.connection.sent, std::vector<std::string>{"晕，打错牌啦!"});
  EXPECT_FALSE(menu->IsShown());
  Send(panel, UIMSG_SUBSYS_QUICK_MENU);
  Send(panel, UIMSG_SUBSYS_QUICK_MENU);
  EXPECT_FALSE(menu->IsShown()) << "a second press closes it";
}

// The panel drawn with the chat package: the system bar, the input bar with its tool buttons
// and the quick-chat menu open above its button. To regenerate the golden after a deliberate
// change, run VEMO_UPDATE_GOLDENS=1 build/release/frame_sub_system_test and look at it
// (scripts/pam_to_png.py FILE) before committing it.
class SubSystemPictureTest : public SubSystemTest {
 protected:
  // Passes false so that no plain test images are registered and the package's own pictures decide
  // the sizes and the look.
  SubSystemPictureTest() : SubSystemTest(false) {}
};

TEST_F(SubSystemPictureTest, ThePanelWithItsQuickMenuOpenMatchesItsGolden) {
  // The directory is converted to GBK and the file name literal is appended unconverted, so the
  // literal must already be in GBK for the path to be in one encoding.
  const std::string package = plat::Utf8ToGbk(VEMO_SKIN_DIR) + "/聊天框资源包.lmr";
  ASSERT_GT(facade_->LoadResourcePackage(package.c_str()), 0);
  Panel* panel = MakePanel({540, 30, 790, 590});
  Send(panel, UIMSG_SUBSYS_QUICK_MENU);
  // Marks the whole window for redrawing and runs the loop before the picture is taken, so the
  // comparison sees a complete frame and not just the parts that changed last.
  facade_->InvalidateAll();
  Run();
  const std::filesystem::path golden =
      std::filesystem::path(VEMO_SOURCE_DIR) / "frame/tests/golden/side_panel_quick_menu.pam";
  EXPECT_TRUE(MatchesGolden(Composed({520, 0, kWidth, kHeight}), golden));
}

// The advert bar's score page after 45 games, scrolled right twice: the names column, the
// title band with its dividers, games 44 down to 16, part of the total scrolled out and the
// scroll bar under the table.
TEST_F(SubSystemPictureTest, TheScrolledScorePageMatchesItsGolden) {
  // The scroll bar's skin comes with the default package.
  for (const char* name : {"/default.lmr", "/聊天框资源包.lmr"}) {
    const std::string package = plat::Utf8ToGbk(VEMO_SKIN_DIR) + name;
    ASSERT_GT(facade_->LoadResourcePackage(package.c_str()), 0) << name;
  }
  for (int game = 1; game <= 45; ++game) {
    // The first two seats get values that differ in size and sign, for example 450 and -45 in game
    // 45, and the remaining seats are zero. A swapped row or column therefore shows in the
    // picture.
    const int32_t results[kSeatCount] = {game * 10, -game};
    app_.AddScoreHistory(results);
  }
  Panel* panel = MakePanel({540, 30, 790, 590});
  CEntity* bar = panel->FindBar("AdvertBar");
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < 2; ++i)
    bar->SendMessage(MakeObjectMessage(bar->GetId(), OBJMSG_SCROLL_RIGHT));
  facade_->InvalidateAll();
  Run();
  const std::filesystem::path golden =
      std::filesystem::path(VEMO_SOURCE_DIR) / "frame/tests/golden/side_panel_score_page.pam";
  // Cuts out the advert bar alone: it begins at the panel's top, 30, and its height is asked of
  // the panel.
  EXPECT_TRUE(MatchesGolden(Composed({540, 30, 790, 30 + panel->GetAdvertBarHeight()}), golden));
}

// ---- Notices -------------------------------------------------------------------------------

TEST_F(SubSystemTest, TableNoticesHaveTheirExactTexts) {
  Panel* panel = MakePanel();
  SeatRecord admin = Seat(3003, SEATFLAG_ADMIN);
  app_.Seat(2) = admin;
  struct Case {
    const char* what;
    int32_t type;
    // Enter and leave take the table from this record, so 6 is printed as 7, and 2147483647 + 1
    // needs a type wider than 32 bits. The random-seat and table-changed cases pass an empty
    // record and still print 4, which comes from the app's own table.
    SeatRecord record;
    bool anonymous;
    std::string line;  // empty: none
  } cases[] = {
      {"enter", UIMSG_TABLE_PLAYER_ENTER, Seat(kOther, 0, 6), false, " <c=255>p2002进入第7桌 \r\n"},
      {"enter the last table there can be", UIMSG_TABLE_PLAYER_ENTER, Seat(kOther, 0, 2147483647),
       false, " <c=255>p2002进入第2147483648桌 \r\n"},
      {"enter, anonymous", UIMSG_TABLE_PLAYER_ENTER, Seat(kOther, 0), true,
       " <c=255>p2002进入 \r\n"},
      {"leave", UIMSG_TABLE_PLAYER_LEAVE, Seat(kOther, 0), false, " <c=255>p2002离开第4桌 \r\n"},
      {"leave, anonymous", UIMSG_TABLE_PLAYER_LEAVE, Seat(kOther, 0), true,
       " <c=255>p2002离开 \r\n"},
      {"watch", UIMSG_TABLE_LOOKON_ENTER, Seat(kOther, 0), false, " <c=2906200>p2002进入旁观 \r\n"},
      {"stop watching", UIMSG_TABLE_LOOKON_LEAVE, Seat(kOther, 0), false,
       " <c=2906200>p2002退出旁观 \r\n"},
      {"an administrator watches unseen", UIMSG_TABLE_LOOKON_ENTER, admin, false, ""},
      {"and leaves unseen", UIMSG_TABLE_LOOKON_LEAVE, admin, false, ""},
      {"random table", UIMSG_TABLE_RANDOM_SEATED, {}, false, " <c=255>您已经被随机分配到第4桌\r\n"},
      {"random table, anonymous",
       UIMSG_TABLE_RANDOM_SEATED,
       {},
       true,
       " <c=255>随机分桌成功，游戏开始\r\n"},
      {"table changed", UIMSG_TABLE_CHANGED, {}, false, " <c=255>您已经被换到第4桌\r\n"},
  };
  // The cases are not const: the leave notice empties the seat record it is given, as the next
  // test shows, so the message needs a record it may write to.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_.Room().roomOptions = c.anonymous ? ROOMOPT_ANONYMOUS : 0;
    Lines().clear();
    Send(panel, c.type, reinterpret_cast<intptr_t>(&c.record));
    // The whole list is compared, so a case without a line demands that nothing at all was
    // printed, and an extra line fails the others.
    EXPECT_EQ(Lines(), c.line.empty() ? std::vector<std::string>{}
                                      : std::vector<std::string>{"text:" + c.line});
  }
}

TEST_F(SubSystemTest, APlayerLeavingEmptiesTheGivenSeatAfterTheLine) {
  Panel* panel = MakePanel();
  // A reference into the app's own seats, so the panel clears the real seat. The line has to be
  // composed first, since the name is gone afterwards and the user can no longer be looked up.
  SeatRecord& seat = app_.Seat(0);
  Send(panel, UIMSG_TABLE_PLAYER_LEAVE, reinterpret_cast<intptr_t>(&seat));
  EXPECT_EQ(LastLine(), "text: <c=255>p2002离开第4桌 \r\n");
  EXPECT_EQ(seat.userId, 0);
  EXPECT_EQ(app_.GetUserName(kOther), "");
}

TEST_F(SubSystemTest, ANameWithMarkupOpensNoTagInANotice) {
  Panel* panel = MakePanel();
  SeatRecord record = Seat(kOther, 0);
  // The name holds each special character. In a notice a # is put before every <, > and #, so
  // "<c=1>#" is printed as "#<c=1#>##" and cannot start a colour.
  plat::CopyField(record.name, sizeof record.name, "<c=1>#");
  app_.Seat(0) = record;
  Send(panel, UIMSG_TABLE_LOOKON_ENTER, reinterpret_cast<intptr_t>(&record));
  EXPECT_EQ(LastLine(), "text: <c=2906200>#<c=1#>##进入旁观 \r\n");
}

TEST_F(SubSystemTest, SafeBoxNoticesByKindAndTheBaseSilverLine) {
  Panel* panel = MakePanel();
  const std::string take =
      "text: <z=vr系统通知> <c=255>p77<>从保险箱中取出<c=255>500<>两银子, 现有<c=255>1500<>两银子 \r\n";
  const std::string put =
      "text: <z=vr系统通知> <c=255>p77<>存入<c=255>500<>两银子到保险箱, 现有<c=255>1500<>两银子 \r\n";
  const std::string base = "text: <z=vr系统通知> 当前基础银为<c=255>30<>两 \r\n";
  struct Case {
    const char* what;
    int kind, base;
    size_t length;
    std::vector<std::string> lines;
  } cases[] = {
      {"taken out", 1, 0, 24, {take}},
      {"put in", 2, 0, 24, {put}},
      {"another kind", 3, 0, 24, {}},
      {"base silver that differs", 1, 30, 24, {take, base}},
      {"base silver alone", 5, 30, 24, {base}},
      {"base silver beyond the record", 1, 30, 20, {take}},
      {"short record", 1, 30, 19, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fields are user, an unused zero here, kind, amount, new balance and base silver, 24
    // bytes in all. With a length of 20 the last field lies outside and no base line appears; with
    // 19 the balance is incomplete and the record is dropped whole.
    int32_t record[6] = {kOwn, 0, c.kind, 500, 1500, c.base};
    Lines().clear();
    Send(panel, UIMSG_SUBSYS_SAFEBOX_NOTICE, reinterpret_cast<intptr_t>(record),
         static_cast<intptr_t>(c.length));
    EXPECT_EQ(Lines(), c.lines);
  }
}

TEST_F(SubSystemTest, AmuletsOfMembersWithPointsAreAnnounced) {
  Panel* panel = MakePanel();
  app_.Seat(0).flags = SEATFLAG_MEMBER;
  app_.Seat(1).flags = SEATFLAG_MEMBER;
  // The first element holds flags, the ids start at index 1 and the points at index 9, with eight
  // places for each: 1 + 8 + 8 = 17. Chair 0 thus has user 2002 and 12 points. Both players are
  // members, so chair 1 stays silent for its lack of points.
  int32_t record[17] = {1, kOther, kOwn, 0, 0, 0, 0, 0, 0, 12, 0};  // chair 1 has no points
  Send(panel, UIMSG_SUBSYS_AMULET_NOTICE, reinterpret_cast<intptr_t>(record), sizeof record);
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "text: <m=vrAzurin><c=2222>p2002<>发动<c=2222>会员积分护身符<>技能，补回"
                         "<c=255>12<>分\r\n"});
  record[0] = 0;
  Send(panel, UIMSG_SUBSYS_AMULET_NOTICE, reinterpret_cast<intptr_t>(record), sizeof record);
  EXPECT_EQ(Lines().size(), 1u) << "flag bit 0 clear";
}

TEST_F(SubSystemTest, TheWelcomeLineNamesTheServerAndTheRoom) {
  Panel* panel = MakePanel();
  panel->OnEnterTable();
  EXPECT_EQ(LastLine(),
            "text: 欢迎来到 <s=180,c=10715996,e=b>一区\r\n<> 您的位置：新手房 第4桌\r\n");
  // In an anonymous room the line keeps the room's name but drops the table number.
  app_.Room().roomOptions = ROOMOPT_ANONYMOUS;
  panel->OnEnterTable();
  EXPECT_EQ(LastLine(), "text: 欢迎来到 <s=180,c=10715996,e=b>一区\r\n<> 您的位置：新手房\r\n");
  // Names holding markup show as text.
  plat::CopyField(app_.Room().serverName, sizeof app_.Room().serverName, "<c=255>区");
  plat::CopyField(app_.Room().roomName, sizeof app_.Room().roomName, "#房>");
  panel->OnEnterTable();
  EXPECT_EQ(LastLine(),
            "text: 欢迎来到 <s=180,c=10715996,e=b>#<c=255#>区\r\n<> 您的位置：##房#>\r\n");
}

// ---- Chat ----------------------------------------------------------------------------------

TEST_F(SubSystemTest, AnOwnLineIsCutGatedFilteredAndSent) {
  Panel* panel = MakePanel();
  clock_.SetTick(100000);
  Type("first");
  Bar()->SubmitInput();
  EXPECT_EQ(app_.connection.sent, std::vector<std::string>{"first"});
  EXPECT_FALSE(Bar()->HasText());

  // One millisecond short of the 2000 the gate asks for. The next step adds that millisecond and
  // submits the same text again, which shows that the limit itself passes and that the refused
  // attempt did not restart the wait.
  clock_.Advance(1999);
  Type("too soon");
  Bar()->SubmitInput();
  EXPECT_EQ(app_.connection.sent.size(), 1u);
  EXPECT_EQ(Bar()->GetEditLine()->GetText(), "too soon") << "the dropped line stays typed";

  clock_.Advance(1);
  Bar()->SubmitInput();
  EXPECT_EQ(app_.connection.sent.back(), "too soon");

  clock_.Advance(5000);
  panel->SendChat("/cmd");
  EXPECT_EQ(app_.filtered.back(), "/cmd");
  EXPECT_EQ(app_.connection.sent.back(), "too soon") << "the filter took it";

  clock_.Advance(5000);
  // An ordinary player's line is cut to 60 bytes. After the member flag is set the limit is 250,
  // and each longer line is shortened and sent, not refused.
  panel->SendChat(std::string(200, 'x').c_str());
  EXPECT_EQ(app_.connection.sent.back(), std::string(60, 'x'));
  clock_.Advance(5000);
  app_.Seat(1).flags = SEATFLAG_MEMBER;
  panel->SendChat(std::string(300, 'y').c_str());
  EXPECT_EQ(app_.connection.sent.back(), std::string(250, 'y'));
  panel->SendChat("");
  EXPECT_EQ(app_.connection.sent.size(), 4u);
  EXPECT_TRUE(Lines().empty()) << "online the server echoes the own line";
}

TEST_F(SubSystemTest, TheFloodGateUsesTheUnsignedTickDifference) {
  Panel* panel = MakePanel();
  clock_.SetTick(0xFFFFFF00u);
  panel->SendChat("a");
  clock_.SetTick(0x100);  // 512 ms later, across the wrap
  panel->SendChat("b");
  // Measured from "a" this is 512 + 1800 = 2312 ms, enough to pass, but from the refused "b" it is
  // just 1800. The gate therefore counts from the last line that was sent. Unsigned subtraction
  // gives 0x100 - 0xFFFFFF00 = 512 in spite of the wrap.
  clock_.SetTick(0x100 + 1800);
  panel->SendChat("c");
  EXPECT_EQ(app_.connection.sent, (std::vector<std::string>{"a", "c"}));
}

TEST_F(SubSystemTest, AdministratorsAndOfflinePlayersAreNeverGated) {
  struct Case {
    const char* what;
    int flags;
    int mode;
  } cases[] = {{"administrator", SEATFLAG_ADMIN, RUN_MODE_ONLINE},
               {"offline", 0, RUN_MODE_OFFLINE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new panel for each case, so the lines sent in the first cannot influence the second. The
    // clock stands still during the three sends, which would stop an ordinary online player after
    // the first.
    Panel* panel = MakePanel();
    app_.Seat(1).flags = c.flags;
    app_.SetRunMode(c.mode);
    app_.connection.sent.clear();
    for (const char* line : {"1", "2", "3"}) panel->SendChat(line);
    EXPECT_EQ(app_.connection.sent, (std::vector<std::string>{"1", "2", "3"}));
  }
}

TEST_F(SubSystemTest, OfflineTheOwnLineIsEchoed) {
  app_.SetRunMode(RUN_MODE_OFFLINE);
  Panel* panel = MakePanel();
  panel->SendChat(std::string(200, 'z').c_str());
  // The echo shows the line after the cut, 60 characters out of 200, so the player sees what was
  // really sent.
  EXPECT_EQ(LastLine(), "text: <c=1111>我说: <c=1111>" + std::string(60, 'z') + "<><>\r\n");
  app_.Seat(1).flags = SEATFLAG_MEMBER | SEATFLAG_ADMIN;
  panel->SendChat("hi");
  EXPECT_EQ(LastLine(), "text:<m=vrAzurin><c=1111>我说: <c=255,e=b,s=240>hi<><>\r\n");
}

TEST_F(SubSystemTest, ReceivedLinesAreFormattedByKind) {
  Panel* panel = MakePanel();
  app_.Seat(0).flags = SEATFLAG_MEMBER;
  // A relayed line has a 48 byte header with the sender's id at its start and the text behind it.
  // The buffer is zeroed, so the 16 bytes for the text also supply its end.
  std::vector<char> relayed(48 + 16, 0);
  std::memcpy(relayed.data(), &kOther, 4);
  std::strcpy(relayed.data() + 48, "大家好<b>");
  Send(panel, UIMSG_SUBSYS_CHAT_FROM_USER, reinterpret_cast<intptr_t>(relayed.data()),
       static_cast<intptr_t>(relayed.size()));
  EXPECT_EQ(LastLine(), "view: <m=vrAzurin><c=2222>p2002说: <c=3333>大家好#<b#>\n");

  struct Case {
    const char* what;
    // Kind 2 is system text and goes to the view as markup; kind 8 is a player's line, whose
    // special characters are escaped and which gets the speaker's name in front. A speaker whose
    // id is at no seat, like 4242, shows nothing.
    int user, kind;
    std::string text;
    std::string line;  // empty: nothing shown
  } cases[] = {
      {"system text stays markup", 0, 2, "<c=255>系统\r\n", "view:<c=255>系统\r\n"},
      {"own line", kOwn, 8, "hi", "view: <c=1111>我说: hi"},
      {"another's", kOther, 8, "#r<x>", "view: <m=vrAzurin><c=2222>p2002说: #r#<x#>"},
      {"unknown name", 4242, 8, "hi", ""},
      {"other kinds", kOther, 1, "hi", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines().clear();
    // This record has a 36 byte header: the user id at offset 0, the kind at 8 and the text from
    // 36, with one more byte for the final NUL.
    std::vector<char> record(36 + c.text.size() + 1, 0);
    std::memcpy(record.data(), &c.user, 4);
    std::memcpy(record.data() + 8, &c.kind, 4);
    std::memcpy(record.data() + 36, c.text.data(), c.text.size());
    Send(panel, UIMSG_SUBSYS_CHAT_RECORD, reinterpret_cast<intptr_t>(record.data()),
         static_cast<intptr_t>(record.size()));
    EXPECT_EQ(Lines(),
              c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
  }
  // A text without its NUL is read up to the record's end.
  char unterminated[40] = {};
  std::memcpy(unterminated, &kOwn, 4);
  // Sets the low byte of the kind field; the other three are zero already, so on a little-endian
  // machine the field reads 8. The text then fills bytes 36 to 39, right up to the length of 40
  // passed below.
  unterminated[8] = 8;
  std::memset(unterminated + 36, 'k', 4);
  Send(panel, UIMSG_SUBSYS_CHAT_RECORD, reinterpret_cast<intptr_t>(unterminated), 40);
  EXPECT_EQ(LastLine(), "view: <c=1111>我说: kkkk");
}

TEST_F(SubSystemTest, AFaceIsSentAloneIntoAnEmptyLineAndInsertedOtherwise) {
  Panel* panel = MakePanel();
  clock_.SetTick(100000);
  const char face[] = "#有钱";
  Send(panel, UIMSG_SUBSYS_FACE_PICKED, reinterpret_cast<intptr_t>(face));
  EXPECT_EQ(app_.connection.sent, std::vector<std::string>{"#有钱"});
  // The insert message puts the face into the line even when it is empty, whereas the picked
  // message above sent it at once. With text now in the line, a second pick is appended to it and
  // nothing more is sent.
  Send(panel, UIMSG_SUBSYS_FACE_INSERT, reinterpret_cast<intptr_t>(face));
  EXPECT_EQ(Bar()->GetEditLine()->GetText(), "#有钱");
  Send(panel, UIMSG_SUBSYS_FACE_PICKED, reinterpret_cast<intptr_t>(face));
  EXPECT_EQ(Bar()->GetEditLine()->GetText(), "#有钱#有钱");
  EXPECT_EQ(app_.connection.sent.size(), 1u);
}

TEST_F(SubSystemTest, MessagesReachTheChatBox) {
  Panel* panel = MakePanel();
  const char notice[] = " <c=255>欢迎\r\n";
  const char notify[] = "<notify>今晚八点";
  Send(panel, UIMSG_SUBSYS_ADD_NOTICE, reinterpret_cast<intptr_t>(notice));
  Send(panel, UIMSG_SUBSYS_NOTIFY_TEXT, reinterpret_cast<intptr_t>(notify));
  Send(panel, UIMSG_SYSBAR_FACES);
  Send(panel, UIMSG_SYSBAR_CLEAR_CHAT);
  Send(panel, UIMSG_SUBSYS_CLEAR_CHAT);
  // Comparing the full list also fixes the routing: the plain notice uses AppendText, the notify
  // text uses AppendLongText, and both clear messages, from the tool bar and from elsewhere, end
  // in the same ClearText.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"text: <c=255>欢迎\r\n", "long:<notify>今晚八点",
                                               "faces", "clear", "clear"}));
  clock_.SetTick(100000);
  Send(panel, UIMSG_SUBSYS_SEND_CHAT, MakePayload("from the edit line"));
  EXPECT_EQ(app_.connection.sent, std::vector<std::string>{"from the edit line"});
  // The panel frees the page; the advert bar gets a copy of its own.
  Send(panel, UIMSG_SUBSYS_ADVERT_URL, MakePayload("http://ads/"));
}

TEST_F(SubSystemTest, ThePanelsOwnChatBoxIsLaidOutAndShowsTheNoticesAndLines) {
  // This frame is kept in a local variable and frame_ stays null, so Bar(), Lines() and the other
  // helpers that go through it cannot be used here and the messages are built by hand.
  auto* frame = Make<PlainPanelFrame>();
  app_.frame = frame;
  frame->panel->SetRect({500, 30, 750, 590});
  auto* chat = dynamic_cast<CChatBox*>(frame->panel->GetChatBox());
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(chat->GetView(), nullptr);
  EXPECT_EQ(chat->GetView()->GetBody()->GetWidth(), 250);  // laid out by the panel
  const char notice[] = "欢迎";
  frame->panel->SendMessage(MakeObjectMessage(frame->panel->GetId(), UIMSG_SUBSYS_ADD_NOTICE,
                                              reinterpret_cast<intptr_t>(notice)));
  // The real chat box records no calls, so the number of nodes in its view serves as evidence:
  // above zero once the notice arrived and back to zero after the clear message.
  EXPECT_GT(chat->GetView()->GetNodeCount(), 0);
  frame->panel->SendMessage(MakeObjectMessage(frame->panel->GetId(), UIMSG_SYSBAR_CLEAR_CHAT));
  EXPECT_EQ(chat->GetView()->GetNodeCount(), 0);
  app_.frame = nullptr;
}

}  // namespace
