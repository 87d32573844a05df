// Composing frames through the object and paint modules: when part of the screen redraws,
// every object meeting it is composed over a fresh background exactly once, and nothing
// outside the redrawn part changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/media/blit/pixel_ops.h"
#include "engine/tests/support/widget_fixture.h"

namespace {

constexpr uint32_t kTable = 0x00406020;  // 0x00BBGGRR
constexpr uint32_t kTablePixel = 0xFF206040;
constexpr RECT kRegion{160, 130, 240, 170};  // the plate and a margin of table

class ComposeTest : public WidgetTest {
 protected:
  ComposeTest() {
    AddImage("mark", 10, 10, 2, [](int f, int, int) { return f == 0 ? 0xC0FF0000u : 0xC00000FFu; });
  }
  uint32_t At(int x, int y) const {
    return paint_->GetCompositionPixels()[static_cast<size_t>(y) * kWidth + x];
  }
  CImageSprite* MakeMark(CEntity* parent, double x, double y) {
    CImageSprite* mark = facade_->CreateSprite(Image("mark"));
    mark->SetZ(parent->GetZ() + 1);
    mark->SetPosition(x, y);
    parent->AddChild(mark, LINK_STANDARD);
    return mark;
  }
  static void ShowAll(std::initializer_list<CEntity*> objects) {
    for (CEntity* object : objects) {
      object->Show();
      object->Redraw();
    }
  }
};

// A translucent plate (60 x 30 at (200, 150)) with two translucent marks attached to it that
// overlap each other, each with two frames.
class PaintComposeTest : public ComposeTest {
 protected:
  PaintComposeTest() {
    AddImage("plate", 60, 30, 1, [](int, int, int) { return 0x80FFFFFFu; });
    facade_->ClearScreen(kTable);
    plate_ = facade_->CreateSprite(Image("plate"));
    plate_->SetPosition(200, 150);
    marks_[0] = MakeMark(plate_, 200, 150);  // 195..205 x 145..155
    marks_[1] = MakeMark(plate_, 206, 154);  // 201..211 x 149..159
    ShowAll({plate_, marks_[0], marks_[1]});
    facade_->InvalidateAll();
    Run();
  }

  std::vector<uint32_t> Region() const {
    std::vector<uint32_t> pixels;
    for (int y = kRegion.top; y < kRegion.bottom; ++y) {
      for (int x = kRegion.left; x < kRegion.right; ++x) pixels.push_back(At(x, y));
    }
    return pixels;
  }
  // The pixels of the region that differ from `before`, outside the given marks' squares.
  int ChangedOutside(const std::vector<uint32_t>& before, const std::vector<int>& marks) const {
    int changed = 0;
    size_t i = 0;
    for (int y = kRegion.top; y < kRegion.bottom; ++y) {
      for (int x = kRegion.left; x < kRegion.right; ++x, ++i) {
        bool inside = false;
        for (int m : marks) {
          const RenderState s = marks_[m]->GetState();
          inside = inside ||
                   PointInRect(RECT{int(s.x) - 5, int(s.y) - 5, int(s.x) + 5, int(s.y) + 5}, x, y);
        }
        if (!inside && At(x, y) != before[i]) ++changed;
      }
    }
    return changed;
  }
  void ShowFrame(const std::vector<int>& marks, int frame) {
    for (int m : marks) {
      marks_[m]->SetFrame(frame);
      marks_[m]->Redraw();
    }
    Run();
  }

  CImageSprite* plate_ = nullptr;
  CImageSprite* marks_[2] = {};
};

TEST_F(PaintComposeTest, TheFullFrameComposesEachLayerOnce) {
  const uint32_t plate = blit::Mix(0xFFFFFF, kTablePixel, 0x80) | 0xFF000000u;
  EXPECT_EQ(At(175, 140), plate);
  EXPECT_EQ(At(197, 147), blit::Mix(0xFF0000, plate, 0xC0) | 0xFF000000u) << "one mark";
  EXPECT_EQ(At(155, 140), kTablePixel);
}

// The board with its banker mark: the mark alone redraws, and the plate around it is not
// composed a second time over the last frame.
TEST_F(PaintComposeTest, AnAttachedChildsRedrawLeavesItsParentAsItWas) {
  const std::vector<uint32_t> before = Region();
  ShowFrame({0}, 1);
  EXPECT_EQ(At(197, 147), blit::Mix(0x0000FF, At(175, 140), 0xC0) | 0xFF000000u);
  EXPECT_EQ(ChangedOutside(before, {0}), 0);
  ShowFrame({0}, 0);
  EXPECT_EQ(Region(), before) << "back to the first frame: the same picture";
}

// Two overlapping dirty rectangles in one frame: the overlap is composed once, not once
// for each rectangle.
TEST_F(PaintComposeTest, OverlappingRedrawsComposeTheOverlapOnce) {
  const std::vector<uint32_t> before = Region();
  ShowFrame({0, 1}, 1);
  EXPECT_EQ(ChangedOutside(before, {0, 1}), 0);
  const uint32_t one_blue = blit::Mix(0x0000FF, At(175, 140), 0xC0) | 0xFF000000u;
  EXPECT_EQ(At(203, 151), blit::Mix(0x0000FF, one_blue, 0xC0) | 0xFF000000u) << "both marks";
  ShowFrame({0, 1}, 0);
  EXPECT_EQ(Region(), before);
}

// An opaque canvas on a surface that was never cleared (alpha 0) is its own bytes, and
// stays so while a mark attached to it redraws: a second pass over itself would mix it
// at full weight, one level darker.
TEST_F(ComposeTest, AnOpaqueCanvasKeepsItsBytesWhileItsChildRedraws) {
  CCanvas* canvas = facade_->CreateCanvas(40, 20, 0x00FE8001);  // 0x00BBGGRR
  ASSERT_NE(canvas, nullptr);
  canvas->SetPosition(500, 300);
  CImageSprite* mark = MakeMark(canvas, 500, 300);
  ShowAll({canvas, mark});
  facade_->InvalidateAll();
  Run();
  ASSERT_EQ(At(485, 295), 0xFF0180FEu);
  for (int frame : {1, 0, 1}) {
    mark->SetFrame(frame);
    mark->Redraw();
    Run();
    EXPECT_EQ(At(485, 295), 0xFF0180FEu) << "frame " << frame;
    EXPECT_EQ(At(515, 305), 0xFF0180FEu) << "frame " << frame;
  }
}

}  // namespace
