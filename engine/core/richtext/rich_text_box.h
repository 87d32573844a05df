// CRichTextBox: the engine's rich text view, a UI object over a CRichContent. Texts come in
// as markup (ParseMarkup, rich_markup.cpp): style tags change the current style, object tags
// embed inline elements (pictures, animations, link buttons), and links get a link element
// that carries their target. Subclasses extend the language through ParseStyleTag,
// ParseObjectTag and LoadUrlObject, building content with AppendChar, MakeObjectNode,
// AppendPendingNode and MapLinkNode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/richtext/rich_content.h"
#include "engine/core/ui/ui_object.h"

class CCanvas;
class CScrollBar;
class CInlineElement;
class CLinkElement;

struct RichPoint {
  int x = 0;
  int y = 0;
};

// Messages of rich text boxes and their elements.
enum : int32_t {
  ELEMMSG_FIT = 1050,  // to an element: p1 view width, p2 view height
  UIMSG_RICH_REDRAW = 80000002,
  UIMSG_RICH_COPY = 80000003,
  UIMSG_RICH_POINT = 80000004,
  UIMSG_RICH_CLEAR = 80000005,
  UIMSG_RICH_LINK_TEXT = 80000006,
  UIMSG_RICH_OPEN_LINK = 80000007,  // p1: the target, a zero-terminated text
  UIMSG_RICH_APPEND = 80000008,
};

class CRichTextBox : public CUIObject {
 public:
  static constexpr uint32_t kInitialFlags = RTB_AUTOSCROLL | RTB_BACK_COLOR;
  static constexpr int kDefaultMaxFontSize = 1000;
  static constexpr int kDefaultFontSize = 14;
  static constexpr const char* kPictureCopyText = "[图片]";

  CRichTextBox();
  ~CRichTextBox() override;

  // The box of that size with the flags: the three faces, the engine's text font size,
  // empty content.
  virtual void Create(int width, int height, uint32_t flags, intptr_t extra);
  // Stores the flags; horizontal and caret modes follow them.
  virtual void SetStyle(uint32_t flags);
  // Called by SetStyle with RTB_DECORATION; the engine box makes none. A subclass makes its
  // object once (GetDecoration tells) and hands it to SetDecoration. SetStyle without the flag
  // destroys it.
  virtual void CreateDecoration() {}
  // Null when there is none or it was destroyed elsewhere.
  CEntity* GetDecoration();
  uint32_t GetStyle() const { return flags_; }
  // The text area becomes width x height and the content is laid out again.
  virtual void Resize(int width, int height);
  // Trimming frees nodes: the selection goes.
  virtual void SetMaxLines(int lines) {
    ClearSelection();
    content_.SetMaxLines(lines);
    cache_filled_ = false;
  }
  virtual int AddFontFace(const char* name) { return content_.AddFontFace(name); }
  virtual int GetViewWidth() const { return content_.GetViewWidth(); }
  virtual int GetViewHeight() const { return content_.GetViewHeight(); }
  // The depth of embedded objects.
  virtual double GetContentZ() const { return GetZ() + 0.01; }
  virtual int GetNodeCount() const { return content_.GetNodeCount(); }

  // The colour of new text and of the caret.
  void SetTextColor(uint32_t color) {
    content_.Style().color = color;
    SetCaretColor(color);
  }
  void SetFontSize(int size) { content_.Style().size = size; }
  // The largest size "size=" gives (at least 1).
  void SetMaxFontSize(int size) { max_font_size_ = size < 1 ? 1 : size; }
  int GetMaxFontSize() const { return max_font_size_; }
  // Lines `pixels` apart beyond their height.
  void SetLineSpacing(int pixels) {
    content_.SetLineSpacing(-static_cast<double>(pixels < 0 ? -pixels : pixels));
  }
  void SetLetterSpacing(int pixels) { content_.SetLetterSpacing(pixels); }
  void EnableLinks(int on) { flags_ = on ? flags_ | RTB_LINKS : flags_ & ~RTB_LINKS; }

