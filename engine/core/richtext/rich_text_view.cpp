// The visible side of a rich text box: its canvases, scrolling and the redraw that reuses the
// rows of the previous frame while the view moves by less than its height.
#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/richtext/inline_element.h"
#include "engine/core/richtext/rich_text_box.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/media/text/text_renderer.h"
#include "platform/font/glyph_cell.h"

namespace {

// Keeps the text canvas in step with the box's size, position and scroll offset, and paints the
// nodes that reach the view. Size changes run through Resize, which fits the objects, lays out the
// text again and redraws in full. Scrolling clamps the offset and requests a redraw, and requests
// close together share one delayed message. Redraw then copies the rows common to both frames and
// draws the rest. Embedded objects are separate entities that are hidden and placed again on each
// redraw.
constexpr uint32_t kBackgroundColor = 0xFFFFFF;
constexpr double kTextLift = 0.01;
// Smaller than the lift of the selection canvas above the text, so objects lie over the text but
// under the highlight.
constexpr double kObjectLift = 0.001;
constexpr uint32_t kRedrawDelayMs = 5;
constexpr int kScrollLines = 3;
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;
// The farthest the ink of any glyph reaches past its node's box.
constexpr int kMaxInkReach = plat::MaxGlyphOverhang(CTextRenderer::kMaxSize);

// How far a node's ink can pass its box: glyphs overhang their cells, objects do not.
int InkReach(const RichTextNode& n) {
  // Follows the node's height up to the renderer's largest size, so the result is meant to stay
  // within kMaxInkReach, which the search for visible nodes depends on.
  return n.IsObject() ? 0
                      : plat::MaxGlyphOverhang(std::min<int>(n.height, CTextRenderer::kMaxSize));
}

}  // namespace

void CRichTextBox::CreateCanvases(int width, int height) {
  // An existing background means the canvases were made before. The text canvas hangs on the
  // background, so the background comes first.
  if (background_ != nullptr) return;
  background_ = CreateCanvas(width, height, kBackgroundColor);
  if (background_ == nullptr) return;
  background_->SetPosition(GetX(), GetY());
  SetBody(background_, LINK_STANDARD);
  text_canvas_ = CreateCanvas(width, height, kNoColorKey);
  if (text_canvas_ == nullptr) return;
  text_canvas_->SetZ(background_->GetZ() + kTextLift);
  background_->AddChild(text_canvas_, LINK_OWNED_NO_ALPHA);
}

// Gives the text area in screen coordinates, without the scroll bar. The hit tests, the clipping
// and the placing of objects all start from it.
RECT CRichTextBox::GetTextViewRect() const {
  const int left = static_cast<int>(GetLeft()) + offset_x_;
  const int top = static_cast<int>(GetTop()) + offset_y_;
  return RECT{left, top, left + GetViewWidth(), top + GetViewHeight()};
}

void CRichTextBox::ClipToView() {
  const RECT view = GetTextViewRect();
  if (text_canvas_ != nullptr) {
    // Positions are centres, so half the view's size is added to its corner.
    text_canvas_->SetPosition(view.left + GetViewWidth() * 0.5, view.top + GetViewHeight() * 0.5);
    text_canvas_->SetClipRect(view.left, view.top, view.right, view.bottom);
  }
  // EnableSelection creates this canvas only when there is a text canvas, so text_canvas_ needs no
  // test here.
  if (selection_canvas_ != nullptr) {
    selection_canvas_->SetPosition(text_canvas_->GetX(), text_canvas_->GetY());
    selection_canvas_->SetClipRect(view.left, view.top, view.right, view.bottom);
  }
  for (RichTextNode* n = content_.GetFirst(); n; n = n->next) {
    if (!n->IsObject()) continue;
    if (auto* e = dynamic_cast<CInlineElement*>(FindObjectById(static_cast<int>(n->code)))) {
      e->SetClipRect(view);
    }
  }
}

void CRichTextBox::SetPosition(double x, double y) {
  CUIObject::SetPosition(x, y);
  // Clip rectangles are in screen coordinates and would stay at the old place without this. The
  // redraw then moves the embedded objects, which DrawNode places on screen.
  ClipToView();
  RequestRedraw();
}

void CRichTextBox::MoveBy(double dx, double dy) {
  CUIObject::MoveBy(dx, dy);
  ClipToView();
  RequestRedraw();
}

