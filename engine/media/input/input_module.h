// "InputModule" (module 1005): turns the host window's pointer, button, key and character
// messages into input events, the object messages OBJMSG_POINTER_ENTER to OBJMSG_FOCUS_LOST,
// posted to engine objects through the object module. It keeps the input state that every
// event carries a copy of, decides hover, dwell, press, click, double click, drag, wheel,
// keyboard focus and two-byte characters, keeps hover inside the modal object while one is
// set, and drives the mouse cursor through the window backend.
//
// Targets: the input listener (L) gets nearly every event first; pointer events go to the
// hovered object (H), which is the pressed one while a button is held, and key, character
// and wheel events to the focus object (F). An object gets an event only through its
// bindings of the event's code (CEntity::AddEventHandler): each bound message is posted,
// with a copy of the input state in p2 when the binding left p2 0.
//
// Time is the module's tick (GetLastTickTime), every 100 ms: presses and dwell are timed in
// those steps. Pointer coordinates arrive in client pixels and are kept in view coordinates
// (less the object module's view left and top).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/entity/input_state.h"
#include "engine/core/entity/object_message.h"
#include "engine/core/gamecore/engine_module.h"
#include "engine/core/gamecore/message_table.h"
#include "engine/core/objmod/module_messages.h"
#include "platform/window/window_backend.h"

class CEntity;
class CMemPool;
class CObjectModule;

class CInputModule : public CEngineModule {
 public:
  static constexpr const char* kName = "InputModule";
  static constexpr const char* kCursorObjectName = "object_cursor";
  static constexpr uint32_t kUpdateInterval = 100;     // ms
  static constexpr uint32_t kDefaultHoverDelay = 500;  // ms
  static constexpr uint32_t kDoubleClickTime = 500;    // ms
  static constexpr int kMaxQueueLength = 1024;

  // The window's cursor and pointer position come from the backend; without one the module
  // keeps its cursor state only and never sees the pointer leave the window.
  explicit CInputModule(plat::WindowBackend* window = nullptr);
  ~CInputModule() override;

  // CEngineModule.
  int Init() override;       // the pools, the 100 ms interval
  void Shutdown() override;  // takes back the events not yet delivered, frees the pools
  void Update() override;    // messages, dwell, hover and focus checks, cursor in window
  int GetId() const override { return MODULE_ID_INPUT; }
  const char* GetName() const override { return kName; }
  // The MODMSG_INPUT_ types; answers 1 for every type.
  int OnMessage(int type, intptr_t param, intptr_t extra) override;
  int GetMaxQueueLength() const override { return kMaxQueueLength; }
  void DropMessage(const ModuleMessage& msg) override;
  static const MessageTable<CInputModule>& GetMessageTable();

