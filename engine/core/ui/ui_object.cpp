/*
 * Splits calls on a widget between itself and the entity linked as its body. Child management,
 * input and flag changes are handed over whenever a body is linked, while geometry queries first
 * require the matching link bits and otherwise use CEntity's own answer. The body is looked up
 * again through Body() on each call, so one that was unlinked elsewhere stops receiving calls.
 * Work meant for the widget's own entity is written with an explicit CEntity:: prefix, because the
 * virtual versions would forward it to the body.
 */
#include "engine/core/ui/ui_object.h"

// Looks the body up by its stored id in this object's own child list, without touching the
// pointer. The CEntity:: prefix is required: the overriding GetChildFlags calls Body() itself and
// would recurse without end.
CEntity* CUIObject::Body() const {
  if (body_ == nullptr || (CEntity::GetChildFlags(body_id_) & LINK_BODY) == 0) return nullptr;
  return body_;
}

// Every requested bit must be present. With LINK_SIZE | LINK_MOVE asked and only LINK_SIZE linked,
// the result is null and the caller answers from its own entity.
CEntity* CUIObject::BodyLinkedWith(uint32_t bits) const {
  CEntity* body = Body();
  return body != nullptr && (CEntity::GetChildFlags(body_id_) & bits) == bits ? body : nullptr;
}

void CUIObject::SetBody(CEntity* body, uint32_t link_flags) {
  // Unlinks from this object's own list; the virtual RemoveChild would ask the old body to remove
  // itself from its own children. With both fields cleared next, Body() answers null while the new
  // link is being made.
  if (CEntity* old = Body()) CEntity::RemoveChild(old->GetId());
  body_ = nullptr;
  body_id_ = 0;
  if (body != nullptr) {
    // A child linked already only takes the new flags.
    CEntity::AddChild(body, link_flags | LINK_BODY);
    body_ = body;
    body_id_ = body->GetId();
    // Reads the link back to learn whether AddChild accepted the entity. ENT_HAS_BODY goes on this
    // object, not on the body.
    if (Body() != nullptr) {
      CEntity::AddFlags(ENT_HAS_BODY);
    } else {
      body_ = nullptr;  // refused: this object or one of its ancestors
    }
  }
  Redraw();
}

// Input is switched before the handler runs, so an OnMessage override that asks IsInputEnabled
// sees the new state.
int CUIObject::Enable(int enable) {
  EnableInput(enable);
  Redraw();
  return OnMessage({GetId(), enable ? OBJMSG_ENABLED : OBJMSG_DISABLED, 0, 0});
}

CEntity* CUIObject::GetBody() {
  CEntity* body = Body();
  return body != nullptr ? body : this;
}

// ---- Forwarded to the body -----------------------------------------------------------------

int CUIObject::AddChild(CEntity* child, uint32_t link_flags) {
  CEntity* body = Body();
  return body ? body->AddChild(child, link_flags) : CEntity::AddChild(child, link_flags);
}

// Ids the body does not know fall back to this object's own list, which is how the flags of the
// body's own link can be read.
uint32_t CUIObject::GetChildFlags(int id) const {
  CEntity* body = Body();
  return body && body->HasChild(id) ? body->GetChildFlags(id) : CEntity::GetChildFlags(id);
}

// No fallback here: with a body the id is passed to the body alone, so the body's own link is not
// changed this way.
void CUIObject::SetChildFlags(int id, uint32_t link_flags) {
  if (CEntity* body = Body()) return body->SetChildFlags(id, link_flags);
  CEntity::SetChildFlags(id, link_flags);
}

void CUIObject::RemoveChild(int id) {
  if (CEntity* body = Body()) return body->RemoveChild(id);
  CEntity::RemoveChild(id);
}

// Empties the body but leaves the body itself linked.
void CUIObject::RemoveAllChildren() {
  if (CEntity* body = Body()) return body->RemoveAllChildren();
  CEntity::RemoveAllChildren();
}

void CUIObject::EnableInput(int enable) {
  if (CEntity* body = Body()) return body->EnableInput(enable);
  CEntity::EnableInput(enable);
}

void CUIObject::EnableDrag(int enable) {
  if (CEntity* body = Body()) return body->EnableDrag(enable);
  CEntity::EnableDrag(enable);
}

void CUIObject::SetFlags(uint32_t flags) {
  if (CEntity* body = Body()) return body->SetFlags(flags);
  CEntity::SetFlags(flags);
}

