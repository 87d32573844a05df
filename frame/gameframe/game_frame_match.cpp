// The GameFrame's tournament items before and between the match games: the waiting sprite
// with its badges, the countdown to the start, the sign-up and give-up buttons with the fee,
// the round and rest-table displays, and their placement in "MainGame".
#include <cstdio>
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
#include "frame/panels/sub_system_messages.h"
#include "frame/ui_messages.h"

namespace {

constexpr int kGlyphCellWidth = 40, kGlyphCellHeight = 42, kGlyphFlags = 18;
constexpr const char* kDigits = "0123456789";
constexpr const char* kDigitImage = "digit_waitmatchstart";
// This list is the beginning of kFeeCharacters, and both are paired with the same word image, so
// their common part must stay in the same order.
constexpr const char* kCountdownCharacters = "比赛倒计时:天时分秒小";
constexpr const char* kFeeCharacters = "比赛倒计时:天时分秒小报名费银两通宝";
constexpr const char* kRoundCharacters = "定局淘汰第轮";
constexpr const char* kRestTableCharacters = "还有桌游戏中前名晋级，";
constexpr uint32_t kTickMs = 1000;
constexpr uint32_t kBadgeMs = 15000;
constexpr uint32_t kButtonReenableMs = 5000;
constexpr uint32_t kRoundShownMs = 2000;
constexpr uint32_t kTableCheckMs = 15000;
constexpr int kGiveUpHiddenFrom = 60;  // seconds left
constexpr int kRestTableGap = 5, kFirstRestTableGap = 10;
constexpr int kFeeGap = 10, kSelfCancelFeeGap = 5;
constexpr uint32_t kWelcomeColour = 527845, kWelcomePointsColour = 0xff0000;
constexpr uint32_t kBoardColour = 0xffffff;
constexpr int kBoardSize = 16;

struct Centre {
  double x, y;
};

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

// The digits come from an image of their own, so the caller's list need not contain them. The text
// is returned hidden and empty; callers set it and then reveal it.
CGlyphText* CGameFrame::MakeGlyphText(const char* characters, const char* image) {
  auto* text = new CGlyphText;
  AddObject(text);
  text->Create(kGlyphCellWidth, kGlyphCellHeight, kGlyphFlags);
  text->AddGlyphs(characters, image);
  text->AddGlyphs(kDigits, kDigitImage);
  Conceal(text);
  return text;
}

// Outside tournament mode nothing is created, so the other methods treat a null item as a normal
// case. Everything made here starts hidden.
void CGameFrame::CreateMatchItems() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !app->IsMatchMode()) return;
  waitingSprite_ = CreateSprite(Image("animation_WaitArrangeTable"));
  if (waitingSprite_ != nullptr) Conceal(waitingSprite_);
  // PlaceMatchItems takes this object's presence as the sign of tournament mode.
  messageRelay_ = new CMessageRelay;
  AddObject(messageRelay_);
  // The countdown, like the fee text below, exists only if the match is still waiting at this
  // moment, so its users must test for null.
  if (app->IsMatchWaiting()) {
    countdownText_ = MakeGlyphText(kCountdownCharacters, "word_waitmatchstart");
  }
  // Differs from MakeFrameButton in leaving the button hidden and setting no depth.
  const auto make_button = [this](const char* image, int32_t message) {
    auto* button = new CImageButton;
    AddObject(button);
    const ObjectMessage click = MakeObjectMessage(GetId(), message);
    button->Create(Image(image), &click, 0, ENT_ALPHA_HITTEST);
    button->SetStateSound(CImageButton::kSoundEnter, "SndTouchButton");
    button->SetStateSound(CImageButton::kSoundPress, "SndHitButton");
    Conceal(button);
    return button;
  };
  signUpButton_ = make_button("btn_signup", UIMSG_FRAME_SIGNUP);
  giveUpButton_ = make_button("btn_giveup", UIMSG_FRAME_GIVEUP);
  if (app->IsMatchWaiting()) {
    feeText_ = MakeGlyphText(kFeeCharacters, "word_waitmatchstart");
    // The fee text is linked to the sign-up button with the follow and delete flags, so it belongs
    // to that button.
    signUpButton_->AddChild(feeText_, LINK_FOLLOW | LINK_DELETE);
  }
  roundText_ = MakeGlyphText(kRoundCharacters, "word_washturn");
  restTablesText_ = MakeGlyphText(kRestTableCharacters, "word_resttable");
  if (waitingSprite_ != nullptr) {
    // The text sits above the sprite: with the sprite's top at 300 and a text height of 42, its
    // centre is at 300 - 10 - 21 = 269. PlaceMatchItems later uses the smaller gap of 5.
    restTablesText_->SetPosition(
        waitingSprite_->GetX(),
        waitingSprite_->GetTop() - kFirstRestTableGap - restTablesText_->GetHeight() / 2);
  }
}

