// The safe box on a real engine with the built skins and a fake clock: the input bar's presets
// and menu, the set-silver flow with and without the protection challenge, the safe-box dialog
// and its two transfer dialogs with their amount histories, and the real message boxes whose
// countdowns answer for the player. The game connection is a recording stand-in that answers
// as the test scripts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/conn/game_connection.h"
#include "frame/conn/request_bodies.h"
#include "frame/conn/request_codes.h"
#include "frame/boxes/system_message_box.h"
#include "frame/gameframe/game_frame.h"
#include "frame/panels/amount_history.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/input_widgets.h"
#include "frame/panels/key_result_dlg.h"
#include "frame/panels/panel_menu.h"
#include "frame/panels/safe_box_dialogs.h"
#include "frame/panels/safe_box_messages.h"
#include "frame/panels/set_deposit_dlg.h"
#include "frame/tests/support/conn_test_app.h"
#include "frame/tests/support/frame_test_app.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/ui_messages.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/text/gbk.h"

namespace {

constexpr int kCarried = 500;
// A 10-second box has answered by then: its last second shows 0 before it answers.
constexpr int kBoxAnswerMs = 12500;

// Answers the four safe-box requests as scripted and logs them as "Name(arguments)".
class SafeBoxConnection : public CGameConnection {
 public:
  int QuerySafeBox(std::string& text, SafeBoxRecord* record) override {
    calls.push_back("Query");
    if (!queryOk) return text = "查询失败", 0;
    record->words[1] = balance;
    return 1;
  }
  int SaveToSafeBox(std::string& text, int* amount, uint32_t* code) override {
    calls.push_back("Save(" + std::to_string(*amount) + ")");
    *code = saveCode;
    if (saveCode == RSP_SUCCESS) return 1;
    if (saveAllowed > 0) *amount = saveAllowed;
    text = "存不进去";
    return 0;
  }
  int TakeFromSafeBox(std::string& text, int amount, int answer) override {
    calls.push_back("Take(" + std::to_string(amount) + "," + std::to_string(answer) + ")");
    if (takeOk) return text = "银子已经成功划入您指定的游戏。", 1;
    text = "保护密码计算结果错误。";
    return 0;
  }
  int QuerySafeBoxKey(std::string& text, SafeBoxKeyRecord* record, uint32_t* code) override {
    calls.push_back("Key");
    *code = keyCode;
    if (keyCode != RSP_SUCCESS) return text = "没有保护密码", 0;
    record->challenge = challenge;
    return 1;
  }
  std::string Take() {
    std::string all;
    for (const std::string& c : calls) all += (all.empty() ? "" : " ") + c;
    calls.clear();
    return all;
  }

