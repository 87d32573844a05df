// The canvas surface: creation, colours and the colour key, fills, borders, lines,
// rectangles, colour effects, alpha copies, resizing and the record's way to the paint module.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/scene_fixture.h"
#include "engine/tests/support/test_images.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// A canvas of its own, not registered with a module.
std::unique_ptr<CCanvas> MakeCanvas(int w, int h, uint32_t fill) {
  // The null fourth argument leaves the canvas without a text renderer, so tests in this file that
  // call text functions on it also cover that case.
  auto canvas = std::make_unique<CCanvas>();
  canvas->Create(w, h, fill, nullptr);
  return canvas;
}

// Collects the coordinates whose alpha is not 0, whatever the alpha or colour is, so a drawing
// test compares shapes and needs GetPixel for the colours.
Points OpaquePoints(const CCanvas& c) {
  Points points;
  for (int y = 0; y < c.GetSurfaceHeight(); ++y) {
    for (int x = 0; x < c.GetSurfaceWidth(); ++x) {
      if (c.GetPixelAlpha(x, y) != 0) points.insert({x, y});
    }
  }
  return points;
}

// Copies the surface as rows of four bytes a pixel with no padding between them. For an empty
// canvas the pointer is null and the length 0, which gives an empty vector.
std::vector<uint8_t> Bytes(CCanvas& c) {
  return std::vector<uint8_t>(c.GetPixels(),
                              c.GetPixels() + 4 * c.GetSurfaceWidth() * c.GetSurfaceHeight());
}

TEST(CanvasSurface, CreateClearsToTheFillColour) {
  // Filling with kNoColorKey leaves zero bytes, 10 * 6 * 4 = 240 of them, while the fill colour 0
  // below is a real black with alpha 255. The two must not be confused, as GetPixel returns 0 for
  // the black one.
  auto transparent = MakeCanvas(10, 6, kNoColorKey);
  EXPECT_TRUE(OpaquePoints(*transparent).empty());
  EXPECT_EQ(Bytes(*transparent), std::vector<uint8_t>(240, 0));

  auto black = MakeCanvas(10, 6, 0);
  EXPECT_EQ(OpaquePoints(*black).size(), 60u);
  EXPECT_EQ(black->GetPixel(9, 5), 0u);

  // Colours are written 0x00BBGGRR: 0x123456 has blue 0x12, which is stored first, green 0x34 and
  // red 0x56, stored third.
  auto colour = MakeCanvas(3, 2, 0x123456);
  EXPECT_EQ(colour->GetPixel(2, 1), 0x123456u);
  EXPECT_EQ(colour->GetPixels()[0], 0x12) << "bytes blue, green, red, alpha";
  EXPECT_EQ(colour->GetPixels()[2], 0x56);
  EXPECT_EQ(colour->GetPixelAlpha(0, 0), 255);

  TextStyle style;
  colour->GetFontBlock(&style);
  EXPECT_EQ(style.size, 1);
  EXPECT_EQ(style.weight, 400);
  EXPECT_EQ(style.wrap, 1);
  EXPECT_EQ(style.alpha, 255);
  EXPECT_EQ(style.color, 0u);
  EXPECT_EQ(colour->GetKind(), CEntity::KIND_CANVAS);
  EXPECT_EQ(colour->GetWidth(), 3);
  EXPECT_EQ(colour->GetHeight(), 2);

  const ImageInfo info = colour->GetImageInfo();
  // An ASSERT, because the lines after it read through the record pointer.
  ASSERT_NE(info.record, nullptr);
  EXPECT_EQ(info.record->id, kCanvasRecordId);
  // IMGREC_CHANGED is masked out so that the check does not depend on whether creation has marked
  // the record; the remaining flags must match exactly.
  EXPECT_EQ(info.record->flags & ~uint32_t{IMGREC_CHANGED}, 9u);
  EXPECT_EQ(info.record->color_key, kNoColorKey);
  // 3 * 2 pixels of four bytes are 24.
  EXPECT_EQ(info.record->pixel_bytes, 24u);
  EXPECT_TRUE(IsImageRecordConsistent(*info.record));
}