// Spreads the items over the table view's present rectangle. RecalcLayout calls it after moving
// that view, and ShowMatchStatus after revealing the give-up button.
void CGameFrame::PlaceMatchItems() {
  if (messageRelay_ == nullptr) return;  // not in tournament mode
  const RECT r = GetChildRect(mainGame_);
  const double w = r.right - r.left, h = r.bottom - r.top;
  const double cx = r.left + w / 2;
  const auto place = [](CEntity* item, Centre at) {
    if (item != nullptr) item->SetPosition(at.x, at.y);
  };
  // The sprite moves first because the rest-table text is placed from its new top edge.
  place(waitingSprite_, {cx, r.top + h / 2});
  if (waitingSprite_ != nullptr) {
    place(restTablesText_,
          {cx, waitingSprite_->GetTop() - kRestTableGap - restTablesText_->GetHeight() / 2});
  }
  place(countdownText_, {cx, r.top + h / 2});
  place(roundText_, {cx, r.top + h / 2});
  // The button's size is read before place can test for null. That works because CreateMatchItems
  // makes the relay and this button in the same run.
  place(giveUpButton_,
        {r.left + giveUpButton_->GetWidth() / 2, r.bottom - giveUpButton_->GetHeight() / 2});
  // The sizes are doubles, so nothing is cut off: in a view 600 high the button is centred 400
  // below the top and the banner 200.
  place(signUpButton_, {cx, r.top + 2 * h / 3});
  place(bannerSprite_, {cx, r.top + h / 3});
}

// Brings the countdown, both children and the give-up button in line with the match state, then
// greets the player. Each child gets the general status before the sign-up count.
void CGameFrame::ShowMatchStatus() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  StartCountdown();
  SendToBoth(UIMSG_TABLE_MATCH_STATUS, nullptr);
  const intptr_t count = match::SignUpCount(*app);
  for (CEntity* child : {mainGame_, subSystem_}) {
    if (child != nullptr) {
      // The count itself travels in the first parameter, not a pointer to a record, so SendToBoth
      // is not used here.
      SendMessage(MakeObjectMessage(child->GetId(), UIMSG_SUBSYS_SIGNUP_COUNT, count));
    }
  }
  if (!app->IsMatchStarted() && giveUpButton_ != nullptr) {
    giveUpButton_->Enable(1);
    Reveal(giveUpButton_);
    PlaceMatchItems();
  }
  // The chat is cleared before the welcome line is added; the other way round would clear the new
  // line too.
  SendToChild(subSystem_, UIMSG_SUBSYS_CLEAR_CHAT, nullptr);
  ShowMatchWelcome();
}

void CGameFrame::ShowMatchWelcome() {
  CPlatformApp* app = GetPlatformApp();
  const MatchSeatRecord* own = app != nullptr ? app->FindMatchPlayer(app->GetUserID()) : nullptr;
  // A user without a match record gets no welcome.
  if (own == nullptr) return;
  char line[256];
  // The points shown are the difference to the next rank: 500 needed and a word100 of 380 give
  // 120. The badge is that of the following tier, so a rankTier of 3 shows number 4.
  std::snprintf(line, sizeof line,
                " <z=vr系统通知><c=%d> 欢迎加入比赛,您还需要获得:\r\n<c=%d>%d段位分<c=%d>升入<z="
                "bit_Duan,%d><m=lmf加油>\r\n",
                int(kWelcomeColour), int(kWelcomePointsColour),
                match::NextRankPoints(*app) - own->word100, int(kWelcomeColour), own->rankTier + 1);
  app->AddChatNotice(line);
}

// Shows the time left at once and then starts a tick per second. With no seconds left before a
// match that has not started, it shows the fixed zero text and starts no timer.
void CGameFrame::StartCountdown() {
  CPlatformApp* app = GetPlatformApp();
  if (countdownText_ == nullptr || app == nullptr) return;
  const int seconds = match::SecondsToStart(*app);
  if (seconds > 0 && !app->IsMatchStarted() && !app->IsMatchEnded()) {
    UpdateCountdown();
    // An earlier timer is ended first, because two running together would take two seconds off
    // every second.
    StopTimedEvent(countdownEvent_);
    const ObjectMessage tick = MakeObjectMessage(GetId(), UIMSG_FRAME_COUNTDOWN_TICK);
    // The first UpdateCountdown has already used one second. From 90 it shows 89, ticks 1 to 89
    // bring it down to 0, and the 90th finds nothing left and hides the text.
    countdownEvent_ = StartRepeatMessage(kTickMs, seconds, &tick);
  } else if (seconds <= 0 && !app->IsMatchStarted()) {
    countdownText_->SetText(match::kCountdownZero);
    Reveal(countdownText_);
  }
}

