// Which notifications go into a replay, and when a recording starts and is saved.
#include <string>

#include "cardkit/view/card_table_view.h"
#include "frame/app/platform_app.h"
#include "frame/panels/replay/replay_board.h"

namespace {

constexpr int kGameStart = 211040;
constexpr int kRandomTableStart = 211028;
constexpr int kGameResult = 211080;
constexpr int kMatchGameStart = 211150;
constexpr int kTableState = 211160;
constexpr int kTableMessage = 229500;
// The table's own codes an ordinary replay keeps between its start and its result.
constexpr int kRecordedCodes[] = {222150, 222151, 222155, 222156, 222160,
                                  222170, 222175, 225165, 225166, kTableMessage};

// The start and result codes are not in the list, because the ordinary recorder handles them
// before it asks here.
bool IsRecordedCode(int code) {
  for (const int c : kRecordedCodes) {
    if (c == code) return true;
  }
  return false;
}

// The saved file's folder: the path cut at its last separator.
std::string FolderOf(const std::string& path) {
  // "save/day/a.rec" gives "save/day". A path without a separator gives an empty string, which the
  // caller takes as nothing to announce.
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// A folder the link markup cannot hold is written as text alone.
bool FitsLink(const std::string& folder) {
  // In the link, a comma parts the target from its label and ">" closes the tag, so a folder
  // containing them would break the markup.
  return folder.find_first_of("<>,#") == std::string::npos;
}

}  // namespace

void CCardTableView::RecordNotification(int code, const void* data, int length) {
  if (GetReplayBoard() == nullptr) return;
  CPlatformApp* app = GetPlatformApp();
  // Without an app the ordinary path is taken, and it returns at once because it needs the app.
  if (app != nullptr && app->IsMatchMode() != 0) {
    RecordNotificationMatch(code, data, length);
  } else {
    RecordNotificationNormal(code, data, length);
  }
}

// A start code opens the recording, listed codes are appended while it runs, and the result closes
// and saves it.
void CCardTableView::RecordNotificationNormal(int code, const void* data, int length) {
  CReplayPlayer* board = GetReplayBoard();
  CPlatformApp* app = GetPlatformApp();
  if (board == nullptr || app == nullptr) return;
  // The start itself is not appended; the table record written right after opening stands at the
  // front instead. This comes before the length test, so the start's length does not matter.
  if (code == kGameStart || code == kRandomTableStart) {
    board->BeginRecording();
    board->WriteTableRecord();
    return;
  }
  // Notifications outside a recording are dropped. A negative length would become a huge size_t in
  // the casts below.
  if (board->IsRecording() == 0 || length < 0) return;
  if (code == kGameResult) {
    board->AppendRecord(code, data, static_cast<size_t>(length));
    // The extra result data must be written before the save, or the file would lack it.
    RecordResultExtra();
    const std::string folder = FolderOf(board->SaveToFile(app->IsReplayRecordingEnabled()));
    if (folder.empty()) return;
    const std::string shown = FitsLink(folder) ? "<url_text=" + folder + ",录像目录>" : folder;
    app->AddChatNotice((" <z=vr系统通知><c=255> 游戏录像已保存到" + shown + "<c=255>\r\n").c_str());
    return;
  }
  if (IsRecordedCode(code)) board->AppendRecord(code, data, static_cast<size_t>(length));
}

// Here the match start code opens the recording, while the ordinary start code is merely appended.
// Unlike the ordinary path, this one doesn't ask whether a recording is running.
void CCardTableView::RecordNotificationMatch(int code, const void* data, int length) {
  CReplayPlayer* board = GetReplayBoard();
  CPlatformApp* app = GetPlatformApp();
  if (board == nullptr || length < 0) return;
  if (code == kMatchGameStart) {
    board->BeginRecording();
    board->WriteTableRecord();
    return;
  }
  if (code == kGameStart || code == kTableState || code == kTableMessage) {
    board->AppendRecord(code, data, static_cast<size_t>(length));
  } else if (code == kGameResult) {
    board->AppendRecord(code, data, static_cast<size_t>(length));
    RecordResultExtra();
    // The returned path is ignored, so a match gets no chat notice of the saved file. Without an
    // app the flag passed is 0.
    board->SaveToFile(app != nullptr ? app->IsReplayRecordingEnabled() : 0);
  }
}
