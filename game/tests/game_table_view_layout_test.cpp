// The game's table view's layout: where the buttons, digits and pictures the layout names stand
// at 1280 x 800, 1024 x 768 and maximized.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "game/tests/support/table_view_probe.h"

namespace {

using gametest::ProbeView;

// Builds the table view in three rectangles and checks where its children stand. Each case names a
// child by a label, a lookup turns that label into the view's accessor, and the entity's position
// is compared with the expected pair. The view is made anew for each rectangle and destroyed after
// its checks, so no position carries over from one size to the next.
class GameTableViewLayoutTest : public gametest::TableViewTest {};

TEST_F(GameTableViewLayoutTest, LayoutPlacesTheNamedChildren) {
  using V = CVemoTableView;
  // The position is in window coordinates, not relative to the view's corner, which only the
  // maximized case can tell apart, as its rectangle starts at (4, 30).
  struct Place {
    const char* name;
    int x, y;
  };
  struct Case {
    RECT rect;
    std::vector<Place> places;
  };
  // The numbers follow from the edges. The right-hand column stands 22 in from the right and
  // bottom, 34 apart going up: 1280 - 22 = 1258, 800 - 22 = 778, then 744. The pick buttons stand
  // 16 above the bottom, 52 apart. The call pair stands 50 either side of the middle and 85 above
  // the bottom: in the maximized case the middle is (4 + 1634) / 2 = 819, giving 769 and 869, and
  // 1076 - 85 = 991. Only btnSetBottom changes its distance from the bottom, 195 in the first two
  // cases and 217 in the maximized one.
  const Case cases[] = {
      {{0, 0, 1280, 800}, {{"btn_AutoPlay", 1258, 778},  {"btn_KanFen", 1258, 744},
                           {"btn_LastThrow", 1258, 710}, {"btn_KanDi", 1258, 676},
                           {"btn_5TK", 1252, 784},       {"btn_abt", 1200, 784},
                           {"btn_3", 1148, 784},         {"btn_CheckResult", 107, 782},
                           {"btn_AskCardView", 43, 780}, {"digits", 1275, 30},
                           {"按钮_不叫", 590, 715},      {"按钮_不反", 590, 715},
                           {"按钮_叫主", 690, 715},      {"按钮_反主", 690, 715},
                           {"按钮_还牌", 640, 715},      {"进贡按钮", 640, 715},
                           {"还贡按钮", 640, 715},       {"btnSetBottom", 640, 605},
                           {"no-call", 640, 400},        {"felt", 640, 400}}},
      {{0, 0, 1024, 768},
       {{"btn_AutoPlay", 1002, 746},
        {"btn_KanFen", 1002, 712},
        {"btn_LastThrow", 1002, 678},
        {"btn_KanDi", 1002, 644},
        {"btn_5TK", 996, 752},
        {"btn_abt", 944, 752},
        {"btn_3", 892, 752},
        {"btn_CheckResult", 107, 750},
        {"btn_AskCardView", 43, 748},
        {"digits", 1019, 30},
        {"按钮_不叫", 462, 683},
        {"按钮_叫主", 562, 683},
        {"按钮_还牌", 512, 683},
        {"btnSetBottom", 512, 573},
        {"no-call", 512, 384}}},
      // Maximized: under the title bar, beside the side panel, the large cards.
      {{4, 30, 1634, 1076},
       {{"btn_AutoPlay", 1612, 1054},
        {"btn_KanFen", 1612, 1020},
        {"btn_LastThrow", 1612, 986},
        {"btn_KanDi", 1612, 952},
        {"btn_5TK", 1606, 1060},
        {"btn_abt", 1554, 1060},
        {"btn_3", 1502, 1060},
        {"btn_CheckResult", 111, 1058},
        {"btn_AskCardView", 47, 1056},
        {"digits", 1629, 60},
        {"按钮_不叫", 769, 991},
        {"按钮_叫主", 869, 991},
        {"还贡按钮", 819, 991},
        {"btnSetBottom", 819, 859},
        {"no-call", 819, 553},
        {"felt", 819, 553}}},
  };
  for (const Case& c : cases) {
    // The trace shows the size, not the corners, so the maximized case reads 1630x1046.
    SCOPED_TRACE(std::to_string(c.rect.right - c.rect.left) + "x" +
                 std::to_string(c.rect.bottom - c.rect.top));
    ProbeView* view = MakeView(c.rect);
    // The three children that are not buttons are answered first, as they have accessors of their
    // own and other types; the buttons go through the table below.
    const auto find = [&](const std::string& name) -> CEntity* {
      if (name == "digits") return view->GetPointDigits();
      if (name == "no-call") return view->GetNoCallPicture();
      if (name == "felt") return view->GetFelt();
      const std::pair<const char*, CImageButton*> buttons[] = {
          {"btn_AutoPlay", view->GetButton(V::kAutoPlay)},
          {"btn_KanFen", view->GetButton(V::kViewScore)},
          {"btn_LastThrow", view->GetButton(V::kLastTrick)},
          {"btn_KanDi", view->GetButton(V::kViewBottom)},
          {"btn_CheckResult", view->GetButton(V::kCheckResult)},
          {"btn_AskCardView", view->GetButton(V::kAskViewCards)},
          {"btnSetBottom", view->GetButton(V::kSetBottom)},
          {"btn_5TK", view->GetGameButton(V::kPick510K)},
          {"btn_abt", view->GetGameButton(V::kPickTractors)},
          {"btn_3", view->GetGameButton(V::kPickTriples)},
          {"按钮_不叫", view->GetGameButton(V::kPassCall)},
          {"按钮_不反", view->GetGameButton(V::kPassCounterCall)},
          {"按钮_叫主", view->GetGameButton(V::kCallTrump)},
          {"按钮_反主", view->GetGameButton(V::kCounterCall)},
          {"按钮_还牌", view->GetGameButton(V::kReturnCards)},
          {"进贡按钮", view->GetGameButton(V::kPayTribute)},
          {"还贡按钮", view->GetGameButton(V::kReturnTribute)},
      };
      for (const auto& [n, b] : buttons) {
        if (name == n) return b;
      }
      // A label missing from the table gives null, which the assertion in the loop reports by name
      // before the pointer is used.
      return nullptr;
    };
    for (const Place& p : c.places) {
      CEntity* e = find(p.name);
      ASSERT_NE(e, nullptr) << p.name;
      EXPECT_EQ(e->GetX(), p.x) << p.name;
      EXPECT_EQ(e->GetY(), p.y) << p.name;
    }
    // Removes the view before the next rectangle's view is made.
    facade_->DestroyObject(view, 0);
  }
}

}  // namespace
