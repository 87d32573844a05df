// Pointer, selection, caret, copy and links of a rich text box.
#include <algorithm>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/richtext/inline_element.h"
#include "engine/core/richtext/link_element.h"
#include "engine/core/richtext/rich_text_box.h"
#include "engine/core/ui/button_cursor.h"
#include "engine/media/input/input_module.h"
#include "platform/input/clipboard.h"
#include "platform/web/url_opener.h"

namespace {

// Turns pointer and key input into hits on text nodes, and those hits into link calls, a selection
// or a caret position. Screen points become content points first, and a walk along the node list
// then finds the node. A press sets the anchor, drags move the end point, and both are turned into
// a half-open node range that is highlighted and copied. A null node stands for the end of the
// text throughout. The canvases build on one another: selection needs the text canvas, and the
// caret needs the selection canvas.
constexpr uint32_t kSelectionColor = 0x7CA781;
constexpr double kLayerLift = 0.01;
constexpr uint32_t kCaretBlinkMs = 500;
constexpr uint32_t kKeyC = 67;

// Objects count as part of a word, so a word selection runs across them. Comparing the whole code
// with a space works because a character's unused bytes are zero.
bool IsSeparator(const RichTextNode& n) {
  return (n.flags & RTN_LINE_BREAK) != 0 || (!n.IsObject() && n.code == ' ');
}

}  // namespace

// ---- Hit rules ----

int CRichTextBox::LineGap(const RichTextNode& n) const {
  // The gap below a line belongs to that line when hit and when highlighted, so neighbouring lines
  // leave no dead strip between them. The clamp covers an advance smaller than the line itself.
  const int height = n.Bottom() - n.line_top;
  return std::max(0, content_.LineAdvance(height) - height);
}

// Node positions do not change with scrolling, so the scroll offset is added here. With the view's
// left edge at 50 and scroll_x_ at 30, screen x 60 becomes content x 40.
RichPoint CRichTextBox::PointToText(int x, int y) const {
  const RECT view = GetTextViewRect();
  return RichPoint{x - view.left + scroll_x_, y - view.top + scroll_y_};
}

namespace {

// Tests from the line's top rather than the node's own, so the space above a small character on a
// tall line still hits it. Right and bottom edges are exclusive, so adjoining boxes do not both
// claim a point.
bool InBox(const RichTextNode& n, int gap, int x, int y) {
  return x >= n.x && x < n.x + n.width + n.spacing && y >= n.line_top && y < n.Bottom() + gap;
}

}  // namespace

RichTextNode* CRichTextBox::NodeAtPoint(int x, int y) const {
  for (RichTextNode* n = content_.GetFirst(); n; n = n->next) {
    if (!n->IsHidden() && InBox(*n, LineGap(*n), x, y)) return n;
  }
  return nullptr;
}

// Finds the node the caret would stand before; null puts it after the last node.
RichTextNode* CRichTextBox::CaretNodeAtPoint(int x, int y) const {
  const bool vertical = !content_.IsHorizontal();
  for (RichTextNode* n = content_.GetFirst(); n; n = n->next) {
    if (n->IsHidden()) continue;
    const int gap = LineGap(*n);
    // The glyph's middle decides the side, with spacing left out of the width. For a node at x 10
    // and width 8, x 13 gives the node itself and x 14 the next one.
    if (InBox(*n, gap, x, y)) return x < n->x + n->width / 2 ? n : n->next;
    // A point that hit no box up to this break takes the break itself, so a click to the right of
    // a short line puts the caret at that line's end instead of the end of the text.
    if (vertical && (n->flags & RTN_LINE_BREAK) && n->Bottom() + gap > y) return n;
  }
  return nullptr;
}

