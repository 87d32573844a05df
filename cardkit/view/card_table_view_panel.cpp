// The card-table view's information panel: base value, bid and trump at the top-left corner,
// and the match's box that takes its place in match mode.
#include <cstdio>
#include <cstring>
#include <string>

#include "cardkit/app/card_game_app.h"
#include "cardkit/view/card_table_view.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/glyph_text.h"
#include "frame/records/seat_records.h"
#include "frame/util/markup_escape.h"
#include "rules/table_data.h"

namespace {

constexpr int kPanelWidth = 250;
constexpr int kPanelHeight = 150;
constexpr uint32_t kPanelKey = 0xFF00FF;
// With alpha going from 0.0 to 1.0, this makes a fade of about ten steps.
constexpr double kFadeStep = 0.1;
// The kit draws no trump suit: the corner's frame -1.
constexpr int kNoTrumpFrame = -1;

constexpr const char* kMatchBoxImage = "比赛信息框";
constexpr uint32_t kMatchBoxText = 8504723;
constexpr int kMatchDescriptionColor = 655045;
// The format whose box counts the games of the round.
constexpr const char* kFixedRoundFormat = "定局淘汰";

// A fixed text field of the match table header, cut at its end.
std::string HeaderText(const char (&field)[16]) {
  // A field of 16 characters with no terminator gives all 16; strnlen keeps the read inside the
  // array.
  return std::string(field, strnlen(field, sizeof field));
}

}  // namespace

void CCardTableView::FadeInPanel(CCanvas* panel) {
  CPlatformApp* app = GetPlatformApp();
  // Ends a fade still running on this panel before alpha is set; otherwise the old one could go on
  // changing it. Outside replay, a redraw during a fade starts over from 0.0.
  StopObjectEvents(panel->GetId());
  if (app != nullptr && app->IsReplayMode() != 0) {
    panel->SetAlpha(1.0);
  } else {
    panel->SetAlpha(0.0);
    StartFade(panel, kFadeStep, 1.0, GetMinInterval(), nullptr);
  }
  panel->Show();
  panel->Redraw();
}

void CCardTableView::DrawInfoPanel() {
  CPlatformApp* app = GetPlatformApp();
  CCardGameApp* game = GetGameApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  if (app == nullptr || table == nullptr) return;
  // The panel and both digit strips are made together on the first draw, so infoDigits_ is filled
  // whenever infoPanel_ exists and a change of layout only picks the other index. If the canvas
  // cannot be made, the next call tries again.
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
      // The unit characters are added to the strip as glyphs because the strings drawn below, such
      // as 100分, end in them.
      digits->AddGlyph("两", GetImageInfo(nullptr, (prefix + "base_两").c_str(), 0));
      digits->AddGlyph("分", GetImageInfo(nullptr, (prefix + "base_分").c_str(), 0));
      // The strip stays hidden as an object of its own; DrawText paints its glyphs into the panel.
      digits->Hide();
      infoDigits_[large] = digits;
    }
  }
  const int large = game != nullptr && game->IsLargeLayout() != 0 ? 1 : 0;
  const std::string prefix = large != 0 ? "放大版_" : "";
  // The label rows fall at y 10, 30 and 50 in the normal layout and at 10, 35 and 60 in the large
  // one; the digits sit 2 lower.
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
  // The position is the panel's centre, so half its size is added to the view's corner: an offset
  // of 125, 75 in the normal layout and, with the margin of 10, 135, 85 in the large one.
  infoPanel_->SetPosition(r.left + kPanelWidth / 2 + margin, r.top + kPanelHeight / 2 + margin);
  FadeInPanel(infoPanel_);
}

void CCardTableView::DrawMatchInfoBox() {
  CPlatformApp* app = GetPlatformApp();
  CTableData* table = app != nullptr ? app->GetGameData() : nullptr;
  // A table that is not null implies an app that is not null, so the second test may use app. A
  // user who is not among the match's players gets no box.
  if (table == nullptr || app->FindMatchPlayer(app->GetUserID()) == nullptr) return;
  const ImageInfo image = GetImageInfo(nullptr, kMatchBoxImage, 0);
  if (matchInfoBox_ == nullptr) {
    // The canvas takes its size from the image, so without a usable image none is made and a later
    // call can try again.
    if (image.width <= 0 || image.height <= 0) return;
    matchInfoBox_ = CreateCanvas(image.width, image.height, kPanelKey);
    if (matchInfoBox_ == nullptr) return;
    matchInfoBox_->SetColorKey(kPanelKey);
    matchInfoBox_->SetZ(kButtonZ);
    Keep(matchInfoBox_);
  }
  CCanvas* box = matchInfoBox_;
  box->Clear();
  box->DrawImage(image, 0, 0, -1, -1, 0, 1.0);
  box->SetTextColor(kMatchBoxText);
  // Texts of the server's: shown as they are, never read as markup.
  const MatchTableHeader& header = app->MatchTable();
  const std::string format = EscapeMarkup(HeaderText(header.replayText1));
  const std::string about = EscapeMarkup(HeaderText(header.replayText2));
  // Compared with the raw field, not the escaped copy, since escaping could alter the characters
  // and break the match.
  const bool fixedRound = HeaderText(header.replayText1) == kFixedRoundFormat;
  const int width = static_cast<int>(box->GetWidth());
  char text[256];
  box->SetFont(20, 400, "宋体");
  if (fixedRound) {
    std::snprintf(text, sizeof text, "本轮第%d局", table->GetGameNumber());
  } else {
    text[0] = '\0';
  }
  box->DrawTextCentered(width / 2, 25, text);
  box->SetFont(12, 400, "宋体");
  // Only a fixed round has a title, so its three text lines start lower to clear it: at 40, 60 and
  // 80 against 30, 50 and 70.
  const int top = fixedRound ? 40 : 30;
  std::snprintf(text, sizeof text, "基础分  : %d分", table->GetBaseScore());
  box->DrawText(20, top, text);
  std::snprintf(text, sizeof text, "赛制    : %s", format.c_str());
  box->DrawText(20, top + 20, text);
  std::snprintf(text, sizeof text, "赛制说明: <color=%d>%s", kMatchDescriptionColor, about.c_str());
  box->DrawText(20, top + 40, text);
  const RECT r = ViewRect();
  box->SetPosition(r.left + box->GetWidth() / 2, r.top + box->GetHeight() / 2);
  FadeInPanel(box);
}
