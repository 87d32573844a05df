// The GameFrame's tournament events: the match-begin sequence with its banner, the relayed
// end and result notices, the end banner, the progress notices and the system board.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/ui/glyph_text.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/message_relay.h"
#include "frame/app/platform_app.h"
#include "frame/conn/game_connection.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/gameframe/match_texts.h"
#include "frame/notify/notify_body.h"
#include "frame/panels/sub_system_messages.h"
#include "net/base/ksl_log.h"
#include "platform/window/main_window.h"

namespace {

// The banner's 52000 falls between the result dialog's dim layer at 50000 and the dialog itself at
// 60000.
constexpr double kBannerZ = 52000;
// Starting from alpha 1.0, a step of -0.02 needs 50 steps to reach 0, which at 30 ms a step is
// about 1.5 seconds.
constexpr double kBannerFadeStep = -0.02;
constexpr uint32_t kBannerFadeMs = 30;
constexpr size_t kEndCopy = 40, kResultCopy = 224;
// A body that passes this minimum fits whole into the 192 bytes read, and kResultCopy pads or cuts
// it to 224.
constexpr size_t kResultRead = 192;  // the bytes the result dialog reads
// Byte offsets into the progress body. The text starts at 28, right after the last word, so 28 is
// also the shortest body accepted.
constexpr size_t kProgressFlag = 16, kProgressTables = 20, kProgressPlaces = 24, kProgressText = 28;
constexpr uint32_t kBoardColourKey = 0xff00ff;
constexpr int kBoardMargin = 20, kBoardTextTop = 50;
constexpr int kBoardButtonX = 135, kBoardButtonY = 163;
constexpr double kBoardButtonLift = 0.1;

bool Exists(const ImageInfo& info) { return info.width > 0 && info.height > 0; }

// A zero-filled copy of `size` bytes with what the body has.
std::string FixedCopy(const void* data, size_t length, size_t size) {
  // The zero fill gives a short body a defined tail: 12 bytes copied into 40 leave 28 zeros. A
  // longer body is cut at size, and a null one yields zeros throughout.
  std::string copy(size, '\0');
  if (data != nullptr) std::memcpy(copy.data(), data, std::min(length, size));
  return copy;
}

// Shown or hidden, and redrawn.
void Reveal(CEntity* item) {
  item->Show();
  item->Redraw();
}
void Conceal(CEntity* item) {
  item->Hide();
  item->Redraw();
}

}  // namespace

// Clears the previous match display, then queues the banner's frames, its fade and the waiting
// sprite as successive steps of one group. The fade's done message returns to this frame, where
// OnMatchBeginDone reports ready, so the server hears from the client only after the banner has
// gone.
void CGameFrame::OnMatchBegin(const void* /*data*/, size_t /*length*/) {
  if (plat::WindowBackend* window = plat::GetMainWindow()) window->Raise();
  SendToChild(subSystem_, UIMSG_SUBSYS_MATCH_TIMER_ON, nullptr);
  HideMatchItems();
  SetWaitingAnimation();
  // The sprite stays hidden here because the group's last step shows it, once the banner no longer
  // covers the table.
  if (waitingSprite_ != nullptr) Conceal(waitingSprite_);
  if (restTablesText_ != nullptr) Conceal(restTablesText_);
  PlaySound("Snd_GameStart", 1, nullptr);
  ShowMatchBanner("animation_MatchBegin");
  if (bannerSprite_ == nullptr) return;
  // Stops an earlier begin sequence before its id is overwritten; afterwards it could no longer be
  // cancelled.
  CancelGroup(beginGroup_);
  beginGroup_ = BeginGroup();
  // A banner without frame times would play for ever and the ready would never go.
  if (bannerSprite_->GetTotalFrameTime() > 0) {
    StartFrameAnimation(bannerSprite_, 0, 1, 0, GetMinInterval(), nullptr);
    NextGroup();
  }
  // The message is tied to the fade and not to the frames, so it is still sent when the frame step
  // is skipped.
  const ObjectMessage done = MakeObjectMessage(GetId(), UIMSG_FRAME_MATCH_BEGIN_DONE);
  StartFade(bannerSprite_, kBannerFadeStep, 0, kBannerFadeMs, &done);
  NextGroup();
  if (waitingSprite_ != nullptr) StartShow(waitingSprite_, 1, nullptr);
  EndGroup();
}