void CRichTextBox::SetTextOffset(int x, int y) {
  offset_x_ = x;
  offset_y_ = y;
  Resize(GetViewWidth(), GetViewHeight());
}

// Takes the outer size and derives the view from it. A vertical bar 16 wide leaves a view of 184
// by 100 in a box of 200 by 100. A size of zero or less, for box or view, ends the call before the
// layout is touched.
void CRichTextBox::Resize(int outer_width, int outer_height) {
  if (outer_width <= 0 || outer_height <= 0) return;
  int width = outer_width;
  int height = outer_height;
  if (bar_shown_) {
    (content_.IsHorizontal() ? height : width) -= BarThickness();
    PlaceScrollBar(outer_width, outer_height);
    if (width <= 0 || height <= 0) return;
  }
  content_.SetViewSize(width, height);
  // The last frame's rows have the old width and wrapping, so the next redraw must not reuse them.
  cache_filled_ = false;
  if (text_canvas_ != nullptr) {
    for (CCanvas* c : {text_canvas_, selection_canvas_}) {
      // The selection canvas is null until selection is first enabled.
      if (c == nullptr) continue;
      c->SetSize(width, height);
      c->Reallocate(width, height);
      c->Clear();
    }
    for (RichTextNode* n = content_.GetFirst(); n; n = n->next) {
      if (!n->IsObject()) continue;
      auto* e = dynamic_cast<CInlineElement*>(FindObjectById(static_cast<int>(n->code)));
      if (e == nullptr) continue;
      // Elements may change size to fit the new view, so they are told first and measured
      // afterwards. The layout below needs the new sizes in the nodes.
      e->OnMessage({e->GetId(), ELEMMSG_FIT, width, height});
      // Node sizes are 16-bit; a larger element is capped at 65535 instead of wrapping round to a
      // small number.
      n->width = static_cast<uint16_t>(std::clamp(static_cast<int>(e->GetWidth()), 0, 0xFFFF));
      n->height = static_cast<uint16_t>(std::clamp(static_cast<int>(e->GetHeight()), 0, 0xFFFF));
    }
    ClipToView();
    // Four bytes a pixel, the size Redraw compares before it uses the cache.
    cache_.assign(static_cast<size_t>(width) * height * 4, 0);
  }
  RelayoutView();
  if (text_canvas_ != nullptr) {
    // RelayoutView can change the box's height through ScrollIntoView, so the clip is set again
    // from the final rectangle.
    ClipToView();
    Redraw(0);
  }
}

void CRichTextBox::Scale(double sx, double sy) {
  const int bar = bar_shown_ ? BarThickness() : 0;
  const bool horizontal = content_.IsHorizontal();
  // The bar is added back because Resize expects the outer size. A view of 184 with a bar of 16,
  // scaled by 1.5, gives 300.
  const double width = (GetViewWidth() + (horizontal ? 0 : bar)) * sx;
  const double height = (GetViewHeight() + (horizontal ? bar : 0)) * sy;
  // Factors the text area cannot follow (below a pixel, beyond an int, not a number) would
  // leave box and view apart: the box stays as it is.
  constexpr double kLargest = std::numeric_limits<int>::max();
  // Written as a negated range test so that a NaN, for which each comparison is false, is refused
  // too. It comes before the casts, as converting a double beyond the range of int is undefined.
  if (!(width >= 1 && width <= kLargest && height >= 1 && height <= kLargest)) return;
  CUIObject::Scale(sx, sy);
  Resize(static_cast<int>(width), static_cast<int>(height));
}

void CRichTextBox::RelayoutView() {
  // The highlight was drawn for the old line breaks.
  ClearSelection();
  if (content_.GetFirst() == nullptr) {
    content_.Relayout();
    scroll_y_ = content_.GetContentTop();
    return;
  }
  // Found before the layout moves the nodes. Scrolling to its new y afterwards keeps the same text
  // at the top even when lines wrap differently.
  const RichTextNode* first_visible = FindNodeAtY(scroll_y_);
  content_.Relayout();
  // New wrapping can change the number of lines, so the limit is applied again.
  content_.SetMaxLines(content_.GetMaxLines());
  scroll_y_ = first_visible ? first_visible->y : content_.GetContentTop();
  ScrollIntoView();
}

// ---- Scrolling ----

