/*
 * Records a game's notifications with their times and plays them back through the application's
 * notification handler. Button, slider and timer messages arrive in OnMessage, which calls the
 * matching operation and then refreshes the buttons and the progress text. Playback moves forward
 * only in PlayNextRecord; ticking, stepping and seeking are built around it, and going back means
 * restoring the seats and replaying from the beginning. A recording runs from BeginStream through
 * the append calls to SaveToFile, which empties the stream. Recording and playback share that one
 * stream, so starting a recording or taking a file stops the other.
 */
#include "frame/panels/replay/replay_board.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/image_button.h"
#include "engine/core/ui/slider.h"
#include "engine/core/ui/widget_messages.h"
#include "engine/core/util/engine_util.h"
#include "frame/app/platform_app.h"
#include "frame/notify/notify_handler.h"
#include "frame/panels/replay/replay_chooser.h"
#include "platform/fs/path.h"
#include "platform/time/clock.h"

namespace {

constexpr double kChildLift = 0.01;
// Above kChildLift, so the tip and the chooser lie over the buttons.
constexpr double kTipLift = 0.1;
constexpr int kPlayLeft = 30;     // from the board's left edge
constexpr int kButtonGap = 15;    // between the buttons
constexpr int kProgressGap = 10;  // step forward button to progress bar
constexpr int kOpenRight = 30;    // open button to the board's right edge
constexpr int kProgressTop = 8;   // the bar's top in the board
constexpr int kProgressCharWidth = 5;
constexpr uint32_t kButtonLink = LINK_FOLLOW | LINK_ALPHA | LINK_DELETE;

const char* const kWrongGameText = "游戏类型不符，请选择本游戏的Replay";
const char* const kVersionText = "当前游戏版本:%d,%d，录像版本:%d,%d,可能出现无法预料的观看错误!";

}  // namespace

CReplayPlayer::CReplayPlayer(ReplayKind kind) : stream_(kind) {}

CReplayPlayer::~CReplayPlayer() = default;

CImageButton* CReplayPlayer::MakeButton(const char* image, int32_t message, double left) {
  auto* button = new CImageButton;
  AddObject(button);
  const ObjectMessage click = MakeObjectMessage(GetId(), message);
  button->Create(GetImageInfo(nullptr, image, 0), &click, 0, ENT_ALPHA_HITTEST);
  // MoveZ takes a difference, so the current z is subtracted to end exactly kChildLift above the
  // board.
  button->MoveZ(GetZ() + kChildLift - button->GetZ());
  // SetPosition takes the centre while left is counted from the canvas's left edge: with the
  // canvas at 100, left 30 and a width of 20 the centre is at 140.
  button->SetPosition(canvas_->GetLeft() + left + button->GetWidth() / 2, canvas_->GetY());
  // The button's id travels with the message; ShowButtonTip uses it to find the text.
  button->BindEvent(OBJMSG_HOVER_DWELL, GetId(), UIMSG_REPLAY_TIP_SHOW, button->GetId(), 0);
  button->BindEvent(OBJMSG_HOVER_DWELL_END, GetId(), UIMSG_REPLAY_TIP_HIDE, 0, 0);
  canvas_->AddChild(button, kButtonLink);
  return button;
}

