// The replay board: the engine object that records a game's notifications into a replay
// stream and plays a replay file back through the application's notification handler, at the
// recorded pace, with a control bar (play/stop, reset, step back, step forward, a progress
// bar with the elapsed and total time, and an open button that shows the file chooser).
// CReplayPlayer holds the controls and the playback; CReplayBoard (ordinary tables) and
// CMatchReplayBoard (tournament tables) add what depends on the file variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/ui/ui_object.h"
#include "engine/media/util/client_util.h"
#include "frame/panels/replay/replay_file.h"

class CCanvas;
class CImageButton;
class CReplayChooser;
class CSlider;

// The board's messages, to itself.
enum : int32_t {
  UIMSG_REPLAY_PLAY = 80000001,
  UIMSG_REPLAY_TICK = 80000002,
  UIMSG_REPLAY_RESET = 80000003,
  UIMSG_REPLAY_BACK = 80000004,
  UIMSG_REPLAY_FORWARD = 80000005,
  UIMSG_REPLAY_OPEN = 80000006,
  UIMSG_REPLAY_TIP_SHOW = 80000007,  // p1: the button's id
  UIMSG_REPLAY_TIP_HIDE = 80000008,
};

inline constexpr int kReplayDefaultMaxDelay = 10000;  // ms
inline constexpr const char* kReplaySkinPackage = "replay.lmr";

class CReplayPlayer : public CUIObject {
 public:
  explicit CReplayPlayer(ReplayKind kind);
  ~CReplayPlayer() override;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  // ---- Operations, in slot order ----
  virtual void TogglePlay();
  virtual void StepBack();
  virtual void StepForward();
  // Reads the file; when ParseFile takes it, replay mode, Reset and a draggable progress bar.
  virtual void LoadFile(const char* path);
  // The file chooser over the replay folder; its choice goes to LoadFile.
  virtual void ChooseFile();
  virtual void Reset();
  virtual void OnTick();
  virtual void SetMaxDelay(int ms) { maxDelay_ = ms; }
  // Recording: a new stream with the header (an unsaved stream is dropped).
  virtual void BeginRecording() = 0;
  // The table record, then one seat record per chair or player.
  virtual void WriteTableRecord() = 0;
  virtual void WriteSeatRecord(int chair) = 0;
  // A notification with (now - recording start) ms; nothing unless recording.
  virtual void AppendRecord(int code, const void* data, size_t length);
  virtual void AppendStateRecord(const void* data, size_t length);
  // Ends recording and answers the file's path; the file is written only when save is not 0.
  // The stream is emptied in any case.
  virtual std::string SaveToFile(int save);
  // The whole file's bytes: 1 when taken (the stream then holds it and the seats are
  // restored), 0 when refused, with the application, the seats and the stream untouched.
  virtual int ParseFile(const void* data, size_t length);
  virtual void RestoreSeats() = 0;
  const uint8_t* GetStreamData() const;
  virtual const uint8_t* GetTableRecord() const { return stream_.TableRecord(); }
  virtual const uint8_t* GetSeatRecord(int index) const { return stream_.SeatRecordAt(index); }
  // The file's path from the save time; makes the folders and writes the user name file and
  // the game icon beside them.
  virtual std::string MakeReplayPath();
  // The state block the game appended, null when there is none.
  virtual const uint8_t* GetStateRecord(size_t* length) const;
  virtual size_t GetStreamStart() const { return stream_.StreamStart(); }
  virtual void SeekTo(int step);
  // Muted, up to the first record at or after ms.
  virtual void SeekToTime(int ms);
  // Plays the record at the cursor; the time of the one after it, or -1 when none is left.
  virtual int PlayNextRecord();
  virtual void SeekBackOne();
  int GetCurrentTime() const { return currentTime_; }
  virtual void EnableButtons();
  virtual void DrawProgress();
  virtual void ShowButtonTip(int button_id);
  virtual void ForwardToNotifySink(int code, const void* data, size_t length);
  int IsRecording() const { return recording_; }
  virtual void EnableStepBack(int flag);