  // Markup appended (nothing for an empty text); 1 when something was parsed.
  virtual int AppendText(const char* text);
  // AppendText of a text payload envelope (a message's p1), which it frees.
  virtual int AppendTextAndFree(intptr_t payload);
  // The element embedded at the end (before the caret in caret mode); it is fitted first
  // when larger than the view. The box owns it from then on.
  virtual int AppendObject(CInlineElement* element);
  // No content; embedded elements and link elements are destroyed.
  virtual void Clear();

  // Deleting clears the selection.
  virtual void DeleteNodes(RichTextNode* first, RichTextNode* end);
  virtual void DeleteNodeAt(int index);
  // The selected nodes deleted, the caret where they were; false without a selection.
  virtual bool DeleteSelection();
  // Delete and Backspace: the selection, else the node at the caret (nothing on empty
  // content); then a redraw.
  virtual void DeleteForward();
  virtual void DeleteBackward();
  // Deletes the object's node; with destroy 0 the element survives and the caller keeps it.
  virtual void RemoveObject(int object_id, int destroy);
  virtual void HideNodeAt(int index);
  virtual void ShowNodeAt(int index);
  virtual void ShowAllNodes();

  // ---- The markup language ----
  // Appends the text's characters and objects, lays them out, then restores the style the
  // box had before the call.
  virtual void ParseMarkup(const char* text);
  // A bracket tag's text or a "#" + letter code; nonzero when consumed.
  virtual int ParseStyleTag(std::string_view tag);
  // A bracket tag's text that the style hook refused, or a "#" + four-byte code.
  virtual int ParseObjectTag(std::string_view tag);
  // "url_load=" with RTB_URL_LOAD; the engine box loads nothing.
  virtual int LoadUrlObject(const char* /*item1*/, const char* /*item0*/, int /*flag*/,
                            const char* /*item3*/) {
    return 0;
  }

  // ---- Building content (for the hooks) ----
  int AppendChar(const char* bytes, size_t available) {
    return content_.AppendChar(bytes, available);
  }
  // A detached node for the element: clipped to the view, at the content depth, redrawn.
  RichTextNode* MakeObjectNode(CInlineElement* element);
  void AppendPendingNode(RichTextNode* node) { content_.AppendPendingNode(node); }
  void MapLinkNode(const RichTextNode* node, int link_element_id) {
    content_.MapLinkNode(node, link_element_id);
  }
  void LayoutPending() { content_.LayoutPending(); }
  // The text (no markup) appended in the current style; with RTB_LINKS as a link to the
  // target, blue and underlined, with its link element. Colour and style flags are put back
  // afterwards.
  void AppendLinkText(std::string_view shown, std::string_view target,
                      std::string_view hover_image);

  CRichContent& Content() { return content_; }
  const CRichContent& Content() const { return content_; }
  RichStyle& CurrentStyle() { return content_.Style(); }

