// The root of every engine object: geometry and drawing state, flags, an id given by the
// object module, a name, links to child objects that follow it, and event bindings (when
// event code X reaches the object, message M is sent). Every change that affects drawing is
// reported to the object module through Redraw.
//
// A registered object belongs to its object module: it is destroyed only through
// CObjectModule::RemoveObject, never deleted directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/entity/object_message.h"
#include "engine/core/entity/render_state.h"

class CDrawable;
class CObjectModule;
class GameCore;

class CEntity {
 public:
  enum Kind : int {
    KIND_ENTITY = 1,
    KIND_SPRITE = 2,
    KIND_CANVAS = 3,
    KIND_UI_OBJECT = 4,
    KIND_CHECK_BUTTON = 6,
    KIND_IMAGE_BUTTON = 8,
  };

  CEntity();
  // Leaves its parent, unlinks every child and removes its LINK_DELETE children from the
  // object module.
  virtual ~CEntity();
  CEntity(const CEntity&) = delete;
  CEntity& operator=(const CEntity&) = delete;

  // Registration, called by the object module: stores the core, its object module and id.
  virtual void Attach(GameCore* core, int id);
  // Registers another object with this object's module, this object as its creator; the
  // object's OnCreate result, or 0 when this object is not attached.
  virtual int AddObject(CEntity* object);
  // Called at the end of registration; its result is the registration's result.
  virtual int OnCreate() { return 0; }
  virtual int GetKind() const { return KIND_ENTITY; }

  // Geometry. Each passes the change on to the children linked for it.
  virtual void SetPosition(double x, double y);
  virtual void MoveBy(double dx, double dy);
  virtual void SetSizeShared(double width, double height);
  virtual void SetZ(double z);
  virtual void MoveZ(double dz);  // z is capped at kMaxZ
  virtual void BringToFront();
  virtual void Show();
  virtual void Hide();
  virtual void SetAlpha(double alpha);
  virtual void SetAngle(double degrees);
  virtual void RotateBy(double delta);
  // Turns the centre about (px, py) by delta degrees, then the object itself.
  virtual void RotateAround(double px, double py, double delta);
  virtual void Scale(double sx, double sy);
  // Negative or NaN sizes become 0; LINK_SCALE children scale along (or take the size when
  // this object had none).
  virtual void SetSize(double width, double height);
  virtual void SetClipRect(int left, int top, int right, int bottom);
  virtual void SetVisible(int visible);
  virtual void SetState(const RenderState& state);  // no propagation, no redraw
  virtual void SetHost(CEntity* host);

  // Children. A child is linked once; linking it again replaces its flags (answers 0).
  // Answers the number of children, or 0 for null, this object, or a link that would make
  // a cycle.
  virtual int AddChild(CEntity* child, uint32_t link_flags);
  virtual uint32_t GetChildFlags(int id) const;
  virtual void SetChildFlags(int id, uint32_t link_flags);
  virtual void RemoveChild(int id);
  virtual int HasChild(int id) const;
  virtual int Contains(int id) const;  // this object or a descendant
  virtual void RemoveAllChildren();
  virtual void ClearParent();               // forgets the parent without telling it
  virtual void SetParent(CEntity* parent);  // leaves the current parent first
  // OnMessage of every LINK_BROADCAST child, at once. A payload message gives each child a
  // payload of its own; the one passed in is freed.
  virtual void Broadcast(const ObjectMessage& msg);

  virtual void SetName(const char* text);  // null or empty changes nothing
  virtual void EnableInput(int enable);
  virtual void EnableDrag(int enable);
  virtual void SetFocusable(int focusable);
  virtual void SetFlags(uint32_t flags);
  virtual void AddFlags(uint32_t flags);
  virtual void RemoveFlags(uint32_t flags);
  virtual void SetLayer(unsigned layer);  // above kMaxLayer becomes kMaxLayer
  virtual void SetTopMost();              // kTopMostLayer, for this object and every child
  virtual void Redraw();

  // The default handler; derived classes pass on what they do not handle. Answers 1.
  virtual int OnMessage(const ObjectMessage& msg);

