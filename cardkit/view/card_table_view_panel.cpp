// The card-table view's information panel: base value, bid and trump at the top-left corner.
#include <cstdio>

#include "cardkit/app/card_game_app.h"
#include "cardkit/view/card_table_view.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/glyph_text.h"
#include "rules/table_data.h"

namespace {

constexpr int kPanelWidth = 250;
constexpr int kPanelHeight = 150;
constexpr uint32_t kPanelKey = 0xFF00FF;
constexpr double kFadeStep = 0.1;
// The kit draws no trump suit: the corner's frame -1.
constexpr int kNoTrumpFrame = -1;

}  // namespace

void CCardTableView::DrawInfoPanel() {
  CPlatformApp* app = GetPlatformApp();
  CCardGameApp* game = GetGameApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  if (app == nullptr || table == nullptr) return;
  if (infoPanel_ == nullptr) {
    infoPanel_ = CreateCanvas(kPanelWidth, kPanelHeight, kPanelKey);
    if (infoPanel_ == nullptr) return;
    infoPanel_->SetColorKey(kPanelKey);
    infoPanel_->SetZ(kButtonZ);
    Keep(infoPanel_);
    for (int large = 0; large < 2; ++large) {
      const std::string prefix = large != 0 ? "放大版_" : "";
      auto* digits = new CDigitDisplay;
      AddObject(digits);
      Keep(digits);
      digits->CreateFromStrip((prefix + "digit_base").c_str(), 0);
      digits->AddGlyph("两", GetImageInfo(nullptr, (prefix + "base_两").c_str(), 0));
      digits->AddGlyph("分", GetImageInfo(nullptr, (prefix + "base_分").c_str(), 0));
      digits->Hide();
      infoDigits_[large] = digits;
    }
  }
  const int large = game != nullptr && game->IsLargeLayout() != 0 ? 1 : 0;
  const std::string prefix = large != 0 ? "放大版_" : "";
  const int step = large != 0 ? 25 : 20, third = large != 0 ? 60 : 50;
  const int valueX = large != 0 ? 88 : 75;
  CDigitDisplay* digits = infoDigits_[large];
  const auto label = [&](const char* name, int x, int y) {
    infoPanel_->DrawImage(GetImageInfo(nullptr, (prefix + name).c_str(), 0), x, y, -1, -1, 0, 1.0);
  };
  infoPanel_->Clear();
  char text[32];
  if (app->IsSilverRoom() != 0) {
    label("基础银", 10, 10);
    std::snprintf(text, sizeof text, "%d两", table->GetMultiplier());
  } else {
    label("基础分", 10, 10);
    std::snprintf(text, sizeof text, "%d分", table->GetBaseScore());
  }
  digits->DrawText(infoPanel_, valueX, 12, text, CGlyphText::kDrawFromLeft);
  label("叫分", 10, step + 10);
  std::snprintf(text, sizeof text, "%d分", 100);
  digits->DrawText(infoPanel_, valueX, step + 12, text, CGlyphText::kDrawFromLeft);
  label("定主", 10, third);
  infoPanel_->DrawImage(GetImageInfo(nullptr, "牌角", kNoTrumpFrame), large != 0 ? 90 : 77, third,
                        -1, -1, 0, 1.0);
  const RECT r = ViewRect();
  const int margin = large != 0 ? 10 : 0;
  infoPanel_->SetPosition(r.left + kPanelWidth / 2 + margin, r.top + kPanelHeight / 2 + margin);
  StopObjectEvents(infoPanel_->GetId());
  if (app->IsReplayMode() != 0) {
    infoPanel_->SetAlpha(1.0);
  } else {
    infoPanel_->SetAlpha(0.0);
    StartFade(infoPanel_, kFadeStep, 1.0, GetMinInterval(), nullptr);
  }
  infoPanel_->Show();
  infoPanel_->Redraw();
}
