// The GameFrame's match result dialog: the rank and prizes of the last match result over a
// dim layer that keeps the table from the pointer, its close and award buttons, and the award
// pages the hall opens.
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/richtext/rich_text_box.h"
#include "engine/core/ui/digit_display.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/gameframe/match_texts.h"
#include "frame/notify/notify_body.h"

namespace {

// Byte offsets into the result body. The last word, at 188, ends at 192, which is the length
// ShowMatchResult requires before it reads them.
constexpr size_t kUser = 12, kStanding = 16, kRank = 20, kAwardId = 36, kNewTier = 180,
                 kNewPoints = 184, kNewTarget = 188;
constexpr double kDialogZ = 60000, kDimZ = 50000, kDimAlpha = 0.7;
constexpr double kTextLift = 0.01, kButtonLift = 0.02;
constexpr int kTextWidth = 220, kTextHeight = 100, kTextX = 140, kTextY = 140;
constexpr int kTextFontSize = 12, kTextMaxFontSize = 30;
constexpr uint32_t kTextBack = 0xff00ff, kWhite = 0xffffff;
constexpr int kPictureX = 15, kPictureY = 15, kPictureSide = 48;
constexpr int kRankX = 170, kRankY = 30;
constexpr int kCloseInset = 20, kAwardBottomGap = 10;

// The format must take exactly one int. Results longer than 63 characters are cut.
std::string Format(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Builds the dialog once and leaves it hidden for ShowMatchResult to fill. If the canvas cannot be
// created, resultDialog_ stays null and the next result tries again. Children are placed against
// the dialog's present position and then linked, so they keep their offsets when it moves.
void CGameFrame::MakeResultDialog() {
  const ImageInfo back = Image("MatchResultDlg");
  // A missing image would give a zero size, so each side is at least 1.
  resultDialog_ = CreateCanvas(std::max(back.width, 1), std::max(back.height, 1), kNoColorKey);
  if (resultDialog_ == nullptr) return;
  resultDialog_->EnableDrag(1);
  const double left = resultDialog_->GetLeft(), top = resultDialog_->GetTop();
  rankDisplay_ = new CDigitDisplay;
  AddObject(rankDisplay_);
  rankDisplay_->CreateFromStrip("digit_MatchRank", 0);
  // The strip supplies the digits only; these two characters are added so that the whole rank
  // string can be drawn with one display.
  rankDisplay_->AddGlyph("第", Image("char_第"));
  rankDisplay_->AddGlyph("名", Image("char_名"));
  resultText_ = new CRichTextBox;
  AddObject(resultText_);
  resultText_->Create(kTextWidth, kTextHeight, CRichTextBox::kInitialFlags, 0);
  resultText_->SetBackgroundColor(kTextBack);
  resultText_->SetFontSize(kTextFontSize);
  resultText_->SetTextColor(kWhite);
  resultText_->SetMaxFontSize(kTextMaxFontSize);
  // SetPosition takes the centre, so half the box is added: the centre lies at left + 250 and top
  // + 190.
  resultText_->SetPosition(left + kTextX + kTextWidth / 2.0, top + kTextY + kTextHeight / 2.0);
  resultText_->MoveZ(resultDialog_->GetZ() + kTextLift - resultText_->GetZ());
  resultDialog_->AddChild(resultText_, LINK_STANDARD);
  // Clicks come back to this frame as the given message. LINK_Z carries the buttons along when the
  // dialog's depth changes, keeping them 0.02 above it.
  const auto make_button = [&](const char* image, int32_t message) {
    auto* button = new CImageButton;
    AddObject(button);
    const ObjectMessage click = MakeObjectMessage(GetId(), message);
    button->Create(Image(image), &click, 0, ENT_ALPHA_HITTEST);
    button->MoveZ(resultDialog_->GetZ() + kButtonLift - button->GetZ());
    resultDialog_->AddChild(button, LINK_FOLLOW | LINK_ALPHA | LINK_DELETE | LINK_Z);
    return button;
  };
  resultClose_ = make_button("btn_redcrossEx", UIMSG_FRAME_BOX_CLOSE);
  resultClose_->SetPosition(resultDialog_->GetRight() - kCloseInset, top + kCloseInset);
  awardButton_ = make_button("btn_Award", UIMSG_FRAME_AWARD);
  exchangeButton_ = make_button("btn_ExChange", UIMSG_FRAME_EXCHANGE);
  for (CImageButton* b : {awardButton_, exchangeButton_}) {
    // Both buttons share one place, as only one is shown at a time. With the dialog's bottom at
    // 400 and a height of 30, the centre is at 375 and the lower edge at 390, 10 above the bottom.
    b->SetPosition(resultDialog_->GetX(),
                   resultDialog_->GetBottom() - kAwardBottomGap - b->GetHeight() / 2);
  }
  resultDialog_->SetTopMost();  // with its children
  resultDialog_->Hide();
}

void CGameFrame::ShowMatchResult(const void* data, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || data == nullptr) return;
  // Kept because OpenAwardClaim reads the award id on a later click, when the relayed payload has
  // been freed. Zeroing first keeps a shorter body from mixing with the previous result's tail.
  std::memset(resultCopy_, 0, sizeof resultCopy_);
  std::memcpy(resultCopy_, data, std::min(length, sizeof resultCopy_));
  HideMatchWaiting();
  SendToChild(mainGame_, UIMSG_VIEW_MATCH_RESULT_OPEN, nullptr);
  // While the dialog is open a further result goes no further: the standing, rank and seat record
  // stay as they are.
  if (resultDialog_ != nullptr && resultDialog_->IsShown()) return;
  if (length < kNewTarget + 4) return;  // the relay's copies always hold the tail
  const auto word = [&](size_t offset) { return notify::WordAt(data, offset); };
  app->SetMatchStanding(word(kStanding));
  app->SetMatchRank(word(kRank));
  // The seat is looked up by the user in the body and may be absent. It is updated here so that
  // the sorting at the end works on the new values.
  if (MatchSeatRecord* seat = app->FindMatchPlayer(word(kUser))) {
    seat->rankTier = word(kNewTier);
    seat->word100 = word(kNewPoints);
    seat->enterWord = word(kNewTarget);
  }
  if (resultDialog_ == nullptr) MakeResultDialog();
  if (resultDialog_ == nullptr) return;
  resultDialog_->Clear();
  resultDialog_->DrawImage(Image("MatchResultDlg"), 0, 0, -1, -1, 0, 1);
  const MatchSeatRecord* own = app->FindMatchPlayer(app->GetUserID());
  // Without a record of the player's own, character 0 is used.
  const std::string picture = GetCharacterImage(own != nullptr ? own->characterId : 0, 2);
  if (!picture.empty()) {
    // A picture 100 wide is drawn from 15 - 26 = -11, which brings its column 26 to x 15.
    const ImageInfo info = Image(picture.c_str());
    // The centre 48 x 48 of the picture.
    resultDialog_->DrawImage(info, kPictureX - (info.width - kPictureSide) / 2,
                             kPictureY - (info.height - kPictureSide) / 2, -1, -1, 0, 1);
  }
  resultText_->Clear();
  // The rank is painted onto the dialog's canvas, so it has to follow the background. The display
  // itself is not a child of the dialog.
  rankDisplay_->DrawText(resultDialog_, kRankX, kRankY, Format("第%d名", word(kRank)).c_str(),
                         CGlyphText::kDrawFromLeft);
  // ResultText receives no length and depends on the length check above.
  resultText_->AppendText(match::ResultText(data).c_str());
  const RECT r = GetChildRect(mainGame_);
  // Three fifths of the way down: a main game 600 high puts the centre 360 below its top.
  resultDialog_->SetPosition((r.left + r.right) / 2.0, r.top + (r.bottom - r.top) * 3 / 5.0);
  resultDialog_->MoveZ(kDialogZ - resultDialog_->GetZ());
  // Set from the text's own depth after the dialog has moved, so it ends at 60000.01 however the
  // link carried it.
  resultText_->MoveZ(kDialogZ + kTextLift - resultText_->GetZ());
  resultDialog_->Show();
  resultDialog_->Redraw();
  resultText_->Show();
  resultText_->Redraw();
  const bool award = word(kAwardId) > 0;
  for (CImageButton* button : {awardButton_, exchangeButton_}) {
    // With award id 7 the award button matches and is shown while the exchange button is hidden;
    // with id 0 it is the other way round.
    if ((button == awardButton_) == award) {
      button->Show();
    } else {
      button->Hide();
    }
    button->Redraw();
  }
  if (dimLayer_ == nullptr) {
    dimLayer_ =
        CreateCanvas(std::max<int>(r.right - r.left, 1), std::max<int>(r.bottom - r.top, 1), 0);
  }
  if (dimLayer_ != nullptr) {
    dimLayer_->SetAlpha(kDimAlpha);
    dimLayer_->SetTopMost();
    dimLayer_->MoveZ(kDimZ - dimLayer_->GetZ());
    dimLayer_->SetPosition((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
    // Without input the layer would only darken the table, and clicks would pass through to it.
    dimLayer_->EnableInput(1);
    dimLayer_->Show();
    dimLayer_->Redraw();
  }
  app->SortMatchRanking();
  QuerySelectedPlayer();
  SendToChild(mainGame_, UIMSG_VIEW_MATCH_RESULT_END, nullptr);
}

// Hides both objects but keeps them for the next result. The dim layer must go with the dialog, or
// it would go on blocking the table.
void CGameFrame::HideMatchResult() {
  if (resultDialog_ != nullptr) {
    resultDialog_->Hide();
    resultDialog_->Redraw();
  }
  if (dimLayer_ != nullptr) {
    dimLayer_->Hide();
    dimLayer_->Redraw();
  }
}

// The id comes from the copy saved by ShowMatchResult. The award address must already carry a
// query, since the parameters are appended with an ampersand.
void CGameFrame::OpenAwardClaim() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  char url[400];
  std::snprintf(url, sizeof url, "%s&act=lj&awardid=%d", app->GetMatchAwardUrl().c_str(),
                notify::WordAt(resultCopy_, kAwardId));
  app->OpenHallPage(url, 1);
}

// Opens the general page, so no award id is added and no saved result is needed.
void CGameFrame::OpenAwardList() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  app->OpenHallPage((app->GetMatchAwardUrl() + "&act=dj").c_str(), 1);
}
