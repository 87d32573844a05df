// The tournament's notifications: the match table and its ranking, the match's start, end
// and result, progress and player details, sign-up and give-up answers, the board texts, the
// chat notices of the match and its finish.
#include <string>
#include <string_view>

#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/notify/notify_body.h"
#include "frame/notify/notify_codes.h"
#include "frame/notify/notify_handler.h"
#include "frame/ui_messages.h"
#include "platform/text/dbcs.h"

using notify::WordAt;

namespace {

constexpr int kMatchStarted = 500;
constexpr int kMatchEnded = 600;
constexpr uint32_t kBoardColour = 0xFFFFFF;
constexpr int kBoardSize = 16;
// Offset of the reason in the sign-up and give-up failure bodies. It equals the minimum of both
// routes, so a body that ends right here is accepted and has no text; the fallback serves that
// case.
constexpr size_t kFailedText = 16;
// One less than the route's minimum of 25, so at least one byte lies at this offset; the finish
// text at 32 with its minimum of 33 works the same way.
constexpr size_t kBoardText = 24;
constexpr size_t kFinishedText = 32;
constexpr int kFinishedSeconds = 60;

// The first '|' that is a character of its own: 0x7C is also a GBK trail byte.
size_t FindBar(std::string_view text) {
  // The walk has to start at the first byte, because only the bytes before it tell whether a byte
  // is a trail byte. For 'a', 0x81, 0x7C, '|' the lead byte at 1 makes the loop pass over index 2,
  // and the result is 3.
  for (size_t i = 0; i < text.size(); ++i) {
    if (plat::IsDbcsLead(static_cast<unsigned char>(text[i]))) {
      // Together with the loop's own step this skips the trail byte. A lead byte at the very end
      // takes i past the size, which the loop's less-than test still ends.
      ++i;
    } else if (text[i] == '|') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Shows the server's text when it sent one and the caller's fixed text otherwise. The pointer
// handed to the frame belongs to the local string, so it holds only until this function returns.
void ShowBoardOrDefault(const void* data, size_t length, const char* fallback) {
  const std::string text = notify::TextAt(data, length, kFailedText);
  if (CGameFrame* frame = GetPlatformApp()->GetGameFrame()) {
    frame->ShowSystemBoard(text.empty() ? fallback : text.c_str(), kBoardColour, kBoardSize);
  }
}

}  // namespace

void CNotifyHandler::OnMatchGameStart(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  // The loader goes first, and its answer decides the rest: after a refusal this handler neither
  // shows the round nor marks the game as running.
  if (!app.SetMatchTable(data, length)) {
    notify::LogRefused(NTF_MATCH_GAME_START, length, "not applied by the loader");
    return;
  }
  if (CGameFrame* frame = app.GetGameFrame()) frame->ShowWashoutRound();
  // Not tied to the frame: the game is marked as running even when there is no GameFrame to show
  // the round.
  app.SetGameRunning();
}

void CNotifyHandler::OnMatchRanking(const void* data, size_t length) {
  if (!GetPlatformApp()->LoadMatchRanking(data, length)) {
    notify::LogRefused(NTF_MATCH_RANKING, length, "not applied by the loader");
  }
}

void CNotifyHandler::OnMatchStart(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  // Set before the GameFrame is told, so code that runs inside OnMatchBegin already finds the new
  // state.
  app.SetMatchState(kMatchStarted);
  if (CGameFrame* frame = app.GetGameFrame()) frame->OnMatchBegin(data, length);
}

// The route's minimum is 0, so the body may be null or of any length; the frame gets the length
// along with it and has no size promised. The same holds for the start, player details, end and
// result notices.
void CNotifyHandler::OnMatchProgress(const void* data, size_t length) {
  if (CGameFrame* frame = GetPlatformApp()->GetGameFrame()) frame->ShowMatchProgress(data, length);
}

void CNotifyHandler::OnMatchPlayerInfo(const void* data, size_t length) {
  if (CGameFrame* frame = GetPlatformApp()->GetGameFrame()) frame->OnMatchPlayerInfo(data, length);
}

void CNotifyHandler::OnMatchEnd(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  app.SetMatchState(kMatchEnded);
  // The side panel gets this message without a body, while the frame below gets the server's data.
  // The state is already set when either of them is told.
  notify::SendData(app.GetSubSystem(), UIMSG_SUBSYS_MATCH_TIMER_OFF, nullptr, 0);
  if (CGameFrame* frame = app.GetGameFrame()) frame->OnMatchEndNotice(data, length);
}

void CNotifyHandler::OnMatchResult(const void* data, size_t length) {
  if (CGameFrame* frame = GetPlatformApp()->GetGameFrame()) {
    frame->OnMatchResultNotice(data, length);
  }
}

void CNotifyHandler::OnOutCountFull(const void* data, size_t /*length*/) {
  const std::string line = notify::Format(
      " <z=vr系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前%d名晋级者。\r\n",
      WordAt(data, 8));
  GetPlatformApp()->AddChatNotice(line.c_str());
}

void CNotifyHandler::OnGameTimeout(const void* /*data*/, size_t /*length*/) {
  GetPlatformApp()->AddChatNotice(" <z=vr系统通知>#r 游戏超时，本局结束!\r\n");
}

void CNotifyHandler::OnMatchSystemCancel(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetPlatformApp()->GetGameFrame()) frame->ShowSystemCancelled();
}

void CNotifyHandler::OnSignUpOk(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetPlatformApp()->GetGameFrame()) frame->OnSignUpOk();
}

