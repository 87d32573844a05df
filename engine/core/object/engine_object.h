// CEngineObject: an entity that reaches the engine through its own GameCore without knowing
// the modules: module accessors, the core's settings, resources, images, sounds, cursor,
// focus and input routing, object creation and lookup, groups of timed events, the system
// note and board, drop shadows and the timed actions (timed_actions.cpp, sprite_actions.cpp,
// timed_calls.cpp).
//
// Every service goes through the core the object was attached to. The accessors answer null
// when a module is not loaded; the services that need a module do nothing then (0 or null).
// Timed actions answer the event's id, or 0 when they refused their arguments or no record
// was left; a refused action posts nothing and sends no completion message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/entity/entity.h"
#include "engine/core/entity/input_state.h"
#include "engine/core/image/image_record.h"
#include "platform/window/window_backend.h"

class CCanvas;
class CImageSprite;
class CInputModule;
class CMusicModule;
class CObjectModule;
class CPaintModule;
class CResourceModule;
class GameCore;
struct TimedEvent;

class CEngineObject : public CEntity {
 public:
  static constexpr uint32_t kMinInterval = 30;  // ms, the shortest interval of an action
  static constexpr const char* kSystemNoteName = "object_systemnote";
  static constexpr const char* kSystemBoardName = "object-systemboard";
  // The argument block CallLater copies.
  static constexpr size_t kMaxCallArgs = 60;
  using LaterCall = void (*)(void* args);

  // Modules.
  virtual CObjectModule* GetObjectModule() const;
  virtual CPaintModule* GetPaintModule() const;
  virtual CResourceModule* GetResourceModule() const;
  virtual CMusicModule* GetMusicModule() const;
  virtual CInputModule* GetInputModule() const;

  // The built-in message box (message_box.cpp): the text in lines on a box that widens in
  // 50-pixel steps from 200 up to 500 while it is taller than wide, with OK and cancel
  // buttons for the messages given and a countdown of `seconds` (0 or less: none), centred
  // on the screen and faded in. Answers the fade's event id; the box closes itself.
  virtual uint64_t ShowMessageBox(const char* text, const ObjectMessage* ok,
                                  const ObjectMessage* cancel, int seconds);
  // A 300 x 200 box of the object and event counts, the pool memory and the frame rate.
  virtual void ShowSystemInfo();
  // The engine's own overlays (system_overlays.cpp). The note shows the object and event
  // counts and the frame rate in the top-left corner, refreshed every second; the board is
  // a draggable toast centred on the screen, hidden after `seconds` when that is above 0. A
  // null text shows the board again as it was.
  virtual void ToggleSystemNote(int show);
  virtual void ShowSystemBoard(const char* text, int seconds);
  // Delivers {setting 16, setting 17, p1, p2} at once when both settings are non-zero.
  virtual void SendHostEvent(intptr_t p1, intptr_t p2);
  void PostHostEvent(intptr_t p1, intptr_t p2) { SendHostEvent(p1, p2); }
  virtual void HideSystemBoard();
  virtual CEntity* FindSystemBoard();

  virtual int GetScreenWidth();
  virtual int GetScreenHeight();
  virtual RECT GetViewRect(RECT* out);
  virtual uint32_t GetTime() const;

  // The core's settings. Without a core the setters do nothing, GetIntValue answers -2 and
  // GetStringValue null; an absent key reads -1 (null).
  virtual void SetIntValue(int key, int value);
  virtual int GetIntValue(int key) const;
  virtual void SetStringValue(int key, const char* text);
  virtual const char* GetStringValue(int key) const;

  // Resources. The results are the resource module's own answers (0 without the module).
  virtual uint32_t AddResourceFile(const char* path, const char* name);
  virtual int AddResourceFolder(const char* folder);
  virtual int LoadResourcePackage(const char* path);
  virtual int LoadResourcePackageMemory(const void* block, size_t length);
  // The resource's bytes (followed by one zero byte), kept by the resource module; null when
  // absent. The name is hashed exactly as passed, category suffix included.
  virtual const char* GetResourceData(const char* name);

  // Images by base name, through the paint module (paint_services.cpp). A missing image
  // gives an empty info (no record) and one run-log line.
  virtual ImageInfo GetImageInfo(ImageInfo* out, const char* name, int frame);
  // Frees the decoded image; with_resource also forgets its resource.
  virtual int UnloadImage(const char* name, int with_resource);
  // Writes the image as a ".pps" file; 0 without the image or when it cannot be written.
  virtual int SaveImageFile(const char* name, const char* path);
  // Onto the background surface, under every object; a width or height below 1 is the
  // screen's.
  virtual int DrawImage(const ImageInfo& info, int x, int y, int width, int height, double angle);
  virtual uint32_t ClearScreen(uint32_t color);

  virtual int InvalidateAll();

  // Input routing through the input module.
  virtual int BindTargetEvent(int code, const ObjectMessage& msg);
  virtual int UnbindTargetEvent(int code);
  virtual int SetInputTarget(CEntity* object);  // the previous listener's id
  virtual int SetModalObject(int id);
  virtual int RefreshPointer();

  // Objects, registered with this object as their creator.
  virtual CEntity* CreateEntity();
  virtual CImageSprite* CreateSprite(const ImageInfo& info);
  virtual CCanvas* CreateCanvas(int width, int height, uint32_t fill_color);
  // A blurred black copy of the sprite's alpha, 2 pixels right of and below it and just
  // behind it, linked to it (drop_shadow.cpp). Null when the sprite's image is unusable.
  virtual CCanvas* CreateShadow(CImageSprite* sprite);
  CCanvas* CreateOutline(CImageSprite* sprite) { return CreateShadow(sprite); }
  virtual CEntity* FindObjectByName(const char* name);
  virtual CEntity* FindObjectById(int id);
  // Deferred: hidden now and removed at the object module's next update. Otherwise removed
  // before the call returns.
  virtual void DestroyObject(CEntity* object, int deferred);

