/*
 * Keeps a scene object's position, size, visibility and flags in one render state and carries
 * changes down a tree of child links. Each link has flag bits that say which changes reach that
 * child, so a setter usually updates its own state and then calls the same function on the
 * children whose bit is set. A child's parent pointer and the parent's link are two halves of one
 * relation and must change together. Attach connects the object to its core and module; messages,
 * redraws and ordering go through the module. Event bindings map an event code to the message to
 * be sent for it.
 */
#include "engine/core/entity/entity.h"

#include <cmath>
#include <utility>

#include "engine/core/entity/input_state.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/image/drawable.h"
#include "engine/core/objmod/object_module.h"

// Until it is given a position, a new object lies far outside the screen.
CEntity::CEntity() {
  state_.x = -100000.0;
  state_.y = -100000.0;
  state_.alpha = 1.0;
}

// The links are moved out before the loop, because removing a child can call back into this object
// and change the list. Each child loses its parent pointer before it is removed, so that its own
// destructor does not reach back into this one. Children without LINK_DELETE live on without a
// parent.
CEntity::~CEntity() {
  if (IsAttached()) module_->ForgetObject(this);
  if (cursor_confined_) ConfineCursor(false);
  CEntity::SetParent(nullptr);
  std::vector<ChildLink> links = std::move(children_);
  children_.clear();
  for (const ChildLink& link : links) {
    link.child->ClearParent();
    if ((link.flags & LINK_DELETE) && IsAttached()) module_->RemoveObject(link.child->GetId());
  }
}

// One matching bit is enough when several are given. The size is read again on each turn, so links
// added during the loop are visited too.
template <typename Fn>
void CEntity::ForChildren(uint32_t bits, Fn&& fn) {
  // By index: a child's reaction may add or remove links of this object.
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].flags & bits) fn(children_[i].child);
  }
}

// A missing core, or an object module of another type, leaves module_ null. The functions that
// need the module test for this and then do nothing or return 0.
void CEntity::Attach(GameCore* core, int id) {
  core_ = core;
  module_ = core ? dynamic_cast<CObjectModule*>(core->GetModule(MODULE_ID_OBJECT)) : nullptr;
  id_ = id;
}

int CEntity::AddObject(CEntity* object) {
  if (module_ == nullptr || object == nullptr) return 0;
  return module_->AddObject(object, this);
}

// Works through the difference, so that linked children keep their offset: going from 10,10 to
// 15,12 moves a child at 20,20 to 25,22.
void CEntity::SetPosition(double x, double y) { MoveBy(x - state_.x, y - state_.y); }

void CEntity::MoveBy(double dx, double dy) {
  state_.x += dx;
  state_.y += dy;
  // The clip rectangle is in the same coordinates as the position and not relative to the object,
  // so it stays where it is unless both flags are set.
  if ((state_.flags & ENT_CLIP_FOLLOWS_MOVE) && (state_.flags & ENT_CLIPPED)) {
    RECT& c = state_.clip;
    c = {TruncToInt(c.left + dx), TruncToInt(c.top + dy), TruncToInt(c.right + dx),
         TruncToInt(c.bottom + dy)};
  }
  ForChildren(LINK_MOVE, [&](CEntity* child) { child->MoveBy(dx, dy); });
}

// Gives the linked children this very size, whereas SetSize scales them in proportion.
void CEntity::SetSizeShared(double width, double height) {
  state_.width = width;
  state_.height = height;
  ForChildren(LINK_SIZE, [&](CEntity* child) { child->SetSizeShared(width, height); });
}

void CEntity::SetZ(double z) { MoveZ(z - state_.z); }

// Children get the full dz even when this object stops at kMaxZ, and each applies the limit to
// itself.
void CEntity::MoveZ(double dz) {
  state_.z += dz;
  if (state_.z > kMaxZ) state_.z = kMaxZ;
  ForChildren(LINK_Z, [&](CEntity* child) { child->MoveZ(dz); });
}

// Looks only at the object's own layer, so it does not rise above objects in a higher one.
// Children linked by LINK_Z rise by the same difference.
void CEntity::BringToFront() {
  if (IsAttached()) SetZ(module_->GetTopZ(GetLayer()) + 1.0);
}