  // From the host window: client coordinates, flags as the window message carries them.
  // While input is disabled they do nothing, but for the first-press report.
  virtual void OnMouseMove(int x, int y, uint32_t flags);
  // One event per message, whatever the delta's size (taken as a signed 16-bit value).
  virtual void OnMouseWheel(int x, int y, int delta, uint32_t flags);
  virtual void OnLButtonDown(int x, int y, uint32_t flags);
  virtual void OnLButtonUp(int x, int y, uint32_t flags);
  // The window system's double click, in place of the second button-down.
  virtual void OnLButtonDblClk(int x, int y, uint32_t flags);
  virtual void OnRButtonDown(int x, int y, uint32_t flags);
  virtual void OnRButtonUp(int x, int y, uint32_t flags);
  virtual void OnMButtonDown(int x, int y, uint32_t flags);
  virtual void OnMButtonUp(int x, int y, uint32_t flags);
  virtual void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags);
  virtual void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags);
  // One byte of a GBK character: a byte of 127 or above waits for the byte that ends it; a
  // single byte below 32 is dropped.
  virtual void OnChar(uint32_t byte, uint32_t repeat, uint32_t flags);
  // The host window lost the keyboard focus: buttons released, hover and focus gone, the
  // cursor shown, the state back to its start. Also while input is disabled.
  virtual void ResetInput();

  // 1 when the id is not 0, the object exists and its hit test of the point is true.
  virtual int IsPointOnObject(int x, int y, int id);
  // 1 without a modal object, or when the id is the modal object or a descendant. A modal
  // object that is gone, hidden or invisible is forgotten.
  virtual int IsInsideModal(int id);
  // Hover at the point (view coordinates) from the object module's hit test.
  virtual void UpdateHover(int x, int y);
  // The pointer moved to (x, y), turned into view coordinates in place.
  virtual void SetMousePos(int* x, int* y);
  // Gives an event record and its state copy back to the pools.
  virtual void ReleaseEventMessage(intptr_t record);
  // The pointer-move handling again at the recorded position, without moving it.
  virtual void RefreshHover();
  // OBJMSG_POINTER_LEAVE to the hovered object, which is forgotten.
  virtual void ClearHover();
  // Sets the cursor: through the "object_cursor" object when there is one (its answer),
  // else the stored handle (1). 0 while the cursor is hidden.
  virtual int UpdateCursor();
  virtual void SetHoverDelay(uint32_t ms) { hover_delay_ = ms; }
  virtual void SetModalObject(int id) { modal_id_ = id; }
  virtual int SetListener(int id);  // the previous listener
  // The focus moves to the object's first focusable ancestor-or-self, or to none. Answers
  // the previous focus, or 0 when the focus did not change.
  virtual int SetFocusObject(int id);
  // A new handle is stored and the cursor shown; then UpdateCursor's answer.
  virtual int SetCursorHandle(plat::HCURSOR cursor);
  virtual void ShowMouseCursor(int show);
  // Typed text on, its composition window at the caret (view coordinates); off.
  virtual void StartTextInput(const plat::RECT& caret);
  virtual void StopTextInput();
  // Binds the code to the message on the listener, or removes its bindings of the code;
  // 0 without a listener object.
  virtual int AddListenerHandler(int code, const ObjectMessage& msg);
  virtual int RemoveListenerHandler(int code);
  // Posts the event to the object: for an input event code every message bound to it (1
  // when there was one), for any other code {id, code} itself (1). 0 for id 0 or an
  // object that does not exist.
  virtual int PostInputEvent(int code, int id);

  InputState GetInputState() const { return state_; }
  int GetListener() const { return listener_id_; }
  int GetModalObject() const { return modal_id_; }
  uint32_t GetHoverDelay() const { return hover_delay_; }
  plat::HCURSOR GetCursorHandle() const { return cursor_; }
  bool IsCursorShown() const { return cursor_shown_; }
  bool IsInputEnabled() const { return input_enabled_; }
  void EnableInput(bool enable) { input_enabled_ = enable; }

 private:
  // An event as posted to the object module: the message first, so a pointer to the record
  // is a pointer to its message.
  struct EventRecord {
    ObjectMessage message;
    InputState* state;  // the copy in message.p2 made from the state pool, or null
  };

  CObjectModule* Objects() const;
  void PostEvent(const ObjectMessage& bound);
  void PostToListenerAnd(int code, int id);
  bool Held(uint32_t bits) const { return (state_.flags & bits) != 0; }
  void ClearFlags(uint32_t bits) { state_.flags &= ~bits; }
  // Update's checks.
  void CheckDwell(uint32_t now);
  void CheckHoverAndFocus(CObjectModule& objects);
  void CheckCursorInWindow();
  void ShowSystemCursor(bool show);

  plat::WindowBackend* window_;
  InputState state_;
  int listener_id_ = 0;
  int modal_id_ = 0;
  uint32_t hover_delay_ = kDefaultHoverDelay;
  uint32_t rest_time_ = 0;
  uint32_t tick_stamp_ = 0;
  uint32_t double_click_time_ = kDoubleClickTime;
  bool press_pending_ = false;  // a left press that a second one may make a double click
  uint32_t last_press_time_ = 0;
  int last_press_x_ = 0;
  int last_press_y_ = 0;
  plat::HCURSOR cursor_ = plat::SystemCursor(plat::CursorShape::kArrow);
  bool cursor_shown_ = true;
  bool cursor_in_window_ = false;
  bool first_press_sent_ = false;
  bool input_enabled_ = true;
  uint8_t pending_lead_ = 0;  // first byte of a two-byte character, 0 when none
  std::unique_ptr<CMemPool> event_pool_;
  std::unique_ptr<CMemPool> state_pool_;
};
