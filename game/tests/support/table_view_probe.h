// The game's table view as its tests drive it: a view whose phase hooks log their calls, whose
// share of the messages for the kit is logged (and passed on unless told not to), which keeps
// the plays its relay hands it and plays no sounds; and a fixture that makes it on a real
// engine with the null window backend, with pictures of the sizes the layout reads.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cardkit/card_states.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/core/ui/image_button.h"
#include "engine/tests/support/widget_fixture.h"
#include "game/tests/support/game_test_app.h"
#include "game/view/vemo_table_view.h"
#include "rules/vemo/vemo_blocks.h"

namespace gametest {

// The game's view with its phase hooks logged, the kit's share of the messages logged (and
// passed on unless told not to), the plays the relay hands it kept, and no sounds.
class ProbeView : public CVemoTableView {
 public:
  int OnKitMessage(const ObjectMessage& msg) override {
    kitTypes.push_back(msg.type);
    return passToKit ? CVemoTableView::OnKitMessage(msg) : 1;
  }
  void CallTrump() override { calls.push_back("CallTrump"); }
  void PassTrumpCall() override { calls.push_back("PassTrumpCall"); }
  void ReturnSelectedCards() override { calls.push_back("ReturnSelectedCards"); }
  void PaySelectedTribute() override { calls.push_back("PaySelectedTribute"); }
  void ReturnSelectedTribute() override { calls.push_back("ReturnSelectedTribute"); }
  void SelectTriples(int) override { calls.push_back("SelectTriples"); }
  void SelectTractors(int) override { calls.push_back("SelectTractors"); }
  void Select510K(int) override { calls.push_back("Select510K"); }
  void OnSetBottom() override { calls.push_back("OnSetBottom"); }
  void OnPlayCards() override { calls.push_back("OnPlayCards"); }
  void OnStartGame() override { calls.push_back("OnStartGame"); }
  void ToggleAutoPlay() override { calls.push_back("ToggleAutoPlay"); }
  void RefreshActionButtons() override { calls.push_back("RefreshActionButtons"); }
  void ShowWaitingImage() override { calls.push_back("ShowWaitingImage"); }
  void ShowPlay(const void* record) override {
    Keep("ShowPlay", record);
    CVemoTableView::ShowPlay(record);
  }
  void ShowRefusedThrow(const void* record) override {
    Keep("ShowRefusedThrow", record);
    CVemoTableView::ShowRefusedThrow(record);
  }
  void AttachTooltip(CImageButton* button, const char* text) override {
    tips.push_back(text);
    CVemoTableView::AttachTooltip(button, text);
  }
  uint32_t PlaySound(const char*, int, const ObjectMessage*) override { return 1; }

  std::string TakeCalls() {
    std::string text;
    for (const std::string& c : calls) text += (text.empty() ? "" : " ") + c;
    calls.clear();
    return text;
  }
  void ClearDragAnchor() { dragStart_ = -1; }
  int Send(int32_t type, intptr_t p1 = 0, intptr_t p2 = 0) {
    return OnMessage(MakeObjectMessage(GetId(), type, p1, p2));
  }

  struct Shown {
    std::string hook;
    PlayRecord record;
  };
  std::vector<std::string> calls;
  std::vector<int32_t> kitTypes;
  std::vector<std::string> tips;
  std::vector<Shown> shown;
  bool passToKit = true;

 private:
  void Keep(const char* hook, const void* record) {
    Shown s{hook, {}};
    std::memcpy(&s.record, record, sizeof s.record);
    shown.push_back(s);
  }
};

class TableViewTest : public WidgetTest {
 protected:
  TableViewTest() {
    const std::vector<uint32_t> faces(54, 0xFFF0F0F0);
    for (auto [w, h] : {std::pair{50, 68}, {71, 96}, {82, 110}, {98, 132}}) {
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      AddSolidImage("牌背面" + size, w, h, {0xFF2040A0});
      AddSolidImage("牌正面" + size, w, h, faces);
    }
    AddSolidImage("PlayerBoardSmall", 120, 40, std::vector<uint32_t>(6, 0xFF303030));
    const std::vector<uint32_t> states = {0xFF00A000, 0xFF00B000, 0xFF00C000, 0xFF808080};
    for (const char* b :
         {"进贡按钮", "还贡按钮", "按钮_还牌", "按钮_叫主", "按钮_反主", "btn_StartGame",
          "btnThrow", "btnRemind", "btn_AutoPlay", "btn_CheckResult", "btn_AskCardView"}) {
      AddSolidImage(b, 80, 30, states);
    }
    for (const char* b : {"按钮_不叫", "按钮_不反"}) AddSolidImage(b, 76, 30, states);
    AddSolidImage("btnSetBottom", 80, 30, states);
    for (const char* b : {"btn_KanDi", "btn_LastThrow", "btn_KanFen"}) {
      AddSolidImage(b, 40, 34, states);
    }
    for (const char* b : {"btn_3", "btn_abt", "btn_5TK"}) AddSolidImage(b, 52, 26, states);
    AddSolidImage("bitDivision121212", 64, 40, {0xFF106030});
    AddSolidImage("bottomGain", 150, 40, {0xFF104010});
    AddSolidImage("bottomLost", 120, 40, {0xFF401010, 0xFF601010});
    AddSolidImage("等待庄家定主", 200, 40, {0xFF404000});
    AddSolidImage("您手中的牌不能反主_叫主_放大版", 250, 40, {0xFF400040, 0xFF600060});
    app_.SetChairNO(1);
    app_.Table().playerCount = 4;
  }
  ~TableViewTest() override { app_.view = nullptr; }

  // The view made (named "MainGame"), laid out over the rectangle.
  ProbeView* MakeView(RECT rect = {0, 0, 1280, 800}) {
    auto* view = Make<ProbeView>();
    app_.view = view;
    view->SetRect(rect);
    view->TakeCalls();
    view->kitTypes.clear();
    return view;
  }
  CVemoTableData& data() { return app_.TableData(); }

  // The chair's first `count` sprites make the own hand, face up at seat 0, in a row.
  static void DealOwnHand(ProbeView* view, int chair, int count) {
    for (int i = 0; i < count; ++i) {
      CCardSprite* s = view->GetCard(i);
      s->Reset();
      s->state = CARD_STATE_HAND;
      s->chair = chair, s->seat = 0, s->card = i * 3;
      s->index = i, s->rowCount = count, s->faceUp = 1, s->raised = 0;
      s->RedrawCard();
    }
  }
  // The row indexes of the own hand's drag-marked cards, as "1 2 3".
  static std::string Marked(const ProbeView* view) {
    std::string text;
    for (int i = 0; i < view->GetCreatedCardCount(); ++i) {
      const CCardSprite* s = view->GetCard(i);
      if (s->state == CARD_STATE_HAND && s->pressed != 0) {
        text += (text.empty() ? "" : " ") + std::to_string(s->index);
      }
    }
    return text;
  }

  GameTestApp app_;
};

}  // namespace gametest
