// GameCore: owns the engine modules, the queue of module messages between them, the frame
// lock, the engine clock and the int and text settings tables. The host window calls Run
// once per frame. The core lives on one thread (the UI thread); other threads reach it only
// through window messages, and may take the frame lock around changes to engine state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/gamecore/core_message_queue.h"
#include "engine/core/gamecore/core_settings.h"
#include "engine/core/gamecore/engine_module.h"
#include "engine/core/gamecore/message_table.h"
#include "engine/core/gamecore/module_message.h"
#include "platform/msg/window_handle.h"

class CEngineClock;

class GameCore {
 public:
  // Shows a module-failure text (GBK) to the user; the host window sets it.
  using ErrorReportHook = std::function<void(const std::string& text)>;

  GameCore();
  virtual ~GameCore();
  GameCore(const GameCore&) = delete;
  GameCore& operator=(const GameCore&) = delete;

  // The core takes one reference to the module (its attach count). On failure a module that
  // no other core holds is deleted. Answers LUMORA_RETURN_SUCCESS, _MODULE_CRASH (same id
  // already loaded) or _MODULE_INITIAL_FAILD (Init answered 0).
  int LoadModule(CEngineModule* module, int enable, int guarded);
  // Releases the module; at attach count 0 it is shut down and deleted. Answers
  // LUMORA_RETURN_SUCCESS or LUMORA_RETURN_MODULE_NOT_FOUND. Not allowed from inside a
  // module's turn: post MODMSG_CORE_UNLOAD_MODULE instead.
  int UnloadModule(int id);
  void UnloadAllModules();
  CEngineModule* GetModule(int id) const;
  size_t GetModuleCount() const { return modules_.size(); }

  uint32_t GetTime() const;  // engine ms, 0 without a clock

  // One frame: under the frame lock every module in load order collects its messages and
  // ticks; then the core messages are handled. Failure reports are made after the lock is
  // released.
  void Run();

  // Target 0: handled at once, answers 1. Otherwise 0 when no such module is loaded, else 1
  // exactly when its OnMessage answered LUMORA_RETURN_SUCCESS.
  int SendMessage(int target, int type, intptr_t param, intptr_t extra);
  // Queues a message for the target's next turn (target 0: the end of this or the next
  // Run). Posts to the error address without a loaded sink are logged and dropped. When the
  // queue is full the target's pending messages are dropped and reported. A message that is
  // not queued is dropped too (what it owns is released) and the answer is false.
  bool PostMessage(int target, int type, intptr_t param, intptr_t extra);
  CoreMessageQueue& GetMessageQueue() { return queue_; }
  // The core messages (target 0).
  static const MessageTable<GameCore>& GetMessageTable();

  void SetIntValue(int key, int value);
  int GetIntValue(int key) const;  // -1 when absent
  void SetStringValue(int key, std::string_view text);
  // The stored copy, valid until the key is written again; null when absent.
  const char* GetStringValue(int key) const;

  // Default settings, the host window handle, the run log.
  void Start(plat::HWND host_wnd);
  plat::HWND GetHostWnd() const { return host_wnd_; }

  // The frame lock, re-entrant for its owning thread; Run holds it for a whole frame.
  void Lock();
  void Unlock();
  class FrameLock {
   public:
    explicit FrameLock(GameCore& core) : core_(core) { core_.Lock(); }
    ~FrameLock() { core_.Unlock(); }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;

   private:
    GameCore& core_;
  };

  virtual void LoadDefaultSettings();

  // Until a hook is set, failure reports go to the game log and standard error.
  void SetErrorReportHook(ErrorReportHook hook) { report_hook_ = std::move(hook); }
  // Reports a failure text (GBK) as the core reports a failing module: at once, or after the
  // frame when called inside one.
  void ReportFailure(std::string text);

  bool IsOwnerThread() const { return std::this_thread::get_id() == owner_thread_; }

 private:
  void TickModule(CEngineModule* module, uint32_t now);
  void HandleCoreMessage(const ModuleMessage& msg);
  void HandleCoreMessages();
  void ReportModuleFailure(const char* name);
  void FlushFailureReports();
  void DropMessage(const ModuleMessage& msg);
  void DropQueuedFor(int target);
  void LogDroppedError(const ModuleMessage& msg);
  void AssertOwnerThread() const;

  std::unique_ptr<CEngineClock> clock_;
  std::vector<CEngineModule*> modules_;  // load order
  CoreMessageQueue queue_;
  std::recursive_mutex frame_lock_;
  std::map<int, int> int_values_;
  std::map<int, std::string> string_values_;
  plat::HWND host_wnd_ = plat::kNoWindow;
  ErrorReportHook report_hook_;
  std::vector<std::string> pending_reports_;  // made after the frame
  bool in_module_turns_ = false;              // Run is walking the module list
  bool overflow_logged_ = false;              // one log line per full-queue episode
  std::thread::id owner_thread_;
};

// The error address has no module class; its rows live with the core's.
const MessageTable<CEngineModule>& ErrorSinkMessageTable();
