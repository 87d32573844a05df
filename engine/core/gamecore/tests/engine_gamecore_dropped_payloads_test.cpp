// Messages the core drops undelivered release what they own through their module's table,
// also when no module of that id is there to ask. Payloads without a visible trace are
// proven by the leak check of the ASan run.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/entity/object_message.h"
#include "engine/core/gamecore/error_text.h"
#include "engine/tests/support/gamecore_test_support.h"
#include "engine/core/image/image_record.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/module_messages.h"
#include "engine/core/objmod/render_batch.h"

namespace {

// Takes its messages into its ring and never handles them; drops through the base class.
class IdleModule : public CEngineModule {
 public:
  explicit IdleModule(int id) : id_(id) {}
  int Init() override { return 1; }
  void Shutdown() override {}
  // Dispatches nothing, so what a turn collects stays in the ring until something drops it.
  void Update() override {}
  int GetId() const override { return id_; }
  const char* GetName() const override { return "Idle"; }
  int OnMessage(int, intptr_t, intptr_t) override { return 0; }

 private:
  int id_;
};

// The release function of a finished sound's message notes it in the test's journal.
Journal* sound_journal = nullptr;
// The message carries this function's address as a number, so it cannot capture a journal and goes
// through the global pointer. It deletes msg itself; p1 is the third value of the initializers
// below and tells the sounds apart.
void NoteSoundReleased(intptr_t, ObjectMessage* msg, intptr_t) {
  sound_journal->push_back("sound " + std::to_string(msg->p1) + " released");
  delete msg;
}

class DroppedPayloadTest : public GameCoreTest {
 protected:
  void SetUp() override {
    GameCoreTest::SetUp();
    sound_journal = &journal_;
  }
  // The pointer is cleared last, so a sound released during the base class's TearDown can still be
  // noted.
  void TearDown() override {
    GameCoreTest::TearDown();
    sound_journal = nullptr;
  }
  bool Noted(const std::string& line) const {
    return std::find(journal_.begin(), journal_.end(), line) != journal_.end();
  }
};

// Crosses five payloads with five ways of being dropped, each on a fresh core. The two ways that
// load a module are skipped for the core's own message, which leaves 23 combinations.
TEST_F(DroppedPayloadTest, OwnedPayloadsAreReleasedWhateverDropsThem) {
  // Declared ahead of the loop so that it outlives each batch: releasing one gives its items back
  // to this pool.
  CMemPool item_pool(sizeof(DrawItem), 8);
  int64_t pool_free_before_batch = 0;
  struct Payload {
    const char* what;
    int target;
    int type;
    std::function<std::pair<intptr_t, intptr_t>()> make;  // param, extra
    std::function<bool()> released;                       // null: the leak check sees it
  };
  const std::vector<Payload> payloads = {
      {"a finished sound's message without a release function", MODULE_ID_OBJECT,
       MODMSG_OBJ_SOUND_FINISHED,
       [] {
         return std::pair(reinterpret_cast<intptr_t>(new ObjectMessage{7, 80000003, 1}), 0);
       },
       nullptr},
      {"a finished sound's message with its release function", MODULE_ID_OBJECT,
       MODMSG_OBJ_SOUND_FINISHED,
       [] {
         return std::pair(reinterpret_cast<intptr_t>(new ObjectMessage{7, 80000003, 2}),
                          reinterpret_cast<intptr_t>(&NoteSoundReleased));
       },
       [&] { return Noted("sound 2 released"); }},
      {"a render batch", MODULE_ID_PAINT, MODMSG_PAINT_RENDER_BATCH,
       [&] {
         // Measured before the batch takes items, so an equal figure later shows that they all
         // came back.
         pool_free_before_batch = item_pool.GetFreeBytes();
         auto* batch = new RenderBatch(400, 300, &item_pool);
         batch->Append(RenderState{}, nullptr);
         batch->Append(RenderState{}, nullptr);
         return std::pair(reinterpret_cast<intptr_t>(batch), 0);
       },
       [&] { return item_pool.GetFreeBytes() == pool_free_before_batch; }},
      {"an image record to free", MODULE_ID_PAINT, MODMSG_PAINT_FREE_IMAGE,
       [] {
         auto* record = new ImageRecord;
         record->pixel_bytes = 64;
         record->pixels = std::make_unique<uint8_t[]>(record->pixel_bytes);
         return std::pair(reinterpret_cast<intptr_t>(record), 0);
       },
       nullptr},
      {"a module posted for loading", MODULE_ID_CORE, MODMSG_CORE_LOAD_MODULE,
       [&] {
         return std::pair(reinterpret_cast<intptr_t>(new TestModule(1003, "L", &journal_)), 0);
       },
       [&] { return Noted("L delete"); }},
  };

  struct Fate {
    const char* what;
    bool needs_module;  // loads a module of the target's id first
    // Posts the message and drops it; answers false when the core's end drops it.
    std::function<bool(const Payload&)> drop;
  };
  const auto post = [&](const Payload& p) {
    const auto [param, extra] = p.make();
    EXPECT_TRUE(core_->PostMessage(p.target, p.type, param, extra));
  };
  const std::vector<Fate> fates = {
      {"its module was never loaded", false,
       [&](const Payload& p) {
         post(p);
         return false;
       }},
      {"its module was unloaded with the message queued", true,
       [&](const Payload& p) {
         // No frame runs between post and unload, so the message is still in the core's queue.
         // Unloading leaves it there, hence false: it goes when the core ends.
         post(p);
         EXPECT_EQ(core_->UnloadModule(p.target), LUMORA_RETURN_SUCCESS);
         return false;
       }},
      {"its module was unloaded with the message in its ring", true,
       [&](const Payload& p) {
         post(p);
         // The module's turn moves the message from the core's queue into its ring; unloading then
         // has to drop it from there.
         Frames(1);
         EXPECT_EQ(core_->GetMessageQueue().Size(), 0u);
         EXPECT_EQ(core_->UnloadModule(p.target), LUMORA_RETURN_SUCCESS);
         return true;
       }},
      {"the full queue pushed it out", false,
       [&](const Payload& p) {
         // With room for one, the second post finds the queue full, drops the payload's message as
         // pending for the same target, and takes its place.
         core_->GetMessageQueue().SetLimit(1);
         post(p);
         EXPECT_TRUE(core_->PostMessage(p.target, 0, 0, 0));
         return true;
       }},
      {"the queue was full of another module's messages", false,
       [&](const Payload& p) {
         core_->GetMessageQueue().SetLimit(1);
         // Fills the only place with a message for 2002. The next post has nothing of its own
         // target's to drop, so it is refused, and the payload must be released although it was
         // never queued.
         EXPECT_TRUE(core_->PostMessage(2002, 0, 0, 0));
         const auto [param, extra] = p.make();
         EXPECT_FALSE(core_->PostMessage(p.target, p.type, param, extra));
         return true;
       }},
  };

  for (const Payload& p : payloads) {
    for (const Fate& fate : fates) {
      // The core is no module to load or unload. The skip also keeps a frame from running with the
      // load posted, which would load the module instead of dropping it.
      if (fate.needs_module && p.target == MODULE_ID_CORE) continue;
      SCOPED_TRACE(std::string(p.what) + ", " + fate.what);
      // A line left by the previous combination would otherwise satisfy Noted.
      journal_.clear();
      // A new core also brings a queue without the limit of 1 set by an earlier fate.
      core_ = std::make_unique<GameCore>();
      if (fate.needs_module) {
        ASSERT_EQ(core_->LoadModule(new IdleModule(p.target), 1, 0), LUMORA_RETURN_SUCCESS);
      }
      const bool dropped_before_the_end = fate.drop(p);
      // These fates must release the payload while the core still exists; for the others only the
      // check after the reset counts.
      if (p.released && dropped_before_the_end) {
        EXPECT_TRUE(p.released()) << "released when dropped";
      }
      core_.reset();
      if (p.released) {
        EXPECT_TRUE(p.released());
      }
    }
  }
}

TEST_F(DroppedPayloadTest, TheCoresEndReleasesPayloadsWhileTheModulesAreLoaded) {
  Add(1001, "M");
  core_->PostMessage(MODULE_ID_OBJECT, MODMSG_OBJ_SOUND_FINISHED,
                     reinterpret_cast<intptr_t>(new ObjectMessage{7, 80000003, 3}),
                     reinterpret_cast<intptr_t>(&NoteSoundReleased));
  journal_.clear();
  core_.reset();
  EXPECT_EQ(journal_, (Journal{"sound 3 released", "M shutdown", "M delete"}))
      << "a payload may hold blocks of a loaded module's pools";
}

TEST_F(DroppedPayloadTest, AnErrorTextIsFreedWhenNoSinkTakesIt) {
  // The leak check of the ASan run sees both texts freed.
  TestModule* module = Add(1001, "M");
  // With no sink loaded the post is logged and dropped at once, so the queue is empty without a
  // frame.
  PostErrorText(*module, "资源包a.lmr加载失败!");
  EXPECT_EQ(core_->GetMessageQueue().Size(), 0u);
  EXPECT_NE(GameLog().find("资源包a.lmr加载失败!"), std::string::npos);
  TestModule without_core(1002, "L", nullptr);
  PostErrorText(without_core, "nowhere to go");
}

}  // namespace
