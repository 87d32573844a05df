// Shared by the chat box's and the face picker's tests: a stand-in "SubSystem" that records
// the messages it gets, and the input state of a pointer at a point.
#pragma once

#include <string>
#include <vector>

#include "engine/core/entity/input_state.h"
#include "engine/core/ui/ui_object.h"

class RecordingPanel : public CUIObject {
 public:
  struct Received {
    int type;
    std::string text;
  };
  int OnCreate() override {
    SetName("SubSystem");
    return 0;
  }
  int OnMessage(const ObjectMessage& msg) override {
    received.push_back({msg.type, msg.p1 ? reinterpret_cast<const char*>(msg.p1) : ""});
    return 1;
  }
  std::vector<Received> received;
};

inline InputState PointerAt(double x, double y) {
  InputState state;
  state.x = static_cast<int>(x);
  state.y = static_cast<int>(y);
  return state;
}