// A child with LINK_AUTOHIDE comes back only if the parent's Hide was what hid it. One that was
// already hidden then has no mark and stays hidden.
void CEntity::Show() {
  state_.shown = 1;
  for (size_t i = 0; i < children_.size(); ++i) {
    ChildLink& link = children_[i];
    if (link.flags & LINK_SHOW) {
      link.child->Show();
    } else if ((link.flags & LINK_AUTOHIDE) && (link.flags & LINK_HIDDEN_BY_PARENT)) {
      // The mark is cleared before the child is called, because the child's reaction may change
      // children_ and make the reference invalid. The same holds for setting it in Hide.
      link.flags &= ~LINK_HIDDEN_BY_PARENT;
      link.child->Show();
    }
  }
}

void CEntity::Hide() {
  state_.shown = 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    ChildLink& link = children_[i];
    if (link.flags & LINK_HIDE) {
      link.child->Hide();
    } else if ((link.flags & LINK_AUTOHIDE) && link.child->IsShown()) {
      link.flags |= LINK_HIDDEN_BY_PARENT;
      link.child->Hide();
    }
  }
}

// Linked children take on the same alpha; it is not multiplied with their own.
void CEntity::SetAlpha(double alpha) {
  state_.alpha = alpha;
  ForChildren(LINK_ALPHA, [&](CEntity* child) { child->SetAlpha(alpha); });
}

void CEntity::SetAngle(double degrees) { RotateBy(degrees - state_.angle); }

// The object turns in place, while linked children travel round its centre and turn by the same
// angle.
void CEntity::RotateBy(double delta) {
  state_.angle += delta;
  const double cx = state_.x;
  const double cy = state_.y;
  ForChildren(LINK_ROTATE, [&](CEntity* child) { child->RotateAround(cx, cy, delta); });
}

// The y axis points down, so dy is taken with its sign reversed and a positive angle turns
// anticlockwise on the screen. A point 10 to the right of the pivot, turned by 90 degrees, gets dx
// = 10 and dy = 0 and ends 10 above it. The move comes before RotateBy, so that this object's own
// children are turned about its new centre.
void CEntity::RotateAround(double px, double py, double delta) {
  double nx = state_.x;
  double ny = state_.y;
  if (delta != 0) {
    const double a = delta * kDegToRad;
    const double dx = state_.x - px;
    const double dy = py - state_.y;
    nx = px + dx * std::cos(a) - dy * std::sin(a);
    ny = py - (dy * std::cos(a) + dx * std::sin(a));
  }
  SetPosition(nx, ny);
  RotateBy(delta);
}

void CEntity::Scale(double sx, double sy) {
  state_.width *= sx;
  state_.height *= sy;
  ForChildren(LINK_SCALE, [&](CEntity* child) { child->Scale(sx, sy); });
}

void CEntity::SetSize(double width, double height) {
  // Written as a negation so that NaN becomes 0 as well as a negative size.
  if (!(width >= 0)) width = 0;
  if (!(height >= 0)) height = 0;
  const double old_w = state_.width;
  const double old_h = state_.height;
  // The ratio needs an old size other than 0, or the division would give infinity or NaN. Growing
  // from 100 x 50 to 200 x 50 scales by 2 and 1, so a child of 30 x 10 becomes 60 x 10. Without a
  // ratio the children get the new size itself.
  if (old_w != 0 && old_h != 0) {
    ForChildren(LINK_SCALE, [&](CEntity* child) { child->Scale(width / old_w, height / old_h); });
  } else {
    ForChildren(LINK_SCALE, [&](CEntity* child) { child->SetSize(width, height); });
  }
  state_.width = width;
  state_.height = height;
}

void CEntity::SetClipRect(int left, int top, int right, int bottom) {
  state_.clip = {left, top, right, bottom};
  state_.flags |= ENT_CLIPPED;
  ForChildren(LINK_CLIP, [&](CEntity* child) { child->SetClipRect(left, top, right, bottom); });
}

// Changes a flag apart from state_.shown, so Show and Hide do not undo it, and children are
// redrawn but not given the flag.
void CEntity::SetVisible(int visible) {
  if (visible) {
    state_.flags &= ~ENT_HIDDEN;
  } else {
    state_.flags |= ENT_HIDDEN;
  }
  Redraw();
}

// Replaces the state as a whole, flags and layer included, without telling the children or asking
// for a redraw.
void CEntity::SetState(const RenderState& state) { state_ = state; }

void CEntity::SetHost(CEntity* host) {
  host_ = host;
  if (host != nullptr && host != this) host->OnHostChild(this);
}

