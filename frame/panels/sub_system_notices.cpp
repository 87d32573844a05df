// The side panel's chat notices: the welcome line on entering a table, players and spectators
// coming and going, table moves, safe-box movements and member amulets.
#include <algorithm>
#include <cstring>

#include "frame/app/platform_app.h"
#include "frame/mainwnd/game_frame_wnd.h"
#include "frame/notify/notify_body.h"
#include "frame/panels/chat_format.h"
#include "frame/panels/chat_lines.h"
#include "frame/panels/sub_system.h"
#include "frame/panels/sub_system_messages.h"
#include "frame/records/seat_records.h"
#include "frame/ui_messages.h"
#include "frame/util/markup_escape.h"
#include "rules/table_data.h"

namespace {

// The colours are decimal numbers because the notice markup takes them through %d after c=.
constexpr int kWelcomeColour = 10715996;
constexpr int kNoticeColour = 255;
constexpr int kLookOnColour = 2906200;
// Also the most chairs the record has room for: eight user ids of 4 bytes from +4 end at +36,
// where the points begin.
constexpr int kAmuletChairs = 8;
// The silver-change record.
constexpr size_t kSilverKind = 8, kSilverAmount = 12, kSilverNow = 16, kSilverBase = 20;
// The amulet record.
constexpr size_t kAmuletUsers = 4, kAmuletPoints = 36;

// Takes no length, so a caller must first check that the record reaches offset + 4.
int32_t Word(const void* record, size_t offset) { return notify::WordAt(record, offset); }

// A table as players count them (from 1), for any number the server sends.
long long ShownTable(int table) { return static_cast<long long>(table) + 1; }

// The record's user as the notices name them (escaped for the markup).
std::string FullName(CPlatformApp& app, const SeatRecord& record) {
  // Only the user id is taken from the record; the name comes from the application. The result is
  // a string of its own and outlives a later wipe of the record.
  return EscapeMarkup(app.GetUserFullName(record.userId));
}

}  // namespace

void CSubSystem::Notice(const std::string& markup) {
  // Without an application the notice is dropped. Whether a chat box exists is not checked here.
  if (CPlatformApp* app = GetPlatformApp()) app->AddChatNotice(markup.c_str());
}

void CSubSystem::RefreshScores() {
  CPlatformApp* app = GetPlatformApp();
  // With no advert bar the score history is kept as well, not just left undrawn.
  if (app == nullptr || FindBar("AdvertBar") == nullptr) return;
  // The reset goes before the request, so that the bar draws from the emptied history.
  app->ResetScoreHistory();
  SendToBar("AdvertBar", UIMSG_ADVERT_REFRESH_SCORES);
}

void CSubSystem::OnEnterTable() {
  // The bars get their requests before the checks below, so they are refreshed even when there is
  // no chat box to greet in.
  SendToBar("MatchListBar", UIMSG_MATCHLIST_DRAW_AVATAR);
  SendToBar("UserListBar", UIMSG_USERLIST_REFRESH);
  SendToBar("MatchListBar", UIMSG_MATCHLIST_DRAW_ROOM_NAME);
  SendToBar("AdvertBar", UIMSG_ADVERT_DRAW_SCORE_HISTORY);
  CPlatformApp* app = GetPlatformApp();
  // Leaving here also skips the notify download at the end, not only the welcome line.
  if (app == nullptr || GetChatBox() == nullptr) return;
  // Names from the hall's records are shown as text, never as markup.
  const std::string server = EscapeMarkup(app->GetServerName());
  const std::string room = EscapeMarkup(app->GetRoomName());
  if (IsAnonymousSeat()) {
    Notice(notify::Format(" 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s\r\n", kWelcomeColour,
                          server.c_str(), room.c_str()));
  } else {
    // The table number counts from 0, so table 4 reads as 5. ShownTable returns long long, hence
    // %lld; even 2147483647 gains its 1 without overflow.
    Notice(notify::Format(" 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%lld桌\r\n",
                          kWelcomeColour, server.c_str(), room.c_str(),
                          ShownTable(app->GetTableNO())));
  }
  if (CGameFrameWnd* window = app->GetMainWindow()) window->StartNotifyDownload();
}

void CSubSystem::OnPlayerEnter(const void* seat) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || seat == nullptr) return;
  // No length comes with the pointer, so the caller must hand over a whole SeatRecord.
  const auto& record = *static_cast<const SeatRecord*>(seat);
  const std::string name = FullName(*app, record);
  if (IsAnonymousSeat()) {
    Notice(notify::Format(" <c=%d>%s进入 \r\n", kNoticeColour, name.c_str()));
  } else {
    // The number is the one in the player's record, not the application's own table number.
    Notice(notify::Format(" <c=%d>%s进入第%lld桌 \r\n", kNoticeColour, name.c_str(),
                          ShownTable(record.tableNo)));
  }
  // An arrival only redraws the scores. The history stays, unlike in OnPlayerLeave, which goes
  // through RefreshScores.
  SendToBar("AdvertBar", UIMSG_ADVERT_REFRESH_SCORES);
}

