// The two boards: what the ordinary and the tournament replay variants record from the
// application and give back to it.
#include <algorithm>
#include <cstring>

#include "engine/core/util/engine_util.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/panels/replay/replay_board.h"
#include "platform/ini/ini.h"
#include "platform/text/dbcs.h"
#include "rules/table_data.h"

namespace {

// Leaves matchName and matchId at their defaults; the tournament board sets them on the returned
// value before it begins the stream.
ReplayIdentity IdentityOf(CPlatformApp& app) {
  ReplayIdentity who;
  who.shortName = app.GetGameShortName();
  who.gameId = app.GetGameID();
  who.versionMajor = app.GetVersionMajor();
  who.versionMinor = app.GetVersionMinor();
  who.userId = app.GetUserID();
  who.chair = app.GetChairNO();
  return who;
}

// Copies the record out because a pointer into a byte stream has no promised alignment for T. T
// must be trivially copyable, and p must point to at least sizeof(T) bytes.
template <typename T>
T RecordAt(const uint8_t* p) {
  T record;
  std::memcpy(&record, p, sizeof record);
  return record;
}

// "host" or "host:port".
void SplitServer(const std::string& server, std::string* host, uint16_t* port) {
  // Splits at the last colon. Without one, rfind gives npos and substr keeps the whole string as
  // the host.
  const size_t colon = server.rfind(':');
  *host = server.substr(0, colon);
  *port = kFtpDefaultPort;
  if (colon != std::string::npos) {
    const int value = StrToInt(server.substr(colon + 1));
    // The range test comes before the cast, which would wrap: 65557 would turn into port 21.
    // "host:0" and "host:70000" both keep the default port, with the host still cut at the colon.
    if (value > 0 && value < 65536) *port = static_cast<uint16_t>(value);
  }
}

}  // namespace

// ---- Ordinary tables ----------------------------------------------------------------------

void CReplayBoard::BeginRecording() {
  if (CPlatformApp* app = GetPlatformApp()) BeginStream(IdentityOf(*app));
}

// Writes the table record and then the seats in chair order. A reader looks for these bytes right
// behind the header, so this has to run after BeginRecording and before the first timed record.
void CReplayBoard::WriteTableRecord() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !IsRecording()) return;
  ReplayTableRecord table = {};
  table.roomId = app->GetRoomID();
  table.tableNo = app->GetTableNO();
  // The same clamped number goes into the record and drives the seat loop below. CheckReplayStream
  // refuses a count below 0 or above kMaxReplaySeats.
  table.chairCount = std::clamp(app->GetChairCount(), 0, kMaxReplaySeats);
  table.roomType = app->GetRoomType();
  table.silverRoom = app->IsSilverRoom() ? 1 : 0;
  // Without game data these four fields keep the zeros of the initialiser.
  if (CTableData* data = app->GetGameData()) {
    table.gameNumber = data->GetGameNumber();
    table.banker = data->GetBanker();
    table.baseScore = data->GetBaseScore();
    table.multiplier = data->GetMultiplier();
  }
  table.roomOptions = app->GetRoomOptions();
  AppendRaw(&table, sizeof table);
  for (int chair = 0; chair < table.chairCount; ++chair) WriteSeatRecord(chair);
}

void CReplayBoard::WriteSeatRecord(int chair) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !IsRecording() || chair < 0 || chair >= kSeatCount) return;
  const ReplaySeatRecord seat = PackReplaySeat(app->Seat(chair));
  AppendRaw(&seat, sizeof seat);
}

void CReplayBoard::RestoreSeats() {
  CPlatformApp* app = GetPlatformApp();
  const uint8_t* table = GetTableRecord();
  if (app == nullptr || table == nullptr) return;
  app->SetTableFromReplay(table, sizeof(ReplayTableRecord));
  // Has to run before the loop, or it would wipe the seats just unpacked.
  app->ClearSeats();
  // The loop has no count of its own: it ends at the first chair for which GetSeatRecord returns
  // null.
  for (int chair = 0; const uint8_t* seat = GetSeatRecord(chair); ++chair) {
    app->UnpackReplaySeat(&app->Seat(chair), seat, sizeof(ReplaySeatRecord));
  }
  if (CGameFrame* frame = app->GetGameFrame()) frame->CancelMainGameBox();
  Rewind();
  SeekTo(0);
}

void CReplayBoard::EnableButtons() { EnableByStep(!StepBackLocked()); }

