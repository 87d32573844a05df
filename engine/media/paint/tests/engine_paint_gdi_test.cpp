// The GDI paint module: surfaces, dirty-rectangle presents into the window backend, the
// screen formats and the depth error.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/image/image_view.h"
#include "engine/core/mem/mem_pool.h"
#include "engine/core/objmod/render_batch.h"
#include "engine/media/paint/screen_format.h"
#include "engine/tests/support/gamecore_test_support.h"
#include "engine/tests/support/paint_fixture.h"
#include "platform/msg/message_core.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The paint fixture with a window: a message-core window shown by a null backend that is
// the application's main window.
class GdiPaintTest : public PaintFixture {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  // The closing Repaint uses up the full show that follows a resize, so each test then sees only
  // its own dirty rectangles. It also accounts for the one present already counted when a test
  // begins.
  void SetUp() override {
    hwnd_ = plat::CreateWindow([](plat::MSG& msg) { return plat::DefWindowProc(msg); });
    plat::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    ASSERT_TRUE(window_.Open(hwnd_, options));
    plat::SetMainWindow(&window_);
    core_.Start(hwnd_);
    paint_->Resize(kWidth, kHeight);
    Repaint();  // the first paint after a resize shows everything
  }
  void TearDown() override {
    window_.Close();
    plat::DestroyWindow(hwnd_);
  }

  // Presents one batch of the rectangles and items (an image view and its geometry).
  struct Item {
    // The batch gets this pointer as it is, so the view has to outlive the Present call.
    CImageView* view;
    // x and y are the centre of the item, not its corner: a 10 x 10 item at (10, 10) covers 5 to
    // 15 both ways.
    double x, y, w, h;
    double alpha = 1.0;
  };
  // Composes the picture and marks the window as needing paint, but does not show it there; that
  // takes a Repaint or the repaint message. Presented can be read directly after this call.
  void Present(const std::vector<RECT>& rects, const std::vector<Item>& items = {}) {
    auto* batch = new RenderBatch(kWidth / 2, kHeight / 2, &items_pool_);
    batch->rects = rects;
    for (const Item& item : items) {
      RenderState state;
      state.x = item.x;
      state.y = item.y;
      state.width = item.w;
      state.height = item.h;
      state.alpha = item.alpha;
      state.shown = 1;
      ASSERT_TRUE(batch->Append(state, item.view));
    }
    core_.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_RENDER_BATCH, reinterpret_cast<intptr_t>(batch),
                      0);
  }
  // As the window's WM_PAINT: the picture to the window, then the window is valid.
  void Repaint() {
    // The message has to go out before the window is validated, while the update area still tells
    // what needs showing. Validating afterwards lets the next test step start with an empty update
    // area.
    core_.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_REPAINT, 0, 0);
    plat::ValidateRect(hwnd_, nullptr);
  }
  uint32_t Presented(int x, int y) const { return paint_->GetPresentationPixels()[y * kWidth + x]; }

  CMemPool items_pool_{sizeof(DrawItem), 16};
  plat::HWND hwnd_ = plat::kNoWindow;
  plat::NullWindowBackend window_;
};

TEST_F(GdiPaintTest, ResizeToTheSameSizeKeepsTheSurfaces) {
  // The colour is 0x00BBGGRR, so this is red, stored as 0xFFFF0000. Finding it again after the
  // resize to the same size proves that the surface was not replaced.
  paint_->Clear(0x000000FF);
  paint_->Resize(kWidth, kHeight);
  EXPECT_EQ(paint_->GetBackgroundPixels()[0], 0xFFFF0000u);
  paint_->Resize(kWidth + 1, kHeight);
  EXPECT_EQ(paint_->GetWidth(), kWidth + 1);
  EXPECT_EQ(paint_->GetBackgroundPixels()[0], 0u) << "new surfaces are black, alpha 0";
  // With the new width of 65, index 64 is the last pixel of the first row, the column that the old
  // surface did not have.
  EXPECT_EQ(paint_->GetPresentationPixels()[kWidth], 0u);
}