  std::vector<std::string> calls;
  bool queryOk = true;
  int balance = 9000;
  uint32_t saveCode = RSP_SUCCESS;
  int saveAllowed = 0;
  bool takeOk = true;
  uint32_t keyCode = RSP_SUCCESS;
  int challenge = 7;
};

class SafeBoxApp : public TestApp {
 public:
  CGameConnection* GetConnection() override { return &connection; }
  int CanUseSafeBox() override { return usable; }
  SafeBoxConnection connection;
  int usable = 1;
};

// The real frame, which shows real boxes; each box's text, flags and OK message kept.
class BoxFrame : public CGameFrame {
 public:
  void ShowMessageBox(const char* text, const ObjectMessage* ok, const ObjectMessage* cancel,
                      int seconds, int style, const char* face) override {
    texts.emplace_back(text);
    styles.push_back(style);
    okMessages.push_back(ok != nullptr ? *ok : ObjectMessage{});
    EXPECT_EQ(seconds, 10);
    EXPECT_STREQ(face, "lmf打牌");
    CGameFrame::ShowMessageBox(text, ok, cancel, seconds, style, face);
  }
  std::string LastText() const { return texts.empty() ? "" : texts.back(); }
  std::vector<std::string> texts;
  std::vector<int> styles;
  std::vector<ObjectMessage> okMessages;
};

// The system bar's part in the menu: its button's click opens or closes the bar's menu.
class ToolBar : public CEntity {
 public:
  int OnMessage(const ObjectMessage& msg) override {
    if (msg.type != UIMSG_SYSBAR_SAFEBOX || bar == nullptr) return 0;
    bar->ShowSafeBoxMenu(1);
    return 1;
  }
  CInputBar* bar = nullptr;
};

class SafeBoxTest : public WidgetTest {
 protected:
  SafeBoxTest() {
    for (const char* package : {"frame.lmr", "聊天框资源包.lmr", "lmface_ruru.lmr"}) {
      const std::string path = plat::Utf8ToGbk(std::string(VEMO_SKIN_DIR) + "/") + package;
      EXPECT_GT(facade_->LoadResourcePackage(path.c_str()), 0) << package;
    }
    app_.SetCommandLine("1|h|0|0|0|77|3|1|0|0|升级");
    EXPECT_TRUE(app_.ParseHallCommandLine());
    app_.SetChairNO(1);
    app_.Seat(1).silver = kCarried;
    frame_ = Make<BoxFrame>();
    app_.frame = frame_;
    std::filesystem::create_directories(
        std::filesystem::path(plat::ToFsPath(app_.GetUserDataFilePath())).parent_path());
    bar_ = new CInputBar(sink_->GetId());
    objects_->AddObject(bar_, nullptr);
    bar_->SetPosition(620, 560);
    toolBar_ = Make<ToolBar>();
    toolBar_->bar = bar_;
    button_ = Make<CImageButton>();
    const ObjectMessage click = MakeObjectMessage(toolBar_->GetId(), UIMSG_SYSBAR_SAFEBOX);
    button_->Create(Image("vr保险箱按钮"), &click, 0, ENT_ALPHA_HITTEST);
    button_->SetName("系统栏划银按钮");
    button_->SetPosition(600, 540);
    button_->Show();
    button_->Redraw();
  }
  ~SafeBoxTest() override { app_.frame = nullptr; }

  void WritePresets(const std::vector<std::pair<std::string, std::string>>& keys) {
    for (const auto& [key, value] : keys) {
      plat::WritePrivateProfileString("FIXDEPOSIT", key, value, app_.GetUserDataFilePath());
    }
  }
  void Send(CEntity* to, int32_t type, intptr_t p1 = 0, intptr_t p2 = 0) {
    to->SendMessage(MakeObjectMessage(to->GetId(), type, p1, p2));
  }
  // The newest box answered OK, as its button would.
  void PressOk() {
    const ObjectMessage ok = frame_->okMessages.back();
    ASSERT_NE(ok.target, 0);
    CEntity* target = objects_->FindObject(ok.target);
    ASSERT_NE(target, nullptr);
    target->SendMessage(ok);
  }
  void Answer(const char* text) {
    CKeyResultDlg* dialog = bar_->GetKeyResultDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->GetAnswerBox()->Clear();
    dialog->GetAnswerBox()->InsertText(text);
    Send(dialog, UIMSG_SAFEBOX_KEY_OK);
  }
  // The message boxes that exist, after the object module removed the answered ones.
  int BoxCount() {
    Run(100);
    int count = 0;
    for (int id = 1; id < 100000; ++id) {
      count += dynamic_cast<CSystemMessageBox*>(objects_->FindObject(id)) != nullptr;
    }
    return count;
  }
  std::string Ini(const char* key) {
    return plat::GetPrivateProfileString("DEPOSIT", key, "", app_.GetGameIniPath());
  }