TEST(CanvasSurface, SizesAreClampedAtZeroAndEmptyCanvasesDoNothing) {
  // A negative side becomes 0, and one side of 0 is enough to leave the canvas without pixels. The
  // height is only required not to be negative, since in the 0 x 4 and INT_MIN x 2 cases it is the
  // width that makes the canvas empty.
  for (auto [w, h] : {std::pair{-5, -3}, std::pair{0, 0}, std::pair{0, 4}, std::pair{INT_MIN, 2}}) {
    auto c = MakeCanvas(w, h, 0);
    EXPECT_EQ(c->GetSurfaceWidth(), 0);
    EXPECT_GE(c->GetSurfaceHeight(), 0);
    EXPECT_EQ(c->GetPixels(), nullptr);
    // From here on each call gets coordinates that reach over the origin, so a drawing function
    // that skipped its check for an empty surface would write through the null pixel pointer.
    c->FillRect(-10, -10, 10, 10);
    c->Clear();
    c->SetPixel(0, 0, 1);
    c->DrawBorder(1, 3);
    c->DrawDottedBorder(1);
    c->DrawLine(-5, -5, 5, 5);
    c->DrawRect(-5, -5, 5, 5, 1);
    c->DrawDottedRect(-5, -5, 5, 5);
    c->InvertRect(-5, -5, 5, 5);
    c->Tint(0xFF, 1.0);
    c->Darken();
    c->ApplyColorKey();
    c->DrawTextCentered(0, 0, "ab");
    EXPECT_EQ(c->GetPixel(0, 0), 0u);
    // An empty canvas can still be given a surface later: 2 * 2 * 4 = 16 bytes.
    c->Reallocate(2, 2);
    EXPECT_EQ(c->GetSurfaceWidth(), 2);
    EXPECT_EQ(Bytes(*c), std::vector<uint8_t>(16, 0)) << "nothing to scale: zeroed";
  }
}

TEST(CanvasSurface, TheColourKeyMakesPixelsTransparent) {
  auto c = MakeCanvas(4, 3, 0);
  // Writing the key colour through SetPixel stores the colour and sets only the alpha to 0. Clear
  // behaves differently below, where a fill equal to the key gives zero colour bytes as well.
  c->SetPixel(1, 1, kNoColorKey);
  EXPECT_EQ(c->GetPixelAlpha(1, 1), 0);
  EXPECT_EQ(c->GetPixel(1, 1), kNoColorKey) << "the colour stays, transparent";
  c->SetPixel(9, 9, 5);  // outside: nothing
  // ConvertColor swaps red and blue to match the byte order of the surface. The second argument is
  // the key to compare with: a match gives alpha 0, another colour alpha 0xFF.
  EXPECT_EQ(c->ConvertColor(0x00ABCDEF, 0x00ABCDEF), 0x00EFCDABu);
  EXPECT_EQ(c->ConvertColor(0x00ABCDEF, kNoColorKey), 0xFFEFCDABu);

  // ApplyColorKey reaches every pixel, the last row too.
  uint8_t* last = c->GetPixels() + 4 * (4 * 2 + 3);
  // The bytes are written directly, so the pixel has the later key's colour while still opaque. On
  // the 4 x 3 canvas this is pixel 4 * 2 + 3 = 11, the last of twelve.
  last[0] = 0x30, last[1] = 0x20, last[2] = 0x10, last[3] = 255;  // colour 0x302010
  // Setting the record's key applies it to the existing pixels at once, with no separate call of
  // ApplyColorKey. The black pixel at 0,0 does not match and keeps its alpha.
  c->SetRecordColorKey(0x302010);
  EXPECT_EQ(c->GetPixelAlpha(3, 2), 0);
  EXPECT_EQ(c->GetColorKey(), 0x302010u);
  EXPECT_EQ(c->GetPixelAlpha(0, 0), 255);

  // The info's key and the record's key are stored apart: SetColorKey changes the first and
  // SetRecordColorKey the second, and GetColorKey reads the record's.
  c->SetColorKey(0x50FF0000);
  EXPECT_EQ(c->GetInfoColorKey(), 0x50FF0000u);
  EXPECT_EQ(c->GetColorKey(), 0x302010u) << "the record's key is another";

  // A canvas cleared to its record's key is all zero bytes.
  c->SetFillColor(0x302010);
  EXPECT_EQ(c->GetOption(), 0x302010u);
  c->Clear();
  EXPECT_EQ(Bytes(*c), std::vector<uint8_t>(48, 0));

  // Alpha is given as a fraction, limited to 0 .. 1 and multiplied by 255 with the rest cut off:
  // 0.5 gives 127.5, stored as 127, while 7.0 gives 255 and -1.0 gives 0.
  c->SetPixelAlpha(0, 0, 0.5);
  EXPECT_EQ(c->GetPixelAlpha(0, 0), 127);
  c->SetPixelAlpha(0, 0, 7.0);
  EXPECT_EQ(c->GetPixelAlpha(0, 0), 255);
  c->SetPixelAlpha(0, 0, -1.0);
  EXPECT_EQ(c->GetPixelAlpha(0, 0), 0);
}