TEST_F(GdiPaintTest, ClearPaintsTheBackgroundOnly) {
  EXPECT_EQ(paint_->Clear(0x00FF0000), 0xFF0000FFu);
  for (int i = 0; i < kWidth * kHeight; ++i)
    ASSERT_EQ(paint_->GetBackgroundPixels()[i], 0xFF0000FFu);
  EXPECT_EQ(Presented(0, 0), 0u) << "shown only once a present covers it";
  Present({RECT{0, 0, 8, 8}});
  // Right and bottom are exclusive: (7, 7) is the last pixel inside the rectangle and (8, 8) the
  // first outside.
  EXPECT_EQ(Presented(7, 7), 0xFF0000FFu);
  EXPECT_EQ(Presented(8, 8), 0u);
}

TEST_F(GdiPaintTest, DirtyRectanglesAreClampedInvalidatedAndShown) {
  paint_->Clear(0x00336699);
  Present({RECT{-10, -10, 20, 20}, RECT{100, 100, 120, 120}});
  RECT update;
  ASSERT_TRUE(plat::GetUpdateRect(hwnd_, &update));
  EXPECT_TRUE(SameRect(update, RECT{0, 0, 20, 20}));
  // The single present is the one made in SetUp. Presenting a batch only invalidates the window.
  EXPECT_EQ(window_.GetPresentCount(), 1) << "the window gets the picture when it paints";

  Repaint();
  const std::vector<RECT> shown = window_.GetLastDirty();
  ASSERT_EQ(shown.size(), 1u) << "the rectangle outside the surface clamps to nothing";
  EXPECT_TRUE(SameRect(shown[0], RECT{0, 0, 20, 20}));
  const plat::NullWindowBackend::Frame frame = window_.GetFrame();
  EXPECT_EQ(frame.At(19, 19), 0xFF996633u);
  // The background has the new colour here too, but no rectangle covered this pixel, so the window
  // still shows what it had.
  EXPECT_EQ(frame.At(20, 20), 0u);
}

TEST_F(GdiPaintTest, ObjectsAreDrawnOverTheBackgroundInBatchOrder) {
  AddImage("red", 10, 10, 0xFFFF0000);
  AddImage("green", 10, 10, 0xFF00FF00);
  CImageView red, green;
  red.SetImageInfo(paint_->GetImageInfo("red", 0));
  green.SetImageInfo(paint_->GetImageInfo("green", 0));
  paint_->Clear(0x00000000);
  // View centre (32, 24) is the surface centre: items are placed in surface pixels.
  Present({RECT{0, 0, kWidth, kHeight}}, {{&red, 10, 10, 10, 10}, {&green, 14, 10, 10, 10}});
  // Red covers x from 5 to 15 and green from 9 to 19, so x 6 lies in red alone and x 12 in both.
  EXPECT_EQ(Presented(6, 10), 0xFFFF0000u);
  EXPECT_EQ(Presented(12, 10), 0xFF00FF00u) << "the later item is drawn over the earlier";
  EXPECT_EQ(Presented(30, 30), 0xFF000000u);
  Repaint();
  const plat::NullWindowBackend::Frame frame = window_.GetFrame();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(frame.At(x, y), Presented(x, y)) << x << "," << y;
  }

  // The next frame restores the rectangle from the background before drawing.
  Present({RECT{0, 0, kWidth, kHeight}}, {{&green, 40, 40, 10, 10}});
  // No step erases the red item. It disappears because the new batch no longer lists it and the
  // background is copied back first.
  EXPECT_EQ(Presented(6, 10), 0xFF000000u);
}

