/*
 * Turns calls on an object into calls on the modules of the GameCore it is attached to. Module
 * services look their module up at the time of the call and hold no pointer between calls, so they
 * do nothing harmful on a detached object. Work leaves by three routes: direct typed calls,
 * SendToModule for messages answered at once, and PostToObjects for commands that wait in the
 * core's queue. Timed actions take a record from NewTimedEvent, fill in their own fields and hand
 * it to PostTimedEvent, between BeginGroup and EndGroup when they belong to a group.
 */
#include "engine/core/object/engine_object.h"

#include <string_view>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/input/input_module.h"
#include "engine/media/music/music_module.h"
#include "engine/media/resource/resource_module.h"

namespace {

// The id picks the module and dynamic_cast checks its class. A null module stays null through the
// cast, and a module of another class also gives null, so callers have one test to make.
template <typename Module>
Module* ModuleOf(const GameCore* core, int id) {
  return core != nullptr ? dynamic_cast<Module*>(core->GetModule(id)) : nullptr;
}

// Building a string_view from a null pointer is undefined, so null becomes an empty view before it
// reaches a module or the core.
std::string_view TextOf(const char* text) { return text != nullptr ? text : std::string_view(); }

}  // namespace

// ---- Modules -------------------------------------------------------------------------------

CObjectModule* CEngineObject::GetObjectModule() const {
  return ModuleOf<CObjectModule>(GetCore(), MODULE_ID_OBJECT);
}
CResourceModule* CEngineObject::GetResourceModule() const {
  return ModuleOf<CResourceModule>(GetCore(), MODULE_ID_RESOURCE);
}
CMusicModule* CEngineObject::GetMusicModule() const {
  return ModuleOf<CMusicModule>(GetCore(), MODULE_ID_MUSIC);
}
CInputModule* CEngineObject::GetInputModule() const {
  return ModuleOf<CInputModule>(GetCore(), MODULE_ID_INPUT);
}

// Calls OnMessage directly, so the module has dealt with the message before this returns. A 0 can
// be the module's own answer or mean that there is no core or no such module.
int CEngineObject::SendToModule(int module, int type, intptr_t param, intptr_t extra) const {
  CEngineModule* target = GetCore() != nullptr ? GetCore()->GetModule(module) : nullptr;
  return target != nullptr ? target->OnMessage(type, param, extra) : 0;
}

// The answer of PostMessage is dropped, so callers of the group and stop commands are not told
// whether the command was queued.
void CEngineObject::PostToObjects(int type, intptr_t param) const {
  if (GetCore() != nullptr) GetCore()->PostMessage(MODULE_ID_OBJECT, type, param, 0);
}

// ---- Host hook, view, clock, settings ------------------------------------------------------

void CEngineObject::SendHostEvent(intptr_t p1, intptr_t p2) {
  const int target = GetIntValue(CORECFG_HOOK_TARGET);
  const int type = GetIntValue(CORECFG_HOOK_MESSAGE);
  // The core has to be tested as well as the settings: without one, GetIntValue answers -2 for
  // both, which would pass the tests against 0.
  if (GetCore() == nullptr || target == 0 || type == 0) return;
  SendMessage(ObjectMessage{target, type, p1, p2});
}

RECT CEngineObject::GetViewRect(RECT* out) {
  CObjectModule* objects = GetObjectModule();
  // Without the object module the view is an all-zero rectangle, and it is written to out as well,
  // so out never keeps an earlier value.
  const RECT view = objects != nullptr ? objects->GetViewRect() : RECT{};
  if (out != nullptr) *out = view;
  return view;
}

uint32_t CEngineObject::GetTime() const { return GetCore() != nullptr ? GetCore()->GetTime() : 0; }

void CEngineObject::SetIntValue(int key, int value) {
  if (GetCore() != nullptr) GetCore()->SetIntValue(key, value);
}

int CEngineObject::GetIntValue(int key) const {
  return GetCore() != nullptr ? GetCore()->GetIntValue(key) : -2;
}

void CEngineObject::SetStringValue(int key, const char* text) {
  if (GetCore() != nullptr) GetCore()->SetStringValue(key, TextOf(text));
}

const char* CEngineObject::GetStringValue(int key) const {
  return GetCore() != nullptr ? GetCore()->GetStringValue(key) : nullptr;
}

// ---- Resources -----------------------------------------------------------------------------

uint32_t CEngineObject::AddResourceFile(const char* path, const char* name) {
  CResourceModule* resources = GetResourceModule();
  // Answers only the first part of the resource key, not the whole key. The path is made
  // null-proof by TextOf, while the name is handed on as it came, null included.
  return resources != nullptr ? resources->AddFile(TextOf(path), name).part[0] : 0;
}

int CEngineObject::AddResourceFolder(const char* folder) {
  // The pointer travels as an integer in param. Because the message is sent rather than posted,
  // the module handles it while the caller's string is still alive; posting it would lose that
  // guarantee.
  return SendToModule(MODULE_ID_RESOURCE, MODMSG_RES_ADD_FOLDER, reinterpret_cast<intptr_t>(folder),
                      0);
}