void CRichTextBox::ScrollTo(int pos) {
  if (content_.IsHorizontal()) {
    const int limit = content_.GetContentWidth() - GetViewWidth();
    // Content narrower than the view makes the limit negative. That case is taken apart because
    // std::clamp needs its lower bound not to exceed the upper.
    scroll_x_ = limit < 0 ? 0 : std::clamp(pos, 0, limit);
  } else {
    const int top = content_.GetContentTop();
    const int limit = top + content_.GetContentHeight() - GetViewHeight();
    // With top 40, content height 300 and view height 100 the limit is 240, so a request for 500
    // ends at 240.
    scroll_y_ = limit < top ? top : std::clamp(pos, top, limit);
  }
  RequestRedraw();
  // The redraw may come later, while the highlight can follow the new offset at once.
  if (HasSelection()) RefreshHighlight();
}

void CRichTextBox::ScrollLineUp() {
  if (content_.IsHorizontal()) {
    // Horizontal mode moves by a whole view width, not by lines.
    if (scroll_x_ > 0) ScrollTo(scroll_x_ - GetViewWidth());
    return;
  }
  if (scroll_y_ <= content_.GetContentTop()) return;
  const RichTextNode* n = FindNodeAtY(scroll_y_);
  // The topmost visible line sets the step, so tall lines scroll further. ScrollTo cuts off a step
  // that goes beyond the content.
  const int line = n ? n->Bottom() - n->line_top : content_.Style().size;
  ScrollTo(scroll_y_ - kScrollLines * line);
}

void CRichTextBox::ScrollLineDown() {
  if (content_.IsHorizontal()) {
    if (content_.GetContentWidth() >= GetViewWidth()) ScrollTo(scroll_x_ + GetViewWidth());
    return;
  }
  if (content_.GetContentHeight() < GetViewHeight()) return;
  const RichTextNode* n = FindNodeAtY(scroll_y_);
  const int line = n ? n->Bottom() - n->line_top : content_.Style().size;
  ScrollTo(scroll_y_ + kScrollLines * line);
}

void CRichTextBox::ScrollToTop() { ScrollTo(content_.GetContentTop()); }

void CRichTextBox::ScrollToBottom() {
  // ScrollTo keeps the view inside the content.
  if (content_.IsHorizontal()) {
    ScrollTo(content_.GetContentWidth());
    return;
  }
  int pos = content_.GetContentTop() + content_.GetContentHeight() - GetViewHeight();
  // In caret mode the bottom is room for a line below the text, which alone fills a view as
  // high as a line: a caret at the end keeps its own line in view, at the view's bottom (or
  // top, when the line is higher).
  if (content_.IsCaretMode() && content_.GetCaretNode() == nullptr && content_.GetLast()) {
    const RichTextNode& last = *content_.GetLast();
    int top = last.line_top;
    int bottom = last.Bottom();
    if (last.flags & RTN_LINE_BREAK) {
      // The caret stands on the next line, as PlaceCaret puts it.
      top += last.height;
      bottom += last.height;
    }
    // For a view of 14, a last line from 14 to 28 and a content height of 42 with its spare line,
    // the plain bottom would be 28 and show an empty view. The limit of 14 keeps the text line
    // visible.
    pos = std::min(pos, std::max(top, bottom - GetViewHeight()));
  }
  ScrollTo(pos);
}

void CRichTextBox::ScrollIntoView() {
  const int content_h = content_.GetContentHeight();
  // The box grows or shrinks to its content only while the screen has room for it beyond the
  // present height.
  if ((flags_ & RTB_FIT_HEIGHT) && content_h > 0 && GetViewHeight() != content_h &&
      GetScreenHeight() - static_cast<int>(GetHeight()) > content_h) {
    // The box takes the content's height, its top edge staying where it is.
    const double top = GetTop();
    const int width = static_cast<int>(GetWidth());
    SetSize(width, content_h);
    // The base method is called directly because the canvases still have the old size; Resize
    // updates them and the clipping next.
    CUIObject::SetPosition(GetX(), top + content_h * 0.5);
    // Resize comes back here through RelayoutView. The view's height then matches the content,
    // which ends the recursion and lets autoscroll run.
    Resize(width, content_h);
    return;
  }
  if ((flags_ & RTB_AUTOSCROLL) == 0) return;
  const RichTextNode* caret = content_.GetCaretNode();
  if (content_.IsHorizontal()) {
    const int right = caret ? caret->x + caret->width : content_.GetContentWidth();
    if (right - scroll_x_ >= GetViewWidth()) {
      // Two columns are left after the text, since PlaceCaret puts the caret one column past the
      // edge. A right edge of 300 in a view of 200 scrolls to 102.
      scroll_x_ = right + 2 - GetViewWidth();
      RequestRedraw();
    } else if (caret && caret->x < scroll_x_) {
      scroll_x_ = caret->x;
      RequestRedraw();
    }
    return;
  }
  if (caret == nullptr) {
    ScrollToBottom();
  } else if (caret->line_top < scroll_y_ ||
             caret->line_top + caret->height >= scroll_y_ + GetViewHeight()) {
    // A caret line that is outside the view, or touches its lower edge, becomes the top line.
    ScrollTo(caret->line_top);
  }
}

