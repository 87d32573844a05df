// Shared by the tests of the engine object facade, the timed actions and the UI objects: a
// scene whose frames are one action interval apart, an engine object to call the services
// on, and a receiver that logs the messages reaching it with the frame they came in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object/engine_object.h"
#include "engine/tests/support/scene_fixture.h"

class FacadeTest : public SceneTest {
 protected:
  static constexpr uint32_t kRunMs = CEngineObject::kMinInterval;

  FacadeTest() {
    facade_ = new CEngineObject;
    module_->AddObject(facade_, nullptr);
    receiver_ = Add(-500, -500, 1, 1);
    receiver_->on_message = [this](const ObjectMessage& m) {
      arrivals_.push_back(std::to_string(frame_) + ":" + std::to_string(m.p1));
      return receiver_->CEntity::OnMessage(m);
    };
  }

  // A completion message to the receiver carrying the tag.
  ObjectMessage Done(int tag) const { return {receiver_->GetId(), 80000050, tag, 0}; }

  // Frames of kRunMs each; after each one `sample` (when set) adds one entry to samples_.
  void Runs(int n, uint32_t ms = kRunMs) {
    for (int i = 0; i < n; ++i) {
      ++frame_;
      Frame(ms);
      if (sample) samples_.push_back(sample());
    }
  }

  // The arrivals since the last call, as "frame:tag ...".
  std::string TakeArrivals() {
    std::string text;
    for (const std::string& a : arrivals_) text += (text.empty() ? "" : " ") + a;
    arrivals_.clear();
    return text;
  }

  CEngineObject* facade_ = nullptr;
  TestObject* receiver_ = nullptr;
  int frame_ = 0;
  std::vector<std::string> arrivals_;
  std::function<std::string()> sample;
  std::vector<std::string> samples_;
};

// A number as a short text for trace tables: "0.3", "1", "12.5".
inline std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}