int CReplayPlayer::OnCreate() {
  const ImageInfo back = GetImageInfo(nullptr, "Rep_bitBoard", 0);
  // An image without a size still gives a canvas of at least 1 x 1.
  canvas_ = CreateCanvas(std::max(back.width, 1), std::max(back.height, 1), kNoColorKey);
  if (canvas_ == nullptr) return 0;
  canvas_->SetZ(GetZ());
  canvas_->DrawImage(back, 0, 0, -1, -1, 0, 1);
  SetBody(canvas_, LINK_STANDARD);
  canvas_->EnableDrag(1);

  playButton_ = MakeButton("Rep_btnPlay", UIMSG_REPLAY_PLAY, kPlayLeft);
  // Each button starts from the right edge of the one before, so they must be made from left to
  // right. A play button 20 wide at 30 ends at 50, which puts reset at 65.
  const auto right_of = [this](CImageButton* b, int gap) {
    return b->GetRight() - canvas_->GetLeft() + gap;
  };
  resetButton_ = MakeButton("Rep_btnReset", UIMSG_REPLAY_RESET, right_of(playButton_, kButtonGap));
  backButton_ = MakeButton("Rep_btnPreStep", UIMSG_REPLAY_BACK, right_of(resetButton_, kButtonGap));
  forwardButton_ =
      MakeButton("Rep_btnNextStep", UIMSG_REPLAY_FORWARD, right_of(backButton_, kButtonGap));

  progress_ = new CSlider;
  AddObject(progress_);
  progress_->Create(GetImageInfo(nullptr, "Rep_Rrogressbar", 0),
                    GetImageInfo(nullptr, "Rep_Rrogressbar", 1), 0);
  progress_->SetKnob(GetImageInfo(nullptr, "Rep_RrogressKnob", 0), GetId());
  progress_->MoveZ(GetZ() + kChildLift - progress_->GetZ());
  progress_->SetPosition(forwardButton_->GetRight() + kProgressGap + progress_->GetWidth() / 2,
                         canvas_->GetTop() + kProgressTop + progress_->GetHeight() / 2);
  canvas_->AddChild(progress_, kButtonLink);

  // The width is taken from the image because the left edge is needed before the button exists: a
  // board of 600 and a button of 40 give 600 - 30 - 40 = 530.
  const double open_width = GetImageInfo(nullptr, "Rep_btnOpenFile", 0).width;
  openButton_ = MakeButton("Rep_btnOpenFile", UIMSG_REPLAY_OPEN,
                           canvas_->GetWidth() - kOpenRight - open_width);
  EnableButtons();
  DrawProgress();
  return 0;
}

int CReplayPlayer::OnMessage(const ObjectMessage& msg) {
  switch (msg.type) {
    case UIMSG_REPLAY_PLAY:
      TogglePlay();
      break;
    case UIMSG_REPLAY_TICK:
      // This timer has fired, so its id is forgotten first; otherwise StopPendingTick would try to
      // stop an event that is over.
      pendingTick_ = 0;
      OnTick();
      break;
    case UIMSG_REPLAY_RESET:
      Reset();
      break;
    case UIMSG_REPLAY_BACK:
      StepBack();
      break;
    case UIMSG_REPLAY_FORWARD:
      StepForward();
      break;
    case UIMSG_REPLAY_OPEN:
      ChooseFile();
      break;
    case UIMSG_REPLAY_TIP_SHOW:
      ShowButtonTip(static_cast<int>(msg.p1));
      // Tips change nothing on the board, so the refresh after the switch is skipped.
      return 1;
    case UIMSG_REPLAY_TIP_HIDE:
      if (tip_ != nullptr) {
        tip_->Hide();
        tip_->Redraw();
      }
      return 1;
    case OBJMSG_SCROLL_POS:
      break;
    case OBJMSG_VALUE_CHANGED:
      if (stream_.Empty() || msg.p1 == 0) return 1;
      // p1 points to the slider's value as a fraction of the whole: 0.5 of a 60000 ms replay seeks
      // to 30000.
      SeekToTime(static_cast<int>(*reinterpret_cast<const double*>(msg.p1) * stream_.TotalMs()));
      break;
    default:
      return CUIObject::OnMessage(msg);
  }
  // Playing may have reached the last record, or a seek moved the step.
  EnableButtons();
  DrawProgress();
  return 1;
}

// ---- Playing ------------------------------------------------------------------------------

void CReplayPlayer::SetPlayImage(const char* image) {
  if (playButton_ != nullptr) playButton_->SetImage(GetImageInfo(nullptr, image, 0), 0);
}

void CReplayPlayer::StopPendingTick() {
  // An id of 0 means that no tick is waiting, which makes repeated calls harmless.
  if (pendingTick_ != 0) StopTimedEvent(pendingTick_);
  pendingTick_ = 0;
}