int CEngineObject::LoadResourcePackage(const char* path) {
  return SendToModule(MODULE_ID_RESOURCE, MODMSG_RES_LOAD_PACKAGE_FILE,
                      reinterpret_cast<intptr_t>(path), 0);
}

int CEngineObject::LoadResourcePackageMemory(const void* block, size_t length) {
  // param carries the address of the block and extra its length in bytes, so both have to be read
  // together.
  return SendToModule(MODULE_ID_RESOURCE, MODMSG_RES_LOAD_PACKAGE_MEMORY,
                      reinterpret_cast<intptr_t>(block), static_cast<intptr_t>(length));
}

const char* CEngineObject::GetResourceData(const char* name) {
  CResourceModule* resources = GetResourceModule();
  if (resources == nullptr || name == nullptr) return nullptr;
  const ResKey key = MakeResKey(name);
  // Existence is tested first, so an absent name gives null here whatever GetData would do with an
  // unknown key.
  return resources->Exists(key) ? resources->GetData(key) : nullptr;
}

int CEngineObject::InvalidateAll() {
  CObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return 0;
  objects->InvalidateAll();
  return 1;
}

// ---- Input ---------------------------------------------------------------------------------

int CEngineObject::BindTargetEvent(int code, const ObjectMessage& msg) {
  CInputModule* input = GetInputModule();
  return input != nullptr ? input->AddListenerHandler(code, msg) : 0;
}

int CEngineObject::UnbindTargetEvent(int code) {
  CInputModule* input = GetInputModule();
  return input != nullptr ? input->RemoveListenerHandler(code) : 0;
}

int CEngineObject::SetInputTarget(CEntity* object) {
  CInputModule* input = GetInputModule();
  // A null object is sent on as id 0, which is how a caller asks for no listener.
  return input != nullptr ? input->SetListener(object != nullptr ? object->GetId() : 0) : 0;
}

int CEngineObject::SetModalObject(int id) {
  CInputModule* input = GetInputModule();
  if (input == nullptr) return 0;
  // SetModalObject of the module gives no answer to pass on, so 1 says only that the input module
  // was there. RefreshPointer, ShowCursor and SetSoundFlag answer in the same way.
  input->SetModalObject(id);
  return 1;
}

int CEngineObject::RefreshPointer() {
  CInputModule* input = GetInputModule();
  if (input == nullptr) return 0;
  input->RefreshHover();
  return 1;
}

int CEngineObject::SetCursor(plat::HCURSOR cursor) {
  CInputModule* input = GetInputModule();
  return input != nullptr ? input->SetCursorHandle(cursor) : 0;
}

int CEngineObject::SetCursorFromFile(const char* /*path*/) { return 0; }

int CEngineObject::ShowCursor(int show) {
  CInputModule* input = GetInputModule();
  if (input == nullptr) return 0;
  input->ShowMouseCursor(show);
  return 1;
}

int CEngineObject::SetFocus(int id) {
  CInputModule* input = GetInputModule();
  return input != nullptr ? input->SetFocusObject(id) : 0;
}

InputState CEngineObject::GetInputState(InputState* out) {
  CInputModule* input = GetInputModule();
  const InputState state = input != nullptr ? input->GetInputState() : InputState{};
  if (out != nullptr) *out = state;
  return state;
}

// ---- Objects -------------------------------------------------------------------------------

CEntity* CEngineObject::CreateEntity() {
  CObjectModule* objects = GetObjectModule();
  return objects != nullptr ? objects->CreateEntity(this) : nullptr;
}

CImageSprite* CEngineObject::CreateSprite(const ImageInfo& info) {
  CObjectModule* objects = GetObjectModule();
  return objects != nullptr ? objects->CreateSprite(info, this) : nullptr;
}

CCanvas* CEngineObject::CreateCanvas(int width, int height, uint32_t fill_color) {
  CObjectModule* objects = GetObjectModule();
  return objects != nullptr ? objects->CreateCanvas(width, height, fill_color, this) : nullptr;
}

CEntity* CEngineObject::FindObjectByName(const char* name) {
  CObjectModule* objects = GetObjectModule();
  return objects != nullptr ? objects->FindObjectByName(name) : nullptr;
}

CEntity* CEngineObject::FindObjectById(int id) {
  CObjectModule* objects = GetObjectModule();
  return objects != nullptr ? objects->FindObject(id) : nullptr;
}