void CUIObject::AddFlags(uint32_t flags) {
  if (CEntity* body = Body()) return body->AddFlags(flags);
  CEntity::AddFlags(flags);
}

void CUIObject::RemoveFlags(uint32_t flags) {
  if (CEntity* body = Body()) return body->RemoveFlags(flags);
  CEntity::RemoveFlags(flags);
}

void CUIObject::SetLayer(unsigned layer) {
  if (CEntity* body = Body()) return body->SetLayer(layer);
  CEntity::SetLayer(layer);
}

void CUIObject::SetTopMost() {
  if (CEntity* body = Body()) return body->SetTopMost();
  CEntity::SetTopMost();
}

// ---- Answered by the body ------------------------------------------------------------------

int CUIObject::HitTest(double x, double y) {
  CEntity* body = BodyLinkedWith(LINK_SIZE | LINK_MOVE);
  return body ? body->HitTest(x, y) : CEntity::HitTest(x, y);
}

int CUIObject::IsShown() const {
  // Both bits are needed, since a body that follows only show or only hide can differ from this
  // object's own state.
  CEntity* body = BodyLinkedWith(LINK_SHOW | LINK_HIDE);
  return body ? body->IsShown() : CEntity::IsShown();
}

int CUIObject::IsInputEnabled() const {
  CEntity* body = Body();
  return body ? body->IsInputEnabled() : CEntity::IsInputEnabled();
}

int CUIObject::HasFocus() const {
  CEntity* body = Body();
  return body ? body->HasFocus() : CEntity::HasFocus();
}

double CUIObject::GetX() const {
  CEntity* body = BodyLinkedWith(LINK_MOVE);
  return body ? body->GetX() : CEntity::GetX();
}

double CUIObject::GetY() const {
  CEntity* body = BodyLinkedWith(LINK_MOVE);
  return body ? body->GetY() : CEntity::GetY();
}

double CUIObject::GetZ() const {
  CEntity* body = BodyLinkedWith(LINK_Z);
  return body ? body->GetZ() : CEntity::GetZ();
}

double CUIObject::GetDrawZ() const {
  CEntity* body = BodyLinkedWith(LINK_Z);
  return body ? body->GetDrawZ() : CEntity::GetDrawZ();
}

double CUIObject::GetWidth() const {
  CEntity* body = BodyLinkedWith(LINK_SIZE);
  return body ? body->GetWidth() : CEntity::GetWidth();
}

double CUIObject::GetHeight() const {
  CEntity* body = BodyLinkedWith(LINK_SIZE);
  return body ? body->GetHeight() : CEntity::GetHeight();
}

double CUIObject::GetAlpha() const {
  CEntity* body = BodyLinkedWith(LINK_ALPHA);
  return body ? body->GetAlpha() : CEntity::GetAlpha();
}

double CUIObject::GetAngle() const {
  CEntity* body = BodyLinkedWith(LINK_ROTATE);
  return body ? body->GetAngle() : CEntity::GetAngle();
}

RECT CUIObject::GetClipRect() const {
  CEntity* body = BodyLinkedWith(LINK_CLIP);
  return body ? body->GetClipRect() : CEntity::GetClipRect();
}

// Reads from the same entity that SetFlags writes to. While a body is linked, the ENT_HAS_BODY bit
// set on this object is therefore not part of the answer.
uint32_t CUIObject::GetFlags() const {
  CEntity* body = Body();
  return body ? body->GetFlags() : CEntity::GetFlags();
}

unsigned CUIObject::GetLayer() const {
  CEntity* body = Body();
  return body ? body->GetLayer() : CEntity::GetLayer();
}

double CUIObject::GetLeft() const {
  CEntity* body = BodyLinkedWith(LINK_SCALE | LINK_MOVE);
  return body ? body->GetLeft() : CEntity::GetLeft();
}

double CUIObject::GetTop() const {
  CEntity* body = BodyLinkedWith(LINK_SCALE | LINK_MOVE);
  return body ? body->GetTop() : CEntity::GetTop();
}

double CUIObject::GetRight() const {
  CEntity* body = BodyLinkedWith(LINK_SIZE | LINK_MOVE);
  return body ? body->GetRight() : CEntity::GetRight();
}

double CUIObject::GetBottom() const {
  CEntity* body = BodyLinkedWith(LINK_SIZE | LINK_MOVE);
  return body ? body->GetBottom() : CEntity::GetBottom();
}