// ---- Drawing ----

void CRichTextBox::SetBackgroundColor(uint32_t color) {
  // Colour and image exclude each other, so setting one flag clears the other.
  flags_ = (flags_ | RTB_BACK_COLOR) & ~RTB_BACK_IMAGE;
  if (background_ != nullptr) background_->SetFillColor(color);
  DrawBackground();
}

void CRichTextBox::SetBackgroundImage(const char* name) {
  flags_ = (flags_ | RTB_BACK_IMAGE) & ~RTB_BACK_COLOR;
  background_image_ = name ? name : "";
  if (background_ != nullptr) background_->SetFillColor(kNoColorKey);
  DrawBackground();
}

void CRichTextBox::SetBackgroundSize(int width, int height) {
  if (background_ == nullptr || width <= 0 || height <= 0) return;
  background_->Reallocate(width, height);
  background_->SetSize(width, height);
  // The background is painted again for the newly allocated surface.
  DrawBackground();
}

// Paints once over the present background and stores nothing, so the next DrawBackground wipes it.
void CRichTextBox::DrawBackgroundImage(const ImageInfo& info, int x, int y, int width, int height) {
  if (background_ == nullptr) return;
  background_->DrawImage(info, x, y, width, height, 0.0, 1.0);
  background_->Redraw();
}

void CRichTextBox::DrawBackground() {
  if (background_ == nullptr) return;
  background_->Clear();
  if ((flags_ & RTB_BACK_IMAGE) && !background_image_.empty()) {
    ImageInfo info;
    GetImageInfo(&info, background_image_.c_str(), 0);
    background_->DrawImage(info, 0, 0, 0, 0, 0.0, 1.0);
  }
  background_->Redraw();
}

void CRichTextBox::RequestRedraw() {
  // One waiting message serves all requests made before it arrives, as Redraw reads the state at
  // that time.
  if (redraw_pending_ || text_canvas_ == nullptr) return;
  if (flags_ & RTB_IMMEDIATE_REDRAW) {
    Redraw(1);
    return;
  }
  redraw_pending_ = true;
  const ObjectMessage done{GetId(), UIMSG_RICH_REDRAW, 0, 0};
  // If the delay cannot start, no message will come. Drawing at once also clears redraw_pending_,
  // which would otherwise block later requests.
  if (StartDelayOn(this, kRedrawDelayMs, &done) == 0) Redraw(1);
}

void CRichTextBox::DetachPlacedObjects() {
  // Ids are kept instead of pointers, so an object deleted since the last redraw is skipped.
  // DrawNode shows those still in view again.
  for (int id : placed_objects_) {
    if (CEntity* e = FindObjectById(id)) e->Hide();
  }
  placed_objects_.clear();
}

bool CRichTextBox::WasDrawn(const RichTextNode& n) const {
  // Compares with the last node of the previous frame in reading order, so nodes appended after it
  // on the same line count as new.
  return n.line_top < drawn_line_top_ || (n.line_top == drawn_line_top_ && n.x <= drawn_x_);
}

std::vector<RichTextNode*> CRichTextBox::NodesReachingView() const {
  const int view_w = GetViewWidth();
  const int view_h = GetViewHeight();
  std::vector<RichTextNode*> nodes;
  // A coarse range with the largest possible reach finds where to start and stop; the tests inside
  // use each node's own reach. Without the margin, ink hanging over from a line just outside the
  // view would be missing.
  for (RichTextNode* n = FindNodeAtY(scroll_y_ - kMaxInkReach);
       n && n->line_top < scroll_y_ + view_h + kMaxInkReach; n = n->next) {
    if (n->IsHidden()) continue;
    const int reach = InkReach(*n);
    // With scroll_y_ at 100, a node ending at 98 with a reach of 3 still touches row 100 and is
    // kept.
    if (n->Bottom() + reach <= scroll_y_ || n->y - reach >= scroll_y_ + view_h) continue;
    if (n->x + n->width + n->spacing + reach < scroll_x_ || n->x - reach >= scroll_x_ + view_w) {
      continue;
    }
    nodes.push_back(n);
  }
  return nodes;
}

