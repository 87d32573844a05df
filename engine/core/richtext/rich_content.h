// CRichContent: the nodes of a rich text box and their line layout. Nodes come from a pool
// and form one list in text order. Appends build a pending run (AppendChar,
// AppendPendingNode), which LayoutPending links in and lays out from the saved cursor, so an
// append costs only its own nodes; the line limit then drops the oldest lines. A line breaks
// before a node that does not fit the view width and after a line-break node; nodes sit on
// the bottom of their line. In horizontal mode everything is one line.
//
// Freeing an object node or the first node of a link run tells the owner, which destroys
// the embedded element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/mem/mem_pool.h"
#include "engine/core/richtext/rich_text_node.h"

class CRichContent {
 public:
  static constexpr int kMaxFaces = 20;
  static constexpr int kDefaultMaxLines = 1000;
  static constexpr double kDefaultLineSpacing = 0.2;
  // Called with the object id of an element that a freed node owned.
  using ReleaseElement = std::function<void(int object_id)>;

  CRichContent();
  ~CRichContent();
  CRichContent(const CRichContent&) = delete;
  CRichContent& operator=(const CRichContent&) = delete;

  void SetReleaseElement(ReleaseElement release) { release_ = std::move(release); }

  // ---- Settings ----
  // The width lines break at and, in horizontal mode, the height nodes sit on. Changes no
  // position until the next Relayout.
  void SetViewSize(int width, int height);
  int GetViewWidth() const { return view_width_; }
  int GetViewHeight() const { return view_height_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool IsHorizontal() const { return horizontal_; }
  bool IsCaretMode() const { return caret_mode_; }
  // Caret mode: pending runs go in before the caret node.
  void SetCaretMode(bool on) { caret_mode_ = on; }
  // >= 0: a factor (advance = height x (1 + s)); -n: n pixels (advance = height + n).
  void SetLineSpacing(double spacing) { line_spacing_ = spacing; }
  double GetLineSpacing() const { return line_spacing_; }
  void SetLetterSpacing(int pixels) { letter_spacing_ = pixels; }
  void SetBottomMargin(int pixels) { bottom_margin_ = pixels; }
  // Stores the limit, then trims.
  void SetMaxLines(int lines);
  int GetMaxLines() const { return max_lines_; }

  RichStyle& Style() { return style_; }
  const RichStyle& Style() const { return style_; }

  // Face table: the name (cut to 31 bytes) in the next entry; the new count.
  int AddFontFace(const char* name);
  int GetFaceCount() const { return face_count_; }
  const char* GetFaceName(int index) const;
  // The entry holding the name; an unknown name is registered while there is room, else
  // the first entry.
  int FindFace(const char* name);

  // ---- Building (the markup parser and its hooks) ----
  // One character node in the current style from the bytes (two for a lead byte of 0x81 or
  // above when `available` allows it); the bytes used, 0 for no bytes.
  int AppendChar(const char* bytes, size_t available);
  // A detached node for an embedded object of that size.
  RichTextNode* MakeObjectNode(int object_id, int width, int height);
  void AppendPendingNode(RichTextNode* node);
  // A link run starts at the node; its element's id.
  void MapLinkNode(const RichTextNode* node, int element_id);
  int FindLinkElementId(const RichTextNode* node) const;
  RichTextNode* GetPendingTail() const { return pending_tail_; }
  RichTextNode* GetPendingHead() const { return pending_head_; }
  // Links the pending run in (at the end, or before the caret node in caret mode), lays it
  // out and trims to the line limit.
  void LayoutPending();

  // ---- Node operations ----
  int GetNodeCount() const { return node_count_; }
  RichTextNode* GetFirst() const { return head_; }
  RichTextNode* GetLast() const { return last_; }
  RichTextNode* NodeAt(int index) const;
  RichTextNode* GetCaretNode() const { return caret_; }
  void SetCaretNode(RichTextNode* node) { caret_ = node; }
  // Unlinks and frees [first, end), lays out again and puts the caret on the node after
  // the deleted ones.
  void DeleteNodes(RichTextNode* first, RichTextNode* end);
  void DeleteNode(RichTextNode* node) {
    if (node) DeleteNodes(node, node->next);
  }
  void DeleteNodeAt(int index) { DeleteNode(NodeAt(index)); }
  // Delete and Backspace at the caret: the node after it, or the one before it (none at
  // the first node). The width of the deleted node, -1 when nothing was deleted.
  int DeleteAfterCaret();
  int DeleteBeforeCaret();
  // The object node of that id; null when none.
  RichTextNode* FindObjectNode(int object_id) const;
  // Deletes the object's node; without destroy the element survives it.
  void RemoveObject(int object_id, bool destroy);
  // Hidden nodes keep their place in the list but take no space from the next layout on.
  void SetHidden(RichTextNode* node, bool hidden);
  // Every node laid out again from the first line's top.
  void Relayout();
  // Back to no content; the style, settings and faces stay (but faces beyond the first two).
  void Clear();

  // ---- Layout results ----
  int GetLineCount() const { return line_count_; }
  int GetContentTop() const { return content_top_; }
  int GetContentHeight() const { return content_height_; }
  int GetContentWidth() const { return content_width_; }
  // The distance from one line top to the next for a line of that height.
  int LineAdvance(int line_height) const;
  // The top of the lowest line placed again by the last layout, when a continued line grew
  // (the view redraws from there); -1 when none did. Reading clears it.
  int TakeRegrownLineTop();

 private:
  // Where the next node goes: x and top of the open line, its height so far and first node.
  struct Cursor {
    int x = 0;
    int line_top = 0;
    int line_height = 0;
    RichTextNode* line_first = nullptr;
  };

  RichTextNode* NewNode();
  void FreeNode(RichTextNode* node);
  // Lays out `first` and the nodes after it from the cursor.
  void LayoutNodes(RichTextNode* first);
  void LayoutHorizontal(RichTextNode* first);
  // Places the nodes of one line from line_first up to (not including) end.
  void PlaceLine(RichTextNode* line_first, RichTextNode* end, int line_top, int line_height);
  void TrimLines();
  void RemoveFirstLine();
  void UpdateContentHeight();

  CMemPool pool_;
  ReleaseElement release_;
  int view_width_ = 0;
  int view_height_ = 0;
  bool horizontal_ = false;
  bool caret_mode_ = false;
  double line_spacing_ = kDefaultLineSpacing;
  int letter_spacing_ = 0;
  int bottom_margin_ = 0;
  int max_lines_ = kDefaultMaxLines;
  RichStyle style_;
  char faces_[kMaxFaces][RichStyle::kFaceBytes] = {};
  int face_count_ = 0;

  RichTextNode* head_ = nullptr;
  RichTextNode* last_ = nullptr;
  RichTextNode* caret_ = nullptr;
  RichTextNode* pending_head_ = nullptr;
  RichTextNode* pending_tail_ = nullptr;
  int pending_count_ = 0;
  int node_count_ = 0;
  std::map<const RichTextNode*, int> links_;  // first node of a link run -> element id

  Cursor cursor_;
  int line_count_ = 0;
  int content_top_ = 0;
  int first_line_top_ = 0;  // where a full layout starts the first line
  int content_height_ = 0;
  int content_width_ = 0;
  int regrown_top_ = -1;
};