void CReplayPlayer::TogglePlay() {
  playing_ = !playing_;
  if (!playing_) {
    StopPendingTick();
    SetPlayImage("Rep_btnPlay");
    return;
  }
  // This is the class's own GetCurrentTime, the time of the last record played, not a wall clock.
  // OnTick then plays the next record at once and measures the first wait from there.
  tickTime_ = GetCurrentTime();
  SetPlayImage("Rep_btnStop");
  OnTick();
}

void CReplayPlayer::OnTick() {
  // Records due at once are played in this loop, never by calling OnTick again: a file of
  // many records of one time must not grow the stack.
  for (;;) {
    const int next = PlayNextRecord();
    if (next < 0) return;  // the stop image stays until the button is pressed
    // A time earlier than the last one counts as due now and becomes the new base, so it never
    // yields a negative wait.
    if (next < tickTime_) {
      tickTime_ = next;
      continue;
    }
    if (next == tickTime_) continue;
    StopPendingTick();
    // The recorded gap, cut to maxDelay_. For records at 0, 0, 500 and 20000 the first two play
    // together, the third follows after 500 ms, and the fourth after 10000 instead of 19500 with
    // the default limit.
    const int wait = std::min(next - tickTime_, maxDelay_);
    const ObjectMessage tick = MakeObjectMessage(GetId(), UIMSG_REPLAY_TICK);
    // The lower bound of 0 matters when maxDelay_ has been set negative, as the cast would turn
    // that into a huge delay.
    pendingTick_ = StartDelay(static_cast<uint32_t>(std::max(wait, 0)), &tick);
    // Set to the record's own time, not to the shortened wait, so the next gap is again measured
    // between recorded times.
    tickTime_ = next;
    return;
  }
}

void CReplayPlayer::Reset() {
  StopPendingTick();
  playing_ = 0;
  SetPlayImage("Rep_btnPlay");
  if (!stream_.Empty()) {
    RestoreSeats();
    // The first record is played straight away, so a reset shows the table with that record
    // applied and not just the restored seats.
    tickTime_ = PlayNextRecord();
  }
  EnableButtons();
}

void CReplayPlayer::StepBack() {
  // Stops playback first, so that no waiting tick moves the table on after the step.
  if (playing_) TogglePlay();
  SeekBackOne();
  EnableButtons();
}

void CReplayPlayer::StepForward() {
  if (playing_) TogglePlay();
  PlayNextRecord();
  EnableButtons();
}

std::optional<ReplayRecordView> CReplayPlayer::NextRecord() const {
  // The record count ends playback, not the size of the data, so bytes stored behind the counted
  // records are not read as one.
  if (stream_.Empty() || step_ >= stream_.RecordCount()) return std::nullopt;
  return stream_.RecordAt(cursor_);
}

int CReplayPlayer::PlayNextRecord() {
  const auto record = NextRecord();
  if (!record) return -1;
  // Cursor, time and step move on before the record is handed over. The handler may load another
  // replay, and advancing afterwards would shift the position in the new stream.
  cursor_ += sizeof(ReplayRecordHead) + record->length;
  currentTime_ = record->timeMs;
  ++step_;
  const int32_t total = stream_.TotalMs();
  // A replay whose total is 0 has no fraction to show, and dividing by it must be avoided.
  if (total != 0 && progress_ != nullptr) {
    progress_->SetValue(static_cast<double>(record->timeMs) / total);
  }
  ForwardToNotifySink(record->code, record->data, record->length);
  // The handler may have loaded another replay or ended this one.
  const auto next = NextRecord();
  // The result is -1 when nothing was played and also when the last record just was; callers treat
  // both as the end.
  return next ? next->timeMs : -1;
}

void CReplayPlayer::Rewind() {
  cursor_ = stream_.StreamStart();
  step_ = 0;
  currentTime_ = 0;
  if (progress_ != nullptr) progress_->SetValue(0);
}

