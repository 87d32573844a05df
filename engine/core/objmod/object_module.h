// "ObjectModule" (module 1002): owns every engine object of a host window. It numbers the
// objects, keeps them by id and in draw order (layer, z, id), collects the screen areas
// that changed as dirty rectangles and once per update hands the paint module a render
// batch of those rectangles and the objects meeting them. It also hit-tests objects,
// delivers object messages at once or at its next update, and runs timed events.
//
// Objects removed while the module is delivering a message or running a timed event are
// taken out of the scene at once (no longer found, hit, drawn or sent messages) and
// destroyed when that delivery ends.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/entity/geometry.h"
#include "engine/core/entity/object_message.h"
#include "engine/core/entity/render_state.h"
#include "engine/core/gamecore/engine_module.h"
#include "engine/core/gamecore/message_table.h"
#include "engine/core/objmod/dirty_rects.h"
#include "engine/core/objmod/module_messages.h"
#include "engine/core/objmod/timed_events.h"
#include "engine/media/text/text_renderer.h"

class CCanvas;
class CImageSprite;
class CMemPool;
struct ImageInfo;

class CObjectModule : public CEngineModule {
 public:
  static constexpr int kMaxQueueLength = 0x100000;
  static constexpr double kDefaultHitTestFloor = -9999999.99999;
  static constexpr const char* kName = "ObjectModule";

  // Answers true while the application's main window is minimised; nothing is rendered
  // then. The host window sets it.
  using MinimizedQuery = std::function<bool()>;

  CObjectModule();
  ~CObjectModule() override;

  // CEngineModule.
  int Init() override;       // creates the pools
  void Shutdown() override;  // destroys every object
  void Update() override;    // messages, timed events, render
  int GetId() const override { return MODULE_ID_OBJECT; }
  const char* GetName() const override { return kName; }
  // The MODMSG_OBJ_ types; answers 0 for every other type.
  int OnMessage(int type, intptr_t param, intptr_t extra) override;
  int GetMaxQueueLength() const override { return kMaxQueueLength; }
  void DropMessage(const ModuleMessage& msg) override;
  static const MessageTable<CObjectModule>& GetMessageTable();

  // Objects. AddObject registers the object (the module owns it from then on): it gets the
  // next id and z = id - 10000, and inherits the creator's host. Answers its OnCreate.
  virtual int AddObject(CEntity* object, CEntity* creator);
  virtual CEntity* CreateEntity(CEntity* creator);
  // A sprite showing the image, sized to it.
  virtual CImageSprite* CreateSprite(const ImageInfo& info, CEntity* creator);
  // A canvas cleared to the fill colour, drawing text through this module's renderer.
  virtual CCanvas* CreateCanvas(int width, int height, uint32_t fill_color, CEntity* creator);
  // Cancels the object's timed events and destroys it (its LINK_DELETE children with it).
  // Unknown ids, and objects already on their way out, do nothing.
  virtual void RemoveObject(int id);
  // Called by an object's destructor: an object deleted by its owner instead of through
  // RemoveObject leaves no entry behind.
  void ForgetObject(CEntity* object);
  // The topmost input-enabled object under the point (view coordinates), or null.
  virtual CEntity* HitTest(int x, int y);
  // The id of the object or its nearest focusable ancestor; 0 when none.
  virtual int FindFocusable(int id);
  virtual CEntity* FindObjectByName(const char* name);
  virtual CEntity* FindObject(int id);
  virtual void SetViewSize(int width, int height);
  virtual void SetViewCenter(int x, int y);
  virtual void InvalidateAll();
  virtual double GetTopZ(unsigned layer);  // at least 0
  virtual int GetDrawIndex(int id);
  virtual int IsDrawListSorted();
  virtual void SetHitTestFloor(double z) { hit_test_floor_ = z; }
  virtual void SetFullRedraw(int on) { full_redraw_ = on != 0; }
  virtual TimedEvent* NewTimedEvent();  // null before Init
  virtual uint64_t NewEventGroup();     // 0 before Init
  // From an object's Redraw: dirties its old and new areas and re-sorts it.
  virtual void ObjectChanged(CEntity* object);
  // Delivers now; the target's answer, 0 when no object has the id (a payload is freed).
  virtual int DeliverMessage(const ObjectMessage& msg);
  // Queues a copy for the next update; 1 when queued (else the payload is freed).
  virtual int PostObjectMessage(const ObjectMessage& msg);