  // ---- State, for the table view and tests ----
  int GetStep() const { return step_; }
  int IsPlaying() const { return playing_; }
  int GetMaxDelay() const { return maxDelay_; }
  uint64_t GetPendingTick() const { return pendingTick_; }
  const ReplayStream& Stream() const { return stream_; }
  CImageButton* GetPlayButton() const { return playButton_; }
  CImageButton* GetResetButton() const { return resetButton_; }
  CImageButton* GetBackButton() const { return backButton_; }
  CImageButton* GetForwardButton() const { return forwardButton_; }
  CImageButton* GetOpenButton() const { return openButton_; }
  CSlider* GetProgressBar() const { return progress_; }
  CCanvas* GetBoardCanvas() const { return canvas_; }
  CCanvas* GetTipCanvas() const { return tip_; }
  CReplayChooser* GetChooser() const { return chooser_; }
  // The text DrawProgress draws ("" with an empty stream).
  std::string ProgressText() const;
  // The upload a match board started, joinable in tests.
  FtpUploadThread& Upload() { return upload_; }

 protected:
  // The file's name part: the match name or the display name.
  virtual std::string ReplayName() const = 0;
  // The stream with the header of who is recording.
  void BeginStream(const ReplayIdentity& who);
  void AppendRaw(const void* data, size_t length) { stream_.AppendRaw(data, length); }
  // Cursor to the first record; step and current time 0.
  void Rewind();
  // The play, reset and step buttons by what is left to play; step back by the step.
  void EnableByStep(bool back_allowed);
  bool StepBackLocked() const { return stepBackLocked_; }

 private:
  CImageButton* MakeButton(const char* image, int32_t message, double left);
  void SetPlayImage(const char* image);
  void StopPendingTick();
  // The record at the cursor, when one of the counted ones is left.
  std::optional<ReplayRecordView> NextRecord() const;

  ReplayStream stream_;
  size_t cursor_ = 0;
  uint64_t pendingTick_ = 0;
  int maxDelay_ = kReplayDefaultMaxDelay;
  int step_ = 0;
  uint32_t recordingStart_ = 0;
  int currentTime_ = 0;
  int tickTime_ = 0;
  int playing_ = 0;
  int recording_ = 0;
  int stepBackLocked_ = 0;
  ReplayClock recordingClock_ = {};

  CCanvas* canvas_ = nullptr;
  CCanvas* tip_ = nullptr;
  CImageButton* playButton_ = nullptr;
  CImageButton* resetButton_ = nullptr;
  CImageButton* backButton_ = nullptr;
  CImageButton* forwardButton_ = nullptr;
  CImageButton* openButton_ = nullptr;
  CSlider* progress_ = nullptr;
  CReplayChooser* chooser_ = nullptr;
  FtpUploadThread upload_;
};

class CReplayBoard : public CReplayPlayer {
 public:
  CReplayBoard() : CReplayPlayer(ReplayKind::kOrdinary) {}
  void BeginRecording() override;
  void WriteTableRecord() override;
  void WriteSeatRecord(int chair) override;
  void RestoreSeats() override;
  void EnableButtons() override;

 protected:
  std::string ReplayName() const override;
};

class CMatchReplayBoard : public CReplayPlayer {
 public:
  CMatchReplayBoard() : CReplayPlayer(ReplayKind::kMatch) {}
  void BeginRecording() override;
  void WriteTableRecord() override;
  void WriteSeatRecord(int chair) override;
  std::string SaveToFile(int save) override;
  void RestoreSeats() override;
  void EnableButtons() override;

  // The replay collection server ("host" or "host:port"); uploads go nowhere while empty.
  void SetUploadServer(std::string server) { uploadServer_ = std::move(server); }

 protected:
  std::string ReplayName() const override;

 private:
  std::string uploadServer_;
};