  conntest::HallRoot root_;
  SafeBoxApp app_;
  BoxFrame* frame_ = nullptr;
  CInputBar* bar_ = nullptr;
  ToolBar* toolBar_ = nullptr;
  CImageButton* button_ = nullptr;
};

TEST_F(SafeBoxTest, PresetsComeFromTheUserFileAndFallBackWithoutFix5) {
  bar_->LoadDepositPresets();  // no file
  const int defaults[] = {100, 200, 500, 1000, 10000, 30000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar_->GetPreset(i), defaults[i]);

  WritePresets({{"Fix0", "150"}, {"Fix1", "abc"}, {"Fix2", "7x"}, {"Fix3", "0"}, {"Fix4", "9"}});
  bar_->LoadDepositPresets();  // Fix0 to Fix4 without Fix5: the defaults all the same
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar_->GetPreset(i), defaults[i]);

  WritePresets({{"Fix5", "60000"}});
  bar_->LoadDepositPresets();
  const int stored[] = {150, 0, 7, 0, 9, 60000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar_->GetPreset(i), stored[i]);

  // The editor shows them and writes what its boxes hold.
  bar_->ShowSetDepositDlg();
  CSetDepositDlg* editor = bar_->GetSetDepositDialog();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->IsShown());
  EXPECT_EQ(editor->GetBox(0)->GetText(), "150");
  editor->GetBox(1)->InsertText("123456789");  // limit 8
  editor->GetBox(2)->Clear();
  Send(editor, UIMSG_SAFEBOX_PRESET_OK);
  EXPECT_FALSE(editor->IsShown());
  EXPECT_EQ(plat::GetPrivateProfileString("FIXDEPOSIT", "Fix1", "", app_.GetUserDataFilePath()),
            "1234567");  // "0" and seven more digits
  EXPECT_EQ(plat::GetPrivateProfileString("FIXDEPOSIT", "Fix2", "", app_.GetUserDataFilePath()),
            "0");
}

TEST_F(SafeBoxTest, SettingTheSilverDepositsTheSurplusOrDoesNothingAtTheTarget) {
  bar_->SetSilverTo(kCarried);
  EXPECT_EQ(app_.connection.Take(), "");
  EXPECT_EQ(frame_->LastText(), "当前银子等于设定值。");

  bar_->SetSilverTo(200);
  EXPECT_EQ(app_.connection.Take(), "Save(300)");
  EXPECT_EQ(frame_->LastText(), "设定成功。\r\n\r\n(已经存入保险箱 300 两，升级当前有银子 200 两)");
  EXPECT_EQ(frame_->styles.back(), 48);

  app_.connection.saveCode = 229601;
  bar_->SetSilverTo(0);  // a preset of 0 deposits everything
  EXPECT_EQ(app_.connection.Take(), "Save(500)");
  EXPECT_EQ(frame_->LastText(), "存不进去");
}

