// Shared by the input tests: a host of the object and input modules whose window gets its
// input scripted through a null window backend, on a fake clock, and probe objects that log
// the input events their bindings bring, with the input state each one carried.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/objmod/object_module.h"
#include "engine/media/input/input_module.h"
#include "engine/media/input/input_routing.h"
#include "engine/tests/support/core_test_host.h"
#include "platform/msg/messages.h"
#include "platform/time/clock.h"
#include "platform/window/null_backend.h"

// The input event codes by name, for readable logs.
inline const char* InputEventName(int code) {
  static const std::pair<int, const char*> kNames[] = {
      {OBJMSG_POINTER_ENTER, "ENTER"},
      {OBJMSG_POINTER_LEAVE, "LEAVE"},
      {OBJMSG_POINTER_MOVE, "MOVE"},
      {OBJMSG_PRESS, "PRESS"},
      {OBJMSG_RELEASE, "RELEASE"},
      {OBJMSG_CLICK, "CLICK"},
      {OBJMSG_DRAG, "DRAG"},
      {OBJMSG_RIGHT_PRESS, "RIGHT_PRESS"},
      {OBJMSG_RIGHT_RELEASE, "RIGHT_RELEASE"},
      {OBJMSG_RIGHT_CLICK, "RIGHT_CLICK"},
      {OBJMSG_RIGHT_DRAG, "RIGHT_DRAG"},
      {OBJMSG_ANY_CLICK, "ANY_CLICK"},
      {OBJMSG_DOUBLE_CLICK, "DOUBLE_CLICK"},
      {OBJMSG_HOVER_DWELL, "DWELL"},
      {OBJMSG_HOVER_DWELL_END, "DWELL_END"},
      {OBJMSG_MIDDLE_BUTTON, "MIDDLE"},
      {OBJMSG_WHEEL_UP, "WHEEL_UP"},
      {OBJMSG_WHEEL_DOWN, "WHEEL_DOWN"},
      {OBJMSG_KEY_DOWN, "KEY_DOWN"},
      {OBJMSG_KEY_UP, "KEY_UP"},
      {OBJMSG_CHAR, "CHAR"},
      {OBJMSG_FIRST_PRESS, "FIRST_PRESS"},
      {OBJMSG_HOST_FOCUS_LOST, "HOST_FOCUS_LOST"},
      {OBJMSG_CURSOR_IN_WINDOW, "CURSOR_IN"},
      {OBJMSG_CURSOR_OUT_WINDOW, "CURSOR_OUT"},
      {OBJMSG_FOCUS_GAINED, "FOCUS_GAINED"},
      {OBJMSG_FOCUS_LOST, "FOCUS_LOST"},
      {OBJMSG_CURSOR_UPDATE, "CURSOR_UPDATE"},
      {OBJMSG_MOVE_BY, "MOVE_BY"},
  };
  for (const auto& [value, name] : kNames) {
    if (value == code) return name;
  }
  return "?";
}

// One message a probe received, with a copy of the input state it carried (all zero when
// it carried none).
struct SeenEvent {
  std::string probe;
  ObjectMessage message;
  InputState state;
};

// An object that binds input codes to itself and logs what arrives. Input events stop here;
// other messages go on to the entity's handler.
class InputProbe : public CEntity {
 public:
  InputProbe(std::string name, std::vector<SeenEvent>* log) : name_(std::move(name)), log_(log) {}
  int OnMessage(const ObjectMessage& msg) override {
    const bool has_state = msg.p2 != 0 && carries_state(msg);
    log_->push_back(
        {name_, msg, has_state ? *reinterpret_cast<const InputState*>(msg.p2) : InputState{}});
    return IsInputEventCode(msg.type) ? 1 : CEntity::OnMessage(msg);
  }

  // Which messages hold an input state in p2.
  std::function<bool(const ObjectMessage&)> carries_state = [](const ObjectMessage& msg) {
    return IsInputEventCode(msg.type) || msg.type == OBJMSG_CURSOR_UPDATE;
  };

 private:
  std::string name_;
  std::vector<SeenEvent>* log_;
};

class InputTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  InputTest() {
    GameCore& core = host_.GetCore();
    objects_ = new CObjectModule;
    EXPECT_EQ(core.LoadModule(objects_, 1, 0), LUMORA_RETURN_SUCCESS);
    input_ = new CInputModule(&backend_);
    EXPECT_EQ(core.LoadModule(input_, 1, 1), LUMORA_RETURN_SUCCESS);
    objects_->SetViewCenter(kWidth / 2, kHeight / 2);
    objects_->SetViewSize(kWidth, kHeight);
    plat::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    EXPECT_TRUE(backend_.Open(host_.GetWindow(), options));
    host_.SetMessageHook([this](plat::MSG& msg) {
      auto* input = dynamic_cast<CInputModule*>(host_.GetCore().GetModule(MODULE_ID_INPUT));
      return input != nullptr && RouteInputMessage(*input, msg);
    });
  }

  // Every input event code.
  static std::vector<int> AllInputCodes() {
    std::vector<int> codes;
    for (int code = OBJMSG_POINTER_ENTER; code <= OBJMSG_FOCUS_LOST; ++code) codes.push_back(code);
    return codes;
  }

  // A shown, input-taking probe centred at (x, y) that binds the codes to itself.
  InputProbe* AddProbe(const std::string& name, double x, double y, double width, double height,
                       const std::vector<int>& codes = AllInputCodes()) {
    auto* probe = new InputProbe(name, &log_);
    objects_->AddObject(probe, nullptr);
    probe->SetSize(width, height);
    probe->SetPosition(x, y);
    for (int code : codes) probe->BindEventToSelf(code);
    probe->Show();
    probe->Redraw();
    return probe;
  }

  // A probe as the input listener, off screen so that it is never hovered.
  InputProbe* AddListener(const std::vector<int>& codes = AllInputCodes()) {
    InputProbe* listener = AddProbe("L", -1000, -1000, 1, 1, codes);
    input_->SetListener(listener->GetId());
    return listener;
  }

  // Runs the window's message loop for ms of fake time: scripted input is handed to the
  // input module as it comes due, and an engine frame runs every 5 ms. The default is one
  // step of input: long enough for the object module to deliver what it made.
  void Run(uint32_t ms = kStep) { host_.Advance(clock_, ms); }
  static constexpr uint32_t kStep = 16;  // the object module updates every 15 ms

  // Runs until the input module has just updated: its next update is 100 ms away, room for
  // six steps.
  void SyncToInputUpdate() {
    const uint32_t last = input_->GetLastTickTime();
    for (int ms = 0; ms < 1000 && input_->GetLastTickTime() == last; ++ms) Run(1);
  }

  void Mouse(plat::UINT message, int x, int y, plat::WPARAM keys = 0) {
    backend_.QueueMouse(message, x, y, keys);
    Run();
  }
  void MoveTo(int x, int y) { Mouse(plat::WM_MOUSEMOVE, x, y); }
  void Click(int x, int y) {
    Mouse(plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
    Mouse(plat::WM_LBUTTONUP, x, y);
  }
  void Type(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam = 1) {
    backend_.QueueInput(message, wParam, lParam);
    Run();
  }

  // The state carried by the last event of the type that reached the probe.
  InputState StateOf(const std::string& probe, int type) const {
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
      if (it->probe == probe && it->message.type == type) return it->state;
    }
    ADD_FAILURE() << probe << " got no " << InputEventName(type);
    return InputState{};
  }

  // The log since the last call as "probe:EVENT ...", leaving out the events named in skip:
  // by default the moves and the pointer entering or leaving the window, which come with
  // nearly every step.
  std::string TakeEvents(std::initializer_list<int> skip = {OBJMSG_POINTER_MOVE,
                                                            OBJMSG_CURSOR_IN_WINDOW,
                                                            OBJMSG_CURSOR_OUT_WINDOW}) {
    std::string text;
    for (const SeenEvent& seen : log_) {
      if (std::find(skip.begin(), skip.end(), seen.message.type) != skip.end()) continue;
      text += (text.empty() ? "" : " ") + seen.probe + ":" + InputEventName(seen.message.type);
    }
    log_.clear();
    return text;
  }

  plat::FakeClock clock_{1000};  // before the core, whose clock reads the fake counter
  std::vector<SeenEvent> log_;   // outlives the probes, which go with the core
  plat::NullWindowBackend backend_;
  CoreTestHost host_;
  CObjectModule* objects_ = nullptr;
  CInputModule* input_ = nullptr;
};