// Takes one second off the count held by the app, so it must run once a second and not as a mere
// refresh. A match that has started or ended stops the countdown instead.
void CGameFrame::UpdateCountdown() {
  CPlatformApp* app = GetPlatformApp();
  if (countdownText_ == nullptr || app == nullptr) return;
  const int left = match::SecondsToStart(*app);
  if (app->IsMatchStarted() || app->IsMatchEnded() || left <= 0) {
    StopCountdown();
    return;
  }
  const int seconds = left - 1;
  match::SetSecondsToStart(*app, seconds);
  countdownText_->SetText(match::CountdownText(seconds).c_str());
  Reveal(countdownText_);
  // The give-up button disappears once the shown time is 60 or less; a count of 61 before this
  // call is enough.
  if (seconds <= kGiveUpHiddenFrom && giveUpButton_ != nullptr) Conceal(giveUpButton_);
}

// The id is reset so that a second call does not stop the same event again. The text is hidden
// even when no timer was running.
void CGameFrame::StopCountdown() {
  if (countdownEvent_ != 0) StopTimedEvent(countdownEvent_);
  countdownEvent_ = 0;
  if (countdownText_ != nullptr) Conceal(countdownText_);
}

void CGameFrame::ShowWaitingImage(const char* image) {
  if (waitingSprite_ == nullptr) return;
  // The previous image's animation is stopped before the image changes, or it would run alongside
  // the one started below.
  StopObjectEvents(waitingSprite_->GetId());
  waitingSprite_->SetImage(Image(image), 1);
  Reveal(waitingSprite_);
  StartFrameAnimation(waitingSprite_, 0, -1, 0, GetMinInterval(), nullptr);
}

// Enables and shows the sign-up button under the waiting sprite, with the fee beside it when there
// is one.
void CGameFrame::ShowSignUpOffer(int fee_gap) {
  if (signUpButton_ == nullptr) return;
  signUpButton_->Enable(1);
  Reveal(signUpButton_);
  if (waitingSprite_ != nullptr) {
    // The centre is a full button height below the sprite, which leaves half a height free: for a
    // 40-pixel button under a bottom edge at 400, the centre is 440 and the top 420.
    signUpButton_->SetPosition(waitingSprite_->GetX(),
                               waitingSprite_->GetBottom() + signUpButton_->GetHeight());
  }
  CPlatformApp* app = GetPlatformApp();
  if (feeText_ == nullptr || app == nullptr || match::Fee(*app) == 0) return;
  feeText_->SetText(match::FeeText(match::FeeType(*app), match::Fee(*app)).c_str());
  // The width is read after SetText so that it belongs to the new text. A button ending at 560, a
  // gap of 10 and a text 200 wide give a centre at 670.
  feeText_->SetPosition(signUpButton_->GetRight() + fee_gap + feeText_->GetWidth() / 2,
                        signUpButton_->GetY());
  Reveal(feeText_);
}

void CGameFrame::ShowNotSignedUp() {
  ShowWaitingImage("animation_NoSignUp");
  ShowSignUpOffer(kFeeGap);
}

// The countdown goes first because PlaceMatchItems gives it the same centre as the waiting sprite.
void CGameFrame::ShowSelfCancelled() {
  StopCountdown();
  ShowWaitingImage("bit_SelfCancel");
  ShowSignUpOffer(kSelfCancelFeeGap);
}

// After 15 seconds the frame receives the same message that the quit board's OK button sends, so a
// change to its handling affects both.
void CGameFrame::ShowBadge(const char* image) {
  ShowWaitingImage(image);
  const ObjectMessage close = MakeObjectMessage(GetId(), UIMSG_FRAME_BOX_CLOSE);
  StartDelay(kBadgeMs, &close);
}

void CGameFrame::ShowWashedOut() { ShowBadge("bit_Washout"); }
void CGameFrame::ShowMatchOver() { ShowBadge("bit_MatchEnd"); }
void CGameFrame::ShowMatchStarted() { ShowBadge("bit_MatchStarted"); }
void CGameFrame::ShowMatchLate() { ShowBadge("bit_MatchLate"); }
void CGameFrame::ShowWaitSignUpCheck() { ShowBadge("bit_WaitSignUpCheck"); }
void CGameFrame::ShowSystemRejected() { ShowBadge("bit_SystemRejected"); }