TEST_F(SafeBoxTest, AWithdrawalGoesThroughTheChallengeTowardItsOwnTarget) {
  bar_->LoadDepositPresets();
  bar_->CreateSafeBoxMenu(100, 20);
  // The silver-limit question asks for 1000: the challenge is shown, nothing taken yet.
  Send(bar_, UIMSG_INPUTBAR_SET_SILVER, 1000);
  EXPECT_EQ(app_.connection.Take(), "Key");
  CKeyResultDlg* dialog = bar_->GetKeyResultDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(dialog->GetChallenge(), 7);
  EXPECT_EQ(dialog->GetMode(), 1);

  // Refused locally: empty, zero, too large for 32 bits; the dialog stays.
  for (const char* wrong : {"", "0", "99999999999"}) {
    Answer(wrong);
    EXPECT_EQ(frame_->LastText(), "保护密码计算结果错误。") << wrong;
    EXPECT_TRUE(dialog->IsShown());
  }
  EXPECT_EQ(app_.connection.Take(), "");

  // The answer takes what 1000 lacks, not a preset's amount.
  Answer("1234");
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(app_.connection.Take(), "Take(500,1234)");
  EXPECT_EQ(frame_->LastText(),
            "设定成功。\r\n\r\n(已经从保险箱中取出 500 两，升级当前有银子 1000 两)");

  // The server refuses the answer: its text.
  app_.connection.takeOk = false;
  Send(bar_, UIMSG_INPUTBAR_PRESET, 5);  // 30000
  EXPECT_EQ(bar_->GetSelectedPreset(), 5);
  app_.connection.Take();
  Answer("55");
  EXPECT_EQ(app_.connection.Take(), "Take(29500,55)");
  EXPECT_EQ(frame_->LastText(), "保护密码计算结果错误。");

  // The silver arrived meanwhile: nothing is sent, no box.
  Send(bar_, UIMSG_INPUTBAR_PRESET, 3);  // 1000
  app_.connection.Take();
  const size_t boxes = frame_->texts.size();
  app_.Seat(1).silver = 1000;
  Answer("77");
  EXPECT_EQ(app_.connection.Take(), "");
  EXPECT_EQ(frame_->texts.size(), boxes);

  // Showing it again: the new number, the answer box empty.
  app_.connection.challenge = 12345678;
  app_.Seat(1).silver = kCarried;
  dialog->GetAnswerBox()->InsertText("42");
  bar_->SetSilverTo(600);
  EXPECT_EQ(dialog->GetChallenge(), 12345678);
  EXPECT_EQ(dialog->GetAnswerBox()->GetText(), "");

  // Without a protection password the withdrawal runs at once, answer 0.
  app_.connection.keyCode = RSP_SAFEBOX_NO_KEY;
  app_.connection.takeOk = true;
  app_.connection.Take();
  bar_->SetSilverTo(800);
  EXPECT_EQ(app_.connection.Take(), "Key Take(300,0)");
}

TEST_F(SafeBoxTest, TheMenuFollowsItsButtonAndTheSafeBoxRule) {
  bar_->LoadDepositPresets();
  bar_->CreateSafeBoxMenu(100, 20);
  CPanelMenu* menu = bar_->GetSafeBoxMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetItemCount(), 8);
  EXPECT_EQ(menu->GetItem(0)->GetText(), "100 两");
  EXPECT_EQ(menu->GetItem(6)->GetText(), "快速设银");
  EXPECT_EQ(menu->GetItem(7)->GetText(), "保 险 箱");
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(menu->GetItem(i)->HasSeparator()) << i;
  EXPECT_FALSE(menu->GetItem(7)->HasSeparator());
  EXPECT_EQ(menu->GetCanvas()->GetSurfaceWidth(), 102 + 2 * CPanelMenu::kMargin);

  // Opened over the bar, latched; a second click closes it.
  bar_->ShowSafeBoxMenu(1);
  EXPECT_TRUE(menu->IsShown());
  EXPECT_TRUE(button_->IsChecked());
  EXPECT_DOUBLE_EQ(menu->GetRight(), bar_->GetRight() - 50);
  EXPECT_DOUBLE_EQ(menu->GetBottom(), bar_->GetBottom() - bar_->GetHeight());
  bar_->ShowSafeBoxMenu(1);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_FALSE(button_->IsChecked());

  // A click elsewhere: the menu's focus loss releases the button; over the button it stays
  // latched for the button's own click.
  bar_->ShowSafeBoxMenu(1);
  InputState over = {};
  over.x = static_cast<int>(button_->GetX());
  over.y = static_cast<int>(button_->GetY());
  Send(bar_, UIMSG_INPUTBAR_MENU_LOST, 0, reinterpret_cast<intptr_t>(&over));
  EXPECT_TRUE(button_->IsChecked());
  InputState away = {};
  away.x = 10;
  away.y = 10;
  Send(bar_, UIMSG_INPUTBAR_MENU_LOST, 0, reinterpret_cast<intptr_t>(&away));
  EXPECT_FALSE(button_->IsChecked());

  // Without the safe box the presets are disabled, the editor and the safe box not.
  for (const int usable : {1, 0}) {
    app_.usable = usable;
    bar_->UpdateSafeBoxMenu();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(menu->GetItem(i)->IsInputEnabled() != 0, usable == 1);
    EXPECT_TRUE(menu->GetItem(6)->IsInputEnabled());
    EXPECT_TRUE(menu->GetItem(7)->IsInputEnabled());
  }
  // The safe-box dialog still shows the balance, its transfer buttons disabled.
  Send(bar_, UIMSG_INPUTBAR_OPEN_SAFEBOX);
  CSafeBoxDlg* box = bar_->GetSafeBoxDialog();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsShown());
  EXPECT_EQ(box->GetBalance(), 9000);
  EXPECT_FALSE(box->GetTakeButton()->IsInputEnabled());
  EXPECT_FALSE(box->GetSaveButton()->IsInputEnabled());
}

