/*
 * Exercises how the object module finds objects and passes messages to them, through a fixture
 * that supplies the core, the module and recording test objects. Hit tests depend on draw order,
 * floor and view position. Sent messages must be answered within the call, while posted ones wait
 * for the next Frame(). Several tests remove objects during or before a delivery and compare
 * destroyed_ with the expected order. The last test drives the same paths through the module's own
 * OnMessage.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tests/support/scene_fixture.h"

namespace {

TEST_F(SceneTest, HitTestPicksTheTopmostCandidate) {
  // The defaults describe an object that the probe at (100, 100) can hit, so each case spells out
  // only what differs.
  struct Obj {
    unsigned layer = 0;
    double z = 0;
    bool input = true;
    uint32_t flags = 0;
    bool hidden = false;
    double x = 100;
  };
  // The floor cases turn on the 1e-7 that HitTest adds to z. With floor 0, z = -1e-7 comes to
  // exactly 0 and fails, while z = 0 comes to 1e-7 and passes. In layer 1 the floor isn't
  // compared, so z = -5 still wins.
  struct Case {
    const char* what;
    std::vector<Obj> objects;
    double floor;
    int winner;  // index, -1 for none
  } cases[] = {
      {"greater z wins", {{0, 5}, {0, 9}, {0, 1}}, CObjectModule::kDefaultHitTestFloor, 1},
      {"equal z: lower id", {{0, 3}, {0, 3}, {0, 3}}, CObjectModule::kDefaultHitTestFloor, 0},
      {"layer beats z", {{1, -500}, {0, 900000}}, CObjectModule::kDefaultHitTestFloor, 0},
      {"not input-enabled is passed over",
       {{0, 1}, {0, 2, false}},
       CObjectModule::kDefaultHitTestFloor,
       0},
      {"an object with a body is never hit",
       {{0, 1, true, ENT_HAS_BODY}},
       CObjectModule::kDefaultHitTestFloor,
       -1},
      {"hidden or out of view",
       {{0, 1, true, 0, true}, {0, 2, true, 0, false, 5000}},
       CObjectModule::kDefaultHitTestFloor,
       -1},
      {"below the floor in layer 0", {{0, -1e-7}, {0, -5}}, 0.0, -1},
      {"just above the floor", {{0, -5}, {0, 0}}, 0.0, 1},
      {"the floor does not bind layer 1", {{1, -5}}, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    module_->SetHitTestFloor(c.floor);
    std::vector<TestObject*> objects;
    for (const Obj& o : c.objects) {
      TestObject* object = Add(o.x, 100, 20, 20, o.layer);
      object->SetZ(o.z);
      object->EnableInput(o.input);
      object->AddFlags(o.flags);
      if (o.hidden) object->Hide();
      // HitTest walks the draw list, so Redraw must first bring the new z and visibility into it.
      object->Redraw();
      objects.push_back(object);
    }
    EXPECT_EQ(module_->HitTest(100, 100), c.winner < 0 ? nullptr : objects[c.winner]);
    // Each case starts with an empty scene; leftovers would stay candidates in the next one.
    for (TestObject* object : objects) module_->RemoveObject(object->GetId());
  }
}

TEST_F(SceneTest, HitTestUsesViewCoordinates) {
  TestObject* a = Add(100, 100, 20, 20);
  a->EnableInput(1);
  EXPECT_EQ(module_->HitTest(100, 100), a);
  module_->SetViewCenter(450, 300);  // the view's left edge is at world x 50
  // View point 100 is now world x 50 + 100 = 150, beside the object; view point 50 is world x 100
  // and hits it.
  EXPECT_EQ(module_->HitTest(100, 100), nullptr);
  EXPECT_EQ(module_->HitTest(50, 100), a);
}

TEST_F(SceneTest, SendDeliversAtOnceWithTheTargetsAnswer) {
  TestObject* a = Add(0, 0, 1, 1);
  TestObject* b = Add(0, 0, 1, 1);
  // Doubling p1 shows that the answer comes from the target: 21 gives 42.
  b->on_message = [](const ObjectMessage& m) { return static_cast<int>(m.p1) * 2; };
  EXPECT_EQ(a->SendMessage({b->GetId(), 80000001, 21, 0}), 42);
  ASSERT_EQ(b->received.size(), 1u);
  // An unknown id, target 0 and message type 0 each answer 0, and none of them reaches b, so its
  // count stays at 1.
  EXPECT_EQ(a->SendMessage({999, 80000001, 21, 0}), 0);
  EXPECT_EQ(a->SendMessage({0, 80000001, 21, 0}), 0);
  EXPECT_EQ(a->SendMessage({b->GetId(), 0, 21, 0}), 0);
  EXPECT_EQ(b->received.size(), 1u);
  // A payload sent to nobody is freed.
  EXPECT_EQ(a->SendMessage({999, OBJMSG_TEXT_PAYLOAD, MakePayload("lost"), 0}), 0);
}

TEST_F(SceneTest, PostsArriveAtTheNextUpdateInPostingOrder) {
  std::vector<std::string> log;
  TestObject* a = Add(0, 0, 1, 1);
  TestObject* b = Add(0, 0, 1, 1);
  TestObject* c = Add(0, 0, 1, 1);
  for (TestObject* o : {b, c}) {
    o->on_message = [&log, o](const ObjectMessage& m) {
      log.push_back(std::to_string(o->GetId()) + ":" + std::to_string(m.p1));
      return 1;
    };
  }
  EXPECT_EQ(a->PostMessage({b->GetId(), 80000001, 1, 0}), 1);
  EXPECT_EQ(a->PostMessage({c->GetId(), 80000001, 2, 0}), 1);
  EXPECT_EQ(a->PostMessage({b->GetId(), 80000001, 3, 0}), 1);
  // Posting alone must not call a handler.
  EXPECT_TRUE(log.empty());
  Frame();
  // Ids follow the order of creation, so b is 2 and c is 3. The entries show that order is kept
  // across targets, not just for each one.
  EXPECT_EQ(log, (std::vector<std::string>{"2:1", "3:2", "2:3"}));

  // A post made while delivering waits for the update after.
  log.clear();
  b->on_message = [&](const ObjectMessage& m) {
    log.push_back("b" + std::to_string(m.p1));
    // Only the message with p1 = 1 posts again, so the chain ends after b2.
    if (m.p1 == 1) b->PostMessage({b->GetId(), 80000001, 2, 0});
    return 1;
  };
  a->PostMessage({b->GetId(), 80000001, 1, 0});
  Frame();
  EXPECT_EQ(log, std::vector<std::string>{"b1"});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "b2"}));
}

TEST_F(SceneTest, PostsToARemovedObjectAreDropped) {
  TestObject* a = Add(0, 0, 1, 1);
  TestObject* b = Add(0, 0, 1, 1);
  TestObject* c = Add(0, 0, 1, 1);
  a->PostMessage({b->GetId(), 80000001, 1, 0});
  a->PostMessage({b->GetId(), OBJMSG_TEXT_PAYLOAD, MakePayload("for b"), 0});
  a->PostMessage({c->GetId(), 80000001, 2, 0});
  // The id is saved because b is deleted by RemoveObject at once, as no delivery is running.
  const int b_id = b->GetId();
  module_->RemoveObject(b_id);
  Frame();
  EXPECT_EQ(destroyed_, std::vector<int>{b_id});
  // The message to c was queued behind the two for b and must still arrive.
  ASSERT_EQ(c->received.size(), 1u);
  EXPECT_EQ(c->received[0].p1, 2);
}

TEST_F(SceneTest, QueuedPayloadsAreFreedWhenTheCoreDropsThem) {
  TestObject* a = Add(0, 0, 1, 1);
  a->PostMessage({a->GetId(), OBJMSG_TEXT_PAYLOAD, MakePayload("never delivered"), 0});
  // No Frame() runs, so the payload is still queued when the module is unloaded. The pointer is
  // cleared first so that nothing reaches the module through it afterwards.
  module_ = nullptr;
  EXPECT_EQ(core_.UnloadModule(MODULE_ID_OBJECT), LUMORA_RETURN_SUCCESS);
}

TEST_F(SceneTest, ObjectRemovingItselfIsDestroyedWhenItsDeliveryEnds) {
  TestObject* a = Add(100, 100, 20, 20);
  a->EnableInput(1);
  TestObject* other = Add(0, 0, 1, 1);
  const int id = a->GetId();
  bool checked = false;
  a->on_message = [&](const ObjectMessage& /*m*/) {
    // SendMessage below has a DispatchScope open, so this call only retires the object. Destroying
    // it here would also destroy the handler that is running.
    module_->RemoveObject(id);
    // Gone from the scene at once, but still alive under its own feet.
    EXPECT_EQ(module_->FindObject(id), nullptr);
    EXPECT_EQ(module_->HitTest(100, 100), nullptr);
    // The id has no entry any more, so the nested send finds no target and answers 0.
    EXPECT_EQ(other->SendMessage({id, 80000001, 0, 0}), 0);
    EXPECT_TRUE(destroyed_.empty());
    a->SetPosition(300, 300);  // its own state is still usable
    // ObjectChanged finds no entry for the object, so the move must not bring it back into the
    // draw list.
    a->Redraw();
    module_->RemoveObject(id);  // asked twice
    checked = true;
    return 7;
  };
  // The answer 7 is taken before the scope closes and destroys the object, so it still reaches the
  // sender.
  EXPECT_EQ(other->SendMessage({id, 80000001, 0, 0}), 7);
  EXPECT_TRUE(checked);
  EXPECT_EQ(destroyed_, std::vector<int>{id});
  Frame();
  // The object moved to (300, 300) after its removal and must not appear in the next batch.
  EXPECT_TRUE(LastBatchImages().empty());
}

