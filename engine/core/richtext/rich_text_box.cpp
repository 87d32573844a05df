/*
 * Sets up the box, owns the embedded elements and wraps each append or deletion in the upkeep that
 * the view needs, while content_ stores the nodes and lays out the lines. An append runs from
 * BeginAppend through the pending run and LayoutPending to EndAppend, which settles selection,
 * pixel cache, scrolling and redraw. Nodes know their elements only by id, and content_ calls back
 * into DestroyElement when it frees a node that owns one. The selection points straight at nodes,
 * so deletions drop it, along with placed_objects_, before any node is freed.
 */
#include "engine/core/richtext/rich_text_box.h"

#include <algorithm>
#include <memory>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/richtext/inline_element.h"
#include "engine/core/richtext/link_element.h"

namespace {

constexpr const char* kFaces[] = {"宋体", "黑体", "幼圆"};

}  // namespace

CRichTextBox::CRichTextBox() {
  content_.SetReleaseElement([this](int id) { DestroyElement(id); });
}

CRichTextBox::~CRichTextBox() {
  // The elements are LINK_DELETE children and go with the box.
  content_.SetReleaseElement(nullptr);
}

// The canvases come before SetStyle, which stops early without a background. The flags come before
// Resize, so the layout already knows its direction.
void CRichTextBox::Create(int width, int height, uint32_t flags, intptr_t extra) {
  extra_ = extra;
  requested_width_ = width;
  requested_height_ = height;
  SetSize(width, height);
  CreateCanvases(width, height);
  SetStyle(flags);
  Resize(width, height);
  for (const char* face : kFaces) content_.AddFontFace(face);
  const int size = GetIntValue(CORECFG_TEXT_FONT_SIZE);
  SetFontSize(size > 0 ? size : kDefaultFontSize);
  Clear();
}

void CRichTextBox::SetStyle(uint32_t flags) {
  flags_ = flags;
  content_.SetHorizontal((flags & RTB_HORIZONTAL) != 0);
  content_.SetCaretMode((flags & RTB_CARET) != 0);
  // Without a background only the flags and the two modes are stored; events, selection, caret,
  // bars and decoration wait for a later call.
  if (background_ == nullptr) return;
  SetFocusable(1);
  if (text_canvas_ != nullptr)
    text_canvas_->BindEvent(OBJMSG_POINTER_MOVE, GetId(), OBJMSG_POINTER_MOVE, 0, 0);
  for (int code : {OBJMSG_POINTER_MOVE, OBJMSG_FOCUS_LOST, OBJMSG_WHEEL_UP, OBJMSG_WHEEL_DOWN}) {
    BindEventToSelf(code);
  }
  EnableSelection((flags & RTB_SELECTABLE) != 0);
  if (flags & RTB_SELECTABLE && flags & RTB_CARET) CreateCaret();
  if (flags & RTB_SCROLLBARS) {
    CreateScrollBars();
    UpdateScrollBars();
  } else {
    DestroyScrollBars();
  }
  if (flags & RTB_DECORATION) {
    CreateDecoration();
  } else {
    DestroyDecoration();
  }
}

CEntity* CRichTextBox::GetDecoration() {
  return decoration_id_ != 0 ? FindObjectById(decoration_id_) : nullptr;
}

void CRichTextBox::SetDecoration(CEntity* decoration) {
  // Handing over the current decoration again must end here, or DestroyDecoration would destroy
  // the very object passed in.
  if (decoration != nullptr && decoration_id_ != 0 && decoration->GetId() == decoration_id_) return;
  DestroyDecoration();
  if (decoration == nullptr) return;
  AdoptElement(decoration);
  decoration_id_ = decoration->GetId();
}

void CRichTextBox::DestroyDecoration() {
  if (CEntity* decoration = GetDecoration()) DestroyObject(decoration, 0);
  // Cleared even if the lookup found nothing, so an id whose object is gone does not linger.
  decoration_id_ = 0;
}

void CRichTextBox::AdoptElement(CEntity* element) {
  // An element that already has a parent keeps that link.
  if (element->GetParent() == nullptr) AddChild(element, LINK_DELETE);
}

CInlineElement* CRichTextBox::NewInlineElement() {
  CObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return nullptr;
  auto* element = new CInlineElement;
  objects->AddObject(element, this);
  AdoptElement(element);
  return element;
}

CLinkElement* CRichTextBox::NewLinkElement() {
  CObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return nullptr;
  auto* element = new CLinkElement;
  objects->AddObject(element, this);
  AdoptElement(element);
  return element;
}

void CRichTextBox::DestroyElement(int object_id) {
  // An element that is already gone is simply not found.
  if (CEntity* element = FindObjectById(object_id)) DestroyObject(element, 0);
}

RichTextNode* CRichTextBox::MakeObjectNode(CInlineElement* element) {
  if (element == nullptr) return nullptr;
  element->SetClipRect(GetTextViewRect());
  element->SetZ(GetContentZ());
  element->Redraw();
  if (GetFlags() & ENT_TOPMOST) element->SetTopMost();
  // The casts drop fractions: a width of 20.7 takes 20 pixels in the line.
  return content_.MakeObjectNode(element->GetId(), static_cast<int>(element->GetWidth()),
                                 static_cast<int>(element->GetHeight()));
}

void CRichTextBox::BeginAppend() {
  if (flags_ & RTB_CARET) {
    DeleteSelection();  // typed or pasted text replaces it
  } else {
    content_.SetCaretNode(nullptr);
  }
  // Taken after the selection is deleted, since that may free the first node and EndAppend would
  // then see a change the append did not make.
  append_head_ = content_.GetFirst();
}

