/*
 * Runs the engine frame by frame: the loaded modules collect their queued messages and tick in
 * load order, then the messages addressed to the core itself are handled. Sends reach OnMessage at
 * once, while posts wait in one shared queue. The in_module_turns_ flag ties the parts together,
 * since unloads and failure reports raised during the turns are put off until the turns are over.
 * LoadModule takes ownership of a module, and messages dropped undelivered pass through
 * DropMessage.
 */
#include "engine/core/gamecore/game_core.h"

#include <cassert>
#include <cinttypes>
#include <cstdio>

#include "engine/core/gamecore/message_registry.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/clock/engine_clock.h"
#include "platform/text/gbk.h"

namespace {

constexpr double kEngineVersion = 1.0;

struct IntDefault {
  int key;
  int value;
};
constexpr IntDefault kIntDefaults[] = {
    {CORECFG_INT_3, 22},
    {CORECFG_INT_4, 16},
    {CORECFG_TEXT_FONT_SIZE, 14},
    {CORECFG_INT_6, 12},
    {CORECFG_INT_7, 40},
    {CORECFG_HOOK_TARGET, 0},
    {CORECFG_HOOK_MESSAGE, 19840388},
    {CORECFG_MSGBOX_TEXT_COLOR, 0xffffff},
    {CORECFG_MSGBOX_BACK_COLOR, 0x8000},
    {CORECFG_MSGBOX_BORDER_COLOR, 0},
    {CORECFG_DIALOG_BUTTON_KEY, 0xff0080},
};

struct TextDefault {
  int key;
  const char* text;
};
constexpr TextDefault kTextDefaults[] = {
    {CORECFG_SCROLLBAR_VERT_BACK, "ScrollBar_VertBack"},
    {CORECFG_SCROLLBAR_VERT_BTN, "ScrollBar_VertBtn"},
    {CORECFG_SCROLLBAR_VERT_PATTERN, "ScrollBar_VertPattern"},
    {CORECFG_SCROLLBAR_VERT_UP_BTN, "ScrollBar_VertUpBtn"},
    {CORECFG_SCROLLBAR_VERT_DOWN_BTN, "ScrollBar_VertDownBtn"},
    {CORECFG_SCROLLBAR_HORZ_BACK, "ScrollBar_HorzBack"},
    {CORECFG_SCROLLBAR_HORZ_BTN, "ScrollBar_HorzBtn"},
    {CORECFG_SCROLLBAR_HORZ_PATTERN, "ScrollBar_HorzPattern"},
    {CORECFG_SCROLLBAR_HORZ_LEFT_BTN, "ScrollBar_HorzLeftBtn"},
    {CORECFG_SCROLLBAR_HORZ_RIGHT_BTN, "ScrollBar_HorzRightBtn"},
};

std::string ModuleFailureText(const char* name) {
  char text[512];
  std::snprintf(text, sizeof text, "模块:<%s>因故障关闭!", name ? name : "");
  return text;
}

}  // namespace

// The constructing thread becomes the owner that AssertOwnerThread checks against.
GameCore::GameCore()
    : clock_(std::make_unique<CEngineClock>()), owner_thread_(std::this_thread::get_id()) {
  clock_->Reset(0);
}

GameCore::~GameCore() {
  // Queued messages are dropped while every module is still loaded: those for a loaded
  // module go back to it, and a payload may hold blocks of a module's pools (a render batch
  // holds the object module's).
  for (const ModuleMessage& msg : queue_.TakeAll()) DropMessage(msg);
  UnloadAllModules();
  for (const ModuleMessage& msg : queue_.TakeAll()) DropMessage(msg);  // posted by shutdowns
}

void GameCore::AssertOwnerThread() const {
  assert(IsOwnerThread() && "the engine core is used from one thread only");
}

// The core takes charge of the module from this call on, failures included: a rejected one with no
// attachment left is deleted here, so the caller must not touch it after a failure.
int GameCore::LoadModule(CEngineModule* module, int enable, int guarded) {
  AssertOwnerThread();
  if (!module) return LUMORA_RETURN_MODULE_INITIAL_FAILD;
  int id = module->GetId();
  if (GetModule(id)) {
    if (!SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_DUPLICATE_MODULE,
                     reinterpret_cast<intptr_t>(&id), 0)) {
      WriteGameLog("GameCore::LoadModule---->LUMORA_RETURN_MODULE_CRASH");
    }
    // The module may be the loaded instance itself, or held by another core.
    if (module->GetAttachCount() == 0) delete module;
    return LUMORA_RETURN_MODULE_CRASH;
  }
  // Attached before Init, so Init can already send and post through the core, but GetModule does
  // not find the module until it joins modules_ below.
  module->AttachCore(this);
  if (!(module->GetFlags() & CEngineModule::MODFLAG_PREINITIALISED) && module->Init() == 0) {
    if (!SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_MODULE_INIT_FAILED,
                     reinterpret_cast<intptr_t>(&id), 0)) {
      WriteGameLog("GameCore::LoadModule---->LUMORA_RETURN_MODULE_INITIAL_FAILD");
      WriteGameLog("ErrorModule%s", module->GetName());
    }
    if (module->Release() == 0) delete module;
    return LUMORA_RETURN_MODULE_INITIAL_FAILD;
  }
  // A zero enable leaves the flag as it is, so a module that enabled itself in Init stays enabled.
  if (enable) module->Enable();
  module->SetGuarded(guarded);
  modules_.push_back(module);
  return LUMORA_RETURN_SUCCESS;
}