TEST_F(SceneTest, RemovingTheParentOfTheObjectBeingServedWaitsToo) {
  TestObject* dialog = Add(0, 0, 1, 1);
  TestObject* button = Add(0, 0, 1, 1);
  // The link makes the dialog's destruction take the button with it, although the button is the
  // one handling the message.
  dialog->AddChild(button, LINK_STANDARD);
  const int dialog_id = dialog->GetId();
  const int button_id = button->GetId();
  button->on_message = [&](const ObjectMessage&) {
    module_->RemoveObject(dialog_id);
    EXPECT_TRUE(destroyed_.empty());
    button->received.clear();  // the button is untouched while it runs
    return 1;
  };
  dialog->PostMessage({button_id, OBJMSG_CLICK, 0, 0});
  Frame();
  // Both die after the handler has returned, the dialog first and then the button it takes along.
  EXPECT_EQ(destroyed_, (std::vector<int>{dialog_id, button_id}));
  EXPECT_EQ(module_->GetObjectCount(), 0);
}

TEST_F(SceneTest, FindFocusableWalksUpThroughParents) {
  TestObject* top = Add(0, 0, 1, 1);
  TestObject* middle = Add(0, 0, 1, 1);
  TestObject* leaf = Add(0, 0, 1, 1);
  top->AddChild(middle, LINK_STANDARD);
  middle->AddChild(leaf, LINK_STANDARD);
  // With no focusable object on the way up, the walk runs out of parents and answers 0.
  EXPECT_EQ(module_->FindFocusable(leaf->GetId()), 0);
  top->SetFocusable(1);
  // The walk passes leaf and middle and stops at top. Once leaf is focusable itself, it is the
  // answer before any parent is looked at.
  EXPECT_EQ(module_->FindFocusable(leaf->GetId()), top->GetId());
  leaf->SetFocusable(1);
  EXPECT_EQ(module_->FindFocusable(leaf->GetId()), leaf->GetId());
  EXPECT_EQ(module_->FindFocusable(77), 0);
}