  RECT GetViewRect() const { return view_; }
  int GetViewCenterX() const { return center_x_; }
  int GetViewCenterY() const { return center_y_; }
  int GetObjectCount() const { return static_cast<int>(entries_.size()); }
  int GetActiveEventCount() const { return events_.GetActiveEventCount(); }
  TimedEventScheduler& GetTimedEvents() { return events_; }
  const DirtyRectList& GetDirtyRects() const { return dirty_; }
  // Shared by the canvases this module creates.
  CTextRenderer& GetTextRenderer() { return text_renderer_; }
  size_t GetDrawListCount() const { return draw_list_.size(); }
  // Builds and hands over the render batch now (Update does this after the events).
  void Render();

  void SetMinimizedQuery(MinimizedQuery query) { minimized_ = std::move(query); }

  // Marks a delivery in progress: removals wait until the outermost one ends.
  class DispatchScope {
   public:
    explicit DispatchScope(CObjectModule& module) : module_(module) { ++module_.dispatch_depth_; }
    ~DispatchScope() {
      if (--module_.dispatch_depth_ == 0) module_.DestroyRetired();
    }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    CObjectModule& module_;
  };

 private:
  struct DrawKey {
    unsigned layer;
    double z;
    int id;
    friend bool operator<(const DrawKey& a, const DrawKey& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.z != b.z) return a.z < b.z;
      return a.id < b.id;
    }
  };
  struct ObjectEntry;
  using DrawList = std::map<DrawKey, ObjectEntry*>;
  struct ObjectEntry {
    CEntity* object = nullptr;
    RenderState recorded;  // the state when its area was last made dirty
    bool in_draw_list = false;
    DrawList::iterator draw_pos;
  };

  static DrawKey KeyOf(int id, const RenderState& state);
  ObjectEntry* FindEntry(int id);
  RECT GetObjectRect(const RenderState& state) const;
  bool IsOnScreen(const RenderState& state, const RECT& rect) const;
  void AddDirtyRect(const RECT& rect) { dirty_.Add(rect, view_); }
  void InsertIntoDrawList(ObjectEntry& entry);
  void RemoveFromDrawList(ObjectEntry& entry);
  void RebuildDrawList();
  // Takes the object out of the scene: no longer found, hit, drawn or sent messages.
  std::unique_ptr<CEntity> Retire(int id);
  void DestroyRetired();
  bool IsMinimized() const { return minimized_ && minimized_(); }
  void HandleQueued(ObjectMessage* block);

  std::map<int, ObjectEntry> entries_;  // by id, which is registration order
  int id_counter_ = 0;
  ObjectEntry* last_found_ = nullptr;
  DrawList draw_list_;
  std::recursive_mutex object_lock_;
  std::unique_ptr<CMemPool> message_pool_;
  std::unique_ptr<CMemPool> item_pool_;
  int center_x_ = 0;
  int center_y_ = 0;
  RECT view_;
  DirtyRectList dirty_;
  CTextRenderer text_renderer_;
  bool full_redraw_ = false;
  TimedEventScheduler events_;
  double hit_test_floor_ = kDefaultHitTestFloor;
  MinimizedQuery minimized_;
  int dispatch_depth_ = 0;
  std::vector<std::unique_ptr<CEntity>> retired_;
  bool destroying_retired_ = false;
  bool initialised_ = false;
};
