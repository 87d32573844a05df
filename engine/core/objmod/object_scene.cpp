// The object module's scene: registration, removal, draw order, dirty rectangles and the
// render batch.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/image/drawable.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/objmod/render_batch.h"
#include "engine/core/objmod/rotated_intersect.h"

namespace {

// Tells ObjectChanged whether the recorded area must be repainted too. Layer and z are left out,
// since they don't move the area.
bool IsSameGeometry(const RenderState& a, const RenderState& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.angle == b.angle;
}

}  // namespace

CObjectModule::DrawKey CObjectModule::KeyOf(int id, const RenderState& state) {
  // A total order whatever the z: NaN sorts first, -0 equals 0.
  const double z = std::isnan(state.z) ? -std::numeric_limits<double>::infinity() : state.z + 0.0;
  return DrawKey{state.layer, z, id};
}

// Tries the last hit before searching. The cached pointer holds because map entries keep their
// address until erased, and Retire clears it before erasing its entry.
CObjectModule::ObjectEntry* CObjectModule::FindEntry(int id) {
  if (last_found_ != nullptr && last_found_->object->GetId() == id) return last_found_;
  auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  last_found_ = &it->second;
  return last_found_;
}

RECT CObjectModule::GetObjectRect(const RenderState& state) const {
  RECT rect = GetStateBounds(state);
  if (state.flags & ENT_CLIPPED) rect = IntersectRect(rect, state.clip);
  return rect;
}

bool CObjectModule::IsOnScreen(const RenderState& state, const RECT& rect) const {
  return IsStateShown(state) && RectsMeet(rect, view_);
}

// Null or an already attached object answers 0 and isn't taken over. Ids start at 1, so the first
// object gets z = 1 - 10000 = -9999, and the starting z rises with each later id.
int CObjectModule::AddObject(CEntity* object, CEntity* creator) {
  if (object == nullptr || object->IsAttached()) return 0;
  const int id = ++id_counter_;
  object->Attach(GetCore(), id);
  object->SetZ(id - 10000.0);

  ObjectEntry& entry = entries_[id];
  entry.object = object;
  // Recorded after SetZ, because the draw key is built from this state.
  entry.recorded = object->GetState();
  const RECT rect = GetObjectRect(entry.recorded);
  if (IsOnScreen(entry.recorded, rect)) {
    std::lock_guard lock(object_lock_);
    AddDirtyRect(rect);
    InsertIntoDrawList(entry);
  }
  if (creator != nullptr && creator->GetHost() != nullptr) object->SetHost(creator->GetHost());
  return object->OnCreate();
}

CEntity* CObjectModule::CreateEntity(CEntity* creator) {
  auto* entity = new CEntity;
  AddObject(entity, creator);
  return entity;
}

CImageSprite* CObjectModule::CreateSprite(const ImageInfo& info, CEntity* creator) {
  auto* sprite = new CImageSprite;
  // The image is set before AddObject so that the first dirty rectangle already has the sprite's
  // size.
  sprite->SetImage(info, 1);
  AddObject(sprite, creator);
  return sprite;
}

CCanvas* CObjectModule::CreateCanvas(int width, int height, uint32_t fill_color, CEntity* creator) {
  auto* canvas = new CCanvas;
  canvas->Create(width, height, fill_color, &text_renderer_);
  AddObject(canvas, creator);
  return canvas;
}

// Files the entry under the key of its recorded state, which callers must update first. A map key
// can't change in place, so a listed entry is taken out and inserted again.
void CObjectModule::InsertIntoDrawList(ObjectEntry& entry) {
  if (entry.in_draw_list) RemoveFromDrawList(entry);
  entry.draw_pos = draw_list_.emplace(KeyOf(entry.object->GetId(), entry.recorded), &entry).first;
  entry.in_draw_list = true;
}

void CObjectModule::RemoveFromDrawList(ObjectEntry& entry) {
  if (!entry.in_draw_list) return;
  draw_list_.erase(entry.draw_pos);
  entry.in_draw_list = false;
}

