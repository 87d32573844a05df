// The caret moves of the edit keys.
#include "engine/core/richtext/rich_text_box.h"

namespace {

// With node null, which as a caret means the end of the text, the walk runs through and returns
// the last node. For the first node it returns null.
RichTextNode* NodeBeforeOf(RichTextNode* first, const RichTextNode* node) {
  RichTextNode* before = nullptr;
  for (RichTextNode* n = first; n && n != node; n = n->next) before = n;
  return before;
}

}  // namespace

// Returns the node the caret should stand before. A node at x 40 and 10 wide is returned for x 44,
// while 46 gives the node after it. To the right of the line the line's last node is returned, and
// null if no line covers y.
RichTextNode* CRichTextBox::CaretNodeOnLine(int x, int y) const {
  RichTextNode* last_on_line = nullptr;
  for (RichTextNode* n = content_.GetFirst(); n; n = n->next) {
    if (n->IsHidden()) continue;
    if (y < n->line_top || y >= n->Bottom() + LineGap(*n)) {
      if (last_on_line != nullptr) break;
      continue;
    }
    if (x < n->x + n->width + n->spacing) return x < n->x + n->width / 2 ? n : n->next;
    last_on_line = n;
  }
  return last_on_line;
}

void CRichTextBox::MoveCaretLeft() {
  if (selecting_) return;
  if (HasSelection()) {
    RichTextNode* start = selection_start_;
    ClearSelection();
    PlaceCaret(start);
    return;
  }
  RichTextNode* caret = content_.GetCaretNode();
  // In an empty box both sides are null, so the move ends here as well.
  if (caret == content_.GetFirst()) return;
  RichTextNode* before = NodeBeforeOf(content_.GetFirst(), caret);
  if (before == nullptr) return;
  content_.SetCaretNode(before);
  if (before->x < scroll_x_) {
    ScrollTo(before->x);
  } else if (!content_.IsHorizontal() && before->line_top < scroll_y_) {
    ScrollUpLines();
  }
  PlaceCaret(before);
}

void CRichTextBox::MoveCaretRight() {
  if (selecting_) return;
  if (HasSelection()) {
    RichTextNode* end = selection_end_;
    ClearSelection();
    PlaceCaret(end);
    return;
  }
  RichTextNode* caret = content_.GetCaretNode();
  if (caret == nullptr) return;
  RichTextNode* next = caret->next;
  content_.SetCaretNode(next);
  if (next == nullptr) {
    ScrollToBottom();
  } else if (content_.IsHorizontal()) {
    const int right = next->x + next->width;
    // Keeps a margin of 2 beyond the node: with its right edge at 205, a view 200 wide and no
    // scroll, 207 lies outside and the view scrolls to 7.
    if (right + 2 > scroll_x_ + GetViewWidth()) ScrollTo(right + 2 - GetViewWidth());
  } else if (next->Bottom() > scroll_y_ + GetViewHeight()) {
    ScrollDownLines();
  }
  PlaceCaret(next);
}

void CRichTextBox::MoveCaretUp() {
  if (selecting_ || content_.GetFirst() == nullptr) return;
  if (HasSelection()) {
    RichTextNode* start = selection_start_;
    ClearSelection();
    content_.SetCaretNode(start);
  }
  const RichTextNode* caret = content_.GetCaretNode();
  const RichTextNode* last = content_.GetLast();
  int x = 0;
  int y = 0;
  if (caret != nullptr) {
    if (caret->line_top <= content_.GetContentTop()) return;  // the first line
    x = caret->x;
    y = caret->line_top - 1;
  } else if (last->flags & RTN_LINE_BREAK) {
    // After a final line break the caret is on a line without nodes, so the line that holds the
    // break is the one above. It is entered at its start, as x stays 0.
    y = last->line_top;
  } else {
    // At the end: the last line itself, after its last node.
    if (last->line_top <= content_.GetContentTop()) {
      x = last->x;
      y = last->line_top;
    } else {
      x = last->x + last->width;
      y = last->line_top - 1;
    }
  }
  RichTextNode* target = CaretNodeOnLine(x, y);
  if (target != nullptr && target->line_top < scroll_y_) ScrollUpLines();
  PlaceCaret(target);
}

void CRichTextBox::MoveCaretDown() {
  if (selecting_ || content_.GetFirst() == nullptr) return;
  if (HasSelection()) {
    RichTextNode* end = selection_end_;
    ClearSelection();
    content_.SetCaretNode(end);
  }
  const RichTextNode* caret = content_.GetCaretNode();
  if (caret == nullptr) return;
  // CaretNodeOnLine counts the gap as part of the line, so this is the first y of the next one.
  // With bottom 40 and gap 4 the lookup uses 44; if the text ends at 40, the caret goes to the end
  // instead.
  const int below = caret->Bottom() + LineGap(*caret);
  if (below >= content_.GetLast()->Bottom()) {
    content_.SetCaretNode(nullptr);
    ScrollToBottom();
    PlaceCaret(nullptr);
    return;
  }
  RichTextNode* target = CaretNodeOnLine(caret->x, below);
  if (target != nullptr && target->Bottom() > scroll_y_ + GetViewHeight()) ScrollDownLines();
  PlaceCaret(target);
}
