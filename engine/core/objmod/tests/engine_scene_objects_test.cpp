/*
 * Drives the scene's object module through its public calls and checks what reaches the paint
 * module. Add puts an object into the scene, a setter changes it, Redraw marks its areas dirty,
 * and Frame hands those rectangles and the objects to draw to paint_, which records them in
 * frames. Positions are centres, so a 10 by 10 object at (100, 100) covers {95,95,105,105}. The
 * DirtyRects tests use the rectangle list alone, without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/objmod/dirty_rects.h"
#include "engine/tests/support/scene_fixture.h"

namespace {

TEST_F(SceneTest, IdsAndDepthFollowCreationOrder) {
  TestObject* a = Add(100, 100, 10, 10);
  TestObject* b = Add(102, 100, 10, 10);
  TestObject* c = Add(104, 100, 10, 10);
  EXPECT_EQ(a->GetId(), 1);
  EXPECT_EQ(b->GetId(), 2);
  EXPECT_EQ(c->GetId(), 3);
  // Depth starts at -10000 plus the id, so a later object lies in front of an earlier one.
  EXPECT_EQ(a->GetZ(), -9999.0);
  EXPECT_EQ(b->GetZ(), -9998.0);
  EXPECT_EQ(c->GetZ(), -9997.0);
  // The index is one less than the place in the draw list: the third entry gives 1 and the first
  // gives -1, the same answer as for an object that is not in the list.
  EXPECT_EQ(module_->GetDrawIndex(1), -1);
  EXPECT_EQ(module_->GetDrawIndex(3), 1);
  EXPECT_EQ(module_->GetObjectCount(), 3);
  Frame();
  ASSERT_EQ(paint_->frames.size(), 1u);
  EXPECT_EQ(LastBatchImages(), (std::vector<const CDrawable*>{&a->image, &b->image, &c->image}));
}

// In the first case object 2 has the lowest depth, -100, yet comes last because its layer is 1,
// while objects 0 and 3 share depth 5 and keep their order of creation. NaN counts as the lowest
// depth, even below -1e300. In the last case a depth above kMaxZ does not lift an object out of
// layer 0.
TEST_F(SceneTest, DrawOrderIsLayerThenDepthThenId) {
  struct Obj {
    unsigned layer;
    double z;
  };
  struct Case {
    std::vector<Obj> objects;
    std::vector<int> order;  // indices into objects, back to front
  } cases[] = {
      {{{0, 5}, {0, 1}, {1, -100}, {0, 5}}, {1, 0, 3, 2}},
      {{{2, 0}, {1, 0}, {0, 0}}, {2, 1, 0}},
      {{{0, -1e300}, {0, std::numeric_limits<double>::quiet_NaN()}, {0, -0.0}, {0, 0.0}},
       {1, 0, 2, 3}},
      {{{kMaxLayer, 0}, {3000000, 9}, {0, kMaxZ + 10}}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<TestObject*> objects;
    for (const Obj& o : c.objects) {
      TestObject* object = Add(200, 200, 20, 20, o.layer);
      object->SetZ(o.z);
      object->Redraw();
      objects.push_back(object);
    }
    Frame();
    std::vector<const CDrawable*> expected;
    for (int i : c.order) expected.push_back(&objects[i]->image);
    EXPECT_EQ(LastBatchImages(), expected);
    EXPECT_EQ(module_->IsDrawListSorted(), 1);
    // The cases share one scene and one spot, so objects left over would turn up in the next
    // batch.
    for (TestObject* object : objects) module_->RemoveObject(object->GetId());
    Frame();
  }
}

// Rectangles merge when they share left and right, share top and bottom, or one holds the other; a
// mere overlap leaves both. The result is not compared again: {0,10,10,40} grows the first
// rectangle to {0,0,10,40}, which now holds {2,2,8,30}, yet both stay.
TEST(DirtyRects, MergeRules) {
  const RECT view{0, 0, 800, 600};
  struct Case {
    const char* what;
    std::vector<RECT> added;
    const char* stored;
  } cases[] = {
      {"one column across a gap", {{0, 0, 10, 10}, {0, 100, 10, 110}}, "{0,0,10,110}"},
      {"one row across a gap", {{0, 0, 10, 10}, {50, 0, 60, 10}}, "{0,0,60,10}"},
      {"overlap stays two", {{0, 0, 10, 10}, {5, 5, 20, 20}}, "{0,0,10,10} {5,5,20,20}"},
      {"inside a stored one", {{0, 0, 100, 100}, {10, 10, 20, 20}}, "{0,0,100,100}"},
      {"covering a stored one", {{10, 10, 20, 20}, {0, 0, 100, 100}}, "{0,0,100,100}"},
      {"clipped to the view",
       {{-10, -10, 10, 10}, {790, 590, 900, 700}},
       "{0,0,10,10} {790,590,800,600}"},
      {"outside the view or empty", {{900, 0, 950, 10}, {5, 5, 5, 10}, {7, 9, 3, 12}}, ""},
      {"no second pass",
       {{0, 0, 10, 10}, {2, 2, 8, 30}, {0, 10, 10, 40}},
       "{0,0,10,40} {2,2,8,30}"},
      {"first rule in list order wins",
       {{0, 0, 10, 10}, {0, 50, 10, 60}, {100, 0, 110, 10}, {100, 50, 110, 60}},
       "{0,0,10,60} {100,0,110,60}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirtyRectList list;
    for (const RECT& r : c.added) list.Add(r, view);
    EXPECT_EQ(RectsText(list.Rects()), c.stored);
  }
}

TEST(DirtyRects, CollapseIntoOneAboveTheCap) {
  const RECT view{0, 0, 800, 600};
  DirtyRectList list(4);
  // Stepping in both directions keeps any two from sharing columns or rows, so no merge rule
  // applies and the list fills to its cap of 4.
  for (int i = 0; i < 4; ++i) list.Add({i * 20, i * 30, i * 20 + 5, i * 30 + 5}, view);
  EXPECT_EQ(list.Size(), 4u);
  // The fifth rectangle exceeds the cap, so all become one box from the smallest left and top to
  // the largest right and bottom. That makes room again, and the next one is stored by itself.
  list.Add({300, 400, 310, 410}, view);
  EXPECT_EQ(RectsText(list.Rects()), "{0,0,310,410}");
  list.Add({700, 500, 710, 510}, view);
  EXPECT_EQ(RectsText(list.Rects()), "{0,0,310,410} {700,500,710,510}");
}

TEST_F(SceneTest, ChangesDirtyOldAndNewAreas) {
  TestObject* a = Add(100, 100, 10, 10);
  EXPECT_EQ(RectsText(module_->GetDirtyRects().Rects()), "{95,95,105,105}");
  Frame();
  EXPECT_TRUE(module_->GetDirtyRects().Empty());

  // The old place has to be repainted to erase the object and the new one to show it.
  a->SetPosition(300, 300);
  a->Redraw();
  EXPECT_EQ(RectsText(module_->GetDirtyRects().Rects()), "{95,95,105,105} {295,295,305,305}");
  Frame();
  ASSERT_EQ(paint_->frames.size(), 2u);
  EXPECT_EQ(RectsText(paint_->frames.back().rects), "{95,95,105,105} {295,295,305,305}");

  a->SetAlpha(0.5);
  a->Redraw();
  EXPECT_EQ(RectsText(module_->GetDirtyRects().Rects()), "{295,295,305,305}");

  // A clipped object dirties only its clipped area; partly off view, only the view part.
  Frame();
  a->SetClipRect(298, 0, 1000, 1000);
  a->Redraw();
  EXPECT_EQ(RectsText(module_->GetDirtyRects().Rects()), "{298,295,305,305}");
  Frame();
  a->RemoveFlags(ENT_CLIPPED);
  // The full area is {-7,591,3,601}, of which the view keeps {0,591,3,600}. The old area is the
  // clipped one.
  a->SetPosition(-2, 596);
  a->Redraw();
  EXPECT_EQ(RectsText(module_->GetDirtyRects().Rects()), "{298,295,305,305} {0,591,3,600}");
}

TEST_F(SceneTest, ViewRectangleFromCentreAndSize) {
  EXPECT_EQ(RectText(module_->GetViewRect()), "{0,0,800,600}");
  // An odd size does not halve evenly, and the corner rounds down, not towards zero: 400 - 400.5 =
  // -0.5 becomes -1, and below, 280 - 300.5 = -20.5 becomes -21. Right and bottom are the corner
  // plus the size, so the view keeps its full 801 by 601.
  module_->SetViewSize(801, 601);
  EXPECT_EQ(RectText(module_->GetViewRect()), "{-1,-1,800,600}");
  module_->SetViewCenter(410, 280);
  EXPECT_EQ(RectText(module_->GetViewRect()), "{9,-21,810,580}");

  // Items are handed over in view coordinates; the clip stays in world pixels.
  module_->SetViewSize(800, 600);
  TestObject* a = Add(150, 100, 10, 10);
  a->SetClipRect(0, 0, 500, 500);
  a->Redraw();
  Frame();
  ASSERT_FALSE(paint_->frames.empty());
  const auto& frame = paint_->frames.back();
  EXPECT_EQ(frame.center_x, 410);
  EXPECT_EQ(frame.center_y, 280);
  ASSERT_EQ(frame.items.size(), 1u);
  // The view's corner is now (10, -20), and subtracting it gives view coordinates. The dirty
  // rectangle shifts the same way, from {145,95,155,105} to {135,115,145,125}.
  EXPECT_EQ(frame.items[0].state.x, 150 - 10);
  EXPECT_EQ(frame.items[0].state.y, 100 + 20);
  EXPECT_EQ(RectText(frame.items[0].state.clip), "{0,0,500,500}");
  EXPECT_EQ(RectsText(frame.rects), "{135,115,145,125}");
}

TEST_F(SceneTest, HiddenObjectsStayOutUntilShown) {
  // Built by hand instead of through Add, so that the flag is set before the module sees the
  // object. ENT_HIDDEN outweighs the earlier Show.
  auto* hidden = new TestObject(&destroyed_);
  hidden->SetSize(10, 10);
  hidden->SetPosition(100, 100);
  hidden->Show();
  hidden->AddFlags(ENT_HIDDEN);
  module_->AddObject(hidden, nullptr);
  EXPECT_TRUE(module_->GetDirtyRects().Empty());
  EXPECT_EQ(module_->GetDrawListCount(), 0u);

  hidden->SetVisible(1);
  EXPECT_EQ(module_->GetDrawListCount(), 1u);
  EXPECT_EQ(RectsText(module_->GetDirtyRects().Rects()), "{95,95,105,105}");
  Frame();
  EXPECT_EQ(LastBatchImages(), std::vector<const CDrawable*>{&hidden->image});

  // Hiding takes it out again but still repaints where it was.
  hidden->Hide();
  hidden->Redraw();
  EXPECT_EQ(module_->GetDrawListCount(), 0u);
  Frame();
  EXPECT_EQ(RectsText(paint_->frames.back().rects), "{95,95,105,105}");
  EXPECT_TRUE(paint_->frames.back().items.empty());
}

TEST_F(SceneTest, ObjectsOutsideTheViewJoinWhenTheyMoveIn) {
  TestObject* far = Add(2000, 2000, 10, 10);
  EXPECT_EQ(module_->GetDrawListCount(), 0u);
  EXPECT_EQ(module_->GetDrawIndex(far->GetId()), -1);
  far->SetPosition(100, 100);
  far->Redraw();
  EXPECT_EQ(module_->GetDrawListCount(), 1u);
  // As the only entry it still has index -1; the count is what shows that it joined.
  EXPECT_EQ(module_->GetDrawIndex(far->GetId()), -1);
}

TEST_F(SceneTest, PlainEntitiesAreNeverDrawn) {
  CEntity* plain = module_->CreateEntity(nullptr);
  plain->SetSize(50, 50);
  plain->SetPosition(100, 100);
  plain->Show();
  plain->Redraw();
  TestObject* sprite = Add(100, 100, 10, 10);
  // The plain entity does take a place in the draw list and is left out only of the batch.
  EXPECT_EQ(module_->GetDrawListCount(), 2u);
  Frame();
  EXPECT_EQ(LastBatchImages(), std::vector<const CDrawable*>{&sprite->image});
}

TEST_F(SceneTest, OnlyObjectsMeetingADirtyRectangleAreDrawn) {
  TestObject* a = Add(100, 100, 10, 10);
  TestObject* b = Add(400, 400, 10, 10);
  TestObject* c = Add(104, 104, 10, 10);
  Frame();
  // Only {95,95,105,105} becomes dirty. c covers {99,99,109,109} and overlaps it, so it must be
  // drawn again over a, while b is left alone.
  a->SetAlpha(0.2);
  a->Redraw();
  Frame();
  EXPECT_EQ(LastBatchImages(), (std::vector<const CDrawable*>{&a->image, &c->image}));

  // Full redraw: the whole view and every drawable object.
  module_->SetFullRedraw(1);
  b->Redraw();
  Frame();
  EXPECT_EQ(RectsText(paint_->frames.back().rects), "{0,0,800,600}");
  EXPECT_EQ(LastBatchImages(), (std::vector<const CDrawable*>{&a->image, &b->image, &c->image}));
}

TEST_F(SceneTest, NothingIsRenderedWhileMinimisedAndDirtAccumulatesBounded) {
  bool minimised = true;
  module_->SetMinimizedQuery([&] { return minimised; });
  TestObject* a = Add(10, 10, 4, 4);
  for (int i = 0; i < 1000; ++i) {
    // The centre stays within x 10..789 and y 10..589, and no position comes up twice in the 1000
    // rounds, so new rectangles keep pressing on the cap.
    a->SetPosition(10 + (i * 37) % 780, 10 + (i * 53) % 580);
    a->Redraw();
    if (i % 100 == 0) Frame();
  }
  EXPECT_TRUE(paint_->frames.empty());
  EXPECT_LE(module_->GetDirtyRects().Size(), DirtyRectList::kDefaultCap);

  minimised = false;
  Frame();
  ASSERT_EQ(paint_->frames.size(), 1u);
  // Every place the object visited is inside the rectangles handed over.
  RECT all{};
  for (const RECT& r : paint_->frames[0].rects) all = UnionRect(all, r);
  for (int i = 0; i < 1000; ++i) {
    const int x = 10 + (i * 37) % 780;
    const int y = 10 + (i * 53) % 580;
    ASSERT_TRUE(PointInRect(all, x, y)) << i;
  }
  Frame();
  EXPECT_EQ(paint_->frames.size(), 1u);  // nothing left to draw
}

TEST_F(SceneTest, BatchWithoutAPaintModuleIsFreed) {
  TestObject* a = Add(100, 100, 10, 10);
  paint_ = nullptr;
  EXPECT_EQ(core_.UnloadModule(MODULE_ID_PAINT), LUMORA_RETURN_SUCCESS);
  a->SetAlpha(0.5);
  a->Redraw();
  Frame();  // the leak checker of the sanitizer build watches this one
  // Without a paint module the dirt is dropped, whereas a minimised window keeps it for later.
  EXPECT_TRUE(module_->GetDirtyRects().Empty());
}

TEST_F(SceneTest, RemovalDirtiesAndCascadesToOwnedChildren) {
  TestObject* parent = Add(100, 100, 10, 10);
  TestObject* owned = Add(300, 300, 10, 10);
  TestObject* follower = Add(500, 300, 10, 10);
  // A LINK_STANDARD child is destroyed with its parent, after it; a LINK_FOLLOW child only loses
  // its parent and its area stays clean.
  parent->AddChild(owned, LINK_STANDARD);
  parent->AddChild(follower, LINK_FOLLOW);
  Frame();

  const int parent_id = parent->GetId();
  module_->RemoveObject(parent_id);
  EXPECT_EQ(destroyed_, (std::vector<int>{1, 2}));
  EXPECT_EQ(module_->FindObject(parent_id), nullptr);
  EXPECT_EQ(module_->FindObject(2), nullptr);
  EXPECT_EQ(module_->FindObject(3), follower);
  EXPECT_EQ(follower->GetParent(), nullptr);
  EXPECT_EQ(RectsText(module_->GetDirtyRects().Rects()), "{95,95,105,105} {295,295,305,305}");

  module_->RemoveObject(parent_id);  // twice: harmless
  module_->RemoveObject(12345);
  EXPECT_EQ(destroyed_.size(), 2u);
  EXPECT_EQ(module_->GetObjectCount(), 1);
}

TEST_F(SceneTest, ObjectDeletedByItsOwnerLeavesNoEntry) {
  TestObject* a = Add(100, 100, 10, 10);
  TestObject* b = Add(100, 100, 10, 10);
  a->AddChild(b, LINK_STANDARD);
  Frame();
  // The ids are read first because neither pointer may be used after the delete.
  const int id = a->GetId();
  const int child_id = b->GetId();
  delete a;  // not through RemoveObject
  EXPECT_EQ(module_->FindObject(id), nullptr);
  EXPECT_EQ(module_->FindObject(child_id), nullptr);  // its owned child went with it
  EXPECT_EQ(destroyed_, (std::vector<int>{id, child_id}));
  EXPECT_EQ(module_->GetObjectCount(), 0);
  Frame();
  EXPECT_EQ(RectsText(paint_->frames.back().rects), "{95,95,105,105}");
}

TEST_F(SceneTest, ShutdownDestroysEveryObjectInRegistrationOrder) {
  TestObject* a = Add(100, 100, 10, 10);
  TestObject* b = Add(100, 100, 10, 10);
  Add(100, 100, 10, 10);
  b->AddChild(a, LINK_STANDARD);  // no cascade at shutdown
  module_ = nullptr;
  EXPECT_EQ(core_.UnloadModule(MODULE_ID_OBJECT), LUMORA_RETURN_SUCCESS);
  EXPECT_EQ(destroyed_, (std::vector<int>{1, 2, 3}));
}

// BringToFront sets the depth to the top of the object's own layer plus 1. The starting depths are
// negative, so layer 0 counts as 0: a gets 1, then b gets 2. c is alone in layer 5 and still
// rises, from 7.5 to 8.5.
TEST_F(SceneTest, BringToFrontAndTopDepth) {
  TestObject* a = Add(100, 100, 10, 10);
  TestObject* b = Add(100, 100, 10, 10);
  TestObject* c = Add(100, 100, 10, 10, 5);
  EXPECT_EQ(module_->GetTopZ(0), 0.0);  // at least 0
  a->BringToFront();
  EXPECT_EQ(a->GetZ(), 1.0);
  b->BringToFront();
  EXPECT_EQ(b->GetZ(), 2.0);
  c->SetZ(7.5);
  EXPECT_EQ(module_->GetTopZ(5), 7.5);
  c->BringToFront();
  EXPECT_EQ(c->GetZ(), 8.5);

  CEntity loose;
  loose.BringToFront();  // not registered: nothing
  EXPECT_EQ(loose.GetZ(), 0.0);
}

// Names must match exactly, case included. Of two equal names the one registered first is found,
// until its removal lets the next one through.
TEST_F(SceneTest, FindObjectByName) {
  TestObject* a = Add(0, 0, 1, 1);
  TestObject* b = Add(0, 0, 1, 1);
  TestObject* c = Add(0, 0, 1, 1);
  b->SetName("SubSystem");
  c->SetName("SubSystem");
  a->SetName("\xD6\xD0");
  EXPECT_EQ(module_->FindObjectByName("SubSystem"), b);
  EXPECT_EQ(module_->FindObjectByName("subsystem"), nullptr);
  EXPECT_EQ(module_->FindObjectByName("\xD6\xD0"), a);
  EXPECT_EQ(module_->FindObjectByName(nullptr), nullptr);
  module_->RemoveObject(b->GetId());
  EXPECT_EQ(module_->FindObjectByName("SubSystem"), c);
}

TEST_F(SceneTest, CreatorPassesItsHostOn) {
  TestObject* host = Add(0, 0, 1, 1);
  TestObject* creator = Add(0, 0, 1, 1);
  creator->SetHost(host);
  auto* child = new TestObject;
  // The child gets the creator's host, not the creator itself, and is registered by the same call.
  EXPECT_EQ(creator->AddObject(child), 0);
  EXPECT_EQ(child->GetHost(), host);
  EXPECT_TRUE(child->IsAttached());

  // A registered object is not registered twice.
  EXPECT_EQ(module_->AddObject(child, nullptr), 0);
  EXPECT_EQ(module_->GetObjectCount(), 3);
}

}  // namespace