// Unregisters the object and hands its ownership to the caller, which decides when it dies. Its
// visible area is made dirty so that whatever lies beneath is repainted. The entry is erased last,
// because the draw list and last_found_ may point to it. An unknown id gives null.
std::unique_ptr<CEntity> CObjectModule::Retire(int id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  ObjectEntry& entry = it->second;
  CEntity* object = entry.object;
  events_.StopObjectEvents(id);
  {
    std::lock_guard lock(object_lock_);
    const RenderState state = object->GetState();
    if (IsStateShown(state) && object->IsVisible()) AddDirtyRect(GetObjectRect(state));
    RemoveFromDrawList(entry);
  }
  if (last_found_ == &entry) last_found_ = nullptr;
  entries_.erase(it);
  return std::unique_ptr<CEntity>(object);
}

void CObjectModule::RemoveObject(int id) {
  std::unique_ptr<CEntity> object = Retire(id);
  if (object == nullptr) return;
  if (dispatch_depth_ > 0) {
    retired_.push_back(std::move(object));  // destroyed when the delivery ends
    return;
  }
  object.reset();  // its destructor removes its LINK_DELETE children
}

void CObjectModule::ForgetObject(CEntity* object) {
  auto it = entries_.find(object->GetId());
  // The destructor is already running, so release() gives up the pointer instead of deleting the
  // object twice. After RemoveObject the entry is gone and nothing happens.
  if (it != entries_.end() && it->second.object == object) Retire(object->GetId()).release();
}

void CObjectModule::DestroyRetired() {
  // A destructor that delivers a message ends its own DispatchScope and comes back here; the flag
  // leaves the work to the outer loop.
  if (destroying_retired_) return;
  destroying_retired_ = true;
  while (!retired_.empty()) {
    // Taken out of the vector before it is destroyed, because its destructor may lead to another
    // append to retired_.
    std::unique_ptr<CEntity> object = std::move(retired_.front());
    retired_.erase(retired_.begin());
    object.reset();
  }
  destroying_retired_ = false;
}

CEntity* CObjectModule::FindObject(int id) {
  ObjectEntry* entry = FindEntry(id);
  return entry ? entry->object : nullptr;
}

CEntity* CObjectModule::FindObjectByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (auto& [id, entry] : entries_) {
    const char* own = entry.object->GetName();
    if (own != nullptr && std::strcmp(own, name) == 0) return entry.object;
  }
  return nullptr;
}

// Places the view around its centre with the odd pixel going left and up: width 5 at centre 0
// gives left -(5 + 1) / 2 = -3 and right 2. The 64-bit sum keeps width + 1 from overflowing.
void CObjectModule::SetViewSize(int width, int height) {
  view_.left = TruncToInt(double(center_x_) - (int64_t{width} + 1) / 2);
  view_.top = TruncToInt(double(center_y_) - (int64_t{height} + 1) / 2);
  view_.right = TruncToInt(double(view_.left) + width);
  view_.bottom = TruncToInt(double(view_.top) + height);
  RebuildDrawList();
}

// Shifts the edges by the centre's movement, so the size is kept: moving x from 400 to 450 turns
// edges 0 and 800 into 50 and 850.
void CObjectModule::SetViewCenter(int x, int y) {
  const double dx = double(x) - center_x_;
  const double dy = double(y) - center_y_;
  view_ = {TruncToInt(view_.left + dx), TruncToInt(view_.top + dy), TruncToInt(view_.right + dx),
           TruncToInt(view_.bottom + dy)};
  center_x_ = x;
  center_y_ = y;
  RebuildDrawList();
}

void CObjectModule::RebuildDrawList() {
  std::lock_guard lock(object_lock_);
  draw_list_.clear();
  for (auto& [id, entry] : entries_) {
    // clear() has invalidated the stored iterators, so the flag is reset before InsertIntoDrawList
    // could erase through one.
    entry.in_draw_list = false;
    entry.recorded = entry.object->GetState();
    const RECT rect = GetObjectRect(entry.recorded);
    if (IsOnScreen(entry.recorded, rect)) {
      InsertIntoDrawList(entry);
      AddDirtyRect(rect);
    }
  }
}