void CRichTextBox::Redraw(int use_cache) {
  // Cleared first, so a request made while drawing schedules a new redraw.
  redraw_pending_ = false;
  if (text_canvas_ == nullptr) return;
  ++redraw_count_;
  const int view_w = GetViewWidth();
  const int view_h = GetViewHeight();
  const size_t bytes = static_cast<size_t>(view_w) * view_h * 4;
  // The old rows serve only when the view moved straight up or down by less than its height and
  // the sizes still match. A box with a caret is drawn in full.
  const bool cache = use_cache && (flags_ & RTB_CARET) == 0 && cache_filled_ &&
                     scroll_x_ == cache_left_ && std::abs(scroll_y_ - cache_top_) < view_h &&
                     cache_.size() == bytes && text_canvas_->GetSurfaceWidth() == view_w &&
                     text_canvas_->GetSurfaceHeight() == view_h;
  // The last frame is still on the canvas, so it is saved before the Clear below.
  if (cache) std::memcpy(cache_.data(), text_canvas_->GetPixels(), bytes);
  // A shown caret has to follow its node when the view scrolls.
  if (caret_canvas_ != nullptr && caret_canvas_->IsShown()) PlaceCaret(content_.GetCaretNode());
  DetachPlacedObjects();
  text_canvas_->Clear();
  const std::vector<RichTextNode*> nodes = NodesReachingView();
  // A cached redraw copies the rows both frames show, [band_top, band_bottom), from the
  // last frame and draws only the text with ink outside them. The band leaves out the ink
  // of lines trimmed and of nodes added since.
  int band_top = 0;
  int band_bottom = 0;
  if (cache) {
    // With the view moving from 0 to 42 at a height of 100, the shared rows are 42 to 99, and the
    // nodes reaching past them are drawn.
    band_top = std::max(scroll_y_, cache_top_);
    if (lines_trimmed_) band_top = std::max(band_top, content_.GetContentTop() + kMaxInkReach);
    band_bottom = std::min(scroll_y_, cache_top_) + view_h;
    for (const RichTextNode* n : nodes) {
      // New text can have ink above its own line, so the band ends where that ink may begin.
      if (!WasDrawn(*n)) band_bottom = std::min(band_bottom, n->y - InkReach(*n));
    }
  }
  for (RichTextNode* n : nodes) {
    const int reach = InkReach(*n);
    const bool in_band = band_top <= n->y - reach && n->Bottom() + reach <= band_bottom;
    // Objects are placed even inside the band, because DetachPlacedObjects has just hidden them.
    if (!in_band || n->IsObject()) DrawNode(*n);
  }
  if (band_top < band_bottom) {
    const size_t stride = static_cast<size_t>(view_w) * 4;
    // Copied after the drawing: a glyph across the band's edge is drawn whole, and its rows inside
    // are replaced by the old ones instead of being blended over them.
    std::memcpy(text_canvas_->GetPixels() + (band_top - scroll_y_) * stride,
                cache_.data() + (band_top - cache_top_) * stride,
                (band_bottom - band_top) * stride);
  }
  // Remembered for WasDrawn on the next redraw; -1 marks a frame without nodes.
  drawn_x_ = nodes.empty() ? -1 : nodes.back()->x;
  drawn_line_top_ = nodes.empty() ? -1 : nodes.back()->line_top;
  lines_trimmed_ = false;
  cache_top_ = scroll_y_;
  cache_left_ = scroll_x_;
  cache_filled_ = true;
  text_canvas_->Redraw();
  CUIObject::Redraw();
  if (HasSelection()) RefreshHighlight();
  // Comes last because it may resize the box and redraw again, which needs this frame's cache
  // state complete.
  UpdateScrollBars();
}

