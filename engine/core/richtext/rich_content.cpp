/*
 * Keeps rich text as a singly linked list of pooled nodes, one per character or object, and lays
 * them out in lines. New nodes wait in a pending list until LayoutPending joins them at the end,
 * or before the caret node in caret mode. An append at the end continues from the saved cursor,
 * while an insertion or deletion lays the whole list out again. Lines over the maximum are then
 * dropped from the top. Objects and link elements whose nodes go away are handed to the release
 * callback.
 */
#include "engine/core/richtext/rich_content.h"

#include <algorithm>
#include <cstring>

#include "platform/text/dbcs.h"

namespace {

constexpr uint32_t kPoolItems = 1024;
// The style bits a node takes over; the bits for its kind are added where the node is made.
constexpr uint32_t kStyleFlags = RTN_ITALIC | RTN_UNDERLINE | RTN_BOLD | RTN_LINK;

// Clamped because a plain cast to 16 bits would wrap: 70000 would become 4464 instead of 65535.
uint16_t ClampSize(int value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// The first node at or after n that takes space.
RichTextNode* NextVisible(RichTextNode* n) {
  while (n && n->IsHidden()) n = n->next;
  return n;
}

}  // namespace

CRichContent::CRichContent() : pool_(sizeof(RichTextNode), kPoolItems) {}

// Frees node memory only; handing objects and link elements to the release callback is done by
// Clear and FreeNode.
CRichContent::~CRichContent() {
  pool_.Reset();
  pool_.Release();
}

void CRichContent::SetViewSize(int width, int height) {
  view_width_ = std::max(width, 0);
  view_height_ = std::max(height, 0);
}

void CRichContent::SetMaxLines(int lines) {
  max_lines_ = lines;
  TrimLines();
}

// Returns the number of faces, not an index, and the same number again when the table is full.
int CRichContent::AddFontFace(const char* name) {
  if (face_count_ >= kMaxFaces) return face_count_;
  plat::CopyField(faces_[face_count_], RichStyle::kFaceBytes, name ? name : "");
  return ++face_count_;
}

const char* CRichContent::GetFaceName(int index) const {
  return index >= 0 && index < face_count_ ? faces_[index] : "";
}

// The name is copied the way AddFontFace stores it before comparing, so a name altered by the copy
// still matches. An unknown name with the table full falls back to face 0.
int CRichContent::FindFace(const char* name) {
  char field[RichStyle::kFaceBytes];
  plat::CopyField(field, sizeof field, name ? name : "");
  for (int i = 0; i < face_count_; ++i) {
    if (std::strcmp(faces_[i], field) == 0) return i;
  }
  if (face_count_ < kMaxFaces) {
    AddFontFace(name);
    return face_count_ - 1;
  }
  return 0;
}

RichTextNode* CRichContent::NewNode() {
  void* block = pool_.Alloc(sizeof(RichTextNode));
  return block ? new (block) RichTextNode : nullptr;
}

// Does not unlink: the caller must have read next beforehand and must mend the list and
// node_count_. An object code of 0 means there is nothing to release.
void CRichContent::FreeNode(RichTextNode* node) {
  if (node->IsObject() && node->code != 0 && release_) release_(static_cast<int>(node->code));
  const auto link = links_.find(node);
  if (link != links_.end()) {
    const int element = link->second;
    // Erased before the callback runs, so the map no longer holds the freed node's address by
    // then.
    links_.erase(link);
    if (release_) release_(element);
  }
  if (caret_ == node) caret_ = nullptr;
  pool_.Free(node);
}

// Returns the bytes consumed, even if no node was added, so a caller stepping through text still
// advances.
int CRichContent::AppendChar(const char* bytes, size_t available) {
  if (!bytes || available == 0) return 0;
  const auto lead = static_cast<uint8_t>(bytes[0]);
  const bool two_byte = lead >= 0x81;
  // A lead byte without its trail byte is dropped.
  if (two_byte && (available < 2 || bytes[1] == 0)) return 1;
  RichTextNode* n = NewNode();
  if (!n) return two_byte ? 2 : 1;
  const int size = std::clamp(style_.size, 1, 0xFFFF);
  n->height = ClampSize(size);
  if (two_byte) {
    n->width = ClampSize(size);
    // Twice the spacing keeps a two-byte character as wide as two single bytes: at size 16 and
    // spacing 1, 16 + 2 equals 2 * (8 + 1).
    n->spacing = 2 * letter_spacing_;
    n->flags = (style_.flags & kStyleFlags) | RTN_DOUBLE_BYTE;
    std::memcpy(&n->code, bytes, 2);
  } else {
    n->width = ClampSize(size / 2);
    n->spacing = letter_spacing_;
    n->flags = (style_.flags & kStyleFlags) | RTN_SINGLE_BYTE;
    if (lead == '\n') n->flags |= RTN_LINE_BREAK;
    std::memcpy(&n->code, bytes, 1);
  }
  n->color = style_.color;
  n->face = FindFace(style_.face);
  AppendPendingNode(n);
  return two_byte ? 2 : 1;
}

// The node is not in any list yet; it takes part in layout only after AppendPendingNode and
// LayoutPending.
RichTextNode* CRichContent::MakeObjectNode(int object_id, int width, int height) {
  RichTextNode* n = NewNode();
  if (!n) return nullptr;
  n->width = ClampSize(width);
  n->height = ClampSize(height);
  n->spacing = 2 * letter_spacing_;
  n->flags = (style_.flags & kStyleFlags) | RTN_OBJECT;
  n->code = static_cast<uint32_t>(object_id);
  n->color = style_.color;
  n->face = FindFace(style_.face);
  return n;
}

void CRichContent::AppendPendingNode(RichTextNode* node) {
  if (!node) return;
  node->next = nullptr;
  if (pending_tail_) {
    pending_tail_->next = node;
  } else {
    pending_head_ = node;
  }
  pending_tail_ = node;
  ++pending_count_;
}

void CRichContent::MapLinkNode(const RichTextNode* node, int element_id) {
  if (node) links_[node] = element_id;
}

int CRichContent::FindLinkElementId(const RichTextNode* node) const {
  const auto link = links_.find(node);
  return link == links_.end() ? 0 : link->second;
}

void CRichContent::LayoutPending() {
  if (!pending_head_) return;
  RichTextNode* first = pending_head_;
  RichTextNode* tail = pending_tail_;
  node_count_ += pending_count_;
  pending_head_ = pending_tail_ = nullptr;
  pending_count_ = 0;

  // A null caret_ stands for the end of the text, so that case takes the append path below.
  if (caret_mode_ && caret_ && head_) {
    // In before the caret node; what follows moves, so the lines are laid out again.
    RichTextNode* before = nullptr;
    for (RichTextNode* n = head_; n && n != caret_; n = n->next) before = n;
    (before ? before->next : head_) = first;
    // last_ needs no change, since the caret node still follows the new ones.
    tail->next = caret_;
    Relayout();
    TrimLines();
    return;
  }
  (last_ ? last_->next : head_) = first;
  last_ = tail;
  if (horizontal_) {
    LayoutHorizontal(first);
  } else {
    LayoutNodes(first);
  }
  TrimLines();
}

int CRichContent::LineAdvance(int line_height) const {
  if (line_spacing_ >= 0) return static_cast<int>(line_height * (1.0 + line_spacing_));
  return line_height + static_cast<int>(-line_spacing_);
}

// Nodes stand on the line's bottom edge: in a line at 100 that is 24 high, a node 16 high gets y =
// 108. A hidden node takes the position of the visible one before it.
void CRichContent::PlaceLine(RichTextNode* line_first, RichTextNode* end, int line_top,
                             int line_height) {
  int x = 0;
  const RichTextNode* before = nullptr;
  for (RichTextNode* n = line_first; n && n != end; n = n->next) {
    if (n->IsHidden()) {
      n->x = before ? before->x : x;
      n->y = before ? before->y : line_top;
      n->line_top = line_top;
      continue;
    }
    n->x = x;
    n->line_top = line_top;
    n->y = line_top + line_height - n->height;
    x += n->width + n->spacing;
    before = n;
  }
  content_width_ = std::max(content_width_, x);
}

void CRichContent::LayoutNodes(RichTextNode* first) {
  Cursor& c = cursor_;
  if (!c.line_first) c.line_first = first;
  // A line placed by an earlier append that grows taller is drawn again from its top.
  const RichTextNode* placed_first = c.x > 0 ? c.line_first : nullptr;
  const int placed_height = c.line_height;
  // If the line an earlier append left open has grown, its nodes move down, so its top is kept for
  // TakeRegrownLineTop.
  auto place = [&](RichTextNode* end) {
    if (c.line_first == placed_first && c.line_height > placed_height) regrown_top_ = c.line_top;
    PlaceLine(c.line_first, end, c.line_top, c.line_height);
  };
  for (RichTextNode* n = first; n; n = n->next) {
    if (n->IsHidden()) continue;  // placed with its line
    const int f = n->width + n->spacing;
    if (c.x > 0 && c.x + f > view_width_) {
      // Only the first new node of a continued line gets here: later ones are caught by
      // the look-ahead below. A node wider than the view stays alone on its line at x = 0.
      ++line_count_;
      c.line_top += LineAdvance(c.line_height);
      c.x = c.line_height = 0;
      c.line_first = n;
    }
    c.x += f;
    c.line_height = std::max<int>(c.line_height, n->height);
    bool close = (n->flags & RTN_LINE_BREAK) != 0;
    if (!close) {
      // Looks ahead so the line is closed on its last fitting node: with a view of 100 and nodes
      // of 30, the third one ends the line because 120 would not fit.
      const RichTextNode* next = NextVisible(n->next);
      close = next && c.x + next->width + next->spacing > view_width_;
    }
    if (close) {
      place(n->next);
      ++line_count_;
      c.line_top += LineAdvance(c.line_height);
      c.x = c.line_height = 0;
      c.line_first = n->next;
    }
  }
  // The open last line is placed but not counted: line_count_ rises only when a line ends. The
  // cursor stays on it for the next append.
  if (c.line_first) place(nullptr);
}

void CRichContent::LayoutHorizontal(RichTextNode* first) {
  Cursor& c = cursor_;
  const RichTextNode* before = nullptr;
  for (RichTextNode* n = first; n; n = n->next) {
    n->line_top = c.line_top;
    if (n->IsHidden()) {
      n->x = before ? before->x : c.x;
      n->y = before ? before->y : c.line_top;
      continue;
    }
    n->x = c.x;
    // Aligned to the bottom of the view with one pixel left free: a node 16 high in a view of 20
    // gets y = 3 at line top 0.
    n->y = std::max(0, c.line_top + view_height_ - n->height - 1);
    c.x += n->width + n->spacing;
    c.line_height = std::max<int>(c.line_height, n->height);
    content_width_ = n->x + n->width;
    before = n;
  }
  line_count_ = head_ ? 1 : 0;
}

void CRichContent::Relayout() {
  // Starts at first_line_top_, not 0, so the remaining text keeps its coordinates after lines were
  // trimmed from the top.
  cursor_ = Cursor{0, first_line_top_, 0, nullptr};
  line_count_ = 0;
  content_width_ = 0;
  if (head_) {
    if (horizontal_) {
      LayoutHorizontal(head_);
    } else {
      LayoutNodes(head_);
    }
  }
  UpdateContentHeight();
}

void CRichContent::TrimLines() {
  while (line_count_ > max_lines_ && line_count_ >= 2 && head_) RemoveFirstLine();
  UpdateContentHeight();
}

// The nodes left are not moved; content_top_ and first_line_top_ advance instead. A line is
// recognised by the line_top its nodes share.
void CRichContent::RemoveFirstLine() {
  const int top = head_->line_top;
  int bottom = top;
  while (head_ && head_->line_top == top) {
    RichTextNode* n = head_;
    if (!n->IsHidden()) bottom = std::max(bottom, n->Bottom());
    head_ = n->next;
    // The cursor must not keep pointing at a node about to be freed.
    if (cursor_.line_first == n) cursor_.line_first = head_;
    FreeNode(n);
    --node_count_;
  }
  if (!head_) {
    last_ = nullptr;
    cursor_ = Cursor{0, bottom, 0, nullptr};
  }
  content_top_ = bottom;
  first_line_top_ = head_ ? head_->line_top : bottom;
  --line_count_;
}

void CRichContent::UpdateContentHeight() {
  if (!last_) {
    content_height_ = 0;
    return;
  }
  content_height_ = last_->Bottom() - content_top_;
  if (content_height_ > view_height_) {
    const int last_line = LineAdvance(last_->Bottom() - last_->line_top);
    // Room below the text is added only once it overflows the view. Text 120 high in a view of
    // 100, with a margin of 10 and a last line advance of 20, gives 140 in caret mode and 130
    // otherwise.
    content_height_ += caret_mode_ ? std::max(last_line, bottom_margin_) : bottom_margin_;
  }
}

RichTextNode* CRichContent::NodeAt(int index) const {
  if (index < 0 || index >= node_count_) return nullptr;
  RichTextNode* n = head_;
  while (n && index-- > 0) n = n->next;
  return n;
}

// Removes from first up to but not including end; a null end removes the rest. The caret lands on
// the node after the gap, and the whole list is laid out again.
void CRichContent::DeleteNodes(RichTextNode* first, RichTextNode* end) {
  if (!first || first == end) return;
  RichTextNode* before = nullptr;
  RichTextNode* n = head_;
  while (n && n != first) {
    before = n;
    n = n->next;
  }
  if (!n) return;  // not in the list
  while (n && n != end) {
    RichTextNode* next = n->next;
    FreeNode(n);
    --node_count_;
    n = next;
  }
  (before ? before->next : head_) = n;
  if (!n) last_ = before;
  caret_ = n;
  Relayout();
}

int CRichContent::DeleteAfterCaret() {
  if (caret_ == nullptr) return -1;
  const int width = caret_->width;
  DeleteNode(caret_);
  return width;
}

int CRichContent::DeleteBeforeCaret() {
  if (head_ == nullptr || caret_ == head_) return -1;
  // With a null caret_ this walk stops at the last node, so deleting at the end of the text
  // removes the last one.
  RichTextNode* before = head_;
  while (before->next != nullptr && before->next != caret_) before = before->next;
  const int width = before->width;
  RichTextNode* caret = caret_;
  DeleteNode(before);
  // Put back so the caret stays before the same node whatever the deletion did to it.
  caret_ = caret;
  return width;
}

RichTextNode* CRichContent::FindObjectNode(int object_id) const {
  for (RichTextNode* n = head_; n; n = n->next) {
    if (n->IsObject() && n->code == static_cast<uint32_t>(object_id)) return n;
  }
  return nullptr;
}

void CRichContent::RemoveObject(int object_id, bool destroy) {
  RichTextNode* n = object_id ? FindObjectNode(object_id) : nullptr;
  if (!n) return;
  if (!destroy) {
    // With the code cleared and the link entry gone, FreeNode finds nothing to release and the
    // object survives its node.
    n->code = 0;
    links_.erase(n);
  }
  DeleteNode(n);
}

void CRichContent::SetHidden(RichTextNode* node, bool hidden) {
  if (!node) return;
  // Only the flag changes; positions and line breaks stay as they are until the next layout.
  node->flags = hidden ? node->flags | RTN_HIDDEN : node->flags & ~RTN_HIDDEN;
}

void CRichContent::Clear() {
  for (RichTextNode* list : {head_, pending_head_}) {
    for (RichTextNode* n = list; n; n = n->next) {
      if (n->IsObject() && n->code != 0 && release_) release_(static_cast<int>(n->code));
    }
  }
  // Moved out first, so a callback that reaches links_ cannot disturb the loop below.
  const auto links = std::move(links_);
  links_.clear();
  if (release_) {
    for (const auto& link : links) release_(link.second);
  }
  // Drops all nodes at once without FreeNode, so releases come before it and every pointer into
  // the pool is cleared after it.
  pool_.Reset();
  head_ = last_ = caret_ = pending_head_ = pending_tail_ = nullptr;
  pending_count_ = node_count_ = 0;
  cursor_ = Cursor{};
  line_count_ = content_top_ = content_height_ = content_width_ = first_line_top_ = 0;
  regrown_top_ = -1;
  // At most the first two faces stay registered.
  face_count_ = std::min(face_count_, 2);
}

// Reading clears the value, so each regrown line is reported once; -1 means none.
int CRichContent::TakeRegrownLineTop() {
  const int top = regrown_top_;
  regrown_top_ = -1;
  return top;
}
