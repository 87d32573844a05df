/*
 * Checks entity behaviour on objects built on the stack and never registered with an object
 * module: links, geometry, hit testing, visibility, event bindings and messages. Being
 * unregistered, the objects all have id 0, so a lookup by id cannot tell siblings apart and
 * answers for the first link. Small subclasses record what reaches a child or supply an image.
 * Many tests run one object through a sequence of calls, so later expectations build on the state
 * left by earlier steps. Freed payloads are confirmed by a leak checker rather than by an
 * expectation.
 */
#include "engine/core/entity/entity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/entity/input_state.h"
#include "engine/core/image/drawable.h"

namespace {

// A child that counts redraws and keeps the messages it gets.
class Probe : public CEntity {
 public:
  void Redraw() override {
    ++redraws;
    CEntity::Redraw();
  }
  // The kept messages are plain copies of the four fields. For a payload message the base handler
  // frees what p1 points to, so a stored p1 must not be followed afterwards.
  int OnMessage(const ObjectMessage& msg) override {
    received.push_back(msg);
    return CEntity::OnMessage(msg);
  }
  int redraws = 0;
  std::vector<ObjectMessage> received;
};

// Puts the four edges in one string, so a single comparison covers the rectangle and a failure
// prints all of it.
std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// The flags tried one by one below. LINK_DELETE and LINK_AUTOHIDE are left out: the children here
// are locals, not objects a module could remove, and autohide has its own test.
constexpr uint32_t kPassedOn = LINK_MOVE | LINK_SIZE | LINK_Z | LINK_ALPHA | LINK_ROTATE |
                               LINK_SCALE | LINK_CLIP | LINK_INPUT | LINK_SHOW | LINK_HIDE |
                               LINK_BROADCAST | LINK_BODY | LINK_REDRAW;

// Each case links one child with the tested bit alone and another with every other bit of
// kPassedOn. The first must follow the parent's operation and the second must not, which shows
// that the bit is both sufficient and necessary. A new link flag that passes something on needs an
// entry here and in kPassedOn.
TEST(EntityLinks, EachFlagPassesOnItsOperationOnly) {
  struct Case {
    const char* what;
    uint32_t bit;
    std::function<void(CEntity&)> apply;
    std::function<bool(const Probe&)> followed;
  } cases[] = {
      {"move", LINK_MOVE, [](CEntity& p) { p.MoveBy(5, 7); },
       [](const Probe& c) { return c.GetX() == 15 && c.GetY() == 27; }},
      {"size", LINK_SIZE, [](CEntity& p) { p.SetSizeShared(30, 40); },
       [](const Probe& c) { return c.GetWidth() == 30 && c.GetHeight() == 40; }},
      {"z", LINK_Z, [](CEntity& p) { p.MoveZ(3); }, [](const Probe& c) { return c.GetZ() == 3; }},
      {"alpha", LINK_ALPHA, [](CEntity& p) { p.SetAlpha(0.25); },
       [](const Probe& c) { return c.GetAlpha() == 0.25; }},
      {"rotate", LINK_ROTATE, [](CEntity& p) { p.RotateBy(30); },
       [](const Probe& c) { return c.GetAngle() == 30; }},
      {"scale", LINK_SCALE, [](CEntity& p) { p.Scale(2, 3); },
       [](const Probe& c) { return c.GetWidth() == 8 && c.GetHeight() == 12; }},
      {"clip", LINK_CLIP, [](CEntity& p) { p.SetClipRect(1, 2, 3, 4); },
       [](const Probe& c) {
         return (c.GetFlags() & ENT_CLIPPED) && RectText(c.GetClipRect()) == "1,2,3,4";
       }},
      {"input", LINK_INPUT, [](CEntity& p) { p.EnableInput(1); },
       [](const Probe& c) { return c.IsInputEnabled() == 1; }},
      {"show", LINK_SHOW, [](CEntity& p) { p.Show(); },
       [](const Probe& c) { return c.IsShown() == 1; }},
      {"hide", LINK_HIDE, [](CEntity& p) { p.Hide(); },
       [](const Probe& c) { return c.IsShown() == 0; }},
      {"broadcast", LINK_BROADCAST,
       [](CEntity& p) {
         p.Broadcast({9, 80000001, 0, 0});
       },
       [](const Probe& c) { return c.received.size() == 1; }},
      {"body", LINK_BODY, [](CEntity& p) { p.BindEvent(OBJMSG_CLICK, 9, 80000002, 0, 0); },
       [](const Probe& c) { return c.FindEventHandler(OBJMSG_CLICK) != nullptr; }},
      {"redraw", LINK_REDRAW, [](CEntity& p) { p.Redraw(); },
       [](const Probe& c) { return c.redraws == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEntity parent;
    parent.SetPosition(0, 0);
    parent.SetZ(0);
    // Declared after the parent, so both children are destroyed first and leave it while it still
    // exists.
    Probe with, without;
    for (Probe* child : {&with, &without}) {
      child->SetPosition(10, 20);
      child->SetSizeShared(4, 4);
      child->SetZ(0);
      // The starting state must be the opposite of what the case produces. For the show case the
      // children begin hidden; for the others, hide included, they begin shown. Otherwise the
      // child without the bit would seem to have followed.
      if (c.bit == LINK_SHOW)
        child->Hide();
      else
        child->Show();
    }
    // AddChild answers the new number of children. The redraw case later expects a count of
    // exactly 1, so neither this link nor the setup calls above may reach the child's Redraw.
    ASSERT_EQ(parent.AddChild(&with, c.bit), 1);
    ASSERT_EQ(parent.AddChild(&without, kPassedOn & ~c.bit), 2);
    c.apply(parent);
    EXPECT_TRUE(c.followed(with));
    EXPECT_FALSE(c.followed(without));
  }
}

TEST(EntityLinks, ChildTurnsAboutTheParentCentreWithTheEngineFactor) {
  CEntity parent;
  Probe child;
  parent.SetPosition(100, 100);
  child.SetPosition(110, 100);
  parent.AddChild(&child, LINK_ROTATE);
  parent.RotateBy(90);
  // cos(90 * 0.01745327777777778) is 1.3268e-6, not 0: the factor is 3.14159 / 180.
  EXPECT_NEAR(child.GetX(), 100.0 + 10 * std::cos(90 * 0.01745327777777778), 1e-12);
  // The arm is 10 pixels long, so the cosine of 1.3268e-6 shows up as 1.3268e-5 pixels. With an
  // exact pi the offset would be practically 0 and this check would fail.
  EXPECT_NEAR(child.GetX() - 100.0, 1.32679e-5, 1e-9);
  EXPECT_NEAR(child.GetY(), 90.0, 1e-9);  // counter-clockwise on the screen: up
  EXPECT_EQ(child.GetAngle(), 90);
  EXPECT_EQ(parent.GetAngle(), 90);

  // SetAngle turns by the difference; a zero turn leaves everything in place.
  parent.SetAngle(90);
  EXPECT_NEAR(child.GetY(), 90.0, 1e-9);
  // From 90 to -270 is a turn of -360 degrees, which the child's own angle takes as well: 90 - 360
  // = -270.
  parent.SetAngle(-270);
  EXPECT_EQ(parent.GetAngle(), -270);  // never normalised
  EXPECT_EQ(child.GetAngle(), -270);
}

TEST(EntityGeometry, DepthLayerAndTopMost) {
  CEntity e;
  e.SetZ(999980);
  // 999980 + 100 would be 1000080, so the cap kMaxZ applies. There is no matching lower limit, as
  // the next value shows.
  e.MoveZ(100);
  EXPECT_EQ(e.GetZ(), 999989.0);
  e.SetZ(-1e12);
  EXPECT_EQ(e.GetZ(), -1e12);
  // Near 1e12 neighbouring doubles are about 0.00012 apart, so adding 1e-7 rounds away and both
  // sides equal -1e12.
  EXPECT_DOUBLE_EQ(e.GetDrawZ(), -1e12 + 1e-7);

  e.SetLayer(2000000);
  EXPECT_EQ(e.GetLayer(), 1000000u);
  e.SetLayer(17);
  EXPECT_EQ(e.GetLayer(), 17u);

  CEntity unflagged_child, late_child;
  e.AddChild(&unflagged_child, 0);
  // The top-most layer lies above kMaxLayer, out of reach of SetLayer. It goes to children
  // whatever their link flags, here 0, and a child linked afterwards receives it from AddChild.
  e.SetTopMost();
  EXPECT_EQ(e.GetLayer(), 1000100u);
  EXPECT_TRUE(e.GetFlags() & ENT_TOPMOST);
  EXPECT_EQ(unflagged_child.GetLayer(), 1000100u);
  e.AddChild(&late_child, LINK_MOVE);
  EXPECT_EQ(late_child.GetLayer(), 1000100u);
}

TEST(EntityGeometry, SetSizeClampsAndScalesChildren) {
  CEntity parent;
  Probe scaled;
  parent.AddChild(&scaled, LINK_SCALE);
  scaled.SetSizeShared(6, 8);

  parent.SetSize(-5, 10);  // was 0 x 0: the child takes the size
  EXPECT_EQ(parent.GetWidth(), 0);
  EXPECT_EQ(parent.GetHeight(), 10);
  EXPECT_EQ(scaled.GetWidth(), 0);
  EXPECT_EQ(scaled.GetHeight(), 10);

  parent.SetSize(std::numeric_limits<double>::quiet_NaN(), 10);
  EXPECT_EQ(parent.GetWidth(), 0);

  // The parent is 0 x 10 at this point. A zero width gives no ratio to scale by, so the child
  // takes 20 x 10 as its size.
  parent.SetSize(20, 10);  // width still 0: size again
  EXPECT_EQ(scaled.GetWidth(), 20);
  parent.SetSize(40, 5);  // both non-zero: proportional
  EXPECT_EQ(scaled.GetWidth(), 40);
  EXPECT_EQ(scaled.GetHeight(), 5);
  // Giving the child a size unlike the parent's separates scaling from copying: the parent goes
  // from 40 x 5 to 80 x 10, a factor of 2 each way, so 10 x 10 becomes 20 x 20 and not 80 x 10.
  scaled.SetSizeShared(10, 10);
  parent.SetSize(80, 10);
  EXPECT_EQ(scaled.GetWidth(), 20);
  EXPECT_EQ(scaled.GetHeight(), 20);
}

TEST(EntityGeometry, ClipFollowsMoveWhenAsked) {
  CEntity e;
  e.SetPosition(0, 0);
  e.SetClipRect(10, 10, 20, 20);
  e.MoveBy(5.7, -2.5);
  EXPECT_EQ(RectText(e.GetClipRect()), "10,10,20,20");
  e.AddFlags(ENT_CLIP_FOLLOWS_MOVE);
  e.MoveBy(5.7, -2.5);
  // The edges are moved first and lose their fraction afterwards: 10 + 5.7 = 15.7 gives 15, and 10
  // - 2.5 = 7.5 gives 7. Truncating the offset first would give 8 for the top.
  EXPECT_EQ(RectText(e.GetClipRect()), "15,7,25,17");
}

TEST(EntityGeometry, StateBounds) {
  struct Case {
    double x, y, w, h, angle;
    const char* bounds;
  } cases[] = {
      {100, 100, 10, 10, 0, "95,95,105,105"},
      {100, 100, 11, 7, 0, "94,96,105,103"},
      {100.7, 50.2, 11, 7.5, 0, "94,46,105,53"},
      {-10.5, -10.5, 10, 10, 0, "-15,-15,-5,-5"},
      {100, 100, 40, 20, 30, "77,77,122,122"},
      {100, 100, 40, 20, 90, "77,77,122,122"},
      {5, 5, 0, 10, 45, "5,5,5,5"},
      {0, 0, std::numeric_limits<double>::infinity(), 1, 0, "-1073741824,-1,2147483647,0"},
  };
  for (const Case& c : cases) {
    RenderState s;
    s.x = c.x;
    s.y = c.y;
    s.width = c.w;
    s.height = c.h;
    s.angle = c.angle;
    EXPECT_EQ(RectText(GetStateBounds(s)), c.bounds) << c.x << "," << c.y << " " << c.angle;
  }
}

// Turning a point back into the object's own axes explains the clear cases. At 30 degrees (116,
// 91) lies about 18.4 along and 0.2 across, inside the half sizes 20 and 10, while (110, 110) lies
// 13.7 across and misses. Pixels on a turned edge depend on the rounding of the turned path, so
// the expected hits are not symmetric about the centre.
TEST(EntityHitTest, PointsOnTurnedAndUnturnedObjects) {
  struct Case {
    double angle;
    int x, y, hit;
  } cases[] = {
      // 40 x 20 at (100, 100), unturned: columns 80..119, rows 90..109.
      {0, 100, 100, 1},
      {0, 80, 100, 1},
      {0, 79, 100, 0},
      {0, 119, 100, 1},
      {0, 120, 100, 0},
      {0, 100, 90, 1},
      {0, 100, 89, 0},
      {0, 100, 109, 1},
      {0, 100, 110, 0},
      // 30 degrees counter-clockwise.
      {30, 100, 100, 1},
      {30, 116, 91, 1},
      {30, 117, 90, 0},
      {30, 105, 109, 1},
      {30, 105, 110, 0},
      {30, 120, 100, 1},
      {30, 110, 110, 0},
      {30, 85, 100, 1},
      // 90 degrees: standing upright.
      {90, 100, 100, 1},
      {90, 100, 80, 0},
      {90, 100, 121, 1},
      {90, 89, 100, 1},
      {90, 111, 100, 0},
      {90, 110, 120, 1},
  };
  for (const Case& c : cases) {
    CEntity e;
    e.SetSize(40, 20);
    e.SetPosition(100, 100);
    e.SetAngle(c.angle);
    EXPECT_EQ(e.HitTest(c.x, c.y), c.hit) << c.angle << ": " << c.x << "," << c.y;
  }
}

TEST(EntityHitTest, TurnedObjectKeepsItsBottomRowAndLosesItsRightColumn) {
  // A full turn is still the turned path: 20 x 20 at (50, 50) spans columns 39..59 and rows
  // 39..60.
  CEntity e;
  e.SetSize(20, 20);
  e.SetPosition(50, 50);
  // The angle is not reduced to 0, so the result differs from an unturned object of this size,
  // which would cover 40..59 in both directions. Each pair of points below straddles one edge.
  e.SetAngle(360);
  struct Case {
    int x, y, hit;
  } cases[] = {{39, 50, 1}, {38, 50, 0}, {59, 50, 1}, {60, 50, 0},
               {50, 39, 1}, {50, 38, 0}, {50, 60, 1}, {50, 61, 0}};
  for (const Case& c : cases) EXPECT_EQ(e.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

// The coordinates it receives are image pixels, not world ones. On the object below, whose columns
// start at 45, world x 47 is image column 2 and opaque, while 52 is column 7 and not.
class MaskedImage : public CDrawable {
 public:
  int IsEmpty() const override { return 0; }
  int IsOpaqueAt(int x, int y) const override { return x < 5 && y >= 0; }  // left half
};

// The image is borrowed: the entity never frees it, and a null pointer means there is nothing to
// hit under ENT_ALPHA_HITTEST.
class ImageEntity : public CEntity {
 public:
  CDrawable* GetImage() override { return image; }
  CDrawable* image = nullptr;
};

TEST(EntityHitTest, ClipAndAlpha) {
  ImageEntity e;
  e.SetSize(10, 10);
  e.SetPosition(50, 50);  // columns 45..54
  EXPECT_EQ(e.HitTest(52, 50), 1);

  e.AddFlags(ENT_ALPHA_HITTEST);
  EXPECT_EQ(e.HitTest(50, 50), 0);  // no image: never hit
  MaskedImage mask;
  e.image = &mask;
  EXPECT_EQ(e.HitTest(47, 50), 1);
  EXPECT_EQ(e.HitTest(52, 50), 0);
  EXPECT_EQ(e.HitTest(40, 50), 0);  // outside the bounds
  e.SetAngle(180);                  // turned: the opaque half is now on the right
  EXPECT_EQ(e.HitTest(53, 50), 1);
  EXPECT_EQ(e.HitTest(46, 50), 0);

  e.SetAngle(0);
  e.SetClipRect(0, 0, 47, 100);
  EXPECT_EQ(e.HitTest(46, 50), 1);
  EXPECT_EQ(e.HitTest(47, 50), 0);  // right edge of the clip is outside
}

// The parent's Hide marks the links of the children it actually hid, and Show brings back only the
// marked ones and clears the mark. A child that was hidden beforehand therefore stays hidden.
TEST(EntityVisibility, AutohideBringsBackOnlyWhatItHid) {
  CEntity parent;
  Probe was_shown, was_hidden, plain;
  was_shown.Show();
  was_hidden.Hide();
  plain.Show();
  parent.AddChild(&was_shown, LINK_AUTOHIDE);
  parent.AddChild(&was_hidden, LINK_AUTOHIDE);
  parent.AddChild(&plain, LINK_MOVE);
  parent.Show();
  parent.Hide();
  EXPECT_EQ(was_shown.IsShown(), 0);
  EXPECT_EQ(was_hidden.IsShown(), 0);
  EXPECT_EQ(plain.IsShown(), 1);
  // All three children have id 0, so this reads the first link. It works because was_shown was
  // linked first.
  EXPECT_EQ(parent.GetChildFlags(was_shown.GetId()) & LINK_HIDDEN_BY_PARENT, LINK_HIDDEN_BY_PARENT);
  parent.Show();
  EXPECT_EQ(was_shown.IsShown(), 1);
  EXPECT_EQ(was_hidden.IsShown(), 0);
  EXPECT_EQ(parent.GetChildFlags(was_shown.GetId()) & LINK_HIDDEN_BY_PARENT, 0u);

  // SetVisible changes the ENT_HIDDEN flag and leaves the shown state alone, so the two can
  // disagree; drawing needs both.
  parent.SetVisible(0);
  EXPECT_EQ(parent.IsVisible(), 0);
  EXPECT_EQ(parent.IsShown(), 1);
  parent.SetVisible(1);
  EXPECT_EQ(parent.IsVisible(), 1);
}

TEST(EntityChildren, LinkingRules) {
  CEntity a, b, c;
  EXPECT_EQ(a.AddChild(nullptr, LINK_MOVE), 0);
  EXPECT_EQ(a.AddChild(&a, LINK_MOVE), 0);
  EXPECT_EQ(a.AddChild(&b, LINK_MOVE), 1);
  EXPECT_EQ(a.AddChild(&c, LINK_MOVE), 2);  // unregistered children share id 0, still two
  EXPECT_EQ(a.AddChild(&b, LINK_Z), 0);     // relinking replaces the flags
  EXPECT_EQ(a.GetChildFlags(0), LINK_Z);
  EXPECT_EQ(b.GetParent(), &a);

  // A link that would make a cycle is refused.
  EXPECT_EQ(b.AddChild(&a, LINK_MOVE), 0);
  CEntity grandchild;
  EXPECT_EQ(b.AddChild(&grandchild, LINK_MOVE), 1);
  // The check has to look through the whole chain: a holds b and b holds grandchild, so a is two
  // levels up, not a direct parent.
  EXPECT_EQ(grandchild.AddChild(&a, LINK_MOVE), 0);
  a.MoveBy(1, 1);
  // A new entity starts at x -100000. The move by 1 reached c, while grandchild stayed because b,
  // between it and a, no longer follows moves.
  EXPECT_EQ(c.GetX(), -99999.0);
  EXPECT_EQ(grandchild.GetX(), -100000.0);  // b is linked for z only now

  // Moving to another parent leaves the first.
  CEntity other;
  EXPECT_EQ(other.AddChild(&c, LINK_MOVE), 1);
  EXPECT_EQ(c.GetParent(), &other);
  a.MoveBy(1, 0);
  EXPECT_EQ(c.GetX(), -99999.0);

  a.RemoveAllChildren();
  EXPECT_EQ(b.GetParent(), nullptr);
  EXPECT_EQ(a.HasChild(0), 0);
  a.RemoveChild(42);  // not a child: nothing
}

// Covers both orders of destruction. A dying child must take its link out of the parent, and a
// dying parent must clear the pointer its child holds; otherwise the survivor would use freed
// memory.
TEST(EntityChildren, ChildGoneFromParentWhenDestroyed) {
  CEntity parent;
  {
    Probe child;
    parent.AddChild(&child, LINK_MOVE);
  }
  parent.MoveBy(1, 1);  // no dangling link
  EXPECT_EQ(parent.HasChild(0), 0);

  Probe child;
  {
    CEntity short_lived;
    short_lived.AddChild(&child, LINK_MOVE);
  }
  EXPECT_EQ(child.GetParent(), nullptr);
}

// A binding is identified by code, target and type; p1 is not compared. The second one, with p1 2,
// is thus dropped, and the walk finds 1, 3 and 4 in the order they were added.
TEST(EntityEvents, BindingsKeepTheFirstOfAKind) {
  CEntity e;
  e.AddEventHandler(OBJMSG_CLICK, {7, 80000001, 1, 0});
  e.AddEventHandler(OBJMSG_CLICK, {7, 80000001, 2, 0});  // same code, target, type
  e.AddEventHandler(OBJMSG_CLICK, {8, 80000001, 3, 0});
  e.AddEventHandler(OBJMSG_CLICK, {7, 80000002, 4, 0});
  e.AddEventHandler(80000100, {7, 80000001, 5, 0});
  std::vector<intptr_t> seen;
  size_t position = 0;
  // The position moves past each match, which is what ends the loop. It must start at 0 and be
  // left alone between calls.
  while (const ObjectMessage* m = e.FindNextEventHandler(OBJMSG_CLICK, &position)) {
    seen.push_back(m->p1);
  }
  EXPECT_EQ(seen, (std::vector<intptr_t>{1, 3, 4}));
  EXPECT_EQ(e.FindEventHandler(80000100)->p1, 5);
  EXPECT_TRUE(e.IsInputEnabled());  // a pointer event was bound

  CEntity quiet;
  // 80000100 lies outside the input event codes, so binding it does not make the object take
  // input.
  quiet.AddEventHandler(80000100, {1, 2, 0, 0});
  EXPECT_FALSE(quiet.IsInputEnabled());

  e.RemoveEventHandler(OBJMSG_CLICK);
  EXPECT_EQ(e.FindEventHandler(OBJMSG_CLICK), nullptr);
  EXPECT_NE(e.FindEventHandler(80000100), nullptr);
}

TEST(EntityEvents, DragBindingsAndTheirRemoval) {
  CEntity e;
  e.BindEvent(OBJMSG_DRAG, 5, 80000009, 0, 0);  // not made by EnableDrag
  e.EnableDrag(1);
  EXPECT_EQ(e.FindEventHandler(OBJMSG_PRESS)->type, OBJMSG_PRESS);
  EXPECT_EQ(e.FindEventHandler(OBJMSG_RELEASE)->type, OBJMSG_RELEASE);
  size_t position = 0;
  EXPECT_EQ(e.FindNextEventHandler(OBJMSG_DRAG, &position)->type, 80000009);
  EXPECT_EQ(e.FindNextEventHandler(OBJMSG_DRAG, &position)->type, OBJMSG_MOVE_BY);
  // Turning dragging off removes every binding of the drag code, including the one added by hand
  // above, but leaves the press binding in place.
  e.EnableDrag(0);
  EXPECT_EQ(e.FindEventHandler(OBJMSG_DRAG), nullptr);
  EXPECT_NE(e.FindEventHandler(OBJMSG_PRESS), nullptr);
}

// The rows run in order on one object, so positions add up: (10, 10) moves by (3, -4) to (13, 6)
// and then to (16, 2). A drag without an input record moves nothing, and an unknown type still
// answers 1.
TEST(EntityMessages, DefaultHandler) {
  CEntity e;
  e.SetPosition(10, 10);
  InputState input;
  input.dx = 3;
  input.dy = -4;
  struct Case {
    int type;
    intptr_t p2;
    double x, y;
    int shown;
  } cases[] = {
      {OBJMSG_SHOW, 0, 10, 10, 1},
      {OBJMSG_DRAG, reinterpret_cast<intptr_t>(&input), 13, 6, 1},
      {OBJMSG_MOVE_BY, reinterpret_cast<intptr_t>(&input), 16, 2, 1},
      {OBJMSG_DRAG, 0, 16, 2, 1},
      {OBJMSG_HIDE, 0, 16, 2, 0},
      {80000001, 0, 16, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(e.OnMessage({1, c.type, 0, c.p2}), 1);
    EXPECT_EQ(e.GetX(), c.x);
    EXPECT_EQ(e.GetY(), c.y);
    EXPECT_EQ(e.IsShown(), c.shown);
  }
  // The payload of a text or data message is freed by the handler (the leak checker of the
  // sanitizer build watches this).
  EXPECT_EQ(e.OnMessage({1, OBJMSG_TEXT_PAYLOAD, MakePayload("\xC4\xE3\xBA\xC3"), 0}), 1);
  EXPECT_EQ(e.OnMessage({1, OBJMSG_DATA_PAYLOAD, MakePayload(std::string(100, 'x')), 0}), 1);
  EXPECT_EQ(e.OnMessage({1, OBJMSG_DATA_PAYLOAD, 0, 0}), 1);
}

// Reads the payload it gets, then leaves it to the default handler, which frees it.
class PayloadReader : public CEntity {
 public:
  int OnMessage(const ObjectMessage& msg) override {
    if (const ObjectPayload* payload = PeekPayload(msg)) {
      // The bytes are copied before the base handler runs, since that call frees the envelope. The
      // address is kept only as a number to compare.
      texts.push_back(payload->bytes);
      envelopes.push_back(msg.p1);
    }
    return CEntity::OnMessage(msg);
  }
  std::vector<std::string> texts;
  std::vector<intptr_t> envelopes;
};

TEST(EntityMessages, BroadcastGivesEachChildAPayloadOfItsOwn) {
  CEntity parent;
  PayloadReader first, second, bystander;
  parent.AddChild(&first, LINK_BROADCAST);
  parent.AddChild(&second, LINK_BROADCAST);
  parent.AddChild(&bystander, LINK_STANDARD & ~LINK_BROADCAST);
  const intptr_t sent = MakePayload("\xC4\xE3\xBA\xC3");
  parent.Broadcast({9, OBJMSG_TEXT_PAYLOAD, sent, 0});
  for (const PayloadReader* child : {&first, &second}) {
    EXPECT_EQ(child->texts, std::vector<std::string>{"\xC4\xE3\xBA\xC3"});
    ASSERT_EQ(child->envelopes.size(), 1u);
    // Comparing addresses is meaningful only while the sent envelope stays allocated during the
    // copying; memory freed earlier could be handed out again at the same address.
    EXPECT_NE(child->envelopes[0], sent);  // the first handler must not free the second's
  }
  EXPECT_TRUE(bystander.texts.empty());
  // With no one to take it the payload is freed all the same (the leak checker watches).
  CEntity alone;
  alone.Broadcast({9, OBJMSG_DATA_PAYLOAD, MakePayload(std::string(40, 'x')), 0});
}

TEST(EntityMessages, UnregisteredObjectsSendNothing) {
  CEntity e;
  EXPECT_FALSE(e.IsAttached());
  EXPECT_EQ(e.SendMessage({1, 80000001, 0, 0}), 0);
  EXPECT_EQ(e.PostMessage({1, 80000001, 0, 0}), 0);
  // A refused post still takes charge of its payload: the caller gets 0 and must not free the
  // envelope itself.
  EXPECT_EQ(e.PostMessage({1, OBJMSG_TEXT_PAYLOAD, MakePayload("dropped"), 0}), 0);
  EXPECT_EQ(e.AddObject(nullptr), 0);
  e.Redraw();
}

TEST(EntityMisc, NameHostAndFocus) {
  CEntity e;
  EXPECT_EQ(e.GetName(), nullptr);
  e.SetName("");
  EXPECT_EQ(e.GetName(), nullptr);
  std::string text = "MainGame";
  e.SetName(text.c_str());
  // Changing the caller's buffer afterwards shows that the entity keeps its own copy of the name.
  text[0] = 'X';
  EXPECT_STREQ(e.GetName(), "MainGame");
  e.SetName(nullptr);
  EXPECT_STREQ(e.GetName(), "MainGame");

  struct Host : CEntity {
    void OnHostChild(CEntity* child) override { children.push_back(child); }
    std::vector<CEntity*> children;
  } host;
  e.SetHost(&host);
  EXPECT_EQ(e.GetHost(), &host);
  EXPECT_EQ(host.children, std::vector<CEntity*>{&e});
  host.SetHost(&host);  // itself: no hook call
  EXPECT_EQ(host.children.size(), 1u);

  CEntity child;
  // The link carries no flags, yet the child's focus still counts for the parent.
  e.AddChild(&child, 0);
  EXPECT_EQ(e.HasFocus(), 0);
  child.AddFlags(ENT_FOCUSED);
  EXPECT_EQ(e.HasFocus(), 1);
  e.SetFocusable(1);
  EXPECT_EQ(e.IsFocusable(), 1);
  EXPECT_EQ(e.GetKind(), 1);
  EXPECT_EQ(e.AlwaysZero(5), 0);
}

}  // namespace