// Searches the whole tree below this object. The search ends because AddChild refuses links that
// would close a circle.
bool CEntity::LinksTo(const CEntity* other) const {
  for (const ChildLink& link : children_) {
    if (link.child == other || link.child->LinksTo(other)) return true;
  }
  return false;
}

// Returns the new number of children, or 0 when no link was added: for null, for the object
// itself, for an ancestor, and for a child already linked, whose flags are replaced all the same.
int CEntity::AddChild(CEntity* child, uint32_t link_flags) {
  if (child == nullptr || child == this) return 0;
  for (ChildLink& link : children_) {
    if (link.child == child) {
      link.flags = link_flags;
      return 0;
    }
  }
  if (child->LinksTo(this)) return 0;  // would make a cycle
  // Takes the child out of its former parent's list first, so that it is never in two lists.
  child->SetParent(this);
  // A child added to a topmost object has to catch up, since SetTopMost reached only the children
  // present at the time.
  if ((state_.flags & ENT_TOPMOST) && state_.layer == kTopMostLayer) child->SetTopMost();
  children_.push_back({child, link_flags});
  return static_cast<int>(children_.size());
}

CEntity::ChildLink* CEntity::FindLink(int id) {
  for (ChildLink& link : children_) {
    if (link.child->GetId() == id) return &link;
  }
  return nullptr;
}

const CEntity::ChildLink* CEntity::FindLink(int id) const {
  return const_cast<CEntity*>(this)->FindLink(id);
}

// Returns 0 both for an unknown id and for a link without flags; HasChild tells the two apart.
uint32_t CEntity::GetChildFlags(int id) const {
  const ChildLink* link = FindLink(id);
  return link ? link->flags : 0;
}

void CEntity::SetChildFlags(int id, uint32_t link_flags) {
  if (ChildLink* link = FindLink(id)) link->flags = link_flags;
}

// Only cuts the link, whatever its flags; the child is not deleted. The pointer is copied first
// because erasing destroys the link that holds it.
void CEntity::RemoveChild(int id) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].child->GetId() == id) {
      CEntity* child = children_[i].child;
      children_.erase(children_.begin() + static_cast<ptrdiff_t>(i));
      child->ClearParent();
      return;
    }
  }
}

// Leaves the child's parent pointer alone, as SetParent, which calls this, overwrites it next.
void CEntity::UnlinkChild(const CEntity* child) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].child == child) {
      children_.erase(children_.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
  }
}

int CEntity::HasChild(int id) const { return FindLink(id) != nullptr; }

// Counts the object itself and searches all levels below it, while HasChild looks at direct
// children only.
int CEntity::Contains(int id) const {
  if (GetId() == id) return 1;
  for (const ChildLink& link : children_) {
    if (link.child->Contains(id)) return 1;
  }
  return 0;
}

void CEntity::RemoveAllChildren() {
  std::vector<ChildLink> links = std::move(children_);
  children_.clear();
  for (const ChildLink& link : links) link.child->ClearParent();
}

// Clears just the child's half of the relation, so the caller must already have taken the link out
// of the parent's list.
void CEntity::ClearParent() { parent_ = nullptr; }

void CEntity::SetParent(CEntity* parent) {
  // The link is found by address: objects that are not registered yet all have id 0.
  if (parent_ != nullptr) parent_->UnlinkChild(this);
  parent_ = parent;
}

void CEntity::Broadcast(const ObjectMessage& msg) {
  // Every receiver frees the payload it gets, so each child gets a copy of its own and the
  // broadcast one is freed once all have had theirs.
  const ObjectPayload* payload = PeekPayload(msg);
  const auto deliver = [&](CEntity* child) {
    ObjectMessage own = msg;
    if (payload != nullptr) own.p1 = MakePayload(payload->bytes);
    child->OnMessage(own);
  };
  // The scope has to last for the whole round of deliveries, hence the loop inside its block.
  // Without a module there is none to open, and the children still get the message.
  if (module_ != nullptr) {
    CObjectModule::DispatchScope scope(*module_);
    ForChildren(LINK_BROADCAST, deliver);
  } else {
    ForChildren(LINK_BROADCAST, deliver);
  }
  ReleasePayload(msg);
}

// Null and empty texts are ignored, so a name once set can be replaced but not removed here.
void CEntity::SetName(const char* text) {
  if (text == nullptr || *text == '\0') return;
  name_ = text;
  has_name_ = true;
}