// One sprite serves both the begin and the end banner. It is created on first use and later only
// given the new image, so callers must check bannerSprite_ afterwards, as creation can fail.
void CGameFrame::ShowMatchBanner(const char* image) {
  const ImageInfo info = Image(image);
  if (bannerSprite_ == nullptr) {
    bannerSprite_ = CreateSprite(info);
    if (bannerSprite_ == nullptr) return;
    bannerSprite_->SetZ(kBannerZ);
    bannerSprite_->SetTopMost();
  } else {
    // A fade still running from the previous banner would otherwise go on to dim the new image.
    StopObjectEvents(bannerSprite_->GetId());
    bannerSprite_->SetImage(info, 1);
  }
  // The begin fade leaves the sprite at alpha 0, so without this a reused banner would be
  // invisible.
  bannerSprite_->SetAlpha(1.0);
  PlaceMatchItems();
  Reveal(bannerSprite_);
  bannerSprite_->Redraw();
}

void CGameFrame::HideMatchBanner() {
  if (bannerSprite_ == nullptr) return;
  StopObjectEvents(bannerSprite_->GetId());
  bannerSprite_->SetAlpha(1.0);
  Conceal(bannerSprite_);
  bannerSprite_->Redraw();
}

// Nothing is played here: the notice goes through the relay and comes back to
// OnRelayedMatchMessage. The begin sequence is cancelled first, even without a relay, so its
// remaining steps do not run into the end banner.
void CGameFrame::OnMatchEndNotice(const void* data, size_t length) {
  CancelGroup(beginGroup_);
  if (messageRelay_ != nullptr) {
    const std::string copy = FixedCopy(data, length, kEndCopy);
    messageRelay_->Enqueue(GetId(), UIMSG_FRAME_MATCH_END, copy.data(), copy.size());
  }
  beginGroup_ = 0;
}

void CGameFrame::OnMatchResultNotice(const void* data, size_t length) {
  if (messageRelay_ == nullptr) return;
  // The last word read is at offset 188 and ends at 192, so 191 bytes are dropped while 192 pass
  // and are padded to 224.
  if (length < kResultRead) {
    KslLogPrintf("match result: %zu bytes are too short for the %zu the dialog reads; dropped",
                 length, kResultRead);
    return;
  }
  const std::string copy = FixedCopy(data, length, kResultCopy);
  messageRelay_->Enqueue(GetId(), UIMSG_FRAME_MATCH_RESULT, copy.data(), copy.size());
}

void CGameFrame::OnRelayedMatchMessage(const ObjectMessage& msg) {
  // Takes ownership of the payload up front, so it is freed on every path, including the end
  // message, which does not use its body.
  const std::unique_ptr<ObjectPayload> copy = AdoptPayload(msg.p1);
  // Called for each delivery before it is handled, so a message without a payload still moves the
  // queue on.
  if (messageRelay_ != nullptr) messageRelay_->PostNext();
  if (msg.type == UIMSG_FRAME_MATCH_END) {
    PlayMatchEndAnimation();
  } else if (copy != nullptr) {
    ShowMatchResult(copy->bytes.data(), copy->bytes.size());
  }
}

// Unlike the begin banner, this one gets no fade and no done message, so it stays up after its
// frames until something hides or replaces it.
void CGameFrame::PlayMatchEndAnimation() {
  HideMatchWaiting();
  HideMatchBanner();
  PlaySound("Snd_GameWin", 1, nullptr);
  ShowMatchBanner("animation_MatchEnd");
  if (bannerSprite_ != nullptr) {
    StartFrameAnimation(bannerSprite_, 0, 1, 0, GetMinInterval(), nullptr);
  }
}