TEST_F(SafeBoxTest, PointerClicksOpenAndCloseTheMenu) {
  bar_->LoadDepositPresets();
  bar_->CreateSafeBoxMenu(100, 20);
  CPanelMenu* menu = bar_->GetSafeBoxMenu();
  ASSERT_NE(menu, nullptr);
  const int bx = static_cast<int>(button_->GetX());
  const int by = static_cast<int>(button_->GetY());
  // The scene takes the button as shown and placed only once it is redrawn: the hit test
  // walks the object module's draw list, never the objects themselves.
  ASSERT_EQ(objects_->HitTest(bx, by), button_->GetBody());
  // The pointer goes there first, as a person's does, and the click is let through.
  const auto click = [&](int x, int y) {
    MoveTo(x, y);
    Click(x, y);
    Run();
  };
  // The button opens the menu and a second click on it closes it.
  click(bx, by);
  EXPECT_TRUE(menu->IsShown());
  EXPECT_TRUE(button_->IsChecked());
  click(bx, by);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_FALSE(button_->IsChecked());
  // A click elsewhere closes it and releases the button.
  click(bx, by);
  ASSERT_TRUE(menu->IsShown());
  click(20, 20);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_FALSE(button_->IsChecked());
  // Its last item, clicked, opens the safe box and closes the menu.
  click(bx, by);
  ASSERT_TRUE(menu->IsShown());
  CPanelMenuItem* open = menu->GetItem(7);
  click(static_cast<int>(open->GetX()), static_cast<int>(open->GetY()));
  EXPECT_FALSE(menu->IsShown());
  ASSERT_NE(bar_->GetSafeBoxDialog(), nullptr);
  EXPECT_TRUE(bar_->GetSafeBoxDialog()->IsShown());
}

TEST_F(SafeBoxTest, ADepositIsConfirmedAndItsSuccessBoxClosesTheSafeBox) {
  bar_->OpenSafeBox();
  CSafeBoxDlg* box = bar_->GetSafeBoxDialog();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(app_.connection.Take(), "Query");
  EXPECT_TRUE(box->GetTakeButton()->IsInputEnabled());
  Send(box, UIMSG_SAFEBOX_SAVE);
  CSaveDepositDlg* save = box->GetSaveDialog();
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->IsShown());

  // No amount: refused here.
  Send(save, UIMSG_SAFEBOX_SAVE_OK);
  EXPECT_EQ(frame_->LastText(), "请输入银子数额。");
  Run(kBoxAnswerMs);

  // The confirmation left alone for 10 s cancels.
  save->GetCombo()->InsertText("300");
  Send(save, UIMSG_SAFEBOX_SAVE_OK);
  EXPECT_FALSE(save->IsShown());
  EXPECT_EQ(frame_->LastText(), "确定要从【升级】划出【300两】银子到保险箱?");
  EXPECT_EQ(frame_->styles.back(), 53);
  EXPECT_EQ(BoxCount(), 1);
  Run(kBoxAnswerMs);
  EXPECT_EQ(BoxCount(), 0);
  EXPECT_EQ(app_.connection.Take(), "");

  // Confirmed: saved, the balance asked again, the history written.
  Send(box, UIMSG_SAFEBOX_SAVE);
  Send(save, UIMSG_SAFEBOX_SAVE_OK);
  app_.connection.balance = 9300;
  PressOk();
  EXPECT_EQ(app_.connection.Take(), "Save(300) Query");
  EXPECT_EQ(box->GetBalance(), 9300);
  EXPECT_EQ(frame_->LastText(), "银子已经存入保险箱！");
  EXPECT_EQ(Ini("Save"), "300|");
  // The success box's countdown answers OK: the safe-box dialog closes with it.
  EXPECT_TRUE(box->IsShown());
  Run(kBoxAnswerMs);
  EXPECT_FALSE(box->IsShown());

  // Refused for the entry gift: the allowed amount is left in the field.
  app_.connection.saveCode = 60092;
  app_.connection.saveAllowed = 120;
  save->GetCombo()->Clear();
  save->GetCombo()->InsertText("900");
  Send(save, UIMSG_SAFEBOX_SAVE_OK);
  PressOk();
  EXPECT_EQ(app_.connection.Take(), "Save(900)");
  EXPECT_EQ(frame_->LastText(), "存不进去");
  EXPECT_EQ(save->GetCombo()->GetText(), "120");
}