void CEntity::EnableInput(int enable) {
  if (enable) {
    state_.flags |= ENT_INPUT;
  } else {
    state_.flags &= ~ENT_INPUT;
  }
  ForChildren(LINK_INPUT, [&](CEntity* child) { child->EnableInput(enable); });
}

// The bindings store the id as it is now, so the object must be registered first; a message with
// target 0 is dropped. Press and release come back to OnMessage, which confines the cursor, and a
// drag arrives there as OBJMSG_MOVE_BY. Disabling removes the bindings of OBJMSG_DRAG, other
// targets included, and leaves those of press and release.
void CEntity::EnableDrag(int enable) {
  if (enable) {
    BindEvent(OBJMSG_PRESS, GetId(), OBJMSG_PRESS, 0, 0);
    BindEvent(OBJMSG_RELEASE, GetId(), OBJMSG_RELEASE, 0, 0);
    BindEvent(OBJMSG_DRAG, GetId(), OBJMSG_MOVE_BY, 0, 0);
  } else {
    RemoveEventHandler(OBJMSG_DRAG);
  }
}

void CEntity::SetFocusable(int focusable) {
  if (focusable) {
    state_.flags |= ENT_FOCUSABLE;
  } else {
    state_.flags &= ~ENT_FOCUSABLE;
  }
}

void CEntity::SetFlags(uint32_t flags) { state_.flags = flags; }
void CEntity::AddFlags(uint32_t flags) { state_.flags |= flags; }
void CEntity::RemoveFlags(uint32_t flags) { state_.flags &= ~flags; }

void CEntity::SetLayer(unsigned layer) { state_.layer = layer > kMaxLayer ? kMaxLayer : layer; }

// Reaches the children whatever their link flags are, and sets the layer directly without the
// limit of SetLayer.
void CEntity::SetTopMost() {
  state_.layer = kTopMostLayer;
  state_.flags |= ENT_TOPMOST;
  for (size_t i = 0; i < children_.size(); ++i) children_[i].child->SetTopMost();
}

void CEntity::Redraw() {
  if (IsAttached()) module_->ObjectChanged(this);
  ForChildren(LINK_REDRAW, [](CEntity* child) { child->Redraw(); });
}

void CEntity::ConfineCursor(bool confine) {
  // The platform layer has no cursor confinement yet: the saved clip is only kept, so that
  // the release restores what the press saved once it has.
  cursor_confined_ = confine;
  if (confine) saved_cursor_clip_ = state_.clip;
}

int CEntity::OnMessage(const ObjectMessage& msg) {
  const bool confining = (state_.flags & ENT_CLIPPED) && (state_.flags & ENT_CONFINE_CURSOR);
  switch (msg.type) {
    case OBJMSG_PRESS:
      if (confining) ConfineCursor(true);
      break;
    case OBJMSG_RELEASE:
      if (confining) ConfineCursor(false);
      break;
    case OBJMSG_DRAG:
    case OBJMSG_MOVE_BY:
      // A message without input state carries no distance, and the pointer read from it is used
      // without a further check.
      if (msg.p2 != 0) {
        const auto* input = InputStateOf(msg);
        MoveBy(input->dx, input->dy);
        Redraw();
      }
      break;
    case OBJMSG_SHOW:
      Show();
      Redraw();
      break;
    case OBJMSG_HIDE:
      Hide();
      Redraw();
      break;
    case OBJMSG_TEXT_PAYLOAD:
    case OBJMSG_DATA_PAYLOAD:
      // The receiver owns the payload. This class has no use for it, but must free it or it would
      // leak.
      ReleasePayload(msg);
      break;
    default:
      break;
  }
  return 1;
}