int GameCore::UnloadModule(int id) {
  AssertOwnerThread();
  auto it = modules_.begin();
  while (it != modules_.end() && (*it)->GetId() != id) ++it;
  if (it == modules_.end()) return LUMORA_RETURN_MODULE_NOT_FOUND;
  if (in_module_turns_) {
    // Unloading under a running module's feet is deferred to the end of the frame.
    PostMessage(MODULE_ID_CORE, MODMSG_CORE_UNLOAD_MODULE, id, 0);
    // The module is still in modules_ at this point; the posted request is handled after the
    // turns.
    return LUMORA_RETURN_SUCCESS;
  }
  CEngineModule* module = *it;
  modules_.erase(it);
  if (module->Release() == 0) {
    // Ringed messages are dropped before Shutdown, so the module's own DropMessage runs while its
    // resources still exist.
    module->DropQueuedMessages();
    module->Shutdown();
    delete module;
  }
  return LUMORA_RETURN_SUCCESS;
}

void GameCore::UnloadAllModules() {
  if (in_module_turns_) {
    // During the turns each call only posts a request and erases nothing, so the loop over
    // modules_ stays valid.
    for (CEngineModule* module : modules_) UnloadModule(module->GetId());
    return;
  }
  while (!modules_.empty()) UnloadModule(modules_.front()->GetId());
}

CEngineModule* GameCore::GetModule(int id) const {
  for (CEngineModule* module : modules_) {
    if (module->GetId() == id) return module;
  }
  return nullptr;
}

uint32_t GameCore::GetTime() const { return clock_ ? static_cast<uint32_t>(clock_->GetTime()) : 0; }

void GameCore::Run() {
  AssertOwnerThread();
  // Reports wait until the frame lock is released, also when an unguarded module throws.
  struct ReportAfterFrame {
    GameCore& core;
    ~ReportAfterFrame() { core.FlushFailureReports(); }
  } report_after_frame{*this};
  // Declared after report_after_frame and therefore destroyed before it; swapping the two would
  // write the reports with the frame still locked.
  FrameLock lock(*this);

  // Read once, so the modules of one frame all tick with the same time.
  const uint32_t now = GetTime();
  struct TurnScope {
    bool& flag;
    explicit TurnScope(bool& f) : flag(f) { flag = true; }
    ~TurnScope() { flag = false; }
  };
  {
    TurnScope turns(in_module_turns_);
    // Indexed, with the size read anew, because a module loaded during a turn may reallocate
    // modules_; it still gets its turn in this frame.
    for (size_t i = 0; i < modules_.size(); ++i) TickModule(modules_[i], now);
  }
  HandleCoreMessages();
}

void GameCore::TickModule(CEngineModule* module, uint32_t now) {
  if (!module->IsGuarded()) {
    module->CollectMessages(queue_);
    module->Tick(now);
    return;
  }
  try {
    module->CollectMessages(queue_);
    module->Tick(now);
  } catch (...) {
    // A disabled module still collects each frame while the base Tick skips Update, so its ring
    // can grow until CollectMessages drops it.
    module->Disable();
    int id = module->GetId();
    if (!SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_MODULE_FAILED,
                     reinterpret_cast<intptr_t>(&id), 0)) {
      ReportModuleFailure(module->GetName());
    }
  }
}

void GameCore::ReportModuleFailure(const char* name) {
  pending_reports_.push_back(ModuleFailureText(name));
}

void GameCore::ReportFailure(std::string text) {
  pending_reports_.push_back(std::move(text));
  if (!in_module_turns_) FlushFailureReports();
}

void GameCore::FlushFailureReports() {
  std::vector<std::string> reports;
  // Swapped out first, so a hook that reports another failure does not change the list being
  // walked.
  reports.swap(pending_reports_);
  for (const std::string& text : reports) {
    try {
      WriteGameLog("%s", text.c_str());
      if (report_hook_) {
        report_hook_(text);
      } else {
        std::fprintf(stderr, "%s\n", plat::GbkToUtf8(text).c_str());
      }
    } catch (...) {
      // Runs while a frame unwinds too: a failing report must not end the program.
    }
  }
}

