// Scaling a rich text box: the box and its text area grow by the factors and the content is
// laid out again for the new view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/ui/scroll_bar.h"
#include "engine/tests/support/rich_text_fixture.h"

namespace {

using RichScaleTest = RichTextTest;

// 40 single-byte characters of 7 pixels: 280 pixels, two lines in a view of 200.
const std::string kWideLine(40, 'a');

TEST_F(RichScaleTest, TheTextAreaGrowsWithTheBoxAndTheContentFlowsAgain) {
  CRichTextBox* box = MakeBox();
  box->AppendText(kWideLine.c_str());
  // Guards the test: without a wrap beforehand, the single line expected after scaling would prove
  // nothing.
  ASSERT_NE(box->Content().GetFirst()->line_top, box->Content().GetLast()->line_top);

  box->Scale(2, 1.5);
  EXPECT_EQ(box->GetWidth(), 400);
  EXPECT_EQ(box->GetHeight(), 150);
  EXPECT_EQ(box->GetViewWidth(), 400);
  EXPECT_EQ(box->GetViewHeight(), 150);
  EXPECT_EQ(box->GetTextCanvas()->GetSurfaceWidth(), 400);
  EXPECT_EQ(box->GetTextCanvas()->GetSurfaceHeight(), 150);
  // The 280 pixels of text fit in the new width of 400, so the first and last character now share
  // a line.
  EXPECT_EQ(box->Content().GetFirst()->line_top, box->Content().GetLast()->line_top);
  // The nodes are laid out again, not parsed again, so their number stays at 40.
  EXPECT_EQ(box->GetNodeCount(), 40);
}

TEST_F(RichScaleTest, AShownScrollBarKeepsItsThickness) {
  AddImage("sb_back", 12, 40, 0xFF404040);
  CRichTextBox* box = MakeBox();
  box->SetStringValue(CORECFG_SCROLLBAR_VERT_BACK, "sb_back");
  box->SetStyle(box->GetStyle() | RTB_SCROLLBARS);
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "line\r\n";
  box->AppendText(lines.c_str());
  // The bar appears during frames, not inside AppendText, and showing it narrows the view, so two
  // frames pass before the checks.
  Frame();
  Frame();
  ASSERT_TRUE(box->IsScrollBarShown());
  ASSERT_EQ(box->GetViewWidth(), 188);

  // Even factors of 1 run the layout; the view must stay at 200 - 12 = 188 and not lose the bar's
  // width a second time.
  box->Scale(1, 1);
  EXPECT_EQ(box->GetViewWidth(), 188);
  EXPECT_EQ(box->GetViewHeight(), 100);
  box->Scale(2, 2);
  // The bar is taken off after scaling: 400 - 12 = 388, whereas scaling the old view would give 2
  // * 188 = 376.
  EXPECT_EQ(box->GetViewWidth(), 388);
  EXPECT_EQ(box->GetViewHeight(), 200);
  EXPECT_EQ(box->GetScrollBar()->GetWidth(), 12);
  EXPECT_EQ(box->GetScrollBar()->GetHeight(), 200);
}

TEST_F(RichScaleTest, FactorsGivingNoTextAreaLeaveTheBoxAlone) {
  const double kNaN = std::nan("");
  // Each pair fails in its own way: zero, negative, not a number, a height of 1e302 that no int
  // can hold, and a width of 200 * 0.001 = 0.2 that leaves no whole pixel. One bad factor must
  // also keep the good one from being applied.
  for (auto [sx, sy] :
       {std::pair{0.0, 1.0}, {1.0, -2.0}, {kNaN, 1.0}, {1.0, 1e300}, {0.001, 1.0}}) {
    CRichTextBox* box = MakeBox();
    box->AppendText(kWideLine.c_str());
    box->Scale(sx, sy);
    EXPECT_EQ(box->GetWidth(), 200) << sx << " x " << sy;
    EXPECT_EQ(box->GetHeight(), 100) << sx << " x " << sy;
    EXPECT_EQ(box->GetViewWidth(), 200) << sx << " x " << sy;
    EXPECT_EQ(box->GetViewHeight(), 100) << sx << " x " << sy;
    EXPECT_EQ(box->GetNodeCount(), 40);
    box->DestroyObject(box, 0);
  }
}

}  // namespace