  // ---- The view (rich_text_view.cpp) ----
  using CUIObject::Redraw;
  int OnMessage(const ObjectMessage& msg) override;
  void SetPosition(double x, double y) override;
  void MoveBy(double dx, double dy) override;
  // The box scaled, then the text area (with a shown scroll bar) by the same factors.
  void Scale(double sx, double sy) override;
  // The view's top edge (vertical) or left edge (horizontal) at pos, kept inside the content.
  virtual void ScrollTo(int pos);
  // Three lines of the first visible line's height (vertical), one view width (horizontal).
  virtual void ScrollLineUp();
  virtual void ScrollLineDown();
  virtual void ScrollUpLines() { ScrollLineUp(); }
  virtual void ScrollDownLines() { ScrollLineDown(); }
  virtual void ScrollToTop();
  // In caret mode with the caret at the end, only as far as keeps the caret's line in view.
  virtual void ScrollToBottom();
  // The view keeps the caret, or without one the newest content, in sight.
  virtual void ScrollIntoView();
  // One redraw soon (5 ms), however many requests come before it; at once with
  // RTB_IMMEDIATE_REDRAW.
  virtual void RequestRedraw();
  void Invalidate() { RequestRedraw(); }
  // Paints the visible nodes onto the text canvas. With the cache, glyphs still in view
  // since the last redraw are copied from its pixels instead of being rendered again.
  virtual void Redraw(int use_cache);
  virtual void SetBackgroundColor(uint32_t color);
  // The named image stretched over the whole box.
  virtual void SetBackgroundImage(const char* name);
  // The background canvas at that size, drawn again.
  virtual void SetBackgroundSize(int width, int height);
  // One image onto the background at full opacity (skinned frames of subclasses).
  virtual void DrawBackgroundImage(const ImageInfo& info, int x, int y, int width, int height);
  virtual void DrawBackground();
  virtual void SetTextOffset(int x, int y);
  // The bar of the box's direction (rich_text_scroll_bars.cpp), shown while the content
  // overflows; the view gives up the bar's thickness then.
  virtual void CreateScrollBars();
  virtual void UpdateScrollBars();
  CScrollBar* GetScrollBar() const { return bar_; }
  bool IsScrollBarShown() const { return bar_shown_; }
  int GetScrollX() const { return scroll_x_; }
  int GetScrollY() const { return scroll_y_; }
  int GetRedrawCount() const { return redraw_count_; }
  CCanvas* GetTextCanvas() const { return text_canvas_; }
  CCanvas* GetCanvas() const { return text_canvas_; }
  CCanvas* GetSelectionCanvas() const { return selection_canvas_; }
  CCanvas* GetCaretCanvas() const { return caret_canvas_; }

  // ---- Pointer, selection, caret and copy (rich_text_pointer.cpp) ----
  virtual void OnMouseMove(int x, int y);
  virtual void OnMouseDown(int x, int y);
  virtual void OnMouseUp(int x, int y);
  virtual void OnMouseDrag(int x, int y);
  virtual void OnDoubleClick(int x, int y);
  // Ctrl+C copies; 1 when handled.
  virtual int OnKeyDown(uint32_t key, uint32_t key_flags);
  virtual void OnFocusLost();
  virtual void OnContextPoint(int /*x*/, int /*y*/) {}
  // The selection's text (objects as their copy texts) onto the clipboard.
  virtual void CopySelection();
  // The selection's text; empty without a selection.
  std::string GetSelectedText() const;
  virtual void SelectAll();
  virtual void ClearSelection();
  bool HasSelection() const { return selection_start_ != nullptr; }
  RichTextNode* GetSelectionStart() const { return selection_start_; }
  RichTextNode* GetSelectionEnd() const { return selection_end_; }
  // The caret before the node (null: at the end), shown where it stands.
  virtual void PlaceCaret(RichTextNode* node);
  virtual void HideCaret();
  virtual void SetCaretColor(uint32_t color);
  // Joins the link-text run holding the node and opens it.
  virtual void ActivateLinkText(const RichTextNode* node);
  // Opens a web address in the system browser (http and https only).
  virtual void OpenLink(const char* target);

  // Hit rules in content coordinates (hidden nodes never match).
  RichTextNode* NodeAtPoint(int x, int y) const;
  RichTextNode* CaretNodeAtPoint(int x, int y) const;
  RichTextNode* SelectionNodeAtPoint(int x, int y) const;
  // The caret hit rule on the line at y; past that line's end, its last node.
  RichTextNode* CaretNodeOnLine(int x, int y) const;
  RichTextNode* FindNodeAtY(int y) const;
  // A screen point in content coordinates.
  RichPoint PointToText(int x, int y) const;