TEST(CanvasSurface, FillsAndBorders) {
  auto c = MakeCanvas(6, 5, kNoColorKey);
  c->SetFillColor(0x00FF00);
  // The right and bottom edges are exclusive and the negative part is clipped away, so columns 0
  // to 2 and rows 0 and 1 remain. DrawRect, tested further down, includes both edges.
  c->FillRect(-2, -2, 3, 2);
  EXPECT_EQ(OpaquePoints(*c), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(c->GetPixel(0, 0), 0x00FF00u);

  c = MakeCanvas(6, 5, kNoColorKey);
  // Two pixels from each side of a 6 x 5 surface cover all but the points 2,2 and 3,2.
  c->DrawBorder(0xFF, 2);
  Points border;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      if (y < 2 || y > 2 || x < 2 || x > 3) border.insert({x, y});
    }
  }
  EXPECT_EQ(OpaquePoints(*c), border);

  c = MakeCanvas(5, 4, kNoColorKey);
  // The dots are two pixels apart, counted from the top left corner. The bottom row y = 3 is odd,
  // so the side columns add just the dots at y = 2 to those of the top and bottom rows.
  c->DrawDottedBorder(0xFF);
  EXPECT_EQ(OpaquePoints(*c),
            (Points{{0, 0}, {2, 0}, {4, 0}, {0, 3}, {2, 3}, {4, 3}, {0, 2}, {4, 2}}));
}

