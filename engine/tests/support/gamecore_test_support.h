// Modules and fixtures shared by the GameCore tests: a recording module, an error sink at the
// error address, and a fixture with a fake clock and a program folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/util/engine_util.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

// What happened to every test module, kept by the test because the core deletes modules.
using Journal = std::vector<std::string>;

class TestModule : public CEngineModule {
 public:
  TestModule(int id, std::string name, Journal* journal)
      : id_(id), name_(std::move(name)), journal_(journal) {}
  ~TestModule() override { Note("delete"); }

  int Init() override {
    Note("init");
    return init_result;
  }
  void Shutdown() override { Note("shutdown"); }
  void Update() override {
    Note("update");
    updates.push_back(GetCore() ? GetCore()->GetTime() : 0);
    if (dispatch) DispatchMessages();
    if (on_update) on_update(*this);
    if (throw_on_update) throw std::runtime_error("module fault");
  }
  int GetId() const override { return id_; }
  const char* GetName() const override { return name_.c_str(); }
  int OnMessage(int type, intptr_t param, intptr_t extra) override {
    received.push_back(ModuleMessage{id_, type, param, extra});
    return answer;
  }
  int GetMaxQueueLength() const override { return max_queue; }
  void DropMessage(const ModuleMessage& msg) override {
    Note("drop " + std::to_string(msg.type));
    dropped.push_back(msg);
  }

  int init_result = 1;
  int answer = LUMORA_RETURN_SUCCESS;
  int max_queue = kDefaultMaxQueueLength;
  bool dispatch = true;
  bool throw_on_update = false;
  std::function<void(TestModule&)> on_update;
  std::vector<uint32_t> updates;
  std::vector<ModuleMessage> received;
  std::vector<ModuleMessage> dropped;

 private:
  void Note(const std::string& what) {
    if (journal_) journal_->push_back(name_ + " " + what);
  }
  int id_;
  std::string name_;
  Journal* journal_;
};

// Answers the error address. Reports the core sends are recorded with the module id their
// param points to (or, for an overflow, carries).
class ErrorSink : public TestModule {
 public:
  explicit ErrorSink(Journal* journal) : TestModule(MODULE_ID_ERROR_SINK, "Sink", journal) {}
  int OnMessage(int type, intptr_t param, intptr_t extra) override {
    TestModule::OnMessage(type, param, extra);
    if (type == MODMSG_ERR_QUEUE_OVERFLOW) {
      reports.push_back({type, static_cast<int>(param)});
    } else if (type >= MODMSG_ERR_MODULE_FAILED && type <= MODMSG_ERR_MODULE_INIT_FAILED) {
      reports.push_back({type, *reinterpret_cast<const int*>(param)});
    }
    return LUMORA_RETURN_SUCCESS;
  }
  std::vector<std::pair<int, int>> reports;  // type, module id
};

class GameCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.SetLocalTime(plat::LocalTime{2014, 5, 9, 10, 20, 30, 0});
    core_ = std::make_unique<GameCore>();
  }
  void TearDown() override { core_.reset(); }

  TestModule* Add(int id, const std::string& name, int enable = 1, int guarded = 0) {
    auto* module = new TestModule(id, name, &journal_);
    EXPECT_EQ(core_->LoadModule(module, enable, guarded), LUMORA_RETURN_SUCCESS);
    return module;
  }
  ErrorSink* AddSink() {
    auto* sink = new ErrorSink(&journal_);
    EXPECT_EQ(core_->LoadModule(sink, 1, 0), LUMORA_RETURN_SUCCESS);
    return sink;
  }

  // Runs frames every 5 ms of fake time.
  void Frames(int count, uint32_t step = 5) {
    for (int i = 0; i < count; ++i) {
      clock_.Advance(step);
      core_->Run();
    }
  }

  std::string ReadLog(const std::string& name) const { return dir_.Read(name); }
  std::string GameLog() const { return ReadLog(GameLogFileName()); }

  testsupport::TempProgramDir dir_;
  plat::FakeClock clock_{1000};
  Journal journal_;
  std::unique_ptr<GameCore> core_;
};
