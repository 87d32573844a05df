// Stands at the object module's address for the music tests and keeps the finished-sound
// notices (MODMSG_OBJ_SOUND_FINISHED), whose heap copies it frees.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/entity/object_message.h"
#include "engine/core/gamecore/engine_module.h"
#include "engine/core/objmod/module_messages.h"

class NoticeSink : public CEngineModule {
 public:
  int Init() override { return 1; }
  void Shutdown() override {}
  void Update() override { DispatchMessages(); }
  int GetId() const override { return MODULE_ID_OBJECT; }
  const char* GetName() const override { return "ObjectModule"; }
  int OnMessage(int type, intptr_t param, intptr_t) override {
    if (type == MODMSG_OBJ_SOUND_FINISHED) {
      const std::unique_ptr<ObjectMessage> notice(reinterpret_cast<ObjectMessage*>(param));
      notices.push_back(*notice);
    }
    return LUMORA_RETURN_SUCCESS;
  }

  std::vector<ObjectMessage> notices;
};