void CGameFrame::OnMatchBeginDone() {
  CPlatformApp* app = GetPlatformApp();
  if (CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr) {
    connection->MatchReady();
  }
}

void CGameFrame::ShowMatchProgress(const void* data, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  // Progress that arrives after the match has ended is ignored, so it cannot bring the waiting
  // display back.
  if (waitingSprite_ == nullptr || app == nullptr || app->IsMatchEnded()) return;
  if (data == nullptr || length < kProgressText) {
    KslLogPrintf("match progress: %zu bytes are too short for its %zu; dropped", length,
                 kProgressText);
    return;
  }
  const std::string text = notify::TextAt(data, length, kProgressText);
  // The flag decides what the text means: non-zero makes it the image for the waiting sprite, zero
  // makes it a chat line, which is skipped when empty.
  if (notify::WordAt(data, kProgressFlag) != 0) {
    ShowWaitingImage(text.c_str());
    const RECT r = GetChildRect(mainGame_);
    waitingSprite_->SetPosition((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  } else if (!text.empty()) {
    app->AddChatNotice((" <z=vr系统通知><c=255> " + text).c_str());
  }
  const int tables = notify::WordAt(data, kProgressTables);
  // A count of zero or less leaves the text as it was; it is not hidden here.
  if (tables > 0 && restTablesText_ != nullptr) {
    restTablesText_->SetText(
        match::RestTablesText(tables, notify::WordAt(data, kProgressPlaces)).c_str());
    Reveal(restTablesText_);
  }
}

void CGameFrame::ShowSystemBoard(const char* text, uint32_t colour, int size) {
  const ImageInfo back = Image("bit_systemboard");
  // The board takes its size from this image, so without it nothing is created or shown.
  if (!Exists(back)) return;
  if (systemBoard_ == nullptr) {
    systemBoard_ = CreateCanvas(back.width, back.height, kBoardColourKey);
    if (systemBoard_ == nullptr) return;
    systemBoard_->SetTopMost();
    systemBoard_->EnableDrag(1);
    systemBoard_->SetMargins(kBoardMargin, kBoardMargin);
    auto* ok = new CImageButton;
    AddObject(ok);
    // The click goes straight to the board as a hide message, so the frame needs no handler. The
    // board is kept and redrawn by the next call.
    const ObjectMessage hide = MakeObjectMessage(systemBoard_->GetId(), OBJMSG_HIDE);
    ok->Create(Image("btn_gameset_ok"), &hide, 0, ENT_ALPHA_HITTEST);
    // MoveZ takes a distance, hence the subtraction: with the board at 10 and the button at 3 it
    // moves by 7.1, to 10.1.
    ok->MoveZ(systemBoard_->GetZ() + kBoardButtonLift - ok->GetZ());
    // Placed against the board's present corner before linking; LINK_FOLLOW then keeps that offset
    // when the board is moved below.
    ok->SetPosition(systemBoard_->GetLeft() + kBoardButtonX,
                    systemBoard_->GetTop() + kBoardButtonY);
    systemBoard_->AddChild(ok, LINK_FOLLOW | LINK_ALPHA | LINK_DELETE);
  }
  systemBoard_->SetFont(size, 400, "宋体");
  systemBoard_->SetTextColor(colour, 1.0);
  systemBoard_->SetSpacing(-1, size / 4);
  // The canvas is reused, so the old text must be wiped, and the background drawn before the new
  // text or it would cover it.
  systemBoard_->Clear();
  systemBoard_->DrawImage(back, 0, 0, -1, -1, 0, 1);
  systemBoard_->DrawTextWrapped(text != nullptr ? text : "", kBoardTextTop);
  const RECT r = GetChildRect(mainGame_);
  // Centred across and a third of the way down: a main game from 30 to 630 puts the board's y at
  // 230.
  systemBoard_->SetPosition((r.left + r.right) / 2.0, r.top + (r.bottom - r.top) / 3.0);
  Reveal(systemBoard_);
  systemBoard_->Redraw();
  PlaySound("snd_dang", 1, nullptr);
}