// Finds the exclusive end of a selection. It differs from CaretNodeAtPoint beyond a line's last
// node: there it returns the node after, so that the last node, a line break included, falls
// inside the range.
RichTextNode* CRichTextBox::SelectionNodeAtPoint(int x, int y) const {
  for (RichTextNode* n = content_.GetFirst(); n; n = n->next) {
    if (n->IsHidden()) continue;
    const int gap = LineGap(*n);
    if (InBox(*n, gap, x, y)) return x < n->x + n->width / 2 ? n : n->next;
    const bool on_line = y >= n->line_top && y < n->Bottom() + gap;
    // The next node starting below y, or there being none, marks this node as the last on its
    // line.
    if (on_line && x >= n->x + n->width && (n->next == nullptr || n->next->line_top > y)) {
      return n->next;
    }
  }
  return nullptr;
}

// Gives the topmost node still showing at or below y. A node whose bottom equals y is already out
// of view and is passed over.
RichTextNode* CRichTextBox::FindNodeAtY(int y) const {
  for (RichTextNode* n = content_.GetFirst(); n; n = n->next) {
    if (!n->IsHidden() && n->Bottom() > y) return n;
  }
  return nullptr;
}

// Orders two range ends by walking the list, so the cost grows with the text. Null is the end of
// the text: nothing comes after it, and a non-null node is before it.
bool CRichTextBox::NodeBefore(const RichTextNode* a, const RichTextNode* b) const {
  if (a == b || a == nullptr) return false;
  if (b == nullptr) return true;
  for (const RichTextNode* n = a->next; n; n = n->next) {
    if (n == b) return true;
  }
  return false;
}

// ---- Pointer ----

CLinkElement* CRichTextBox::LinkElementOf(const RichTextNode* n) {
  // The last run start at or before the node, with a run end at or after it.
  const RichTextNode* start = nullptr;
  // The walk stops after n, so a run that starts at n itself is counted.
  for (const RichTextNode* m = content_.GetFirst(); m && m != n->next; m = m->next) {
    if (m->flags & RTN_LINK_START) start = m;
  }
  bool ended = false;
  for (const RichTextNode* m = n; m && !ended; m = m->next) {
    ended = (m->flags & RTN_LINK_END) != 0;
  }
  // A node without both a run start and a run end around it belongs to no complete link element
  // and yields null.
  if (start == nullptr || !ended) return nullptr;
  return dynamic_cast<CLinkElement*>(FindObjectById(content_.FindLinkElementId(start)));
}

void CRichTextBox::OnMouseMove(int x, int y) {
  const RichPoint p = PointToText(x, y);
  RichTextNode* n = NodeAtPoint(p.x, p.y);
  // Text of a link element gets enter, hover and leave calls; a plain link-text run gets just the
  // button cursor further down.
  if (n && (n->flags & RTN_LINK) && !(n->flags & RTN_LINK_TEXT)) {
    CLinkElement* e = LinkElementOf(n);
    if (e == nullptr) return;
    if (e->GetId() != hovered_link_) {
      // The hovered element is remembered by id, not by pointer, so one that has since been
      // deleted is simply not found. The old element leaves before the new one is entered.
      if (auto* old = dynamic_cast<CLinkElement*>(FindObjectById(hovered_link_))) old->OnLeave();
      e->OnEnter();
    }
    e->OnHover();
    hovered_link_ = e->GetId();
    return;
  }
  ShowButtonCursor(*this, n && (n->flags & RTN_LINK_TEXT));
  if (auto* old = dynamic_cast<CLinkElement*>(FindObjectById(hovered_link_))) old->OnLeave();
  hovered_link_ = 0;
}

void CRichTextBox::OnMouseDown(int x, int y) {
  // Focus and links are handled before the selectable test, so links also work in a box without
  // selection.
  SetFocus(GetId());
  const RichPoint p = PointToText(x, y);
  RichTextNode* n = CaretNodeAtPoint(p.x, p.y);
  if (n && (n->flags & RTN_LINK_TEXT)) {
    ActivateLinkText(n);
  } else if (n && (n->flags & RTN_LINK)) {
    if (CLinkElement* e = LinkElementOf(n)) e->OnPress();
  }
  if ((flags_ & RTB_SELECTABLE) == 0) return;
  // ClearSelection resets selecting_, so it has to run before the drag state is set below.
  ClearSelection();
  PlaceCaret(n);
  // Both points are content coordinates, which keeps the anchor on its text while a drag scrolls
  // the view.
  anchor_ = end_point_ = p;
  selecting_ = true;
}

