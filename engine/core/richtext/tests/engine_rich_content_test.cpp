/*
 * Exercises the layout of rich text nodes without a box or any drawing: line breaking, spacing,
 * trimming of old lines, caret edits and the release of embedded elements. Characters and objects
 * are appended as pending nodes in the current style and get their places from LayoutPending;
 * Relayout places the existing nodes again. Most checks compare RichPlaces, which writes the
 * visible nodes as text, "a@0,16" for a character with its x and y, "|" for a line break and
 * "[42]" for an object. Element ids to be released go to a callback, which the tests record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/richtext/rich_content.h"
#include "engine/tests/support/rich_text_text.h"

namespace {

// Characters appended one by one in the current style, then laid out as one append.
void Append(CRichContent& c, const std::string& text) {
  // AppendChar returns the bytes it took, two for a two-byte character, and the loop relies on
  // that being above zero to end.
  size_t p = 0;
  while (p < text.size()) p += c.AppendChar(text.data() + p, text.size() - p);
  c.LayoutPending();
}

// The size stays in the style, so a later Append without Sized goes on with it. Returning the
// content lets the call stand as Append's argument.
CRichContent& Sized(CRichContent& c, int size) {
  c.Style().size = size;
  return c;
}

struct LayoutCase {
  const char* name;
  int view_width;
  double spacing;
  std::vector<std::pair<int, std::string>> appends;  // font size, text
  const char* places;
  // Counts finished lines, those ended by a break or by wrapping; the open last line is left out,
  // so a single line gives 0.
  int lines;
};

TEST(RichContentTest, LinesBreakBeforeWhatDoesNotFitAndAfterLineBreaks) {
  const LayoutCase cases[] = {
      {"a one-byte character is half the size wide, a two-byte one the size",
       100,
       0.2,
       {{14, "ab中c"}},
       "a@0,0 b@7,0 中@14,0 c@28,0",
       0},
      {"0.2 spacing puts 14-pixel lines 16 apart",
       100,
       0.2,
       {{14, "a\nb"}},
       "a@0,0 |@7,0 b@0,16",
       1},
      {"negative spacing is pixels: 14 + 3", 100, -3, {{14, "a\nb"}}, "a@0,0 |@7,0 b@0,17", 1},
      {"the fifth 7-pixel character passes 30 and opens a line",
       30,
       0.2,
       {{14, "abcdef"}},
       "a@0,0 b@7,0 c@14,0 d@21,0 e@0,16 f@7,16",
       1},
      {"nodes sit on the bottom of the tallest one",
       100,
       0.2,
       {{10, "a"}, {20, "B"}, {10, "c"}},
       "a@0,10 B@5,0 c@15,10",
       0},
      {"a continued line that does not fit goes on a new line",
       30,
       0.2,
       {{14, "abc"}, {14, "de"}},
       "a@0,0 b@7,0 c@14,0 d@21,0 e@0,16",
       1},
      {"a node wider than the view stays alone at x 0",
       30,
       0.2,
       {{14, "a"}, {40, "中"}, {14, "b"}},
       "a@0,0 中@0,16 b@0,64",
       2},
      {"an empty line is one line-break node", 100, 0.2, {{14, "\n\nx"}}, "|@0,0 |@0,16 x@0,32", 2},
  };
  for (const LayoutCase& lc : cases) {
    CRichContent c;
    c.SetViewSize(lc.view_width, 200);
    c.SetLineSpacing(lc.spacing);
    // Each pair is laid out before the next is appended, so the second one continues the line the
    // first left open.
    for (const auto& [size, text] : lc.appends) Append(Sized(c, size), text);
    EXPECT_EQ(RichPlaces(c), lc.places) << lc.name;
    EXPECT_EQ(c.GetLineCount(), lc.lines) << lc.name;
  }
}

TEST(RichContentTest, AContinuedLineThatGrowsIsPlacedAgainFromItsStart) {
  CRichContent c;
  c.SetViewSize(100, 200);
  Append(Sized(c, 10), "ab");
  EXPECT_EQ(c.TakeRegrownLineTop(), -1);
  // The line grows from 10 to 20 pixels, so "a" and "b" move down to y 10 to share its bottom. The
  // line's top, 0, is reported once; -1 means no line has grown.
  Append(Sized(c, 20), "C");
  EXPECT_EQ(RichPlaces(c), "a@0,10 b@5,10 C@10,0");
  EXPECT_EQ(c.TakeRegrownLineTop(), 0);
  Append(Sized(c, 10), "d");  // no taller
  EXPECT_EQ(c.TakeRegrownLineTop(), -1);
}

TEST(RichContentTest, LetterSpacingFollowsEveryNodeTwiceAfterTwoByteOnes) {
  CRichContent c;
  c.SetViewSize(100, 200);
  c.SetLetterSpacing(2);
  Append(Sized(c, 14), "a中b");
  // "a" takes 7 + 2, so "中" starts at 9; "中" takes 14 + 2 * 2, so "b" starts at 27. The spacing
  // after the last node counts too: 27 + 7 + 2 = 36.
  EXPECT_EQ(RichPlaces(c), "a@0,0 中@9,0 b@27,0");
  EXPECT_EQ(c.GetContentWidth(), 36);
}

TEST(RichContentTest, HorizontalModeIsOneLineOnTheViewBottom) {
  CRichContent c;
  c.SetHorizontal(true);
  c.SetViewSize(10, 20);
  Append(Sized(c, 14), "ab\nc");
  // Nothing wraps at the view width of 10. The 14-pixel nodes stand at y 5 and end at 19, one
  // pixel above the view's bottom. The break takes 7 pixels of the line and still adds one to the
  // line count.
  EXPECT_EQ(RichPlaces(c, true), "a@0,5/0 b@7,5/0 |@14,5/0 c@21,5/0");
  EXPECT_EQ(c.GetContentWidth(), 28);
  EXPECT_EQ(c.GetLineCount(), 1);
}

TEST(RichContentTest, TheLineLimitDropsTheOldestLines) {
  CRichContent c;
  c.SetViewSize(100, 20);
  c.SetMaxLines(2);
  std::vector<int> released;
  c.SetReleaseElement([&](int id) { released.push_back(id); });
  Append(Sized(c, 14), "a\n");
  RichTextNode* object = c.MakeObjectNode(42, 10, 10);
  // The node has no place until LayoutPending; "b" then joins it on the same line, where the
  // 10-pixel object sits 4 lower than the line's top, at y 20.
  c.AppendPendingNode(object);
  c.LayoutPending();
  Append(c, "b\n");
  EXPECT_EQ(c.GetLineCount(), 2);
  EXPECT_EQ(c.GetContentTop(), 0);

  // The third finished line pushes out "a". The nodes that remain keep their y, and the content
  // top moves down instead, to 14, where the removed line ended, not to 16, where the next begins.
  // No element was on that line, so nothing is released.
  Append(c, "c\n");
  EXPECT_EQ(RichPlaces(c), "[42]@0,20 b@10,16 |@17,16 c@0,32 |@7,32");
  EXPECT_EQ(c.GetLineCount(), 2);
  EXPECT_EQ(c.GetContentTop(), 14);  // the bottom of the removed line
  EXPECT_EQ(c.GetContentHeight(), 46 - 14);
  EXPECT_EQ(c.GetNodeCount(), 5);
  EXPECT_TRUE(released.empty());

  // Now the line holding object 42 goes, and its id reaches the callback.
  Append(c, "d\n");
  EXPECT_EQ(RichPlaces(c), "c@0,32 |@7,32 d@0,48 |@7,48");
  EXPECT_EQ(released, std::vector<int>{42});
}

TEST(RichContentTest, TrimmingStopsAtTheLastFinishedLine) {
  CRichContent c;
  c.SetViewSize(100, 20);
  Append(Sized(c, 14), "a\nb\nc");  // two finished lines and an open one
  // Trimming happens at once, without a new layout. Even a limit of zero or below leaves the last
  // finished line and the open one, so "b" and "c" stay.
  c.SetMaxLines(0);
  EXPECT_EQ(RichPlaces(c), "b@0,16 |@7,16 c@0,32");
  EXPECT_EQ(c.GetLineCount(), 1);
  c.SetMaxLines(-5);
  EXPECT_EQ(c.GetNodeCount(), 3);
}

TEST(RichContentTest, TheBottomMarginIsAddedOnlyToContentHigherThanTheView) {
  CRichContent c;
  c.SetViewSize(100, 20);
  c.SetBottomMargin(5);
  Append(Sized(c, 14), "a");
  EXPECT_EQ(c.GetContentHeight(), 14);
  Append(c, "\nb");
  // 30 pixels of content exceed the view of 20, so the margin of 5 is added. In caret mode the
  // room for one more line, 16, takes the margin's place.
  EXPECT_EQ(c.GetContentHeight(), 16 + 14 + 5);
  c.SetCaretMode(true);
  c.Relayout();
  EXPECT_EQ(c.GetContentHeight(), 16 + 14 + 16) << "room for one more line";
}

TEST(RichContentTest, NodeOperationsByPosition) {
  CRichContent c;
  c.SetViewSize(100, 200);
  Append(Sized(c, 14), "abcd");
  c.DeleteNodeAt(4);  // the count: nothing
  EXPECT_EQ(c.GetNodeCount(), 4);
  // Deleting closes the gap at once, whereas hiding a node leaves the others in place until
  // Relayout.
  c.DeleteNodeAt(1);
  EXPECT_EQ(RichPlaces(c), "a@0,0 c@7,0 d@14,0");
  EXPECT_EQ(c.GetCaretNode(), c.NodeAt(1)) << "the caret stands where the node was";
  c.SetHidden(c.NodeAt(0), true);
  EXPECT_EQ(RichPlaces(c), "c@7,0 d@14,0") << "no position changes before a layout";
  c.Relayout();
  EXPECT_EQ(RichPlaces(c), "c@0,0 d@7,0");
  EXPECT_EQ(c.NodeAt(-1), nullptr);
}

TEST(RichContentTest, CaretModeInsertsBeforeTheCaretNode) {
  CRichContent c;
  c.SetViewSize(21, 200);
  c.SetCaretMode(true);
  Append(Sized(c, 14), "abc");
  c.SetCaretNode(c.NodeAt(1));
  // Both characters go in before "b", in order. "Y" ends at 21, exactly the view width, and still
  // fits; "b" wraps. A null caret node, as set below, stands for the end of the text.
  Append(c, "XY");
  EXPECT_EQ(RichPlaces(c), "a@0,0 X@7,0 Y@14,0 b@0,16 c@7,16");
  EXPECT_EQ(c.GetLineCount(), 1);
  EXPECT_EQ(c.GetNodeCount(), 5);
  c.SetCaretNode(nullptr);
  Append(c, "Z");
  EXPECT_EQ(RichPlaces(c), "a@0,0 X@7,0 Y@14,0 b@0,16 c@7,16 Z@14,16");
}

TEST(RichContentTest, DeleteAndBackspaceAtTheCaret) {
  CRichContent c;
  c.SetViewSize(100, 200);
  c.SetCaretMode(true);
  Append(Sized(c, 14), "ab中c");
  c.SetCaretNode(c.NodeAt(2));          // before 中
  // The deletions return the width of the node they removed, or -1 when there was none on that
  // side. The caret keeps to the node that follows the gap.
  EXPECT_EQ(c.DeleteBeforeCaret(), 7);  // b
  EXPECT_EQ(c.DeleteAfterCaret(), 14);  // 中
  EXPECT_EQ(RichPlaces(c), "a@0,0 c@7,0");
  EXPECT_EQ(c.GetCaretNode(), c.NodeAt(1));
  c.SetCaretNode(c.GetFirst());
  EXPECT_EQ(c.DeleteBeforeCaret(), -1) << "nothing before the first node";
  c.SetCaretNode(nullptr);  // at the end
  EXPECT_EQ(c.DeleteAfterCaret(), -1);
  EXPECT_EQ(c.DeleteBeforeCaret(), 7);
  EXPECT_EQ(RichPlaces(c), "a@0,0");
  EXPECT_EQ(c.GetCaretNode(), nullptr);
}

TEST(RichContentTest, RemovingAnObjectEitherDestroysItsElementOrLeavesIt) {
  CRichContent c;
  c.SetViewSize(100, 200);
  std::vector<int> released;
  c.SetReleaseElement([&](int id) { released.push_back(id); });
  for (int id : {7, 8}) c.AppendPendingNode(c.MakeObjectNode(id, 5, 5));
  c.LayoutPending();
  c.MapLinkNode(c.NodeAt(0), 70);
  // Passing false removes the node and leaves element 7 alone. Link element 70, mapped to that
  // node, is not released either; it is still absent after the second removal.
  c.RemoveObject(7, false);
  EXPECT_TRUE(released.empty());
  c.RemoveObject(8, true);
  EXPECT_EQ(released, std::vector<int>{8});
  EXPECT_EQ(c.GetNodeCount(), 0);
}

TEST(RichContentTest, ClearReleasesEveryElementAndKeepsTwoFaces) {
  CRichContent c;
  c.SetViewSize(100, 200);
  for (const char* face : {"宋体", "黑体", "幼圆"}) c.AddFontFace(face);
  std::vector<int> released;
  c.SetReleaseElement([&](int id) { released.push_back(id); });
  Append(Sized(c, 14), "ab");
  c.MapLinkNode(c.NodeAt(0), 70);
  c.AppendPendingNode(c.MakeObjectNode(9, 5, 5));
  c.LayoutPending();
  c.Clear();
  // The object's element is released ahead of the one mapped to a link, and the order is part of
  // the check.
  EXPECT_EQ(released, (std::vector<int>{9, 70}));
  EXPECT_EQ(c.GetNodeCount(), 0);
  EXPECT_EQ(c.GetFaceCount(), 2);
  Append(c, "x");
  EXPECT_EQ(RichPlaces(c), "x@0,0");
}

TEST(RichContentTest, FacesAreFoundByNameAndUnknownOnesRegisteredWhileThereIsRoom) {
  CRichContent c;
  c.AddFontFace("宋体");
  EXPECT_EQ(c.FindFace("宋体"), 0);
  EXPECT_EQ(c.FindFace("Courier"), 1);
  EXPECT_EQ(c.FindFace("Courier"), 1);
  // Thirty more names are enough to fill the table. Once it is full, an unknown name gets index 0,
  // the first face, and is not registered.
  for (int i = 0; i < 30; ++i) c.FindFace(("f" + std::to_string(i)).c_str());
  EXPECT_EQ(c.GetFaceCount(), CRichContent::kMaxFaces);
  EXPECT_EQ(c.FindFace("one too many"), 0);
  const std::string long_name(40, 'x');
  EXPECT_EQ(std::string(c.GetFaceName(2)).size(), 2u);  // "f0"
  CRichContent d;
  d.AddFontFace(long_name.c_str());
  // A name is cut to 31 bytes when stored, and a lookup has to cut its name the same way or the
  // 40-byte one would not be found again.
  EXPECT_EQ(std::string(d.GetFaceName(0)), std::string(31, 'x'));
  EXPECT_EQ(d.FindFace(long_name.c_str()), 0) << "compared as the table holds it";
}

TEST(RichContentTest, ALeadByteWithoutItsTrailByteIsDropped) {
  CRichContent c;
  c.SetViewSize(100, 200);
  const char text[] = {'a', static_cast<char>(0xB0)};
  EXPECT_EQ(c.AppendChar(text, 1), 1);
  // The lone lead byte is reported as taken although it makes no node; a return of 0 would keep a
  // loop like Append's from ending.
  EXPECT_EQ(c.AppendChar(text + 1, 1), 1);
  c.LayoutPending();
  EXPECT_EQ(c.GetNodeCount(), 1);
}

}  // namespace