std::string CReplayBoard::ReplayName() const {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr ? app->GetGameDisplayName() : "";
}

// ---- Tournament tables --------------------------------------------------------------------

void CMatchReplayBoard::BeginRecording() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  ReplayIdentity who = IdentityOf(*app);
  who.matchName = app->GetMatchName();
  who.matchId = app->GetMatchID();
  BeginStream(who);
}

void CMatchReplayBoard::WriteTableRecord() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !IsRecording()) return;
  const MatchTableHeader& header = app->MatchTable();
  MatchReplayTableRecord table = {};
  table.roomId = header.roomId;
  table.matchId = header.matchId;
  table.tableNo = header.tableNo;
  table.playerCount = std::clamp(header.playerCount, 0, kMaxReplaySeats);
  // The length is taken from the record here and from the header in RestoreSeats, so both word
  // arrays must have the same size.
  std::memcpy(table.words, header.replayWords, sizeof table.words);
  plat::CopyField(table.text1, sizeof table.text1,
                  plat::FieldText(header.replayText1, sizeof header.replayText1));
  plat::CopyField(table.text2, sizeof table.text2,
                  plat::FieldText(header.replayText2, sizeof header.replayText2));
  AppendRaw(&table, sizeof table);
  for (int i = 0; i < table.playerCount; ++i) WriteSeatRecord(i);
}

void CMatchReplayBoard::WriteSeatRecord(int chair) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || !IsRecording() || chair < 0 || chair >= kMatchSeatCount) return;
  const MatchReplaySeatRecord seat = PackMatchReplaySeat(app->MatchSeat(chair));
  AppendRaw(&seat, sizeof seat);
}

void CMatchReplayBoard::RestoreSeats() {
  CPlatformApp* app = GetPlatformApp();
  const uint8_t* table_bytes = GetTableRecord();
  if (app == nullptr || table_bytes == nullptr) return;
  const auto table = RecordAt<MatchReplayTableRecord>(table_bytes);
  MatchTableHeader& header = app->MatchTable();
  header.roomId = table.roomId;
  header.matchId = table.matchId;
  header.tableNo = table.tableNo;
  header.playerCount = table.playerCount;
  std::memcpy(header.replayWords, table.words, sizeof header.replayWords);
  plat::CopyField(header.replayText1, sizeof header.replayText1,
                  plat::FieldText(table.text1, sizeof table.text1));
  plat::CopyField(header.replayText2, sizeof header.replayText2,
                  plat::FieldText(table.text2, sizeof table.text2));
  // Takes no arguments, so the header fields above have to be complete by now.
  app->ApplyMatchTableHeader();
  app->ClearSeats();
  for (int i = 0; const uint8_t* seat = GetSeatRecord(i); ++i) {
    // The tournament seat is filled first because the next call copies from it into the ordinary
    // seat of the same index.
    UnpackMatchReplaySeat(RecordAt<MatchReplaySeatRecord>(seat), &app->MatchSeat(i));
    app->CopyMatchSeatToSeat(&app->Seat(i), app->MatchSeat(i), i, app->GetTableNO());
  }
  if (CGameFrame* frame = app->GetGameFrame()) frame->ShowWashoutRound();
  Rewind();
  SeekTo(0);
}

void CMatchReplayBoard::EnableButtons() { EnableByStep(true); }

// The base class saves first, and its path is returned on every way out. The upload is an extra
// that needs a nonzero match record flag, a nonzero save argument and a server name.
std::string CMatchReplayBoard::SaveToFile(int save) {
  const std::string path = CReplayPlayer::SaveToFile(save);
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr || app->GetMatchRecordFlag() == 0 || save == 0) return path;
  // uploadServer_ wins when it is set. The ini file is asked only when it is empty, and if both
  // are empty nothing is uploaded.
  std::string server = uploadServer_;
  if (server.empty()) {
    server = plat::GetPrivateProfileString("Replay", "UploadServer", "", app->GetGameIniPath());
  }
  if (server.empty()) return path;
  std::string host;
  uint16_t port = kFtpDefaultPort;
  SplitServer(server, &host, &port);
  Upload() = StartFtpUpload(path, host, "", GetFileNameLowerExt(path), "", "", 0, 0, nullptr, port);
  return path;
}

std::string CMatchReplayBoard::ReplayName() const {
  CPlatformApp* app = GetPlatformApp();
  return app != nullptr ? app->GetMatchName() : "";
}