void CSubSystem::OnPlayerLeave(void* seat) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || seat == nullptr) return;
  auto& record = *static_cast<SeatRecord*>(seat);
  // The name has to be fetched before the wipe below, which zeroes the user id it is looked up by.
  const std::string name = FullName(*app, record);
  if (IsAnonymousSeat()) {
    Notice(notify::Format(" <c=%d>%s离开 \r\n", kNoticeColour, name.c_str()));
  } else {
    Notice(notify::Format(" <c=%d>%s离开第%lld桌 \r\n", kNoticeColour, name.c_str(),
                          ShownTable(record.tableNo)));
  }
  // This clears the caller's own record in place, which is why the parameter is not const. It must
  // follow the notice, which still reads the table number, and precede the score refresh.
  std::memset(static_cast<void*>(&record), 0, sizeof record);  // the seat is empty now
  RefreshScores();
}

void CSubSystem::OnLookOnEnter(const void* look_on) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || look_on == nullptr) return;
  const auto& record = *static_cast<const LookOnRecord*>(look_on);
  // An administrator starts watching without a notice.
  if (app->IsAdminUser(record.userId)) return;
  Notice(notify::Format(" <c=%d>%s进入旁观 \r\n", kLookOnColour, FullName(*app, record).c_str()));
}

void CSubSystem::OnLookOnLeave(const void* look_on) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || look_on == nullptr) return;
  const auto& record = *static_cast<const LookOnRecord*>(look_on);
  if (!app->IsAdminUser(record.userId)) {
    Notice(notify::Format(" <c=%d>%s退出旁观 \r\n", kLookOnColour, FullName(*app, record).c_str()));
  }
  // Stands outside the check above: an administrator leaves without a notice but is still dropped
  // from the permission set.
  SendToBar("UserListBar", UIMSG_USERLIST_DROP_LOOKON, record.userId);
}

void CSubSystem::OnRandomTable() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  if (IsAnonymousSeat()) {
    Notice(" <c=255>随机分桌成功，游戏开始\r\n");
  } else {
    Notice(notify::Format(" <c=255>您已经被随机分配到第%lld桌\r\n", ShownTable(app->GetTableNO())));
  }
  // The scores of the former table do not carry over, so the history is emptied as well as
  // redrawn.
  RefreshScores();
}

void CSubSystem::OnTableChanged() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  // The number is read from the application now, so it must already hold the new table when this
  // is called.
  Notice(notify::Format(" <c=255>您已经被换到第%lld桌\r\n", ShownTable(app->GetTableNO())));
  RefreshScores();
}

void CSubSystem::OnSafeBoxNotice(const void* record, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  // kSilverBase is the offset of the last, optional field and so also the length of the required
  // part: 20 bytes, up to the end of the silver now held.
  if (app == nullptr || record == nullptr || length < kSilverBase) return;
  const std::string name = EscapeMarkup(app->GetUserName(Word(record, 0)));
  const int amount = Word(record, kSilverAmount);
  const int now = Word(record, kSilverNow);
  // An unknown kind writes no movement line but still goes on to the base silver below.
  switch (Word(record, kSilverKind)) {
    case 1:
      Notice(notify::Format(
          " <z=vr系统通知> <c=255>%s<>从保险箱中取出<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n",
          name.c_str(), amount, now));
      break;
    case 2:
      Notice(notify::Format(
          " <z=vr系统通知> <c=255>%s<>存入<c=255>%d<>两银子到保险箱, 现有<c=255>%d<>两银子 \r\n",
          name.c_str(), amount, now));
      break;
    default:
      break;
  }
  // A record of 20 to 23 bytes is valid but carries no base, so it ends here.
  if (length < kSilverBase + 4) return;
  const int base = Word(record, kSilverBase);
  CTableData* table = app->GetGameData();
  // Without table data the current base counts as 0, and any positive base in the record is
  // announced.
  const int current = table != nullptr ? table->GetMultiplier() : 0;
  // Only a change is told: base 50 against a current 20 writes the line, while 50 against 50, or a
  // base of 0, writes nothing. The table itself is not updated here.
  if (base > 0 && base != current) {
    Notice(notify::Format(" <z=vr系统通知> 当前基础银为<c=255>%d<>两 \r\n", base));
  }
}

void CSubSystem::OnAmuletNotice(const void* record, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  CChatLines* chat = GetChatBox();
  if (app == nullptr || chat == nullptr || record == nullptr || length < 4) return;
  // Only the lowest bit decides: 1 and 3 pass, 0 and 2 end here.
  if ((Word(record, 0) & 1) == 0) return;
  const int blue = GetIntValue(kSettingBlueText);
  const int chairs = std::min(app->GetChairCount(), kAmuletChairs);
  for (int chair = 0; chair < chairs; ++chair) {
    const size_t points_at = kAmuletPoints + 4 * static_cast<size_t>(chair);
    // Checking the points is enough, as the user id lies 32 bytes earlier. With 44 bytes chairs 0
    // and 1 fit (ends at 40 and 44) and chair 2 would need 48. Later chairs lie further on, so the
    // loop ends.
    if (points_at + 4 > length) break;
    const int user = Word(record, kAmuletUsers + 4 * static_cast<size_t>(chair));
    const int points = Word(record, points_at);
    // A chair that is not a member's or won nothing back is passed over; the chairs after it are
    // still looked at.
    if (!app->IsMemberUser(user) || points <= 0) continue;
    chat->AppendText(
        notify::Format(
            " <m=vrAzurin><c=%d>%s<>发动<c=%d>会员积分护身符<>技能，补回<c=%d>%d<>分\r\n", blue,
            EscapeMarkup(app->GetUserName(user)).c_str(), blue, kNoticeColour, points)
            .c_str());
  }
}