void CObjectModule::InvalidateAll() {
  {
    std::lock_guard lock(object_lock_);
    AddDirtyRect(view_);
  }
  // Called after the block so that the paint module doesn't receive the batch while this lock is
  // held.
  Render();
}

double CObjectModule::GetTopZ(unsigned layer) {
  double top = 0.0;
  for (auto& [id, entry] : entries_) {
    if (entry.object->GetLayer() == layer) top = std::max(top, entry.object->GetZ());
  }
  return top;
}

// Answers one less than the number of entries drawn before the object: three listed objects give
// -1, 0 and 1. An id that isn't listed gives the list size less one, here 2.
int CObjectModule::GetDrawIndex(int id) {
  int index = -1;
  for (const auto& [key, entry] : draw_list_) {
    if (key.id == id) return index;
    ++index;
  }
  return static_cast<int>(draw_list_.size()) - 1;
}

int CObjectModule::IsDrawListSorted() {
  const RenderState* prev = nullptr;
  for (const auto& [key, entry] : draw_list_) {
    const RenderState& s = entry->recorded;
    if (prev != nullptr && (s.layer < prev->layer || (s.layer == prev->layer && s.z < prev->z))) {
      return 0;
    }
    prev = &s;
  }
  return 1;
}

void CObjectModule::ObjectChanged(CEntity* object) {
  if (object == nullptr) return;
  ObjectEntry* entry = FindEntry(object->GetId());
  // A retired object has no entry any more, so its Redraw changes nothing here.
  if (entry == nullptr || entry->object != object) return;
  std::lock_guard lock(object_lock_);
  const RenderState state = object->GetState();
  const RECT rect = GetObjectRect(state);
  // A moved, resized or turned object leaves its old area behind, which must be repainted as well.
  if (!IsSameGeometry(entry->recorded, state)) AddDirtyRect(GetObjectRect(entry->recorded));
  AddDirtyRect(rect);  // alpha, frame or visibility repaint the current area
  entry->recorded = state;
  if (IsOnScreen(state, rect)) {
    InsertIntoDrawList(*entry);
  } else {
    RemoveFromDrawList(*entry);
  }
}

void CObjectModule::Render() {
  // While minimised the dirty rectangles are kept, so a later update can still repaint them.
  if (dirty_.Empty() || IsMinimized() || item_pool_ == nullptr) return;
  auto batch = std::make_unique<RenderBatch>(center_x_, center_y_, item_pool_.get());
  {
    std::lock_guard lock(object_lock_);
    const auto add_item = [&](CEntity* object, CDrawable* image) {
      // A copy is shifted to view coordinates and the object keeps its world position: x 60 with
      // the view's left edge at 50 becomes 10.
      RenderState state = object->GetState();
      state.x -= view_.left;
      state.y -= view_.top;
      batch->Append(state, image);
    };
    if (full_redraw_) {
      batch->rects.push_back({0, 0, view_.right - view_.left, view_.bottom - view_.top});
      for (const auto& [key, entry] : draw_list_) {
        if (CDrawable* image = entry->object->GetImage()) add_item(entry->object, image);
      }
    } else {
      for (const RECT& r : dirty_.Rects()) {
        batch->rects.push_back(
            {r.left - view_.left, r.top - view_.top, r.right - view_.left, r.bottom - view_.top});
      }
      for (const auto& [key, entry] : draw_list_) {
        CDrawable* image = entry->object->GetImage();
        if (image == nullptr) continue;
        const RenderState state = entry->object->GetState();
        for (const RECT& r : dirty_.Rects()) {
          if (IntersectsRotated(r, state)) {
            add_item(entry->object, image);
            // One meeting rectangle is enough; going on could add the object twice.
            break;
          }
        }
      }
    }
    dirty_.Clear();
  }
  // The paint module owns the batch from here; without one it is freed at once.
  if (GetCore() != nullptr && GetCore()->GetModule(MODULE_ID_PAINT) != nullptr) {
    // The batch travels as an integer, so release() must give up ownership here, or the batch
    // would also be deleted at the end of Render.
    GetCore()->SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_RENDER_BATCH,
                           reinterpret_cast<intptr_t>(batch.release()), 0);
  }
}
