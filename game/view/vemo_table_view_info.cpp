// The info panel in the table's top-left corner and the wait tip in its middle.
#include <cstdio>
#include <string>
#include <utility>

#include "cardkit/layout_properties.h"
#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/glyph_text.h"
#include "game/app/vemo_app.h"
#include "game/skin_names.h"
#include "game/view/vemo_table_view.h"

namespace {

using namespace info_panel;
namespace skin = info_skin;

// Draws the info panel and shows the wait tip over the table. The panel is made on the first draw
// as two canvases, one for stake and trump and one for the two sides' levels, the latter visible
// only while a game runs. The tip is one sprite: each update hides it, collects the facts of the
// moment and lets ChooseWaitTip decide whether it stays hidden, fades out or fades in with a
// picture. The creating steps leave their objects hidden, so nothing appears before its content is
// ready.
constexpr double kLevelSpriteLift = 0.01;  // the level sprites over their box

std::string Large(const char* name, bool large) {
  return large ? std::string(skin::kLargePrefix) + name : std::string(name);
}

// The chair's level from the table state's level row; 0 for a chair outside it.
int LevelOf(const TableStateBlock& state, int chair) {
  // The length comes from the array itself, so the range test stays right if the row is resized.
  constexpr int kRow = sizeof state.head.levels / sizeof state.head.levels[0];
  return chair >= 0 && chair < kRow ? state.head.levels[chair] : 0;
}

}  // namespace

void CVemoTableView::CreateInfoPanel() {
  CPlatformApp* app = GetPlatformApp();
  const bool silver = app != nullptr && app->IsSilverRoom() != 0;
  infoPanel_ = CreateCanvas(kPanelWidth, kPanelHeight, kColorKey);
  if (infoPanel_ == nullptr) return;
  infoPanel_->SetColorKey(kColorKey);
  infoPanel_->SetTopMost();
  infoPanel_->Hide();
  Keep(infoPanel_);
  // Both sizes are built at once, index 0 normal and 1 large, so a change of layout only switches
  // between them.
  for (int large = 0; large < 2; ++large) {
    auto* digits = new CDigitDisplay;
    AddObject(digits);
    Keep(digits);
    digits->CreateFromStrip(Large(skin::kDigits, large != 0).c_str(), 0);
    // The unit is one more glyph, so number and unit are drawn as a single text. It is chosen
    // once, from the room at creation, and the text in DrawInfoPanel must end in the same unit.
    digits->AddGlyph(
        silver ? "两" : "分",
        GetImageInfo(nullptr,
                     Large(silver ? skin::kSilverUnit : skin::kScoreUnit, large != 0).c_str(), 0));
    digits->Hide();
    infoDigits_[large] = digits;
  }
  info_.levelCanvas = CreateCanvas(kLevelWidth, kLevelHeight, kColorKey);
  if (info_.levelCanvas == nullptr) return;
  info_.levelCanvas->SetColorKey(kColorKey);
  info_.levelCanvas->Hide();
  Keep(info_.levelCanvas);
  for (auto [sprite, image] : {std::pair{&info_.bankerLevel, skin::kBankerLevelDigits},
                               std::pair{&info_.otherLevel, skin::kOtherLevelDigits},
                               std::pair{&info_.colon, skin::kLevelColon}}) {
    *sprite = CreateSprite(GetImageInfo(nullptr, image, 0));
    // A sprite that could not be made stays null here, and DrawInfoPanel passes over it.
    if (*sprite == nullptr) continue;
    (*sprite)->SetZ(info_.levelCanvas->GetZ() + kLevelSpriteLift);
    (*sprite)->Hide();
    info_.levelCanvas->AddChild(*sprite, LINK_STANDARD_NO_SCALE);
  }
  info_.levelCanvas->SetTopMost();
}

