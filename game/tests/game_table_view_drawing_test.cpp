// The game's table drawn with the packages the build packs, at 1280 x 800 in the middle of a
// trick: the felt shows wherever nothing lies on it, the own hand is drawn over it, and the
// frame goes to the artifacts for a person to look at; the buttons of the deal are drawn
// over it.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "engine/core/ui/image_button.h"
#include "engine/tests/support/pam_image.h"
#include "game/tests/support/game_table_scene.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;

TEST(GameTableViewDrawing, MidTrickAt1280x800) {
  gametest::GameTableScene scene(VEMO_SKIN_DIR, kWidth, kHeight);
  ASSERT_TRUE(scene.ok()) << "the packages are built into " << VEMO_SKIN_DIR;
  scene.MidTrick();
  const uint32_t* composed = scene.Compose();
  const auto at = [composed](int x, int y) { return composed[size_t(y) * kWidth + x] & 0xFFFFFF; };
  const std::filesystem::path path = ArtifactDir() / "game_table_mid_trick.pam";
  std::vector<uint32_t> opaque(composed, composed + size_t(kWidth) * kHeight);
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  ASSERT_TRUE(WritePam(path, PamImage::FromArgb(opaque.data(), kWidth, kHeight)));
  std::printf("the table: %s\n", path.c_str());
  // The felt is centred on the view: the view's (x, y) is the felt's (x + 320, y + 200).
  const ImageInfo felt = scene.facade->GetImageInfo(nullptr, "bitDivision121212", 0);
  ASSERT_NE(felt.record, nullptr);
  const int dx = (felt.width - kWidth) / 2, dy = (felt.height - kHeight) / 2;
  const auto felt_at = [&](int x, int y) {
    const uint8_t* p = &felt.record->pixels[(size_t(y + dy) * felt.width + x + dx) * 4];
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  };
  for (auto [x, y] : {std::pair{300, 120}, {980, 640}, {1000, 150}, {250, 650}}) {
    EXPECT_EQ(at(x, y), felt_at(x, y)) << x << "," << y;
  }
  // Over it: the own hand along the bottom.
  const CCardSprite* own = scene.view->GetCard(12);
  EXPECT_NE(at(static_cast<int>(own->GetX()), static_cast<int>(own->GetY())),
            felt_at(static_cast<int>(own->GetX()), static_cast<int>(own->GetY())));
}

// The buttons a running deal shows lie in the top-most layer over the table: each one is
// composed where it stands, and hiding it gives the table under it back.
TEST(GameTableViewDrawing, TheTableButtonsOfADealAreComposed) {
  gametest::GameTableScene scene(VEMO_SKIN_DIR, kWidth, kHeight);
  ASSERT_TRUE(scene.ok()) << "the packages are built into " << VEMO_SKIN_DIR;
  scene.MidTrick();
  for (CCardTableView::Button role : {CCardTableView::kCheckResult, CCardTableView::kLastTrick,
                                      CCardTableView::kViewScore, CCardTableView::kAutoPlay}) {
    SCOPED_TRACE(role);
    CImageButton* button = scene.view->GetButton(role);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsShown());
    EXPECT_EQ(button->GetLayer(), unsigned{kTopMostLayer});
    const size_t at = size_t(button->GetY()) * kWidth + size_t(button->GetX());
    const uint32_t shown = scene.Compose()[at];
    button->Hide();
    button->Redraw();
    const uint32_t hidden = scene.Compose()[at];
    EXPECT_NE(shown, hidden) << "the button is drawn over the table";
    button->Show();
    button->Redraw();
    EXPECT_EQ(scene.Compose()[at], shown);
  }
}

}  // namespace
