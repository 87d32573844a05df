/*
 * Checks that a turned object is drawn whenever it meets a dirty rectangle. The scene test works
 * out the true overlap by its own polygon clipping and demands that each overlapping object is in
 * the batch; extra objects are allowed, but their total is bounded. The second test pins down the
 * integer rotation and the intersection test with fixed cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "engine/core/objmod/rotated_intersect.h"
#include "engine/tests/support/scene_fixture.h"

namespace {

struct Point {
  double x, y;
};

// Area shared by the object's true (turned) rectangle and the pixel area of a rectangle,
// by clipping the rectangle's polygon against each side.
double OverlapArea(const RenderState& s, const RECT& d) {
  const double a = s.angle * kDegToRad;
  const double c = std::cos(a);
  const double n = std::sin(a);
  const double hw = s.width / 2;
  const double hh = s.height / 2;
  std::vector<Point> poly;
  // The corners go round the rectangle in order, which both the clipping and the area sum need.
  for (auto [u, v] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}) {
    // Counter-clockwise on the screen, whose y grows downwards.
    poly.push_back({s.x + u * c - v * n, s.y - (u * n + v * c)});
  }
  // Cuts poly along one line and keeps one side, so four calls in turn leave the shared part. Once
  // nothing is left the loop does not run and the area is 0.
  auto clip = [&](bool vertical, double edge, bool keep_below) {
    std::vector<Point> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Point p = poly[i];
      const Point q = poly[(i + 1) % poly.size()];
      const double pv = vertical ? p.x : p.y;
      const double qv = vertical ? q.x : q.y;
      const bool p_in = keep_below ? pv <= edge : pv >= edge;
      const bool q_in = keep_below ? qv <= edge : qv >= edge;
      if (p_in) out.push_back(p);
      if (p_in != q_in) {
        // p and q lie on different sides, so qv - pv cannot be 0. With pv 90, qv 110 and edge 95,
        // t is 0.25.
        const double t = (edge - pv) / (qv - pv);
        out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
      }
    }
    poly = out;
  };
  clip(true, d.left, false);
  clip(true, d.right, true);
  clip(false, d.top, false);
  clip(false, d.bottom, true);
  double twice = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Point p = poly[i];
    const Point q = poly[(i + 1) % poly.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::fabs(twice) / 2;
}

TEST_F(SceneTest, TurnedObjectMeetingADirtyRectangleIsInTheBatch) {
  std::mt19937 rng(20240509);
  std::uniform_real_distribution<double> unit(0, 1);
  const double angles[] = {30, 90, -45, 180, 270, 359.5};
  std::vector<TestObject*> objects;
  for (int i = 0; i < 200; ++i) {
    double w = 1 + unit(rng) * 150;
    double h = (i % 3 == 0) ? 1 + unit(rng) * 3 : 1 + unit(rng) * 150;  // thin ones too
    double x = 50 + unit(rng) * 700;
    double y = 50 + unit(rng) * 500;
    if (i % 2) {
      x = std::floor(x);
      y = std::floor(y);
    }
    TestObject* object = Add(x, y, w, h);
    object->SetAngle(i % 4 == 0 ? angles[i % 6] : unit(rng) * 720 - 360);
    object->Redraw();
    objects.push_back(object);
  }
  CEntity* dirtier = module_->CreateEntity(nullptr);  // no image: only makes areas dirty
  dirtier->Show();
  // Uses up the dirt from the setup, so the trials see only what dirtier causes.
  Frame();

  int must_draw = 0;
  size_t drawn = 0;
  for (int trial = 0; trial < 600; ++trial) {
    dirtier->SetSize(1 + unit(rng) * 60, 1 + unit(rng) * 60);
    dirtier->SetPosition(std::floor(unit(rng) * 800), std::floor(unit(rng) * 600));
    dirtier->Redraw();
    // Copied before Frame, which empties the list.
    const std::vector<RECT> dirty = module_->GetDirtyRects().Rects();
    Frame();
    std::set<const CDrawable*> batch;
    // With nothing dirty no new frame is sent, and the last one would belong to an earlier trial.
    if (!dirty.empty()) {
      ASSERT_FALSE(paint_->frames.empty());
      for (const auto& item : paint_->frames.back().items) batch.insert(item.image);
    }
    drawn += batch.size();
    for (TestObject* object : objects) {
      const RenderState s = object->GetState();
      // The margin keeps a shared edge or a rounding error from counting as a meeting.
      const bool meets = std::any_of(dirty.begin(), dirty.end(),
                                     [&](const RECT& d) { return OverlapArea(s, d) > 1e-6; });
      if (!meets) continue;
      ++must_draw;
      ASSERT_TRUE(batch.count(&object->image))
          << "trial " << trial << ": object at " << s.x << "," << s.y << " " << s.width << "x"
          << s.height << " turned " << s.angle << " meets " << RectsText(dirty);
    }
  }
  // Keeps the test from passing without having checked much. The other bound is 600 * 200 / 4 =
  // 30000, an average of 50 objects a trial.
  EXPECT_GT(must_draw, 600);
  EXPECT_LT(drawn, 600u * objects.size() / 4);  // far from drawing everything
}

TEST(RotatedIntersect, PointTurnsAndSimpleMeetings) {
  // Positive angles turn clockwise on the screen, the opposite way to OverlapArea. Results round
  // to whole pixels: at 30 degrees 100 + 8.66 becomes 109.
  struct TurnCase {
    int px, py;
    double angle;
    IntPoint out;
  } turns[] = {
      {110, 100, 0, {110, 100}},  {110, 100, 90, {100, 110}}, {110, 100, -90, {100, 90}},
      {110, 100, 180, {90, 100}}, {100, 90, 90, {110, 100}},  {110, 100, 30, {109, 105}},
  };
  for (const TurnCase& t : turns) {
    EXPECT_EQ(RotatePoint(t.px, t.py, 100, 100, t.angle), t.out) << t.angle;
  }

  RenderState s;
  s.x = 100;
  s.y = 100;
  s.width = 40;
  s.height = 4;
  s.angle = 90;  // a thin upright bar, x 98..102, y 80..120
  struct Case {
    RECT d;
    bool meets;
  } cases[] = {
      {{99, 99, 101, 101}, true},    // inside
      {{0, 0, 800, 600}, true},      // around it
      {{99, 70, 101, 82}, true},     // across its top end
      {{60, 60, 70, 70}, false},     // far away
      {{150, 95, 160, 105}, false},  // to the right
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntersectsRotated(c.d, s), c.meets) << c.d.left << "," << c.d.top;
  }
  // The bar now covers x 80..120 and y 98..102, so the rectangle ending at y 82 misses it and the
  // one reaching x 82 overlaps its left end.
  s.angle = 0;  // unturned: plain rectangle meeting
  EXPECT_FALSE(IntersectsRotated({99, 70, 101, 82}, s));
  EXPECT_TRUE(IntersectsRotated({70, 99, 82, 101}, s));
}

}  // namespace