void CVemoTableView::DrawInfoPanel() {
  CVemoApp* app = GetVemoApp();
  if (app == nullptr) return;
  if (infoPanel_ == nullptr) CreateInfoPanel();
  // Creation can stop with the panel made but no level canvas, so both are tested before drawing.
  if (infoPanel_ == nullptr || info_.levelCanvas == nullptr) return;
  CVemoTableData& table = app->TableData();
  const bool large = app->IsLargeLayout() != 0;
  const bool running = table.IsGameRunning() != 0;
  const int top = large ? 25 : 20;
  CDigitDisplay* digits = infoDigits_[large ? 1 : 0];
  const int valueX = large ? 88 : 75;
  const auto label = [&](const char* name, int x, int y) {
    infoPanel_->DrawImage(GetImageInfo(nullptr, Large(name, large).c_str(), 0), x, y, -1, -1, 0,
                          1.0);
  };
  infoPanel_->Clear();
  char text[32];
  if (app->IsSilverRoom() != 0) {
    // A silver room shows its stake between games too, whereas the base score below also needs a
    // running game.
    if (table.GetMultiplier() > 0) {
      label(skin::kSilverLabel, 10, 55);
      std::snprintf(text, sizeof text, "%d两", table.GetMultiplier());
      digits->DrawText(infoPanel_, valueX, 55, text, CGlyphText::kDrawFromLeft);
    }
  } else if (table.GetBaseScore() > 0 && running) {
    label(skin::kScoreLabel, 10, 55);
    std::snprintf(text, sizeof text, "%d分", table.GetBaseScore());
    digits->DrawText(infoPanel_, valueX, 56, text, CGlyphText::kDrawFromLeft);
  }
  if (running && table.IsCallingTrump() == 0) {
    const int suit = table.GetTrumpSuit(), level = table.GetLevel();
    const int x = large ? 90 : 78;
    if (suit == -1) {
      label(skin::kTrumpLabel, 10, top + 55);
      infoPanel_->DrawImage(GetImageInfo(nullptr, skin::kNoTrump, 0), x, top + 57, -1, -1, 0, 1.0);
    } else if (suit >= 0 && suit <= 3 && level >= 1 && level <= 13) {  // else no card's corner
      label(skin::kTrumpLabel, 10, top + 62);
      // Frames count from 0, 13 to a suit: suit 2 at level 5 gives 5 + 26 - 1 = 30. The limits
      // tested above keep the frame within 0 to 51.
      infoPanel_->DrawImage(GetImageInfo(nullptr, skin::kCardCorner, level + 13 * suit - 1), x,
                            top + 64, -1, -1, 0, 1.0);
    }
  }
  const RECT r = ViewRect();
  if (running) {
    CCanvas* box = info_.levelCanvas;
    box->Clear();
    box->DrawImage(GetImageInfo(nullptr, skin::kLevelBox, 0), 0, 0, -1, -1, 0, 1.0);
    const int banker = table.GetBanker();
    const int bankerLevel = LevelOf(table.GetTableState(), banker);
    // The chair before the banker's belongs to the other side, so its level is the one set against
    // the banker's.
    const int otherLevel = LevelOf(table.GetTableState(), PrevChair(banker));
    // The sprites get absolute positions, worked out from where the box stands at this moment. The
    // box moves to its corner only after the loop, with the sprites linked to it as children.
    const double l = box->GetLeft(), t = box->GetTop();
    const struct {
      CImageSprite* sprite;
      int frame;
      double x, y;
    } parts[] = {
        {info_.bankerLevel, LevelFrame(bankerLevel), l + LevelDigitX(bankerLevel, 25), t + 30},
        {info_.otherLevel, LevelFrame(otherLevel), l + LevelDigitX(otherLevel, 65), t + 30},
        {info_.colon, 0, l + 41, t + 27},
    };
    for (const auto& part : parts) {
      if (part.sprite == nullptr) continue;
      part.sprite->SetFrame(part.frame);
      part.sprite->SetPosition(part.x, part.y);
      part.sprite->Show();
      part.sprite->Redraw();
    }
    // Positions are centres, so half the size is added: the box's left edge lands 15 from the
    // view's left edge and its top on the view's top.
    box->SetPosition(r.left + 15 + kLevelWidth / 2.0, r.top + kLevelHeight / 2.0);
    box->Show();
    box->Redraw();
  } else if (info_.levelCanvas->IsShown()) {  // no levels between games
    info_.levelCanvas->Hide();
    info_.levelCanvas->Redraw();
  }
  const int margin = large ? 10 : 0;
  infoPanel_->SetPosition(r.left + margin + kPanelWidth / 2.0, r.top + margin + kPanelHeight / 2.0);
  infoPanel_->Show();
  infoPanel_->Redraw();
}

