// Base class of the engine modules ("ResourceModule", "ObjectModule", "PaintModule",
// "MusicModule", "InputModule"). Modules talk to each other only through their GameCore.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/gamecore/module_message.h"
#include "engine/core/gamecore/module_message_queue.h"

class GameCore;
class CoreMessageQueue;

class CEngineModule {
 public:
  enum : uint32_t {
    MODFLAG_ENABLED = 0x1,         // Tick may call Update
    MODFLAG_PREINITIALISED = 0x2,  // LoadModule does not call Init
    MODFLAG_GUARDED = 0x40,        // a fault in the module's turn disables it
  };
  static constexpr uint32_t kDefaultInterval = 10;  // ms
  static constexpr int kDefaultMaxQueueLength = 8192;

  CEngineModule();
  virtual ~CEngineModule();
  CEngineModule(const CEngineModule&) = delete;
  CEngineModule& operator=(const CEngineModule&) = delete;

  virtual int Init() = 0;  // nonzero = success
  virtual void Shutdown() = 0;
  virtual void Update() = 0;
  virtual int GetId() const = 0;
  virtual const char* GetName() const = 0;
  // LUMORA_RETURN_SUCCESS means "handled with success" to GameCore::SendMessage.
  virtual int OnMessage(int type, intptr_t param, intptr_t extra) = 0;
  virtual int GetMaxQueueLength() const { return kDefaultMaxQueueLength; }
  // When enabled and now - last update time (unsigned) exceeds the interval: records now
  // and calls Update. Answers 0 when disabled, else 1.
  virtual int Tick(uint32_t now);
  // Called for every message addressed to this module that the core drops without
  // delivering (queue overflow, unload, core destruction), so a module can free the heap
  // payloads its own message types carry. The base releases what the message table of its
  // id says the message owns, as for a module that is not loaded.
  virtual void DropMessage(const ModuleMessage& msg);

  void SetInterval(uint32_t ms) { interval_ = ms; }
  uint32_t GetInterval() const { return interval_; }
  uint32_t GetFlags() const { return flags_; }
  // Marks the module as initialised by its owner, so LoadModule skips Init.
  void SetPreInitialised(bool on);
  uint32_t GetLastTickTime() const { return last_tick_; }
  void Enable() { flags_ |= MODFLAG_ENABLED; }
  void Disable() { flags_ &= ~MODFLAG_ENABLED; }
  bool IsEnabled() const { return (flags_ & MODFLAG_ENABLED) != 0; }
  void SetGuarded(int guarded);
  int IsGuarded() const { return (flags_ & MODFLAG_GUARDED) ? 1 : 0; }

  // Attach count: the core that loads the module holds one reference.
  void AttachCore(GameCore* core);
  int Release();  // answers the new count
  int GetAttachCount() const { return attach_count_; }

  // Start of the module's turn: drops the ring (reporting MODMSG_ERR_QUEUE_OVERFLOW) when it
  // is longer than GetMaxQueueLength, then moves this module's messages out of the core's
  // queue into the ring. Answers how many were moved.
  int CollectMessages(CoreMessageQueue& queue);
  // Hands every ringed message to OnMessage in order, then empties the ring. Modules that
  // take messages call this at the start of their Update.
  void DispatchMessages();
  // Drops every ringed message through DropMessage.
  void DropQueuedMessages();
  // Removes and returns the ringed messages pick answers true for, undelivered. A module
  // that shuts down takes back those carrying its records from the modules they were
  // posted to.
  std::vector<ModuleMessage> TakeQueuedIf(const std::function<bool(const ModuleMessage&)>& pick) {
    return queue_.TakeIf(pick);
  }
  const CModuleMessageQueue& GetQueue() const { return queue_; }

  CEngineModule* GetModule(int id) const;
  int SendMessage(int target, int type, intptr_t param, intptr_t extra);
  // As GameCore::PostMessage: a message that is not queued (also for want of a core) is
  // dropped, releasing what it owns, and the answer is false.
  bool PostMessage(int target, int type, intptr_t param, intptr_t extra);
  GameCore* GetCore() const { return core_; }

 private:
  int attach_count_ = 0;
  GameCore* core_ = nullptr;
  uint32_t interval_ = kDefaultInterval;
  uint32_t last_tick_ = 0;
  uint32_t flags_ = 0;
  CModuleMessageQueue queue_;
};