  virtual CEntity* GetHost() const { return host_; }
  virtual RenderState GetState() const { return state_; }
  virtual int GetId() const { return id_; }
  virtual CEntity* GetParent() const { return parent_; }
  virtual int AlwaysZero(int) { return 0; }
  // 1 when the world point lies on the object.
  virtual int HitTest(double x, double y);
  virtual int IsShown() const { return state_.shown; }
  virtual int IsVisible() const { return (state_.flags & ENT_HIDDEN) == 0; }
  virtual int IsInputEnabled() const { return (state_.flags & ENT_INPUT) != 0; }
  virtual int HasBody() const { return (state_.flags & ENT_HAS_BODY) != 0; }
  virtual int HasFocus() const;  // this object or a child
  virtual int IsFocusable() const { return (state_.flags & ENT_FOCUSABLE) != 0; }
  virtual double GetX() const { return state_.x; }
  virtual double GetY() const { return state_.y; }
  virtual double GetZ() const { return state_.z; }
  virtual double GetDrawZ() const { return state_.z + 1e-7; }
  virtual double GetWidth() const { return state_.width; }
  virtual double GetHeight() const { return state_.height; }
  virtual double GetAlpha() const { return state_.alpha; }
  virtual double GetAngle() const { return state_.angle; }
  virtual RECT GetClipRect() const { return state_.clip; }
  virtual uint32_t GetFlags() const { return state_.flags; }
  virtual unsigned GetLayer() const { return state_.layer; }
  virtual double GetLeft() const { return state_.x - state_.width * 0.5; }
  virtual double GetRight() const { return state_.x + state_.width * 0.5; }
  virtual double GetTop() const { return state_.y - state_.height * 0.5; }
  virtual double GetBottom() const { return state_.y + state_.height * 0.5; }
  // The image drawn for this object; a plain entity has none and is never drawn.
  virtual CDrawable* GetImage() { return nullptr; }
  // Called on a host by SetHost.
  virtual void OnHostChild(CEntity* /*child*/) {}

  bool IsAttached() const { return module_ != nullptr && id_ != 0; }
  GameCore* GetCore() const { return core_; }
  CObjectModule* GetAttachedModule() const { return module_; }

  // Delivered now through the object module; the target's answer (0 when there is none).
  // Not attached, or target or type 0: 0.
  int SendMessage(const ObjectMessage& msg);
  // Queued for the module's next update; 1 when queued.
  int PostMessage(const ObjectMessage& msg);

  // Event bindings, in the order they were added. A binding with the same code, target and
  // type as an existing one is ignored. Binding an input event code makes the object take
  // input and adds the binding to the LINK_BODY children too.
  void AddEventHandler(int code, const ObjectMessage& msg);
  void BindEventToSelf(int code);
  void BindEvent(int code, int target, int type, intptr_t p1, intptr_t p2);
  void RemoveEventHandler(int code);
  const ObjectMessage* FindEventHandler(int code) const;
  // The next message bound to code at or after *position, with *position moved past it;
  // null at the end.
  const ObjectMessage* FindNextEventHandler(int code, size_t* position) const;

  const char* GetName() const { return has_name_ ? name_.c_str() : nullptr; }

  void LockCore();
  void UnlockCore();

 protected:
  RenderState& MutableState() { return state_; }

 private:
  struct ChildLink {
    CEntity* child;
    uint32_t flags;
  };
  struct EventBinding {
    int code;
    ObjectMessage message;
  };

  // Calls fn(child) for each link whose flags have any of the bits; links may change
  // while it runs.
  template <typename Fn>
  void ForChildren(uint32_t bits, Fn&& fn);
  ChildLink* FindLink(int id);
  const ChildLink* FindLink(int id) const;
  void UnlinkChild(const CEntity* child);
  bool LinksTo(const CEntity* other) const;
  void ConfineCursor(bool confine);

  GameCore* core_ = nullptr;
  CObjectModule* module_ = nullptr;
  RenderState state_;
  int id_ = 0;
  CEntity* parent_ = nullptr;
  CEntity* host_ = nullptr;
  std::vector<ChildLink> children_;
  std::vector<EventBinding> bindings_;
  std::string name_;
  bool has_name_ = false;
  RECT saved_cursor_clip_;
  bool cursor_confined_ = false;
};
