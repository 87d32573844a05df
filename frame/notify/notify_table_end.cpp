// The notifications that end or stop the table's game and the server's texts for the table:
// the aborted game, players short of silver or score or over their limits, closed hours, the
// system message and the idle-rounds warning.
#include <algorithm>

#include "frame/app/platform_app.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/notify/notify_body.h"
#include "frame/notify/notify_codes.h"
#include "frame/notify/notify_handler.h"
#include "frame/util/markup_escape.h"

using notify::WordAt;

namespace {

constexpr int kShortBoxSeconds = 5;
constexpr int kLimitBoxSeconds = 30;
constexpr int kServerTextSeconds = 60;
constexpr int kBoxStyle = 1;
constexpr int kOpenPeriods = 8;
// Eight start words from 28 fill the space up to 28 + 8 * 4 = 60, where the eight end words begin.
constexpr size_t kPeriodStarts = 28;
constexpr size_t kPeriodEnds = 60;

// The box with the name of the player the record's first word names.
void ShowPlayerBox(const char* format, const void* data) {
  CPlatformApp& app = *GetPlatformApp();
  // Only the name goes through EscapeMarkup, not the sentence around it. It is the one argument
  // given to Format, so a format passed in here may hold a single %s and no other conversion.
  const std::string name = EscapeMarkup(app.GetUserName(WordAt(data, 0)));
  notify::ShowBox(app, notify::Format(format, name.c_str()), kShortBoxSeconds, kBoxStyle);
}

}  // namespace

void CNotifyHandler::OnGameAborted(const void* /*data*/, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  // Set before the connection is closed, so anything that closing sets off already finds the new
  // value. Without a main window the status text and the connection are still dealt with.
  if (CGameFrameWnd* window = app.GetMainWindow()) window->SetCloseOnGameOver(0);
  app.ShowStatusText(nullptr, 0);
  app.CloseConnection();
}

void CNotifyHandler::OnPlayerNotSeated(const void* /*data*/, size_t /*length*/) {
  notify::ShowBox(*GetPlatformApp(), "有玩家未入座，游戏结束。", kShortBoxSeconds, kBoxStyle);
}

void CNotifyHandler::OnSilverShort(const void* data, size_t /*length*/) {
  ShowPlayerBox("%s的银子不够了，这一桌游戏结束。", data);
}

void CNotifyHandler::OnScoreShort(const void* data, size_t /*length*/) {
  ShowPlayerBox("%s的积分不够了，这一桌游戏结束。", data);
}

void CNotifyHandler::OnScoreOverLimit(const void* data, size_t /*length*/) {
  ShowPlayerBox("%s的积分超出限制，这一桌游戏结束。", data);
}

void CNotifyHandler::OnPlayerRoundsOverLimit(const void* data, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  // The player is the word at 0 and the limit shown is the word at 12, which the route's minimum
  // of 16 just covers.
  const std::string name = EscapeMarkup(app.GetUserName(WordAt(data, 0)));
  notify::ShowBox(
      app,
      notify::Format("%s的总局数超出限制(%d局)，这一桌游戏结束。", name.c_str(), WordAt(data, 12)),
      kLimitBoxSeconds, kBoxStyle);
}

void CNotifyHandler::OnTableRoundsOverLimit(const void* data, size_t /*length*/) {
  notify::ShowBox(*GetPlatformApp(),
                  notify::Format("这一桌的局数超出限制(%d局)，游戏结束。", WordAt(data, 8)),
                  kLimitBoxSeconds, kBoxStyle);
}

void CNotifyHandler::OnOutOfOpenHours(const void* data, size_t length) {
  const int32_t count = WordAt(data, 8);
  // More than eight periods are cut to the first eight. A negative count becomes 0 here, which is
  // why the next test looks at the original count as well.
  const int periods = std::clamp(count, 0, kOpenPeriods);
  // The end times lie behind the start times, so testing their last word covers both arrays: two
  // periods need 60 + 2 * 4 = 68 bytes. The route's minimum of 12 is enough only for a count of 0,
  // when no period is read.
  if (count < 0 || (periods > 0 && length < kPeriodEnds + periods * sizeof(int32_t))) {
    notify::LogRefused(NTF_OUT_OF_HOURS, length, "the periods do not fit");
    return;
  }
  std::string text = "已超出限定时间，不能继续游戏。";
  if (periods > 0) text += "下列时间段开放：\r\n\r\n";
  for (int i = 0; i < periods; ++i) {
    const int32_t start = WordAt(data, kPeriodStarts + i * sizeof(int32_t));
    const int32_t end = WordAt(data, kPeriodEnds + i * sizeof(int32_t));
    // Times are stored as hour * 100 + minute: 930 gives 9 and 30, and 1805 gives 18 and 5,
    // printed as 05.
    text += notify::Format("%d点%02d分 ~ %d点%02d分\r\n", start / 100, start % 100, end / 100,
                           end % 100);
  }
  notify::ShowBox(*GetPlatformApp(), text, kServerTextSeconds, kBoxStyle);
}

// The text starts at 8, and the route's minimum of 9 makes sure that at least one byte lies there.
void CNotifyHandler::OnSystemMessage(const void* data, size_t length) {
  notify::ShowBox(*GetPlatformApp(), notify::TextAt(data, length, 8), kServerTextSeconds,
                  kBoxStyle);
}

void CNotifyHandler::OnIdleRounds(const void* data, size_t /*length*/) {
  CPlatformApp& app = *GetPlatformApp();
  const int32_t chair = WordAt(data, 4);
  // The warning is for the idle player alone: spectators are left out, and both the user id and
  // the chair must be this client's own. A notice about somebody else is passed over without a log
  // entry.
  if (app.IsLookOn() || WordAt(data, 0) != app.GetUserID() || !notify::IsChair(chair) ||
      chair != app.GetChairNO()) {
    return;
  }
  notify::ShowBox(app,
                  notify::Format("您已经连续%d局未参与本桌游戏了，请您换张桌子！", WordAt(data, 8)),
                  kShortBoxSeconds, kBoxStyle);
}