// A sloped line steps along its longer axis, rounds the other coordinate down and omits the end
// with the larger coordinate, so both directions give the same pixels. From 0,0 to 2,5, row 3 gets
// x = 3 * 2 / 5 = 1. Horizontal and vertical lines include both ends, and a line of no length is
// one pixel. Clipping must not shift the slope: from -2,-4 to 2,4, row 2 still gets x = 1. In the
// last case the distance between the ends does not fit in an int.
TEST(CanvasSurface, Lines) {
  struct Case {
    int x1, y1, x2, y2;
    Points points;
  } cases[] = {
      {0,
       0,
       10,
       5,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}}},
      {10,
       5,
       0,
       0,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}}},
      {3, 0, 3, 4, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}},
      {4, 2, 1, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {0, 0, 2, 5, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
      {2, 2, 2, 2, {{2, 2}}},
      {-3,
       1,
       14,
       1,
       {{0, 1},
        {1, 1},
        {2, 1},
        {3, 1},
        {4, 1},
        {5, 1},
        {6, 1},
        {7, 1},
        {8, 1},
        {9, 1},
        {10, 1},
        {11, 1}}},
      {-2, -4, 2, 4, {{-0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
  };
  for (const Case& c : cases) {
    auto canvas = MakeCanvas(12, 6, kNoColorKey);
    // DrawLine takes no colour of its own, so the text colour is set to an opaque one first.
    canvas->SetTextColor(0x00FF00);
    canvas->DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(OpaquePoints(*canvas), c.points) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(CanvasSurface, Rectangles) {
  // Both ends are inclusive here, and the corners, inserted twice, count once in the set.
  auto outline = [](int x1, int y1, int x2, int y2) {
    Points p;
    for (int x = x1; x <= x2; ++x) p.insert({x, y1}), p.insert({x, y2});
    for (int y = y1; y <= y2; ++y) p.insert({x1, y}), p.insert({x2, y});
    return p;
  };
  // Each call draws on a fresh canvas, so the results of two calls can be compared with each
  // other.
  auto drawn = [](int x1, int y1, int x2, int y2, int filled) {
    auto c = MakeCanvas(30, 30, kNoColorKey);
    c->DrawRect(x1, y1, x2, y2, filled);
    return OpaquePoints(*c);
  };
  EXPECT_TRUE(drawn(5, 5, 5, 20, 0).empty()) << "zero width";
  EXPECT_TRUE(drawn(5, 5, 20, 5, 1).empty()) << "zero height";
  // Corners given in the wrong order are swapped, so the rectangle is the same.
  EXPECT_EQ(drawn(20, 20, 5, 5, 0), drawn(5, 5, 20, 20, 0));
  EXPECT_EQ(drawn(5, 5, 20, 20, 0), outline(5, 5, 20, 20));
  // Columns 2 to 4 and rows 3 to 5, both ends included, make 3 * 3 = 9 pixels.
  EXPECT_EQ(drawn(2, 3, 4, 5, 1).size(), 9u);
  // The corners are moved onto the surface before the outline is drawn, so the sides appear along
  // the surface's edge. A rectangle wholly outside must be rejected first, or this would draw it
  // on the edge too.
  EXPECT_EQ(drawn(-5, -5, 100, 100, 0), outline(0, 0, 29, 29)) << "clamped to the surface";
  EXPECT_TRUE(drawn(40, 40, 50, 50, 1).empty()) << "wholly outside";
  EXPECT_TRUE(drawn(-9, 3, -2, 8, 1).empty());

  auto c = MakeCanvas(30, 30, kNoColorKey);
  // Dots are two pixels apart on each side, starting at its top or left end. The rows reach x = 2,
  // 4 and 6 but not 7, so the dots at x = 7 come from the right side alone.
  c->DrawDottedRect(2, 2, 7, 6);
  EXPECT_EQ(
      OpaquePoints(*c),
      (Points{{2, 2}, {4, 2}, {6, 2}, {2, 6}, {4, 6}, {6, 6}, {2, 4}, {7, 2}, {7, 4}, {7, 6}}));
  auto same = MakeCanvas(30, 30, kNoColorKey);
  // FillArea draws the same dotted outline as DrawDottedRect, byte for byte, and does not fill the
  // inside.
  same->FillArea(2, 2, 7, 6);
  EXPECT_EQ(Bytes(*same), Bytes(*c));
}

TEST(CanvasSurface, ColourEffects) {
  auto c = MakeCanvas(4, 4, 0x102030);
  c->SetPixel(0, 0, kNoColorKey);  // transparent: left alone by every effect
  // The corners are given in reverse and still cover the whole canvas. Each colour byte becomes
  // 255 minus itself, so 0x10 turns into 0xEF.
  c->InvertRect(3, 3, 0, 0);
  EXPECT_EQ(c->GetPixel(1, 1), 0xEFDFCFu);
  EXPECT_EQ(c->GetPixel(3, 3), 0xEFDFCFu) << "inclusive";
  EXPECT_EQ(c->GetPixel(0, 0), kNoColorKey);
  // BlendRect inverts as well, so applying it after InvertRect brings back the first colour.
  c->BlendRect(0, 0, 3, 3);
  EXPECT_EQ(c->GetPixel(1, 1), 0x102030u);

  c->Tint(0x0000FF, 1.0);  // k 255: (old * 0 + 255 * 255) >> 8 = 254
  EXPECT_EQ(c->GetPixel(2, 2), 0x0000FEu);
  EXPECT_EQ(c->GetPixel(0, 0), kNoColorKey);
  c->Tint(0xFFFFFF, 0.5);  // k 127: (254 * 128 + 255 * 127) >> 8 = 253, (0 + 255 * 127) >> 8 = 126
  EXPECT_EQ(c->GetPixel(2, 2), 0x7E7EFDu);
  // Darken halves each colour byte and rounds down: 0xFD becomes 0x7E and 0x7E becomes 0x3F.
  c->Darken();
  EXPECT_EQ(c->GetPixel(2, 2), 0x3F3F7Eu);
  EXPECT_EQ(c->GetPixel(0, 0), kNoColorKey);
}

TEST(CanvasSurface, CopyAlphaFromAFrameOfAnImage) {
  // Frame 1 of a two-frame 3 x 1 image has alpha 0, 9, 0.
  const ImageRecord argb = ArgbImage(
      3, 1, {0xFF000000, 0xFF000000, 0xFF000000, 0x00FFFFFF, 0x09000000, 0}, IMGREC_ALPHA, 2);
  // The seventh value selects frame 1. Frame 0 is opaque throughout, so reading the wrong frame
  // would leave three opaque points instead of one.
  ImageInfo info{1, const_cast<ImageRecord*>(&argb), 0, 0, 3, 1, 1, 0, {}};
  auto c = MakeCanvas(3, 1, 0x808080);
  // The source acts as a mask: where its alpha is 0 the canvas pixel becomes transparent,
  // elsewhere the canvas keeps its own alpha, so the source's 9 does not replace 255.
  c->CopyAlphaFrom(info);
  EXPECT_EQ(OpaquePoints(*c), (Points{{1, 0}}));
  EXPECT_EQ(c->GetPixelAlpha(1, 0), 255) << "kept, not copied";

  // With IMGREC_ALPHA the indexed data are pairs of index and alpha. The alphas here are 255, 0
  // and 7, so only the middle pixel disappears.
  const ImageRecord pairs = IndexedImage(3, 1, {0, 255, 0, 0, 0, 7}, {1, 2, 3}, IMGREC_ALPHA);
  info = {1, const_cast<ImageRecord*>(&pairs), 0, 0, 3, 1, 0, 0, {}};
  c = MakeCanvas(3, 1, 0x808080);
  c->CopyAlphaFrom(info);
  EXPECT_EQ(OpaquePoints(*c), (Points{{0, 0}, {2, 0}}));

  const ImageRecord indexed = IndexedImage(3, 1, {0, 0, 0}, {1, 2, 3}, 0);
  info = {1, const_cast<ImageRecord*>(&indexed), 0, 0, 3, 1, 0, 0, {}};
  c = MakeCanvas(3, 1, 0x808080);
  c->CopyAlphaFrom(info);
  EXPECT_EQ(OpaquePoints(*c).size(), 3u) << "8-bit palette images change nothing";

  info = {1, const_cast<ImageRecord*>(&argb), 0, 0, 3, 1, 1, 0, {}};
  c = MakeCanvas(4, 1, 0x808080);
  c->CopyAlphaFrom(info);
  EXPECT_EQ(OpaquePoints(*c).size(), 4u) << "another size changes nothing";
}

TEST(CanvasSurface, ReallocateScalesTheSurfaceAndResetsTheRecord) {
  auto c = MakeCanvas(2, 1, 0);
  c->SetPixel(0, 0, 0x0000AA);
  c->SetPixel(1, 0, 0x0000BB);
  // This makes the second pixel transparent before the resize; its colour is kept, which is why
  // 0x0000BB can still be read from the scaled surface.
  c->SetRecordColorKey(0x0000BB);
  // Each source pixel becomes a block of 2 x 2, so columns 0 and 1 come from the first and columns
  // 2 and 3 from the second.
  c->Reallocate(4, 2);
  EXPECT_EQ(c->GetSurfaceWidth(), 4);
  EXPECT_EQ(c->GetSurfaceHeight(), 2);
  EXPECT_EQ(c->GetWidth(), 2) << "the object keeps its size";
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(c->GetPixel(1, y), 0x0000AAu);
    EXPECT_EQ(c->GetPixel(2, y), 0x0000BBu);
  }
  EXPECT_EQ(c->GetColorKey(), kNoColorKey);
  EXPECT_EQ(c->GetImageInfo().record->pixel_bytes, 32u);
  // A size of zero or less on either side is ignored and the old surface stays.
  c->Reallocate(0, 5);
  c->Reallocate(5, -1);
  EXPECT_EQ(c->GetSurfaceWidth(), 4);
}

TEST_F(SceneTest, CanvasRecordsGoToThePaintModuleToBeFreed) {
  CCanvas* canvas = module_->CreateCanvas(20, 10, kNoColorKey, nullptr);
  EXPECT_EQ(canvas->GetId(), 1);
  EXPECT_EQ(canvas->GetTextRenderer(), &module_->GetTextRenderer());
  EXPECT_EQ(canvas->GetSurfaceWidth(), 20);
  // The record's address is kept for comparison only. After the second Create it belongs to the
  // paint module and must not be read through.
  const ImageRecord* record = canvas->GetImageInfo().record;
  canvas->SetPosition(100, 100);
  canvas->Show();
  canvas->Redraw();
  Frame();
  ASSERT_FALSE(paint_->frames.empty());
  EXPECT_EQ(LastBatchImages(), (std::vector<const CDrawable*>{canvas->GetImage()}));
  // A second Create hands the first surface on too.
  canvas->Create(5, 5, 0, &module_->GetTextRenderer());
  EXPECT_EQ(paint_->freed_images, (std::vector<const ImageRecord*>{record}));
  const ImageRecord* second = canvas->GetImageInfo().record;
  // Removing the canvas hands on its current record, so the list holds the two records in the
  // order in which they were given up.
  module_->RemoveObject(canvas->GetId());
  EXPECT_EQ(paint_->freed_images, (std::vector<const ImageRecord*>{record, second}));
}

TEST(CanvasSurface, WithoutAPaintModuleTheRecordIsFreedAtOnce) {
  // The leak check of the sanitizer run sees it otherwise.
  auto c = MakeCanvas(8, 8, 0);
  c.reset();
  GameCore core;
  auto* module = new CObjectModule;
  ASSERT_EQ(core.LoadModule(module, 1, 0), LUMORA_RETURN_SUCCESS);
  // This canvas is registered, unlike the first one, but the test loads just the object module
  // into the core, so there is no paint module to take the record.
  CCanvas* canvas = module->CreateCanvas(8, 8, 0, nullptr);
  module->RemoveObject(canvas->GetId());
}

}  // namespace