TEST_F(SceneTest, ModuleMessages) {
  auto* input = new RecordingModule(MODULE_ID_INPUT);
  ASSERT_EQ(core_.LoadModule(input, 1, 0), LUMORA_RETURN_SUCCESS);
  TestObject* a = Add(100, 100, 10, 10);
  a->on_message = [](const ObjectMessage& m) { return static_cast<int>(m.p1); };
  Frame();

  // A sent message may live on the stack, because its handler has finished when OnMessage returns.
  ObjectMessage send{a->GetId(), 80000001, 5, 0};
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJ_SEND, reinterpret_cast<intptr_t>(&send), 0), 5);
  ObjectMessage post{a->GetId(), 80000001, 6, 0};
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJ_POST, reinterpret_cast<intptr_t>(&post), 0), 1);
  // Only the sent message has arrived; the posted one waits for Frame().
  EXPECT_EQ(a->received.size(), 1u);

  // Sound finished: delivered, then released by its function or deleted.
  static std::vector<intptr_t> released;
  // The release function travels as an integer, so it must be a plain function pointer. The lambda
  // can't capture for that reason, and released is static.
  auto release = [](intptr_t, ObjectMessage* m, intptr_t) {
    released.push_back(m->p1);
    delete m;
  };
  auto* sound = new ObjectMessage{a->GetId(), 80000003, 8, 0};
  module_->OnMessage(MODMSG_OBJ_SOUND_FINISHED, reinterpret_cast<intptr_t>(sound),
                     reinterpret_cast<intptr_t>(+release));
  EXPECT_EQ(released, std::vector<intptr_t>{8});
  // With no release function given, the module deletes the message itself, so it must come from
  // new.
  module_->OnMessage(MODMSG_OBJ_SOUND_FINISHED,
                     reinterpret_cast<intptr_t>(new ObjectMessage{a->GetId(), 80000003, 9, 0}), 0);

  // Input event: delivered, then handed back to the input module to free.
  ObjectMessage event{a->GetId(), OBJMSG_CLICK, 10, 0};
  module_->OnMessage(MODMSG_OBJ_INPUT_EVENT, reinterpret_cast<intptr_t>(&event), 0);
  // The input module gets its release message during this frame, the same one that delivers the
  // post with p1 = 6.
  Frame();
  ASSERT_EQ(input->received.size(), 1u);
  EXPECT_EQ(input->received[0].type, MODMSG_INPUT_RELEASE_EVENT);
  EXPECT_EQ(input->received[0].param, reinterpret_cast<intptr_t>(&event));
  std::vector<intptr_t> delivered;
  for (const ObjectMessage& m : a->received) delivered.push_back(m.p1);
  // The send, both sound messages and the input event were handled at once, giving 5, 8, 9 and 10.
  // The post was made before the last three but comes last.
  EXPECT_EQ(delivered, (std::vector<intptr_t>{5, 8, 9, 10, 6}));

  // Invalidate: the whole view is repainted at once.
  const size_t frames = paint_->frames.size();
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJ_INVALIDATE_ALL, 0, 0), 0);
  // The batch arrives without a Frame(), since InvalidateAll renders by itself.
  ASSERT_EQ(paint_->frames.size(), frames + 1);
  EXPECT_EQ(RectsText(paint_->frames.back().rects), "{0,0,800,600}");

  EXPECT_EQ(module_->OnMessage(MODMSG_OBJ_REMOVE_OBJECT, a->GetId(), 0), 0);
  // The object was the first one added, so its id is 1.
  EXPECT_EQ(module_->FindObject(1), nullptr);
  // A type that belongs to another module is answered with 0.
  EXPECT_EQ(module_->OnMessage(MODMSG_PAINT_REPAINT, 0, 0), 0);
  EXPECT_EQ(module_->GetName(), std::string("ObjectModule"));
  EXPECT_EQ(module_->GetMaxQueueLength(), 0x100000);
}

}  // namespace