void CRichTextBox::DrawNode(const RichTextNode& n) {
  if (n.IsHidden() || (n.flags & (RTN_NO_DRAW | RTN_LINE_BREAK))) return;
  const int x = n.x - scroll_x_;
  const int y = n.y - scroll_y_;
  if (n.IsObject()) {
    CEntity* e = FindObjectById(static_cast<int>(n.code));
    if (e == nullptr) return;
    const RECT view = GetTextViewRect();
    // An entity is placed by its centre, with odd sizes rounded up: a width of 15 adds 8.
    e->SetPosition(view.left + x + (n.width + 1) / 2, view.top + y + (n.height + 1) / 2);
    if (auto* inline_element = dynamic_cast<CInlineElement*>(e)) {
      inline_element->SetClipRect(view);
    }
    e->SetZ(text_canvas_->GetZ() + kObjectLift);
    // An object in a hidden box stays hidden; it would otherwise appear on its own.
    if (IsShown()) e->Show();
    e->Redraw();
    placed_objects_.push_back(e->GetId());
    return;
  }
  text_canvas_->SetFont(n.height, (n.flags & RTN_BOLD) ? kBoldWeight : kNormalWeight,
                        content_.GetFaceName(n.face));
  text_canvas_->SetItalic((n.flags & RTN_ITALIC) != 0);
  text_canvas_->SetUnderline((n.flags & RTN_UNDERLINE) != 0);
  text_canvas_->SetTextColor(n.color, 1.0);
  const char* shown = n.Text();
  // One star for each byte, so a double-byte character shows two.
  if (flags_ & RTB_PASSWORD) shown = (n.flags & RTN_DOUBLE_BYTE) ? "**" : "*";
  text_canvas_->DrawText(x, y, shown);
}

// ---- Messages ----

int CRichTextBox::OnMessage(const ObjectMessage& msg) {
  // Messages without input state use point 0, 0, and a key message without it is dropped.
  const InputState* state = InputStateOf(msg);
  const int x = state ? state->x : 0;
  const int y = state ? state->y : 0;
  switch (msg.type) {
    case OBJMSG_POINTER_MOVE:
      OnMouseMove(x, y);
      return 1;
    case OBJMSG_PRESS:
      OnMouseDown(x, y);
      return 1;
    case OBJMSG_RELEASE:
      OnMouseUp(x, y);
      return 1;
    case OBJMSG_DRAG:
      if (flags_ & RTB_SELECTABLE) OnMouseDrag(x, y);
      return 1;
    case OBJMSG_DOUBLE_CLICK:
      OnDoubleClick(x, y);
      return 1;
    case OBJMSG_WHEEL_UP:
    case OBJMSG_SCROLL_UP:
      ScrollLineUp();
      return 1;
    case OBJMSG_WHEEL_DOWN:
    case OBJMSG_SCROLL_DOWN:
      ScrollLineDown();
      return 1;
    case OBJMSG_KEY_DOWN:
      if (state) OnKeyDown(state->key_down, state->flags);
      return 1;
    case OBJMSG_FOCUS_LOST:
      OnFocusLost();
      return 1;
    case OBJMSG_SCROLL_POS: {
      const auto* pos = reinterpret_cast<const double*>(msg.p2);
      if (pos) {
        // The bar counts from the start of the content, so the content's top is added back in
        // vertical mode, the reverse of UpdateScrollBars.
        const int base = content_.IsHorizontal() ? 0 : content_.GetContentTop();
        ScrollTo(base + static_cast<int>(*pos));
      }
      return 0;
    }
    case OBJMSG_TEXT_PAYLOAD:
    case UIMSG_RICH_APPEND:
      AppendTextAndFree(msg.p1);
      return 1;
    case UIMSG_RICH_REDRAW:
      // The delayed message of RequestRedraw arrives here.
      Redraw(1);
      return 1;
    case UIMSG_RICH_COPY:
      CopySelection();
      return 1;
    case UIMSG_RICH_POINT:
      OnContextPoint(static_cast<int>(msg.p1), static_cast<int>(msg.p2));
      return 1;
    case UIMSG_RICH_CLEAR:
      Clear();
      return 1;
    case UIMSG_RICH_LINK_TEXT:
      ActivateLinkText(reinterpret_cast<const RichTextNode*>(msg.p1));
      return 0;
    case UIMSG_RICH_OPEN_LINK:
      OpenLink(reinterpret_cast<const char*>(msg.p1));
      return 0;
    default:
      return CUIObject::OnMessage(msg);
  }
}