TEST_F(SafeBoxTest, AWithdrawalFromTheDialogAsksForTheChallengeOrSkipsIt) {
  bar_->OpenSafeBox();
  CSafeBoxDlg* box = bar_->GetSafeBoxDialog();
  Send(box, UIMSG_SAFEBOX_TAKE);
  CTakeDepositDlg* take = box->GetTakeDialog();
  ASSERT_NE(take, nullptr);
  app_.connection.Take();

  take->GetCombo()->InsertText("400");
  Send(take, UIMSG_SAFEBOX_TAKE_OK);
  EXPECT_EQ(app_.connection.Take(), "Key");
  EXPECT_FALSE(take->IsShown());
  CKeyResultDlg* dialog = bar_->GetKeyResultDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetMode(), 0);
  Answer("8888");
  EXPECT_EQ(app_.connection.Take(), "Take(400,8888) Query");
  EXPECT_EQ(frame_->LastText(), "银子已经成功划入 升级");
  EXPECT_EQ(Ini("Take"), "400|");

  // Unprotected: no challenge; the answer is the last one typed.
  app_.connection.keyCode = RSP_SAFEBOX_NO_KEY;
  Send(box, UIMSG_SAFEBOX_TAKE);
  take->GetCombo()->Clear();
  take->GetCombo()->InsertText("50");
  Send(take, UIMSG_SAFEBOX_TAKE_OK);
  EXPECT_EQ(app_.connection.Take(), "Key Take(50,8888) Query");

  // Another failure of the key query: its text, the dialog stays.
  app_.connection.keyCode = 60087;
  Send(box, UIMSG_SAFEBOX_TAKE);
  Send(take, UIMSG_SAFEBOX_TAKE_OK);
  EXPECT_EQ(frame_->LastText(), "没有保护密码");
  EXPECT_TRUE(take->IsShown());
}