void CRichTextBox::EndAppend() {
  // Trimmed lines may have held the selection and ink of the last frame; a line placed again
  // moved drawn glyphs.
  if (content_.GetFirst() != append_head_) {
    if (HasSelection()) ClearSelection();
    lines_trimmed_ = true;
  }
  // A top of 0 is a valid line, and -1 means none. The call also resets the value for the next
  // append.
  if (content_.TakeRegrownLineTop() >= 0) cache_filled_ = false;
  ScrollIntoView();
  RequestRedraw();
}

int CRichTextBox::AppendText(const char* text) {
  // Leaving before BeginAppend keeps the selection when there is nothing to put in its place.
  if (text == nullptr || *text == 0) return 0;
  BeginAppend();
  ParseMarkup(text);
  EndAppend();
  return 1;
}

void CRichTextBox::InsertPlainText(std::string_view text) {
  BeginAppend();
  for (size_t i = 0; i < text.size();) {
    // Where char is signed, the bytes of a two-byte character are negative and would pass for
    // control bytes without this cast.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\n') {
      ++i;
      continue;
    }
    const int used = content_.AppendChar(text.data() + i, text.size() - i);
    if (used <= 0) break;
    i += static_cast<size_t>(used);
  }
  content_.LayoutPending();
  EndAppend();
}

int CRichTextBox::AppendTextAndFree(intptr_t payload) {
  // The unique_ptr frees the payload on return, whatever AppendText does with the text.
  const std::unique_ptr<ObjectPayload> text = AdoptPayload(payload);
  return text ? AppendText(text->bytes.c_str()) : 0;
}

int CRichTextBox::AppendObject(CInlineElement* element) {
  if (element == nullptr) return 0;
  if (element->GetWidth() > GetViewWidth() || element->GetHeight() > GetViewHeight()) {
    // The element is fitted before its node is made, as the node takes over the size it has then.
    element->OnMessage({element->GetId(), ELEMMSG_FIT, GetViewWidth(), GetViewHeight()});
  }
  BeginAppend();
  AdoptElement(element);
  AppendPendingNode(MakeObjectNode(element));
  LayoutPending();
  EndAppend();
  return 1;
}

void CRichTextBox::Clear() {
  // Selection and placed objects go first, while the nodes and elements they refer to still exist.
  ClearSelection();
  DetachPlacedObjects();
  content_.Clear();
  scroll_x_ = 0;
  // Read after the content is cleared, so it is the top of the empty content.
  scroll_y_ = content_.GetContentTop();
  cache_filled_ = false;
  if (caret_canvas_ != nullptr && caret_canvas_->IsShown()) PlaceCaret(nullptr);
  RequestRedraw();
}

void CRichTextBox::DeleteNodes(RichTextNode* first, RichTextNode* end) {
  ClearSelection();
  placed_objects_.clear();
  content_.DeleteNodes(first, end);
  cache_filled_ = false;
}

void CRichTextBox::DeleteNodeAt(int index) {
  RichTextNode* n = content_.NodeAt(index);
  // The box's own DeleteNodes is used, not the content's, so selection and pixel cache are kept in
  // step.
  if (n) DeleteNodes(n, n->next);
}

bool CRichTextBox::DeleteSelection() {
  if (!HasSelection()) return false;
  // Copied first because DeleteNodes clears the selection. The range stops before end, so that
  // node survives and can take the caret; null means the end of the text.
  RichTextNode* first = selection_start_;
  RichTextNode* end = selection_end_;
  DeleteNodes(first, end);
  content_.SetCaretNode(end);
  ScrollIntoView();
  if (caret_canvas_ != nullptr) PlaceCaret(end);
  RequestRedraw();
  return true;
}

void CRichTextBox::RemoveObject(int object_id, int destroy) {
  ClearSelection();
  placed_objects_.clear();
  cache_filled_ = false;
  // Left as a LINK_DELETE child, the element would still be destroyed with the box.
  if (!destroy) RemoveChild(object_id);  // the caller keeps the element
  content_.RemoveObject(object_id, destroy != 0);
}

void CRichTextBox::DeleteForward() {
  // DeleteSelection has already placed the caret and asked for a redraw when it returns true.
  if (content_.GetNodeCount() == 0 || DeleteSelection()) return;
  placed_objects_.clear();
  if (content_.DeleteAfterCaret() >= 0) cache_filled_ = false;
  if (caret_canvas_ != nullptr) PlaceCaret(content_.GetCaretNode());
  RequestRedraw();
}

void CRichTextBox::DeleteBackward() {
  if (content_.GetNodeCount() == 0 || DeleteSelection()) return;
  placed_objects_.clear();
  const int width = content_.DeleteBeforeCaret();
  if (width >= 0) {
    cache_filled_ = false;
    // The view moves left by the width removed: from 50 with a 14 pixel node to 36, and from 10 to
    // 0, not -4.
    if (content_.IsHorizontal()) scroll_x_ = std::max(0, scroll_x_ - width);
  }
  if (caret_canvas_ != nullptr) PlaceCaret(content_.GetCaretNode());
  RequestRedraw();
}

void CRichTextBox::HideNodeAt(int index) {
  RichTextNode* node = content_.NodeAt(index);
  if (node == nullptr) return;
  content_.SetHidden(node, true);
  if (node->IsObject()) {
    // An object node's code holds its element's id. The element is a separate object, so it is
    // hidden as well.
    if (CEntity* element = FindObjectById(static_cast<int>(node->code))) element->Hide();
  }
}

void CRichTextBox::ShowNodeAt(int index) { content_.SetHidden(content_.NodeAt(index), false); }

void CRichTextBox::ShowAllNodes() {
  for (RichTextNode* n = content_.GetFirst(); n; n = n->next) content_.SetHidden(n, false);
}
