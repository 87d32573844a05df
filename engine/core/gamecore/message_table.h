// One table per module of its message types: what param and extra carry, how a delivered
// message is handled and how a dropped one releases what it owns. The module's OnMessage
// and DropMessage read their table; GameCore finds a table by module id (message_registry.h),
// so it can release the payload of a message whose module is not loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/gamecore/module_message.h"

// What param or extra of a message type carries.
enum class MessageArg : uint8_t {
  kUnused,
  kValue,     // a number: an id, a count, a function address
  kBorrowed,  // a pointer its sender keeps; valid while the message is handled
  // A heap payload that passes to the receiver with the message. Dropped, the row's release
  // frees it, whether its module is loaded or not.
  kOwned,
  // A record or id from a module's own pools. Dropped, the row's release hands it back while
  // the receiving module is loaded; without it there is nothing to do (the record lives and
  // dies with its pools).
  kPooled,
};

// A row as GameCore and the tests see it, whatever the module's class.
struct MessageKinds {
  int32_t type = 0;
  MessageArg param = MessageArg::kUnused;
  MessageArg extra = MessageArg::kUnused;
  bool handled = false;   // the row has a handler
  bool released = false;  // the row has a release
};

class ModuleMessageTable {
 public:
  constexpr explicit ModuleMessageTable(int32_t module_id) : module_id_(module_id) {}

  int32_t GetModuleId() const { return module_id_; }
  // Every row, in table order.
  virtual std::vector<MessageKinds> Describe() const = 0;
  // Frees what a dropped message owns when there is no module of the table's class to ask.
  virtual void Release(const ModuleMessage& msg) const = 0;

 protected:
  ~ModuleMessageTable() = default;

 private:
  int32_t module_id_;
};

template <class Module>
struct MessageRow {
  int32_t type;
  MessageArg param;
  MessageArg extra;
  // Handles a delivered message and answers for OnMessage; null: the module does not handle
  // the type (answers 0).
  int (*handle)(Module& module, intptr_t param, intptr_t extra) = nullptr;
  // Frees or hands back what a dropped message owns; null when it owns nothing. module is
  // null when no module of this class is loaded to ask.
  void (*release)(Module* module, const ModuleMessage& msg) = nullptr;
};

template <class Module>
class MessageTable final : public ModuleMessageTable {
 public:
  template <size_t N>
  constexpr MessageTable(int32_t module_id, const MessageRow<Module> (&rows)[N])
      : ModuleMessageTable(module_id), rows_(rows) {}
  // A module with no message types yet.
  constexpr explicit MessageTable(int32_t module_id) : ModuleMessageTable(module_id) {}

  const MessageRow<Module>* Find(int32_t type) const {
    for (const MessageRow<Module>& row : rows_) {
      if (row.type == type) return &row;
    }
    return nullptr;
  }

  // The handler's answer; 0 for a type without one.
  int Dispatch(Module& module, int32_t type, intptr_t param, intptr_t extra) const {
    const MessageRow<Module>* row = Find(type);
    return row != nullptr && row->handle != nullptr ? row->handle(module, param, extra) : 0;
  }

  void Drop(Module* module, const ModuleMessage& msg) const {
    const MessageRow<Module>* row = Find(msg.type);
    if (row != nullptr && row->release != nullptr) row->release(module, msg);
  }

  std::vector<MessageKinds> Describe() const override {
    std::vector<MessageKinds> kinds;
    for (const MessageRow<Module>& row : rows_) {
      kinds.push_back(
          {row.type, row.param, row.extra, row.handle != nullptr, row.release != nullptr});
    }
    return kinds;
  }

  void Release(const ModuleMessage& msg) const override { Drop(nullptr, msg); }

 private:
  std::span<const MessageRow<Module>> rows_;
};