void CRichTextBox::OnMouseUp(int /*x*/, int /*y*/) { selecting_ = false; }

void CRichTextBox::OnMouseDrag(int x, int y) {
  if ((flags_ & RTB_SELECTABLE) == 0 || !selecting_) return;
  const RECT view = GetTextViewRect();
  // Above the view the pointer counts as its top left corner, below it as its bottom right one, so
  // whole lines are taken in. The edge tests further down then see the edge row and scroll.
  if (y < view.top) {
    x = view.left;
    y = view.top;
  } else if (y >= view.bottom) {
    x = view.right - 1;
    y = view.bottom - 1;
  } else {
    x = std::clamp(x, static_cast<int>(view.left), static_cast<int>(view.right) - 1);
  }
  RichPoint p = PointToText(x, y);
  const int view_w = GetViewWidth();
  const int view_h = GetViewHeight();
  if (p.y == scroll_y_) {
    ScrollUpLines();
    // The scroll position is read again because the call may have moved it; the end point stays on
    // the view's edge row and so reaches the newly shown text.
    p.y = scroll_y_;
  } else if (p.y + 1 == scroll_y_ + view_h) {
    ScrollDownLines();
    p.y = scroll_y_ + view_h - 1;
  }
  // Sideways scrolling moves half the font size per drag message, at least one pixel: 7 for the
  // default size of 14.
  const int half_font = std::max(1, content_.Style().size / 2);
  if (p.x == scroll_x_ && scroll_x_ > 0) {
    scroll_x_ = std::max(0, scroll_x_ - half_font);
    p.x = scroll_x_;
    RequestRedraw();
  } else if (p.x + 1 == scroll_x_ + view_w && content_.GetContentWidth() > scroll_x_ + view_w) {
    // Stops at the content's right edge. With content 300, view 200 and scroll_x_ 97, the step of
    // 7 would give 104, so 100 is used.
    scroll_x_ = std::min(content_.GetContentWidth() - view_w, scroll_x_ + half_font);
    p.x = scroll_x_ + view_w - 1;
    RequestRedraw();
  }
  end_point_ = p;
  UpdateSelection();
}

void CRichTextBox::OnDoubleClick(int x, int y) {
  if ((flags_ & RTB_SELECTABLE) == 0) return;
  const RichPoint p = PointToText(x, y);
  ClearSelection();
  RichTextNode* n = NodeAtPoint(p.x, p.y);
  if (n == nullptr) return;
  selecting_ = true;
  // A double-byte character is selected alone, without a search for word ends.
  if (n->flags & RTN_DOUBLE_BYTE) {
    RichTextNode* a = CaretNodeAtPoint(anchor_.x, anchor_.y);
    // The anchor comes from the preceding press. In the character's left half it resolves to n, so
    // the range must end at the next node. In the right half it already lies after n, and
    // UpdateSelection swaps the ends.
    if (n == a) n = n->next;
    // With no next node, the end is the right edge of the last one, which SelectionNodeAtPoint
    // resolves to null. Here a is the clicked node, so it is not null.
    end_point_ = n ? RichPoint{n->x, n->y} : RichPoint{a->x + a->width + a->spacing, a->y};
    UpdateSelection();
  } else {
    SelectWordAt(n);
  }
  selecting_ = false;
}

