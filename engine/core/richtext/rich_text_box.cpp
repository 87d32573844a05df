#include "engine/core/richtext/rich_text_box.h"

#include <memory>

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

void CRichTextBox::Create(int width, int height, uint32_t flags, intptr_t extra) {
  extra_ = extra;
  SetSize(width, height);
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
}

void CRichTextBox::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  content_.SetViewSize(width, height);
  content_.Relayout();
  content_.SetMaxLines(content_.GetMaxLines());
}

RECT CRichTextBox::GetTextViewRect() const {
  const int left = static_cast<int>(GetLeft());
  const int top = static_cast<int>(GetTop());
  return RECT{left, top, left + GetViewWidth(), top + GetViewHeight()};
}

void CRichTextBox::AdoptElement(CEntity* element) {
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
  if (CEntity* element = FindObjectById(object_id)) DestroyObject(element, 0);
}

RichTextNode* CRichTextBox::MakeObjectNode(CInlineElement* element) {
  if (element == nullptr) return nullptr;
  element->SetClipRect(GetTextViewRect());
  element->SetZ(GetContentZ());
  element->Redraw();
  if (GetFlags() & ENT_TOPMOST) element->SetTopMost();
  return content_.MakeObjectNode(element->GetId(), static_cast<int>(element->GetWidth()),
                                 static_cast<int>(element->GetHeight()));
}

int CRichTextBox::AppendText(const char* text) {
  if (text == nullptr || *text == 0) return 0;
  if ((flags_ & RTB_CARET) == 0) content_.SetCaretNode(nullptr);
  ParseMarkup(text);
  ScrollIntoView();
  RequestRedraw();
  return 1;
}

int CRichTextBox::AppendTextAndFree(intptr_t payload) {
  const std::unique_ptr<ObjectPayload> text = AdoptPayload(payload);
  return text ? AppendText(text->bytes.c_str()) : 0;
}

int CRichTextBox::AppendObject(CInlineElement* element) {
  if (element == nullptr) return 0;
  if (element->GetWidth() > GetViewWidth() || element->GetHeight() > GetViewHeight()) {
    element->OnMessage({element->GetId(), ELEMMSG_FIT, GetViewWidth(), GetViewHeight()});
  }
  if ((flags_ & RTB_CARET) == 0) content_.SetCaretNode(nullptr);
  AdoptElement(element);
  AppendPendingNode(MakeObjectNode(element));
  LayoutPending();
  ScrollIntoView();
  RequestRedraw();
  return 1;
}

void CRichTextBox::Clear() {
  content_.Clear();
  RequestRedraw();
}

void CRichTextBox::RemoveObject(int object_id, int destroy) {
  if (!destroy) RemoveChild(object_id);  // the caller keeps the element
  content_.RemoveObject(object_id, destroy != 0);
}

void CRichTextBox::DeleteForward() {
  if (content_.GetNodeCount() == 0) return;
  content_.DeleteAfterCaret();
  RequestRedraw();
}

void CRichTextBox::DeleteBackward() {
  if (content_.GetNodeCount() == 0) return;
  content_.DeleteBeforeCaret();
  RequestRedraw();
}

void CRichTextBox::HideNodeAt(int index) {
  RichTextNode* node = content_.NodeAt(index);
  if (node == nullptr) return;
  content_.SetHidden(node, true);
  if (node->IsObject()) {
    if (CEntity* element = FindObjectById(static_cast<int>(node->code))) element->Hide();
  }
}

void CRichTextBox::ShowNodeAt(int index) { content_.SetHidden(content_.NodeAt(index), false); }

void CRichTextBox::ShowAllNodes() {
  for (RichTextNode* n = content_.GetFirst(); n; n = n->next) content_.SetHidden(n, false);
}