void CReplayPlayer::SeekTo(int step) {
  // Records cannot be undone. Going from step 5 to 4 restores the seats and plays four records
  // again, so RestoreSeats has to set step_ back for the loop below to work.
  if (step < step_) RestoreSeats();  // the table as the file begins, then forward again
  while (step_ < step) {
    // Ends the loop when the records run out, so a step beyond the count stops at the last record.
    if (PlayNextRecord() < 0) break;
  }
}

void CReplayPlayer::SeekToTime(int ms) {
  auto next = NextRecord();
  // Starts over when the position may already be past ms. With records at 0, 100, 200 and 300 and
  // the last one next, a seek to 150 restores the seats, plays 0 and 100 and leaves 200 as next.
  if (!next || next->timeMs >= ms) RestoreSeats();
  SetSoundFlag(1);
  while ((next = NextRecord()) && next->timeMs < ms) PlayNextRecord();
  // Sound comes back before playing resumes below, so only the skipped records are silent.
  SetSoundFlag(0);
  if (playing_) {  // go on from here at the recorded pace
    // The waiting tick was timed for the old position; without dropping it, it would fire in
    // addition to the one OnTick starts.
    StopPendingTick();
    tickTime_ = currentTime_;
    OnTick();
  }
  EnableButtons();
}

void CReplayPlayer::SeekBackOne() {
  if (step_ <= 0) return;
  SetSoundFlag(1);
  SeekTo(step_ - 1);
  SetSoundFlag(0);
}

void CReplayPlayer::ForwardToNotifySink(int code, const void* data, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  CNotifyHandler* handler = app != nullptr ? app->GetNotifyHandler() : nullptr;
  // Without an application or handler the record is dropped, though the cursor has already moved
  // past it.
  if (handler != nullptr) handler->OnNotify(static_cast<uint32_t>(code), data, length);
}

// ---- Controls -----------------------------------------------------------------------------

void CReplayPlayer::EnableButtons() {}

void CReplayPlayer::EnableByStep(bool back_allowed) {
  const bool loaded = !stream_.Empty();
  const auto enable = [](CImageButton* b, bool on) {
    if (b != nullptr) b->Enable(on ? 1 : 0);
  };
  enable(playButton_, loaded);
  enable(resetButton_, loaded);
  enable(backButton_, loaded && step_ > 0 && back_allowed);
  enable(forwardButton_, loaded && step_ < stream_.RecordCount());
}

void CReplayPlayer::EnableStepBack(int flag) {
  // Stored inverted and kept, so that later button refreshes can ask StepBackLocked; the button
  // itself follows the flag right away.
  stepBackLocked_ = !flag;
  if (backButton_ != nullptr) {
    backButton_->Enable(flag);
    backButton_->Redraw();
  }
}

std::string CReplayPlayer::ProgressText() const {
  if (stream_.Empty()) return "";
  const uint32_t total = static_cast<uint32_t>(std::max(stream_.TotalMs(), 0));
  // Elapsed time comes from the slider, not from currentTime_: a value of 0.25 in a 120000 ms
  // replay reads as 30000 ms.
  const double value = progress_ != nullptr ? progress_->GetValue() : 0;
  const auto elapsed = static_cast<uint32_t>(value * total);
  return FormatDurationMs(elapsed) + "/" + FormatDurationMs(total);
}

void CReplayPlayer::DrawProgress() {
  if (canvas_ == nullptr) return;
  // The text is drawn straight onto the board picture, so the picture is repainted each time to
  // remove the old text.
  canvas_->Clear();
  canvas_->DrawImage(GetImageInfo(nullptr, "Rep_bitBoard", 0), 0, 0, -1, -1, 0, 1);
  if (!stream_.Empty() && progress_ != nullptr) {
    const std::string text = ProgressText();
    const double left = canvas_->GetLeft(), top = canvas_->GetTop();
    canvas_->SetFont(10, 400, "宋体");
    canvas_->SetTextColor(0xFFFFFF);
    // Ends the text near the bar's right edge by counting 5 pixels a byte: 11 bytes start 55
    // pixels left of it. The board's corner is subtracted because drawing uses canvas coordinates.
    canvas_->DrawText(static_cast<int>(progress_->GetRight() - left) -
                          kProgressCharWidth * static_cast<int>(text.size()),
                      static_cast<int>(progress_->GetBottom() - top), text.c_str());
  }
  canvas_->Redraw();
}