void CNotifyHandler::OnGiveUpOk(const void* /*data*/, size_t /*length*/) {
  if (CGameFrame* frame = GetPlatformApp()->GetGameFrame()) frame->OnGiveUpOk();
}

void CNotifyHandler::OnSignUpFailed(const void* data, size_t length) {
  ShowBoardOrDefault(data, length, "报名失败,请重试!");
}

void CNotifyHandler::OnGiveUpFailed(const void* data, size_t length) {
  ShowBoardOrDefault(data, length, "退赛失败,请重试!");
}

void CNotifyHandler::OnSignUpCount(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  // Both receivers get the same unchanged body under one message code, so a change to its layout
  // concerns the table view and the side panel alike.
  notify::SendData(app.GetMainGameView(), UIMSG_SUBSYS_SIGNUP_COUNT, data, length);
  notify::SendData(app.GetSubSystem(), UIMSG_SUBSYS_SIGNUP_COUNT, data, length);
}

void CNotifyHandler::OnMatchBoardText(const void* data, size_t length) {
  if (CGameFrame* frame = GetPlatformApp()->GetGameFrame()) {
    frame->ShowSystemBoard(notify::TextAt(data, length, kBoardText).c_str(), kBoardColour,
                           kBoardSize);
  }
}

void CNotifyHandler::OnMatchFinished(const void* data, size_t length) {
  CPlatformApp& app = *GetPlatformApp();
  // The match is over for this client: no more of the server's messages.
  app.CloseConnection();
  const std::string text = notify::TextAt(data, length, kFinishedText);
  // The text has the form message|link. For "Done|abc" the bar is at 4, the message is "Done" and
  // the link is "abc".
  const size_t bar = FindBar(text);
  // Without a bar this is substr(0, npos), so the whole text becomes the message and the link
  // stays empty.
  const std::string message = text.substr(0, bar);
  // A bar as the last character is fine: for "x|" this is substr(2) on a string of size 2, which
  // gives an empty string and does not throw.
  const std::string link = bar != std::string::npos ? text.substr(bar + 1) : std::string();
  app.ShowChoiceBox(message.c_str(), link.c_str(), "1", kFinishedSeconds, 1, "", "查看成绩",
                    "退出");
}