void CRichTextBox::SelectWordAt(RichTextNode* n) {
  // A double click on a space or a line break selects just that node.
  if (IsSeparator(*n)) {
    HighlightRange(n, n->next);
    return;
  }
  RichTextNode* start = content_.GetFirst();
  for (RichTextNode* m = content_.GetFirst(); m && m != n; m = m->next) {
    // The start moves past each separator met before n. In "ab cd" with n on d, it goes from a to
    // c, and the range is c up to the end of the text.
    if (IsSeparator(*m)) start = m->next;
  }
  RichTextNode* last = n;
  while (last->next && !IsSeparator(*last->next)) last = last->next;
  anchor_ = RichPoint{start->x, start->y};
  end_point_ = RichPoint{last->x + last->width, last->y};
  HighlightRange(start, last->next);
}

int CRichTextBox::OnKeyDown(uint32_t key, uint32_t key_flags) {
  if (key == kKeyC && (key_flags & INPUT_CTRL_HELD) && !selecting_) {
    CopySelection();
    return 1;
  }
  return 0;
}

void CRichTextBox::OnFocusLost() {
  // A null caret node puts the caret back at the end of the text.
  content_.SetCaretNode(nullptr);
  // PlaceCaret starts text input only when there is a caret canvas, so it is stopped under the
  // same condition.
  if (caret_canvas_ != nullptr) {
    if (CInputModule* input = GetInputModule()) input->StopTextInput();
  }
  HideCaret();
  if (flags_ & RTB_HIDE_ON_FOCUS_LOST) {
    Hide();
    CUIObject::Redraw();
  }
}

// ---- Selection ----

void CRichTextBox::UpdateSelection() {
  RichTextNode* a = CaretNodeAtPoint(anchor_.x, anchor_.y);
  RichTextNode* b = SelectionNodeAtPoint(end_point_.x, end_point_.y);
  // Dragging backwards puts the end before the anchor, while HighlightRange needs its nodes in
  // list order.
  if (NodeBefore(b, a)) std::swap(a, b);
  HighlightRange(a, b);
}

// Takes the half-open range from, to; a null "to" runs through the last node. Equal ends or a null
// start mean no selection. The caret is hidden either way, as a highlight takes its place.
void CRichTextBox::HighlightRange(RichTextNode* from, RichTextNode* to) {
  HideCaret();
  if (from == to || from == nullptr) {
    if (selection_canvas_ != nullptr) {
      selection_canvas_->Clear();
      selection_canvas_->Redraw();
    }
    selection_start_ = selection_end_ = nullptr;
    return;
  }
  selection_start_ = from;
  selection_end_ = to;
  RefreshHighlight();
}

// Draws the stored range at the current scroll position, so ScrollTo and Redraw call it again
// after the view moves. The boxes take in spacing and line gap, as the hit test does, which leaves
// no holes in the highlight.
void CRichTextBox::RefreshHighlight() {
  if (selection_canvas_ == nullptr) return;
  selection_canvas_->Show();
  selection_canvas_->Clear();
  for (RichTextNode* n = selection_start_; n && n != selection_end_; n = n->next) {
    if (n->IsHidden()) continue;
    selection_canvas_->DrawRect(n->x - scroll_x_, n->line_top - scroll_y_,
                                n->x + n->width + n->spacing - scroll_x_,
                                n->Bottom() + LineGap(*n) - scroll_y_, 1);
  }
  selection_canvas_->Redraw();
}

// Drops the node pointers as well as the picture. RelayoutView relies on this before it lays out
// the nodes again.
void CRichTextBox::ClearSelection() {
  if (selection_canvas_ != nullptr) {
    selection_canvas_->Hide();
    selection_canvas_->Clear();
    selection_canvas_->Redraw();
  }
  selection_start_ = selection_end_ = nullptr;
  selecting_ = false;
}

void CRichTextBox::SelectAll() { HighlightRange(content_.GetFirst(), nullptr); }