void CReplayPlayer::ShowButtonTip(int button_id) {
  const struct {
    CImageButton* button;
    const char* text;
  } tips[] = {{playButton_, "播放"},
              {resetButton_, "停止"},
              {backButton_, "上一步"},
              {forwardButton_, "下一步"},
              {openButton_, "选择录像"}};
  for (const auto& tip : tips) {
    if (tip.button == nullptr || tip.button->GetId() != button_id) continue;
    // One canvas is made at the first tip and resized for later ones.
    if (tip_ == nullptr) {
      tip_ = CreateCanvas(10, 10, 0xFFFFFF);
      if (tip_ == nullptr) return;
      tip_->SetZ(GetZ() + kTipLift);
      tip_->SetFont(12, 400, "宋体");
    }
    // Six pixels a byte plus a margin of 3 on each side: 4 bytes give 30.
    const int width = static_cast<int>(std::strlen(tip.text)) * 12 / 2 + 6;
    tip_->SetSize(width, 18);
    tip_->Reallocate(width, 18);
    tip_->Clear();
    tip_->SetTextColor(0x000000);
    tip_->DrawText(3, 3, tip.text);
    tip_->DrawBorder(0x404040, 1);
    // The centre lies 12 above the button; with a height of 18 the tip ends 3 pixels above it.
    tip_->SetPosition(tip.button->GetX(), tip.button->GetTop() - 12);
    tip_->Show();
    tip_->Redraw();
    return;
  }
}

// ---- Files --------------------------------------------------------------------------------

const uint8_t* CReplayPlayer::GetStreamData() const {
  return stream_.Empty() ? nullptr : stream_.Bytes().data();
}

const uint8_t* CReplayPlayer::GetStateRecord(size_t* length) const {
  return stream_.StateRecord(length);
}

void CReplayPlayer::BeginStream(const ReplayIdentity& who) {
  // A tick left over from playback would otherwise play records out of the stream being recorded.
  StopPendingTick();
  playing_ = 0;
  recordingClock_ = LocalReplayClock();
  stream_.Begin(stream_.Kind(), who, recordingClock_);
  cursor_ = 0;
  step_ = 0;
  currentTime_ = 0;
  recordingStart_ = plat::GetTickCount();
  recording_ = 1;
}

void CReplayPlayer::AppendRecord(int code, const void* data, size_t length) {
  if (!recording_) return;
  // The unsigned difference stays right when the 32-bit counter wraps: from 0xFFFFFF00 to 0x100 it
  // is 512 ms.
  const auto ms = static_cast<int32_t>(plat::GetTickCount() - recordingStart_);
  stream_.AppendRecord(ms, code, data, length);
}

void CReplayPlayer::AppendStateRecord(const void* data, size_t length) {
  if (recording_) stream_.AppendStateRecord(data, length);
}

std::string CReplayPlayer::MakeReplayPath() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return "";
  const std::string root = plat::WritableDir();
  const std::string folder = ReplayFolder(root, app->GetUserID(), app->GetGameDisplayName());
  const std::string path = folder + ReplayFileName(ReplayName(), LocalReplayClock());
  // A failure is only logged and the path is still returned; the later write then reports its own
  // failure.
  if (!BuildDirectory(folder, true)) WriteRunLog("replay: cannot make %s", folder.c_str());
  const std::string name = app->GetUserName(app->GetUserID());
  SaveFileData(ReplayUserNamePath(root, app->GetUserID()), name.data(), name.size());
  const std::string icon = ReplayIconPath(root, app->GetGameDisplayName());
  // The icon is written only when it is absent, while the user name file above is written again on
  // each call.
  if (!IsFileExist(icon)) {
    BuildDirectory(ReplayRootFolder(root) + "skins\\", true);
    SaveImageFile("GameIcon", icon.c_str());
  }
  return path;
}

