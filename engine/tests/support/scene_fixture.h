// Shared by the scene tests: a real GameCore with the object module, a paint module that
// records and frees each render batch, and test objects that log what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/image/drawable.h"
#include "engine/core/image/image_record.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/objmod/render_batch.h"
#include "platform/time/clock.h"

// Rectangles as text, so tables compare them readably: "{0,0,10,110} {5,5,20,20}".
inline std::string RectText(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}
inline std::string RectsText(const std::vector<RECT>& rects) {
  std::string text;
  for (const RECT& r : rects) text += (text.empty() ? "" : " ") + RectText(r);
  return text;
}

// A module that takes every message addressed to its id and keeps a copy.
class RecordingModule : public CEngineModule {
 public:
  explicit RecordingModule(int id) : id_(id) {}
  int Init() override { return 1; }
  void Shutdown() override {}
  void Update() override { DispatchMessages(); }
  int GetId() const override { return id_; }
  const char* GetName() const override { return "RecordingModule"; }
  int OnMessage(int type, intptr_t param, intptr_t extra) override {
    received.push_back({id_, type, param, extra});
    return LUMORA_RETURN_SUCCESS;
  }
  std::vector<ModuleMessage> received;

 private:
  int id_;
};

class TestImage : public CDrawable {
 public:
  int IsEmpty() const override { return 0; }
  int IsOpaqueAt(int x, int y) const override { return opaque ? opaque(x, y) : 1; }
  std::function<int(int, int)> opaque;
};

// An object with an image (unless told otherwise) that logs its messages and its end.
class TestObject : public CEntity {
 public:
  explicit TestObject(std::vector<int>* destroyed = nullptr) : destroyed_(destroyed) {}
  ~TestObject() override {
    if (destroyed_) destroyed_->push_back(GetId());
  }
  CDrawable* GetImage() override { return has_image ? &image : nullptr; }
  int OnMessage(const ObjectMessage& msg) override {
    received.push_back(msg);
    if (on_message) return on_message(msg);
    return CEntity::OnMessage(msg);
  }

  TestImage image;
  bool has_image = true;
  std::vector<ObjectMessage> received;
  std::function<int(const ObjectMessage&)> on_message;

 private:
  std::vector<int>* destroyed_;
};

// The paint module stand-in: keeps what each batch held, then frees it.
class RecordingPaintModule : public CEngineModule {
 public:
  struct Item {
    RenderState state;
    const CDrawable* image;
  };
  struct Frame {
    int center_x = 0;
    int center_y = 0;
    std::vector<RECT> rects;
    std::vector<Item> items;
  };

  int Init() override { return 1; }
  void Shutdown() override {}
  void Update() override { DispatchMessages(); }
  int GetId() const override { return MODULE_ID_PAINT; }
  const char* GetName() const override { return "PaintModule"; }
  int OnMessage(int type, intptr_t param, intptr_t) override {
    if (type == MODMSG_PAINT_FREE_IMAGE) {
      auto* record = reinterpret_cast<ImageRecord*>(param);
      freed_images.push_back(record);
      FreeImageRecord(record);
      delete record;
      return LUMORA_RETURN_SUCCESS;
    }
    if (type != MODMSG_PAINT_RENDER_BATCH) return 0;
    std::unique_ptr<RenderBatch> batch(reinterpret_cast<RenderBatch*>(param));
    Frame frame;
    frame.center_x = batch->view_center_x;
    frame.center_y = batch->view_center_y;
    frame.rects = batch->rects;
    for (const DrawItem* item = batch->first; item != nullptr; item = item->next) {
      frame.items.push_back({item->state, item->image});
    }
    EXPECT_EQ(frame.items.size(), batch->ItemCount());
    frames.push_back(std::move(frame));
    return LUMORA_RETURN_SUCCESS;
  }

  std::vector<Frame> frames;
  std::vector<const ImageRecord*> freed_images;  // freed already: addresses only
};

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() : clock_(1000) {
    module_ = new CObjectModule;
    EXPECT_EQ(core_.LoadModule(module_, 1, 0), LUMORA_RETURN_SUCCESS);
    paint_ = new RecordingPaintModule;
    EXPECT_EQ(core_.LoadModule(paint_, 1, 0), LUMORA_RETURN_SUCCESS);
    module_->SetViewCenter(400, 300);
    module_->SetViewSize(800, 600);
  }

  // One engine frame late enough for the object module to update.
  void Frame(uint32_t ms = 11) {
    clock_.Advance(ms);
    core_.Run();
  }

  // A registered object of the given geometry, shown and redrawn.
  TestObject* Add(double x, double y, double w, double h, unsigned layer = 0) {
    auto* object = new TestObject(&destroyed_);
    module_->AddObject(object, nullptr);
    object->SetLayer(layer);
    object->SetSize(w, h);
    object->SetPosition(x, y);
    object->Show();
    object->Redraw();
    return object;
  }

  // The images of the last batch, in order.
  std::vector<const CDrawable*> LastBatchImages() const {
    std::vector<const CDrawable*> images;
    if (paint_->frames.empty()) return images;
    for (const auto& item : paint_->frames.back().items) images.push_back(item.image);
    return images;
  }

  plat::FakeClock clock_;       // before the core: its clock reads the fake counter
  std::vector<int> destroyed_;  // outlives the core, whose end destroys the objects
  GameCore core_;
  CObjectModule* module_ = nullptr;
  RecordingPaintModule* paint_ = nullptr;
};