void CGameFrame::ShowSystemCancelled() {
  StopCountdown();
  ShowBadge("bit_SystemCancel");
}

// The button is disabled for 5 seconds to hold back repeated requests, even when there was no
// connection to send one. The delayed message goes to the button itself, so the frame has no part
// in enabling it again.
void CGameFrame::PressMatchButton(CImageButton* button, int (CGameConnection::*request)()) {
  CPlatformApp* app = GetPlatformApp();
  CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr;
  if (connection != nullptr) (connection->*request)();
  if (button == nullptr) return;
  button->Enable(0);
  const ObjectMessage enable = MakeObjectMessage(button->GetId(), OBJMSG_ENABLED);
  StartDelay(kButtonReenableMs, &enable);
}

void CGameFrame::SignUp() { PressMatchButton(signUpButton_, &CGameConnection::MatchSignUp); }
void CGameFrame::GiveUp() { PressMatchButton(giveUpButton_, &CGameConnection::MatchGiveUp); }

void CGameFrame::OnSignUpOk() {
  // HideMatchItems also conceals the system board, so it has to run before the new notice is shown
  // on it.
  HideMatchItems();
  ShowSystemBoard("恭喜您，报名成功！", kBoardColour, kBoardSize);
  if (CPlatformApp* app = GetPlatformApp()) app->EnterMatch();
}

void CGameFrame::OnGiveUpOk() {
  HideMatchItems();
  ShowSystemBoard("您已退赛！", kBoardColour, kBoardSize);
  if (CPlatformApp* app = GetPlatformApp()) app->EnterMatch();
}

void CGameFrame::HideMatchItems() {
  // The sign-up button stands for the whole set: once it exists, so do the give-up button and the
  // rest-table text, which are therefore used below without a test.
  if (signUpButton_ == nullptr) return;
  Conceal(signUpButton_);
  Conceal(giveUpButton_);
  if (waitingSprite_ != nullptr) {
    StopObjectEvents(waitingSprite_->GetId());
    Conceal(waitingSprite_);
  }
  if (systemBoard_ != nullptr) Conceal(systemBoard_);
  if (feeText_ != nullptr) Conceal(feeText_);
  Conceal(restTablesText_);
  StopCountdown();
}

// A narrower clearing than HideMatchItems: the countdown and the system board are left alone. Each
// pointer is tested, so it can also be called when no items were created.
void CGameFrame::HideMatchWaiting() {
  if (waitingSprite_ != nullptr) {
    StopObjectEvents(waitingSprite_->GetId());
    Conceal(waitingSprite_);
  }
  if (restTablesText_ != nullptr) Conceal(restTablesText_);
  if (signUpButton_ != nullptr) Conceal(signUpButton_);
  if (giveUpButton_ != nullptr) Conceal(giveUpButton_);
}

void CGameFrame::SetWaitingAnimation() { ShowWaitingImage("animation_WaitArrangeTable"); }

// Clears the waiting items, shows the round for 2 seconds, switches the table view to the match
// game and schedules a table check 15 seconds later. A round of 0 or less skips just the text.
void CGameFrame::ShowWashoutRound() {
  HideMatchWaiting();
  HideMatchBanner();
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  const int round = match::WashoutRound(*app);
  if (roundText_ != nullptr && round > 0) {
    roundText_->SetText(match::WashoutRoundText(round).c_str());
    Reveal(roundText_);
    // This drops an earlier pending hide, which would otherwise cut the new text short. It must
    // come before StartDelayOn, or it would cancel the new hide as well.
    StopObjectEvents(roundText_->GetId());
    const ObjectMessage hide = MakeObjectMessage(roundText_->GetId(), OBJMSG_HIDE);
    StartDelayOn(roundText_, kRoundShownMs, &hide);
  }
  SendToChild(mainGame_, UIMSG_VIEW_MATCH_GAME, nullptr);
  const ObjectMessage check = MakeObjectMessage(GetId(), UIMSG_FRAME_MATCH_TABLE_CHECK);
  StartDelay(kTableCheckMs, &check);
}

void CGameFrame::OnMatchTableCheckTimer() {
  CPlatformApp* app = GetPlatformApp();
  CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr;
  // The connection is null whenever the app is, so this one test covers both before the app is
  // used. If the game is no longer running when the delay ends, nothing is sent.
  if (connection == nullptr || !app->IsGameRunning()) return;
  std::string text;
  connection->SendMatchTableCheck(text);
}