TEST_F(GdiPaintTest, AStaleViewIsDrawnOnlyOnceARefreshRepairsIt) {
  AddImageFile("face", 8, 8, 0xFF0000FF);
  CImageView view;
  view.SetImageInfo(paint_->GetImageInfo("face", 0));
  paint_->RemoveImage("face");
  // Moves the engine time more than a second past the view's first stamp of 0, since the refresh
  // would be held back otherwise.
  Frame(2000);
  paint_->Clear(0);
  Present({RECT{0, 0, kWidth, kHeight}}, {{&view, 32, 24, 8, 8}});
  EXPECT_EQ(Presented(32, 24), 0xFF0000FFu) << "decoded anew by the refresh";

  // No time passes between the two presents. The view still holds its old id, so it needs another
  // refresh, which the one-second limit refuses, and only the black background appears.
  Present({RECT{0, 0, kWidth, kHeight}}, {{&view, 32, 24, 8, 8}});
  EXPECT_EQ(Presented(32, 24), 0xFF000000u) << "still stale, and no refresh within the second";
}

TEST_F(GdiPaintTest, AnExposeShowsTheWholePicture) {
  paint_->Clear(0x00FFFFFF);
  Present({RECT{0, 0, kWidth, kHeight}});
  Repaint();
  Present({RECT{4, 4, 8, 8}});
  // Sent directly instead of through Repaint, so the window is not validated afterwards.
  core_.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_REPAINT, 0, 0);
  ASSERT_EQ(window_.GetLastDirty().size(), 1u);
  EXPECT_TRUE(SameRect(window_.GetLastDirty()[0], RECT{4, 4, 8, 8})) << "only what changed";
  // The picture changes in the same small rectangle as before. Only the invalidation of the whole
  // window below makes the difference, so the paint must go by the window's update area and not
  // just by the batch.
  Present({RECT{4, 4, 8, 8}});
  plat::InvalidateRect(hwnd_, nullptr);  // the window was uncovered
  core_.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_REPAINT, 0, 0);
  const std::vector<RECT> shown = window_.GetLastDirty();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(SameRect(shown[0], RECT{0, 0, kWidth, kHeight}));
}

TEST(ScreenFormat, ConvertsRectanglesTo24And16Bits) {
  const uint32_t source[4] = {0xFF804020, 0x00FFFFFF, 0xFF000000, 0xFF123456};
  // Red 0x80 and green 0x40 both reduce to 16 and blue 0x20 to 4: 16 << 11 is 0x8000, 16 << 5 is
  // 0x200, and adding 4 gives 0x8204.
  EXPECT_EQ(PixelTo565(0xFF804020), 0x8204);
  uint8_t rgb[12] = {};
  // The source is read as 2 x 2 pixels and the rectangle is its right column, so only bytes 3 to 5
  // and 9 to 11 are written, blue first.
  ConvertRectTo24(source, rgb, 2, RECT{1, 0, 2, 2});
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 12),
            (std::vector<uint8_t>{0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x56, 0x34, 0x12}))
      << "only the rectangle's column";
  uint8_t words[8] = {};
  ConvertRectTo16(source, words, 2, RECT{0, 0, 2, 1});
  EXPECT_EQ(words[0], 0x04);
  EXPECT_EQ(words[1], 0x82);
  EXPECT_EQ(words[2], 0xFF);
  EXPECT_EQ(words[3], 0xFF);
  // The rectangle ends after the first row, so the second row's words stay zero.
  EXPECT_EQ(words[4], 0);
}

TEST(ScreenFormat, ClampsRectanglesToTheSurface) {
  // An empty result need not lie at the origin or even on the surface. For {-30, -30, -20, -20},
  // left is first raised to 0, right stays at -20, and left is then pulled back to -20.
  const struct {
    RECT in, out;
  } cases[] = {
      {{-10, -10, 20, 20}, {0, 0, 20, 20}},         {{50, 40, 900, 700}, {50, 40, 64, 48}},
      {{50, 60, 900, 700}, {50, 48, 64, 48}},       {{100, 100, 120, 120}, {64, 48, 64, 48}},
      {{-30, -30, -20, -20}, {-20, -20, -20, -20}},
  };
  for (const auto& c : cases) {
    RECT r = c.in;
    ClampRectToSurface(&r, 64, 48);
    EXPECT_TRUE(SameRect(r, c.out)) << c.in.left << "," << c.in.top;
  }
}