void CRichTextBox::EnableSelection(bool on) {
  static constexpr int kPointerCodes[] = {OBJMSG_PRESS, OBJMSG_RELEASE, OBJMSG_DRAG,
                                          OBJMSG_DOUBLE_CLICK};
  if (on) {
    flags_ |= RTB_SELECTABLE;
    for (int code : kPointerCodes) {
      // The messages are bound on the text canvas, which lies over the box's background, as well
      // as on the box itself.
      if (text_canvas_) text_canvas_->BindEvent(code, GetId(), code, 0, 0);
      BindEventToSelf(code);
    }
    BindEventToSelf(OBJMSG_KEY_DOWN);
    if (selection_canvas_ == nullptr && text_canvas_ != nullptr) {
      // A box with no view size yet gets a 10 by 10 canvas; Resize later gives it the real size.
      selection_canvas_ = CreateCanvas(GetViewWidth() > 0 ? GetViewWidth() : 10,
                                       GetViewHeight() > 0 ? GetViewHeight() : 10, kNoColorKey);
      if (selection_canvas_ != nullptr) {
        selection_canvas_->SetTextColor(kSelectionColor, 1.0);
        selection_canvas_->SetZ(text_canvas_->GetZ() + kLayerLift);
        selection_canvas_->AddFlags(ENT_INVERT);
        selection_canvas_->Hide();
        // Deleted with the box, so that a shown highlight never outlives it.
        text_canvas_->AddChild(selection_canvas_, LINK_DELETE | LINK_ROTATE | LINK_REDRAW |
                                                      LINK_SIZE | LINK_CLIP | LINK_Z | LINK_MOVE |
                                                      LINK_SHOW | LINK_HIDE);
      }
    }
    return;
  }
  // The selection canvas stays, so switching selection on again reuses it.
  flags_ &= ~RTB_SELECTABLE;
  for (int code : {OBJMSG_PRESS, OBJMSG_DRAG, OBJMSG_DOUBLE_CLICK, OBJMSG_KEY_DOWN}) {
    if (text_canvas_) text_canvas_->RemoveEventHandler(code);
    RemoveEventHandler(code);
  }
}

// ---- Copy and links ----

std::string CRichTextBox::GetSelectedText() const {
  std::string text;
  for (const RichTextNode* n = selection_start_; n && n != selection_end_; n = n->next) {
    if (n->IsObject()) {
      auto* e = dynamic_cast<CInlineElement*>(
          const_cast<CRichTextBox*>(this)->FindObjectById(static_cast<int>(n->code)));
      // An object contributes the text it supplies for copying; an id that resolves to no inline
      // element adds nothing.
      if (e) text += e->GetCopyText();
    } else {
      text += n->Text();
    }
  }
  return text;
}

void CRichTextBox::CopySelection() {
  // Nothing is copied while a drag is still changing the range, and an empty result leaves the
  // clipboard as it was.
  if (selecting_ || !HasSelection()) return;
  const std::string text = GetSelectedText();
  if (!text.empty()) plat::SetClipboardText(text);
}

void CRichTextBox::ActivateLinkText(const RichTextNode* node) {
  // The node may come from a message: only a node of this content counts.
  const RichTextNode* run_start = nullptr;
  bool found = false;
  RichTextNode* n = content_.GetFirst();
  for (; n; n = n->next) {
    if (!(n->flags & RTN_LINK_TEXT)) {
      // Once the node is found, the first node outside the run ends the loop, and n is then the
      // run's exclusive end, or null at the end of the text.
      if (found) break;
      run_start = nullptr;
      continue;
    }
    if (run_start == nullptr) run_start = n;
    // Only the pointer is compared here, so node itself is not read.
    if (n == node) found = true;
  }
  if (!found) return;
  std::string target;
  for (const RichTextNode* m = run_start; m != n; m = m->next) target += m->Text();
  OpenLink(target.c_str());
}

void CRichTextBox::OpenLink(const char* target) {
  if (target != nullptr) plat::OpenUrl(target);
}

// ---- Caret ----