TEST_F(SafeBoxTest, TheAmountHistoryKeepsSixNewAmountsInTheFileAndTheList) {
  EXPECT_EQ(ParseAmountHistory("0|x|300|"), std::vector<int>{300});
  EXPECT_EQ(ParseAmountHistory(""), std::vector<int>{});
  EXPECT_EQ(ParseAmountHistory("500|1000|"), (std::vector<int>{500, 1000}));
  std::string many;
  for (int i = 1; i <= 120; ++i) many += std::to_string(i) + "|";
  EXPECT_EQ(ParseAmountHistory(many).size(), 100u);  // at most 100 fields are read

  plat::WritePrivateProfileString("DEPOSIT", "Save", "0|x|300|", app_.GetGameIniPath());
  bar_->OpenSafeBox();
  CSafeBoxDlg* box = bar_->GetSafeBoxDialog();
  Send(box, UIMSG_SAFEBOX_SAVE);
  CSaveDepositDlg* save = box->GetSaveDialog();
  EXPECT_EQ(save->GetHistory(), std::vector<int>{300});
  EXPECT_EQ(save->GetCombo()->GetHistory(), std::deque<std::string>{"300"});

  auto deposit = [&](int amount) {
    save->GetCombo()->Clear();
    save->GetCombo()->InsertText(std::to_string(amount).c_str());
    Send(save, UIMSG_SAFEBOX_SAVE_OK);
    PressOk();
  };
  for (int amount : {10, 20, 30, 40, 50}) deposit(amount);
  EXPECT_EQ(Ini("Save"), "300|10|20|30|40|50|");
  deposit(20);  // already there: nothing moves
  EXPECT_EQ(Ini("Save"), "300|10|20|30|40|50|");
  deposit(60);  // the seventh: the oldest goes from the file and the list
  EXPECT_EQ(Ini("Save"), "10|20|30|40|50|60|");
  const std::deque<std::string> list = {"10", "20", "30", "40", "50", "60"};
  EXPECT_EQ(save->GetCombo()->GetHistory(), list);
  EXPECT_EQ(save->GetCombo()->GetDropList()->GetItemCount(), 6);
  EXPECT_EQ(save->GetCombo()->GetDropList()->GetItem(0)->GetText(), "10");
}

TEST_F(SafeBoxTest, TheDialogsComeBackToTheMiddleWhenTheBarIsLaidOut) {
  bar_->OpenSafeBox();
  CSafeBoxDlg* box = bar_->GetSafeBoxDialog();
  Send(box, UIMSG_SAFEBOX_TAKE);
  CTakeDepositDlg* take = box->GetTakeDialog();
  EXPECT_DOUBLE_EQ(box->GetX(), kWidth / 2.0);
  // Dragged away; the take dialog hidden, the deposit dialog never opened.
  box->SetPosition(100, 100);
  take->SetPosition(120, 120);
  take->OnCancel();
  Send(bar_, UIMSG_BAR_LAYOUT);
  EXPECT_DOUBLE_EQ(box->GetX(), kWidth / 2.0);
  EXPECT_DOUBLE_EQ(box->GetY(), kHeight / 2.0);
  EXPECT_DOUBLE_EQ(take->GetX(), 120);
  EXPECT_EQ(box->GetSaveDialog(), nullptr);
  // The advert answers its click through the dialog.
  const ObjectMessage* click = box->GetAdvert()->FindEventHandler(OBJMSG_CLICK);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->target, box->GetId());
}

TEST(KeyResultLayout, TheChallengeReadsAsTwoGroupsOfFourWithAPlusBetween) {
  struct Case {
    int challenge;
    std::string text;
    int last_x;
  } cases[] = {{7, "0000+0007", 80 + 14 * 7 + 18},
               {12345, "0001+2345", 80 + 14 * 7 + 18},
               {123456789, "1234+56789", 80 + 14 * 8 + 18}};  // all nine digits
  for (const Case& c : cases) {
    std::string text;
    for (const CKeyResultDlg::Glyph& g : CKeyResultDlg::LayOutChallenge(c.challenge)) text += g.c;
    EXPECT_EQ(text, c.text);
    const auto glyphs = CKeyResultDlg::LayOutChallenge(c.challenge);
    EXPECT_EQ(glyphs[0].x, 80);
    EXPECT_EQ(glyphs[3].x, 122);
    EXPECT_EQ(glyphs[4].x, 138);  // the plus
    EXPECT_EQ(glyphs[5].x, 80 + 14 * 4 + 18);
    EXPECT_EQ(glyphs.back().x, c.last_x);
  }
}

TEST_F(SafeBoxTest, AFailedQueryShowsNoDialog) {
  app_.connection.queryOk = false;
  Send(bar_, UIMSG_INPUTBAR_OPEN_SAFEBOX);
  EXPECT_EQ(bar_->GetSafeBoxDialog(), nullptr);
  EXPECT_EQ(frame_->LastText(), "保险箱打开失败。");
}

}  // namespace