std::string CReplayPlayer::SaveToFile(int save) {
  // Recording ends before the file is built, so notifications arriving from here on are not
  // appended.
  recording_ = 0;
  std::string path;
  if (save != 0) {
    path = MakeReplayPath();
    const std::vector<uint8_t> file = stream_.BuildFile(LocalReplayClock());
    // The path is returned even when nothing could be written, so a path in hand does not prove
    // that the file exists.
    if (file.empty() || !SaveFileData(path, file.data(), file.size())) {
      WriteRunLog("replay: cannot write %s", path.c_str());
    }
  } else if (CPlatformApp* app = GetPlatformApp()) {
    // The path the file would have had; nothing is written.
    path = ReplayFolder(plat::WritableDir(), app->GetUserID(), app->GetGameDisplayName()) +
           ReplayFileName(ReplayName(), LocalReplayClock());
  }
  stream_.Clear();
  cursor_ = 0;
  step_ = 0;
  return path;
}

int CReplayPlayer::ParseFile(const void* data, size_t length) {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return 0;
  // The file is read into a separate result, so a refusal can return before anything of the
  // current replay has changed.
  ReplayReadResult read = ReadReplayFile(stream_.Kind(), data, length, app->GetGameShortName(),
                                         app->GetVersionMajor(), app->GetVersionMinor());
  if (read.refusal != ReplayRefusal::kNone) {
    WriteRunLog("replay: file refused: %s", RefusalText(read.refusal));
    if (read.refusal == ReplayRefusal::kWrongGame) {
      app->ShowMessageBox(kWrongGameText, nullptr, nullptr, 10, 0, nullptr);
    }
    return 0;
  }
  // A different version only brings a message; the file is still taken.
  if (read.versionDiffers) {
    char text[160];
    std::snprintf(text, sizeof text, kVersionText, app->GetVersionMajor(), app->GetVersionMinor(),
                  read.fileMajor, read.fileMinor);
    app->ShowMessageBox(text, nullptr, nullptr, 10, 0, nullptr);
  }
  // Playback stops before the stream is replaced, since a tick would use the old cursor on the new
  // data. RestoreSeats comes last because it needs the new stream in place.
  StopPendingTick();
  playing_ = 0;
  recording_ = 0;
  // The application takes over the chair and user id stored in the file, before the seats are
  // restored and records reach its handler.
  app->SetChairNO(read.chair);
  app->SetUserID(read.userId);
  stream_ = std::move(read.stream);
  RestoreSeats();
  return 1;
}

void CReplayPlayer::LoadFile(const char* path) {
  size_t length = 0;
  std::unique_ptr<char[]> data = LoadFileData(path, &length);
  if (data == nullptr) return;
  if (!ParseFile(data.get(), length)) return;
  // Replay mode has to be on before Reset, which already sends the first record to the handler.
  if (CPlatformApp* app = GetPlatformApp()) app->SetReplayMode(1);
  Reset();
  if (progress_ != nullptr) progress_->EnableDragging(1);
}

void CReplayPlayer::ChooseFile() {
  // The chooser is created once and opened again on later calls.
  if (chooser_ == nullptr) {
    chooser_ = new CReplayChooser;
    AddObject(chooser_);
    chooser_->SetZ(GetZ() + kTipLift);
  }
  // The board is found again by its id: the chooser may outlive it.
  CEngineObject* chooser = chooser_;
  const int self = GetId();
  chooser_->Open(ReplayRootFolder(plat::WritableDir()), [chooser, self](const std::string& path) {
    // When the board is gone, or the id belongs to an object of another type, the cast gives null
    // and the choice is ignored.
    if (auto* board = dynamic_cast<CReplayPlayer*>(chooser->FindObjectById(self))) {
      board->LoadFile(path.c_str());
      // LoadFile refreshes the buttons through Reset but not the time text, so it is drawn here.
      board->DrawProgress();
    }
  });
}