// A core whose main window reports the depth; its error sink sees depth reports.
class PaintDepthTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    hwnd_ = plat::CreateWindow([](plat::MSG& msg) { return plat::DefWindowProc(msg); });
    plat::WindowOptions options;
    options.width = 4;
    options.height = 2;
    ASSERT_TRUE(window_.Open(hwnd_, options));
    // The depth is set before the paint module loads, so the module never meets the window at
    // another depth.
    window_.SetScreenDepth(GetParam());
    plat::SetMainWindow(&window_);
    core_.Start(hwnd_);
    // The sink is loaded ahead of the other modules, so it is already there when a depth report is
    // sent.
    sink_ = new ErrorSink(nullptr);
    ASSERT_EQ(core_.LoadModule(sink_, 1, 0), LUMORA_RETURN_SUCCESS);
    ASSERT_EQ(core_.LoadModule(new CResourceModule, 1, 1), LUMORA_RETURN_SUCCESS);
    paint_ = new CGdiPaintModule;
    ASSERT_EQ(core_.LoadModule(paint_, 1, 1), LUMORA_RETURN_SUCCESS);
    paint_->Resize(4, 2);
  }
  void TearDown() override {
    window_.Close();
    plat::DestroyWindow(hwnd_);
  }
  // One rectangle covers the whole 4 x 2 surface, and the batch has no items, so it needs no pool.
  // The repaint message then takes the picture on to the window.
  void PresentAndPaint() {
    paint_->Clear(0x00204080);  // red 0x80, green 0x40, blue 0x20
    auto* batch = new RenderBatch(2, 1, nullptr);
    batch->rects = {RECT{0, 0, 4, 2}};
    core_.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_RENDER_BATCH, reinterpret_cast<intptr_t>(batch),
                      0);
    core_.SendMessage(MODULE_ID_PAINT, MODMSG_PAINT_REPAINT, 0, 0);
  }

  testsupport::TempProgramDir dir_;
  plat::HWND hwnd_ = plat::kNoWindow;
  plat::NullWindowBackend window_;
  GameCore core_;
  ErrorSink* sink_ = nullptr;
  CGdiPaintModule* paint_ = nullptr;
};

TEST_P(PaintDepthTest, TheWindowGetsTheDisplaysFormat) {
  EXPECT_EQ(paint_->GetScreenDepth(), GetParam());
  PresentAndPaint();
  int depth_reports = 0;
  for (const ModuleMessage& m : sink_->received) depth_reports += m.type == MODMSG_ERR_SCREEN_DEPTH;
  const plat::FrameView frame = paint_->GetScreenFrame();
  switch (GetParam()) {
    case 32:
    case 24:
      EXPECT_EQ(depth_reports, 0);
      EXPECT_EQ(frame.bytes_per_pixel, GetParam() / 8);
      // The same value is expected for 24 bits, where no alpha is stored, so reading the frame
      // back has to fill in full alpha.
      EXPECT_EQ(window_.GetFrame().At(3, 1), 0xFF804020u);
      break;
    case 16:
      EXPECT_EQ(depth_reports, 0);
      EXPECT_EQ(frame.pixels[0] | frame.pixels[1] << 8, 0x8204);
      // Widening repeats the top bits of each part in its low bits: red 16 becomes 128 + 4, or
      // 0x84, green 16 becomes 64 + 1, or 0x41, and blue 4 becomes 32 + 1, or 0x21.
      EXPECT_EQ(window_.GetFrame().At(3, 1), 0xFF844121u) << "5-6-5 widened back";
      break;
    default:
      EXPECT_EQ(depth_reports, 1) << "one report a present";
      EXPECT_EQ(frame.pixels, nullptr);
      // Zero is right here because this SetUp, unlike the one of GdiPaintTest, does no repaint of
      // its own.
      EXPECT_EQ(window_.GetPresentCount(), 0) << "the window keeps what it showed";
  }
}

// 8 is the depth without a conversion and takes the default branch above.
INSTANTIATE_TEST_SUITE_P(Depths, PaintDepthTest, ::testing::Values(32, 24, 16, 8));

}  // namespace