void CVemoTableView::HideInfoPanel() {
  // The level canvas is a separate object, so hiding the panel alone would leave the levels on the
  // table. Either pointer is still null before the first draw.
  for (CEntity* e : {static_cast<CEntity*>(infoPanel_), static_cast<CEntity*>(info_.levelCanvas)}) {
    if (e == nullptr) continue;
    e->Hide();
    e->Redraw();
  }
}

// Makes the tip once and returns at once on later calls. The picture given here is only a start,
// since ShowWaitTip sets the chosen one before a fade-in.
void CVemoTableView::CreateWaitTip() {
  if (waitTip_ != nullptr) return;
  waitTip_ = CreateSprite(GetImageInfo(nullptr, skin::kWaitBankerTrump, 0));
  if (waitTip_ == nullptr) return;
  Keep(waitTip_);
  waitTip_->SetZ(kWaitTipZ);
  waitTip_->Hide();
}

void CVemoTableView::HideWaitTip() {
  CImageSprite* tip = GetWaitTip();
  if (tip == nullptr) return;
  // A fade or frame animation may still be running on the tip; it is stopped first so that it
  // cannot go on changing the tip once hidden.
  StopObjectEvents(tip->GetId());
  tip->Hide();
  tip->Redraw();
}

void CVemoTableView::ShowWaitTip() {
  CVemoApp* app = GetVemoApp();
  if (app == nullptr) return;
  CreateWaitTip();
  CImageSprite* tip = GetWaitTip();
  if (tip == nullptr) return;
  // Has to be read before HideWaitTip, after which it would be false each time. The fade-out needs
  // to know whether a tip was on the table.
  const bool wasShown = tip->IsShown() != 0;
  HideWaitTip();
  CVemoTableData& table = app->TableData();
  const int own = OwnChair();
  TipFacts facts{};
  facts.status = table.GetStatus();
  facts.ownTurn = table.GetCurrentChair() == own;
  facts.lookOn = IsLookOn();
  facts.ownBanker = table.GetBanker() == own;
  facts.callStored = table.GetCallStrength() != 0;
  // The first of these seats whose call holds a card wins: with calls at seats 3 and 1, returnSeat
  // becomes 3. The chair is range-tested before it indexes calls.
  for (int seat : {3, 2, 1}) {
    const int chair = SeatToChair(seat);
    if (chair >= 0 && chair < kVemoChairs &&
        table.GetTableState().deal.calls[chair].cardCount > 0) {
      facts.returnSeat = seat;
      break;
    }
  }
  const WaitTip choice = ChooseWaitTip(facts);
  if (choice.show == TipShow::kHidden) return;
  if (choice.show == TipShow::kFadeOut) {
    // Play has begun: a tip on the table fades away.
    if (!wasShown) return;
    // HideWaitTip has just hidden the tip, so it must be shown again for the fade to be seen. The
    // group's second step hides it once the fade is done.
    tip->Show();
    BeginGroup();
    StartFade(tip, -kFadeStep, 0.0, GetMinInterval(), nullptr);
    NextGroup();
    StartShow(tip, 0, nullptr);
    EndGroup();
    return;
  }
  const RECT r = ViewRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int handRow = GetIntValue(PROP_CARD_HEIGHT),
            boardRow = GetIntValue(PROP_SMALL_BOARD_HEIGHT);
  tip->SetImage(GetImageInfo(nullptr, choice.picture, 0), 1);
  tip->SetFrame(0);
  // Stands midway between the view's middle and the top of the own hand, then 65 higher. With a
  // height of 600, cards of 100 and a board row of 60, (900 - 160) / 2 = 370, less 65 gives 305
  // below the view's top.
  tip->SetPosition(r.left + w / 2, (h + h / 2 - handRow - boardRow) / 2 + r.top - 65);
  // Alpha drops to 0 before the tip is shown; otherwise the picture would flash up at its former
  // alpha before fading in.
  tip->SetAlpha(0.0);
  tip->Show();
  tip->Redraw();
  BeginGroup();
  // The fade to full alpha forms the group's first step, and the frame animation follows as the
  // second.
  StartFade(tip, kFadeStep, 1.0, GetMinInterval(), nullptr);
  NextGroup();
  StartFrameAnimation(tip, 0, -1, 0, GetMinInterval(), nullptr);
  EndGroup();
}