void GameCore::HandleCoreMessages() {
  // Taken as a batch: a core message posted by one of these handlers waits for the next frame.
  for (const ModuleMessage& msg : queue_.TakeAllFor(MODULE_ID_CORE)) HandleCoreMessage(msg);
}

void GameCore::HandleCoreMessage(const ModuleMessage& msg) {
  GetMessageTable().Dispatch(*this, msg.type, msg.param, msg.extra);
}

int GameCore::SendMessage(int target, int type, intptr_t param, intptr_t extra) {
  AssertOwnerThread();
  if (target == MODULE_ID_CORE) {
    HandleCoreMessage(ModuleMessage{target, type, param, extra});
    // Answers 1 whatever the handler did. For a module only LUMORA_RETURN_SUCCESS gives 1, so a
    // missing module looks the same as a refusal.
    return 1;
  }
  CEngineModule* module = GetModule(target);
  if (!module) return 0;
  return module->OnMessage(type, param, extra) == LUMORA_RETURN_SUCCESS ? 1 : 0;
}

bool GameCore::PostMessage(int target, int type, intptr_t param, intptr_t extra) {
  AssertOwnerThread();
  const ModuleMessage msg{target, type, param, extra};
  if (target == MODULE_ID_ERROR_SINK && !GetModule(MODULE_ID_ERROR_SINK)) {
    // Logged before the drop, which may free the text the log line reads.
    LogDroppedError(msg);
    DropMessage(msg);
    return false;
  }
  if (queue_.Full()) {
    // Like a module's overflowing ring: the target's pending messages are dropped.
    DropQueuedFor(target);
    // Logs once per run of failed posts. If the queue is full of messages for module 1, posts to
    // module 2 free nothing and fail; the first is logged, the rest stay quiet until a post fits.
    if (!overflow_logged_) {
      WriteGameLog("GameCore: message queue full, messages for module %d dropped", target);
      overflow_logged_ = true;
    }
    // Sent, not posted, so the report needs no room in the full queue.
    SendMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_QUEUE_OVERFLOW, target, 0);
  }
  if (!queue_.Append(msg)) {
    DropMessage(msg);
    return false;
  }
  overflow_logged_ = false;
  return true;
}

void GameCore::DropMessage(const ModuleMessage& msg) {
  if (msg.target == MODULE_ID_CORE) {
    GetMessageTable().Drop(this, msg);
  } else if (CEngineModule* module = GetModule(msg.target)) {
    module->DropMessage(msg);
  } else if (const ModuleMessageTable* table = FindMessageTable(msg.target)) {
    // No module to ask: what the message owns is still freed.
    table->Release(msg);
  }
}

void GameCore::DropQueuedFor(int target) {
  // Unlinked before dropping, so a DropMessage that posts again cannot disturb this walk.
  for (const ModuleMessage& msg : queue_.TakeAllFor(target)) DropMessage(msg);
}

void GameCore::LogDroppedError(const ModuleMessage& msg) {
  if (msg.type == MODMSG_ERR_MODULE_FAILED && msg.param != 0) {
    WriteGameLog("GameCore: error %d: %s", msg.type, reinterpret_cast<const char*>(msg.param));
  } else {
    WriteGameLog("GameCore: error %d (%" PRIdPTR ")", msg.type, msg.param);
  }
}

void GameCore::SetIntValue(int key, int value) {
  AssertOwnerThread();
  int_values_[key] = value;
}

int GameCore::GetIntValue(int key) const {
  auto it = int_values_.find(key);
  // A missing key answers -1, so a stored -1 cannot be told from one.
  return it == int_values_.end() ? -1 : it->second;
}

void GameCore::SetStringValue(int key, std::string_view text) {
  AssertOwnerThread();
  string_values_[key] = std::string(text);
}

const char* GameCore::GetStringValue(int key) const {
  auto it = string_values_.find(key);
  // Points into the stored string, so a later SetStringValue on the same key can invalidate it.
  return it == string_values_.end() ? nullptr : it->second.c_str();
}

void GameCore::Start(plat::HWND host_wnd) {
  AssertOwnerThread();
  // Overwrites earlier values under the same keys, so a caller's own settings belong after Start.
  LoadDefaultSettings();
  host_wnd_ = host_wnd;
  StartRunLog();
  WriteRunLog("LumoraVesion:%f", kEngineVersion);
  WriteRunLog("LumoraLastBulid:<%s>,<%s>", __DATE__, __TIME__);
}

void GameCore::Lock() { frame_lock_.lock(); }

void GameCore::Unlock() { frame_lock_.unlock(); }

void GameCore::LoadDefaultSettings() {
  for (const IntDefault& d : kIntDefaults) SetIntValue(d.key, d.value);
  for (const TextDefault& d : kTextDefaults) SetStringValue(d.key, d.text);
}