int CEntity::HitTest(double x, double y) {
  if ((state_.flags & ENT_CLIPPED) && !PointInRect(state_.clip, x, y)) return 0;
  const bool alpha_test = (state_.flags & ENT_ALPHA_HITTEST) != 0;
  CDrawable* image = alpha_test ? GetImage() : nullptr;
  if (alpha_test && image == nullptr) return 0;
  // The bounds are those of the unturned object, so they can rule out a point only while the angle
  // is 0.
  if (state_.angle == 0 && !PointInRect(GetStateBounds(state_), x, y)) return 0;
  if (state_.angle == 0 && !alpha_test) return 1;

  // The point turned into the object's frame about its truncated centre.
  double rx = x;
  double ry = y;
  if (state_.angle != 0) {
    const int cx = TruncToInt(state_.x);
    const int cy = TruncToInt(state_.y);
    const double dx = x - cx;
    const double dy = cy - y;
    const double a = state_.angle * kDegToRad;
    // The reverse of the turn in RotateAround: at 90 degrees a point 10 above the centre becomes
    // one 10 to its right. Rounding afterwards removes the small errors of sine and cosine.
    const double tx = dx * std::cos(a) + dy * std::sin(a);
    const double ty = dy * std::cos(a) - dx * std::sin(a);
    rx = cx + double(RoundHalfAway(tx));
    ry = cy - double(RoundHalfAway(ty));
  }
  // Counts from the left edge, with x at the centre. For a width of 10 the offset -5 gives 0.5 and
  // so column 0, and the offset 4 gives 9.5 and so column 9.
  const int lx = TruncToInt((rx - state_.x) + (state_.width + 1) * 0.5);
  const int ly = TruncToInt((ry - state_.y) + (state_.height + 1) * 0.5);
  if (alpha_test) return image->IsOpaqueAt(lx, ly) ? 1 : 0;
  // The bottom edge row is part of a turned object, the right edge column is not.
  return (lx >= 0 && lx < state_.width && ly >= 0 && ly <= state_.height) ? 1 : 0;
}

int CEntity::HasFocus() const {
  if (state_.flags & ENT_FOCUSED) return 1;
  for (const ChildLink& link : children_) {
    if (link.child->HasFocus()) return 1;
  }
  return 0;
}

// Takes over the payload even when the message is refused, so the caller must not use or free it
// afterwards.
int CEntity::SendMessage(const ObjectMessage& msg) {
  if (!IsAttached() || msg.target == 0 || msg.type == 0) {
    ReleasePayload(msg);
    return 0;
  }
  return module_->DeliverMessage(msg);
}

int CEntity::PostMessage(const ObjectMessage& msg) {
  if (!IsAttached() || msg.target == 0 || msg.type == 0) {
    ReleasePayload(msg);
    return 0;
  }
  return module_->PostObjectMessage(msg);
}

// A binding counts as a repeat if code, target and type agree. The parameters are not compared, so
// a second one that differs only in p1 or p2 is dropped and the first stays.
void CEntity::AddEventHandler(int code, const ObjectMessage& msg) {
  for (const EventBinding& b : bindings_) {
    if (b.code == code && b.message.target == msg.target && b.message.type == msg.type) return;
  }
  bindings_.push_back({code, msg});
  // Input events need the object to accept input, so binding one switches it on. Children linked
  // by LINK_BODY get the same message with its target unchanged, so input on them reports to the
  // same receiver.
  if (IsInputEventCode(code)) {
    EnableInput(1);
    Redraw();
    ForChildren(LINK_BODY, [&](CEntity* child) { child->AddEventHandler(code, msg); });
  }
}

void CEntity::BindEventToSelf(int code) { BindEvent(code, GetId(), code, 0, 0); }

void CEntity::BindEvent(int code, int target, int type, intptr_t p1, intptr_t p2) {
  AddEventHandler(code, ObjectMessage{target, type, p1, p2});
}

void CEntity::RemoveEventHandler(int code) {
  std::erase_if(bindings_, [code](const EventBinding& b) { return b.code == code; });
}

const ObjectMessage* CEntity::FindEventHandler(int code) const {
  size_t position = 0;
  return FindNextEventHandler(code, &position);
}

// Start with a position of 0 and pass it back unchanged to walk through all bindings of a code;
// after the last one, further calls keep returning null. The pointer leads into bindings_, so
// adding or removing a binding can make it invalid.
const ObjectMessage* CEntity::FindNextEventHandler(int code, size_t* position) const {
  for (size_t i = *position; i < bindings_.size(); ++i) {
    if (bindings_[i].code == code) {
      *position = i + 1;
      return &bindings_[i].message;
    }
  }
  *position = bindings_.size();
  return nullptr;
}

// Does nothing before the object has a core. Attach must not change the core between this and
// UnlockCore, or the two calls would no longer match.
void CEntity::LockCore() {
  if (core_ != nullptr) core_->Lock();
}

void CEntity::UnlockCore() {
  if (core_ != nullptr) core_->Unlock();
}