 protected:
  // The text area on the screen.
  virtual RECT GetTextViewRect() const;
  // Highlights [from, to) (to null: up to the end).
  void HighlightRange(RichTextNode* from, RichTextNode* to);
  void UpdateSelection();
  void RefreshHighlight();
  bool IsSelecting() const { return selecting_; }
  // The node's gap to the next line.
  int LineGap(const RichTextNode& n) const;
  // The bytes as characters in the current style (no markup; '\r' and other control bytes
  // but '\n' dropped), at the caret in caret mode; a redraw follows.
  void InsertPlainText(std::string_view text);
  // Caret moves of the edit keys; none while a drag selection is in progress.
  void MoveCaretLeft();
  void MoveCaretRight();
  void MoveCaretUp();
  void MoveCaretDown();
  // A new element registered for the box and owned by it; null without an object module.
  CInlineElement* NewInlineElement();
  CLinkElement* NewLinkElement();
  // The box owns the registered object from then on (a LINK_DELETE child unless linked
  // already) and finds it by id; the decoration it had before is destroyed.
  void SetDecoration(CEntity* decoration);
  // The style the current ParseMarkup call started with; a parser of its own saves it first.
  void SaveCallStartStyle() { call_start_ = content_.Style(); }
  const RichStyle& CallStartStyle() const { return call_start_; }
  void RestoreCallStartStyle() { content_.Style() = call_start_; }

 private:
  // A "#" code at text[0]; the bytes it took.
  size_t ParseHashCode(const char* text, size_t available);
  // A "<" at text[0]; the bytes it took.
  size_t ParseBracketTag(const char* text, size_t available);
  void AppendPlainText(std::string_view text);
  // Embeds the image of a "z=", "m=" or "url_btn=" tag; false when the skin lacks it.
  bool AppendImageObject(std::string_view key, const std::vector<std::string>& items);
  void AdoptElement(CEntity* element);
  void DestroyElement(int object_id);
  void DestroyDecoration();
  // View parts.
  void CreateCanvases(int width, int height);
  void EnableSelection(bool on);
  void CreateCaret();
  void DestroyScrollBars();
  int BarThickness() const;
  void PlaceScrollBar(int width, int height);
  void ClipToView();
  void RelayoutView();
  // The visible nodes whose ink reaches the view, in order.
  std::vector<RichTextNode*> NodesReachingView() const;
  // Whether the previous redraw took the node in (nodes are ordered by line, then x).
  bool WasDrawn(const RichTextNode& n) const;
  void DrawNode(const RichTextNode& n);
  void DetachPlacedObjects();
  void SelectWordAt(RichTextNode* n);
  // Around every append: the selection a caret-mode append replaces, and what trimming and
  // layout changed for the selection and the pixel cache.
  void BeginAppend();
  void EndAppend();
  CLinkElement* LinkElementOf(const RichTextNode* n);
  bool NodeBefore(const RichTextNode* a, const RichTextNode* b) const;
  std::string TextOfRange(const RichTextNode* from, const RichTextNode* to, int stop_y) const;

  CRichContent content_;
  uint32_t flags_ = kInitialFlags;
  intptr_t extra_ = 0;
  int max_font_size_ = kDefaultMaxFontSize;
  RichStyle call_start_;

  // View.
  CCanvas* background_ = nullptr;
  CCanvas* text_canvas_ = nullptr;
  CCanvas* selection_canvas_ = nullptr;
  CCanvas* caret_canvas_ = nullptr;
  int requested_width_ = 0;
  int requested_height_ = 0;
  int offset_x_ = 0;
  int offset_y_ = 0;
  int scroll_x_ = 0;
  int scroll_y_ = 0;
  int cache_top_ = 0;
  int cache_left_ = 0;
  std::vector<uint8_t> cache_;
  bool cache_filled_ = false;
  int drawn_x_ = -1;  // the last node the previous redraw took in
  int drawn_line_top_ = -1;
  bool lines_trimmed_ = false;  // since the previous redraw
  bool redraw_pending_ = false;
  int redraw_count_ = 0;
  std::vector<int> placed_objects_;
  CScrollBar* bar_ = nullptr;
  bool bar_shown_ = false;
  int decoration_id_ = 0;
  std::string background_image_;
  bool in_bar_update_ = false;
  const RichTextNode* append_head_ = nullptr;

  // Interaction.
  RichPoint anchor_;
  RichPoint end_point_;
  bool selecting_ = false;
  RichTextNode* selection_start_ = nullptr;
  RichTextNode* selection_end_ = nullptr;
  int hovered_link_ = 0;
};