void CRichTextBox::CreateCaret() {
  // Needs the selection canvas, so EnableSelection must have run with a text canvas present.
  if (caret_canvas_ != nullptr || selection_canvas_ == nullptr) return;
  caret_canvas_ = CreateCanvas(1, 10, 0);
  if (caret_canvas_ == nullptr) return;
  caret_canvas_->SetZ(selection_canvas_->GetZ() + kLayerLift);
  const RECT view = GetTextViewRect();
  caret_canvas_->SetClipRect(view.left, view.top, view.right, view.bottom);
  caret_canvas_->Hide();
  // LINK_SHOW and LINK_HIDE are left out on purpose of the caret's role: a press hides the
  // selection canvas and then shows the caret above it.
  selection_canvas_->AddChild(caret_canvas_, LINK_DELETE | LINK_ROTATE | LINK_REDRAW | LINK_SIZE |
                                                 LINK_CLIP | LINK_Z | LINK_MOVE);
}

void CRichTextBox::PlaceCaret(RichTextNode* node) {
  content_.SetCaretNode(node);
  if (caret_canvas_ == nullptr) return;
  const RECT view = GetTextViewRect();
  int x = 0;
  int bottom = 0;
  int h = 0;
  const RichTextNode* last = content_.GetLast();
  // The caret stands at the left edge of its node and is as tall as the line, not the node.
  if (node != nullptr) {
    x = view.left + node->x - scroll_x_;
    bottom = view.top + node->Bottom() - scroll_y_;
    h = node->Bottom() - node->line_top;
  } else if (last == nullptr) {
    x = view.left + 1;
    h = content_.IsHorizontal() ? GetViewHeight() : content_.Style().size;
    // Without any text there is no line to measure, so the style's size, or in horizontal mode the
    // view's height, sets the caret's height.
    bottom = view.top + h;
  } else if (!(last->flags & RTN_LINE_BREAK) || content_.IsHorizontal()) {
    x = view.left + last->x + last->width - scroll_x_;
    bottom = view.top + last->Bottom() - scroll_y_;
    h = last->Bottom() - last->line_top;
  } else {
    x = view.left + 1;
    // After a final line break the caret belongs on a line that has no nodes yet, assumed as high
    // as the break. For y 20 and height 14 its bottom is 48, one line below the break's bottom of
    // 34.
    bottom = view.top + last->y + 2 * last->height - scroll_y_;
    h = last->Bottom() - last->line_top;
  }
  // Keeps the canvas at least one pixel high when the line has no height.
  h = std::max(h, 1);
  caret_canvas_->SetSize(1, h);
  caret_canvas_->Reallocate(1, h);
  caret_canvas_->Clear();
  caret_canvas_->Show();
  // Positions are centres, hence half the height above the bottom.
  caret_canvas_->SetPosition(x + 1, bottom - h / 2.0);
  caret_canvas_->SetClipRect(view.left, view.top, view.right, view.bottom);
  caret_canvas_->Redraw();
  // The blink of the previous placement is stopped first, or blinks would pile up, as Redraw
  // places a shown caret again.
  StopObjectEvents(caret_canvas_->GetId());
  StartBlink(caret_canvas_, 1.0, 0, kCaretBlinkMs, 1.0, 0.0, nullptr);
  if (CInputModule* input = GetInputModule()) {
    const int left = static_cast<int>(caret_canvas_->GetLeft());
    const int top = static_cast<int>(caret_canvas_->GetTop());
    // Text input is told the caret's place on screen, and again after each move.
    input->StartTextInput(RECT{left, top, left + 1, top + h});
  }
}

void CRichTextBox::HideCaret() {
  if (caret_canvas_ == nullptr) return;
  StopObjectEvents(caret_canvas_->GetId());
  caret_canvas_->Hide();
  caret_canvas_->Redraw();
}

void CRichTextBox::SetCaretColor(uint32_t color) {
  if (caret_canvas_ == nullptr) return;
  // The fill colour takes effect when the canvas is cleared, so the Clear below repaints the
  // caret.
  caret_canvas_->SetFillColor(color);
  caret_canvas_->Clear();
}