  // Sounds through the music module.
  virtual uint32_t PlaySound(const char* name, int loops, const ObjectMessage* notify);
  virtual int StopSound(uint32_t channel);
  virtual int ResumeSound(uint32_t channel, int restart);
  virtual int PauseSound(uint32_t channel);
  virtual int UnloadSound(const char* name);
  virtual int StopAllSounds();
  virtual int SetSoundFlag(int muted);

  // Groups of timed events: commands posted to the object module, taken at its next update.
  virtual uint64_t BeginGroup();
  virtual uint64_t NextGroup();
  virtual void EndGroup();
  virtual void CancelGroup(uint64_t group);
  virtual void StopObjectEvents(int object_id);
  virtual void StopTimedEvent(uint64_t event_id);

  virtual int SetCursor(plat::HCURSOR cursor);
  // There are no cursor files on this platform: answers 0 and keeps the cursor.
  virtual int SetCursorFromFile(const char* path);
  virtual int ShowCursor(int show);
  // The previous focus (0 when it did not change).
  virtual int SetFocus(int id);
  virtual InputState GetInputState(InputState* out);
  virtual uint32_t GetMinInterval() const { return kMinInterval; }

  // Timed actions (timed_actions.cpp: alpha, angle, position and size; sprite_actions.cpp:
  // frames and flips; timed_calls.cpp: what waits, sends, plays or calls). `done` is the
  // completion message, copied, or null.
  //
  // Alpha between lower and upper by step every interval; each turn at the upper value
  // counts one of `count` (0 or less: until cancelled).
  virtual uint64_t StartBlink(CEntity* target, double step, int count, uint32_t interval,
                              double upper, double lower, const ObjectMessage* done);
  // Turns by step degrees every interval until the target angle. Refused when the step is
  // below one degree or does not turn toward the target.
  virtual uint64_t StartRotate(CEntity* target, double step, double target_angle, uint32_t interval,
                               const ObjectMessage* done);
  // Alpha by step every interval until the target. Refused when the step is 0 or leads away
  // from the target, or when the target lies outside 0 .. 1.
  virtual uint64_t StartFade(CEntity* target, double step, double target_alpha, uint32_t interval,
                             const ObjectMessage* done);
  virtual uint64_t StartShow(CEntity* target, int show, const ObjectMessage* done);
  // Straight toward (x, y) by a speed that grows by the acceleration up to the limit (0: no
  // limit); the three are truncated and made non-negative.
  virtual uint64_t StartMove(CEntity* target, int x, int y, double speed, double acceleration,
                             double limit, const ObjectMessage* done);
  // Done `ms` after its first run (inside a group: after the group reached it).
  virtual uint64_t StartDelay(uint32_t ms, const ObjectMessage* done);
  // Done `ms` after this call, whenever its group lets it run.
  virtual uint64_t StartWait(uint32_t ms, const ObjectMessage* done);
  // The message, straight to its target, once per interval, late runs catching up; `count`
  // times (0 or less: until cancelled). Refused for an interval of 0, a target that does not
  // exist and a message with a payload (one payload cannot be handed over several times).
  virtual uint64_t StartRepeatMessage(uint32_t interval, int count, const ObjectMessage* msg);
  // Mode 0: `value` rounds of the animation (-1: endless), ending on the frame before the
  // start frame; 1: from the current frame for `value` frames; 2: for `value` ms; 3: shows
  // frame `value`; 4: `value` single frame steps at the interval.
  virtual uint64_t StartFrameAnimation(CImageSprite* sprite, int mode, int value, int start_frame,
                                       uint32_t interval, const ObjectMessage* done);
  // Plays the sound when its group reaches it; `notify` goes with the play (no payload).
  virtual uint64_t StartSound(const char* name, int loops, const ObjectMessage* notify);
  virtual uint64_t DeleteLater(CEntity* target, const ObjectMessage* done);
  // Steps the size toward the target size; a size that differs from the stored one is first
  // put back to it.
  virtual uint64_t StartResize(CEntity* target, int width, int height, int target_width,
                               int target_height, int width_step, int height_step,
                               const ObjectMessage* done);
  // Narrows the sprite to nothing at 90 degrees, shows `back` from there and widens it again.
  // Refused for a step of 0 or less while the total is above 0.
  virtual uint64_t StartFlip(CImageSprite* sprite, int step, int total, const ImageInfo& back,
                             uint32_t interval, const ObjectMessage* done);
  // Calls fn with a copy of the argument block (at most kMaxCallArgs bytes).
  virtual uint64_t CallLater(LaterCall fn, const void* args, size_t size);

  // The paint module's frame rate; 0 without one.
  static double GetFrameRate(const GameCore* core);

 protected:
  // StartDelay on an object, so that stopping the object's events stops it too.
  uint64_t StartDelayOn(CEntity* target, uint32_t ms, const ObjectMessage* done);
  // A module message sent at once; the module's own answer, 0 without the module.
  int SendToModule(int module, int type, intptr_t param, intptr_t extra) const;
  // A module message posted to the object module.
  void PostToObjects(int type, intptr_t param) const;
  // A new record for a timed action, or null.
  TimedEvent* NewTimedEvent() const;
  // Fills in target, interval and completion, posts the record; its id (0 when not posted).
  uint64_t PostTimedEvent(TimedEvent* event, CEntity* target, uint32_t interval,
                          const ObjectMessage* done) const;
  // The interval raised to kMinInterval.
  static uint32_t FloorInterval(uint32_t interval) {
    return interval < kMinInterval ? kMinInterval : interval;
  }
};