// Takes null as nothing to do. In the deferred case the object stays registered after the call and
// its removal is left to a timed event; in the other case the pointer must not be used once the
// call has returned.
void CEngineObject::DestroyObject(CEntity* object, int deferred) {
  if (object == nullptr) return;
  if (deferred) {
    // Hidden and redrawn before the removal is queued, so that the object is out of sight during
    // the wait for the next update.
    object->Hide();
    object->Redraw();
    DeleteLater(object, nullptr);
  } else if (GetCore() != nullptr) {
    // Sent, not posted, so that the removal happens inside this call. The id is passed instead of
    // the pointer.
    GetCore()->SendMessage(MODULE_ID_OBJECT, MODMSG_OBJ_REMOVE_OBJECT, object->GetId(), 0);
  }
}

// ---- Sounds --------------------------------------------------------------------------------

uint32_t CEngineObject::PlaySound(const char* name, int loops, const ObjectMessage* notify) {
  CMusicModule* music = GetMusicModule();
  return music != nullptr ? music->PlayByName(TextOf(name), loops, notify) : 0;
}

int CEngineObject::StopSound(uint32_t channel) {
  CMusicModule* music = GetMusicModule();
  return music != nullptr ? music->Stop(channel) : 0;
}

int CEngineObject::ResumeSound(uint32_t channel, int restart) {
  CMusicModule* music = GetMusicModule();
  return music != nullptr ? music->Resume(channel, restart) : 0;
}

int CEngineObject::PauseSound(uint32_t channel) {
  CMusicModule* music = GetMusicModule();
  return music != nullptr ? music->Pause(channel) : 0;
}

int CEngineObject::UnloadSound(const char* name) {
  CMusicModule* music = GetMusicModule();
  return music != nullptr ? music->UnloadByName(TextOf(name)) : 0;
}

int CEngineObject::StopAllSounds() {
  CMusicModule* music = GetMusicModule();
  return music != nullptr ? music->StopAll() : 0;
}

int CEngineObject::SetSoundFlag(int muted) {
  CMusicModule* music = GetMusicModule();
  if (music == nullptr) return 0;
  music->SetMuted(muted);
  return 1;
}

// ---- Groups of timed events ----------------------------------------------------------------

uint64_t CEngineObject::BeginGroup() {
  // The group's id is drawn at once while the command that opens the group is only posted, so the
  // caller can store the id for CancelGroup right away. Timed records go to the same module
  // through the same PostMessage, so the begin, the actions and the end must be called in that
  // order. An id of 0 means no object module, and nothing is posted.
  CObjectModule* objects = GetObjectModule();
  const uint64_t group = objects != nullptr ? objects->NewEventGroup() : 0;
  if (group != 0) PostToObjects(MODMSG_OBJ_BEGIN_GROUP, static_cast<intptr_t>(group));
  return group;
}

uint64_t CEngineObject::NextGroup() {
  CObjectModule* objects = GetObjectModule();
  const uint64_t group = objects != nullptr ? objects->NewEventGroup() : 0;
  if (group != 0) PostToObjects(MODMSG_OBJ_NEXT_GROUP, static_cast<intptr_t>(group));
  return group;
}

// Carries no group id, so what it closes depends on the begin and next commands posted before it.
void CEngineObject::EndGroup() { PostToObjects(MODMSG_OBJ_END_GROUP, 0); }

void CEngineObject::CancelGroup(uint64_t group) {
  PostToObjects(MODMSG_OBJ_CANCEL_GROUP, static_cast<intptr_t>(group));
}

void CEngineObject::StopObjectEvents(int object_id) {
  PostToObjects(MODMSG_OBJ_CANCEL_OBJECT_EVENTS, object_id);
}

void CEngineObject::StopTimedEvent(uint64_t event_id) {
  // Only the low 32 bits of the id are sent: 0x100000005 goes out as 5. Two ids that differ only
  // in the upper half therefore name the same event here.
  PostToObjects(MODMSG_OBJ_STOP_TIMED_EVENT, static_cast<intptr_t>(event_id & 0xFFFFFFFFu));
}

// ---- Records of timed actions --------------------------------------------------------------

TimedEvent* CEngineObject::NewTimedEvent() const {
  // The caller holds the record until it passes it to PostTimedEvent, and must test for null
  // first.
  CObjectModule* objects = GetObjectModule();
  return objects != nullptr ? objects->NewTimedEvent() : nullptr;
}

// Needs a non-null event and an attached core, since neither is tested here. The fields of the
// action itself must be filled in beforehand, because the record belongs to the message once it is
// posted. With a null done, the completion already in the record is left as it is.
uint64_t CEngineObject::PostTimedEvent(TimedEvent* event, CEntity* target, uint32_t interval,
                                       const ObjectMessage* done) const {
  event->SetTarget(target);
  event->interval = interval;
  if (done != nullptr) event->completion = *done;
  // Read before posting, because the record may no longer exist afterwards.
  const uint64_t id = event->id;
  // A record that is not queued is given back by the message's drop.
  const bool posted = GetCore()->PostMessage(MODULE_ID_OBJECT, MODMSG_OBJ_ADD_TIMED_EVENT,
                                             reinterpret_cast<intptr_t>(event), 0);
  return posted ? id : 0;
}
