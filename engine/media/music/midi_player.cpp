/*
 * Plays one MIDI file through a stream that is fed by two buffers in turn. The device's callbacks
 * only count returned buffers and queue jobs; the feeder thread does the refilling and, at the end
 * of the music, the stop. control_mutex_ covers the calls that touch the stream and the filler,
 * state_mutex_ what the callbacks share with them. Where both are needed, control_mutex_ is taken
 * first. Each stream opened or closed raises generation_, so that a job queued for an earlier
 * stream does nothing.
 */
#include "engine/media/music/midi_player.h"

#include <cstring>

#include "platform/msg/message_core.h"
#include "platform/process/thread_name.h"

// The parameter has been moved from by the time filler_ is built, so the hook is read from
// options_, which must be declared before filler_. The thread starts in the body, when the members
// it uses exist.
CMidiPlayer::CMidiPlayer(MidiPlayerOptions options)
    : options_(std::move(options)), filler_(options_.on_parse_error) {
  volumes_.fill(100);
  feeder_ = std::thread(&CMidiPlayer::FeederLoop, this);
}

CMidiPlayer::~CMidiPlayer() {
  {
    std::lock_guard control(control_mutex_);
    if (stream_ != nullptr) StopLocked(0);
    CloseStream();
  }
  {
    std::lock_guard state(state_mutex_);
    quit_ = true;
  }
  work_cv_.notify_all();
  // Joined with neither mutex held: the feeder may be waiting for control_mutex_ to run a job, and
  // holding it here would block both threads.
  feeder_.join();
}

// Takes one file and opens the stream with its first buffers queued, ready for Play. Returns 0
// when a file is already loaded, the data is null or not a MIDI file, or the stream cannot be
// opened.
int CMidiPlayer::Load(std::unique_ptr<char[]> data, uint32_t length, plat::HWND owner) {
  std::lock_guard control(control_mutex_);
  if (loaded_ || data == nullptr) return 0;
  if (!filler_.Load(reinterpret_cast<const uint8_t*>(data.get()), length)) return 0;
  // The filler goes on reading from this block. Moving the pointer does not move the block, so
  // what it holds stays valid.
  data_ = std::move(data);
  loaded_ = true;
  {
    std::lock_guard state(state_mutex_);
    owner_ = owner;
    volumes_.fill(100);
  }
  return OpenStream();
}

// Resumes when paused, and then leaves the loop setting as it was. When already playing it stops
// and reopens first. The buffers were queued when the stream opened, so starting is only a restart
// of the stream.
int CMidiPlayer::Play(int loop) {
  std::lock_guard control(control_mutex_);
  if (paused_) {
    ResumeLocked();
    return 1;
  }
  if (IsPlaying()) StopLocked(1);
  {
    std::lock_guard state(state_mutex_);
    // Refill works only in this state.
    state_ = kIdle;
  }
  // The stream was rewound: it learns the tempo again with the next buffer.
  if (!filler_.IsLooping()) filler_.SetTempoPending();
  filler_.SetLooping(loop != 0);
  if (stream_ == nullptr) {
    OnMidiError(plat::MMSYSERR_INVALHANDLE);
    return 0;
  }
  // Playing before the restart, so that a buffer given back at once is filled again.
  {
    std::lock_guard state(state_mutex_);
    playing_ = true;
  }
  if (const int error = stream_->Restart()) {
    {
      std::lock_guard state(state_mutex_);
      playing_ = false;
    }
    OnMidiError(error);
    return 0;
  }
  return 1;
}

int CMidiPlayer::Stop(int reopen) {
  std::lock_guard control(control_mutex_);
  return StopLocked(reopen);
}

void CMidiPlayer::Pause() {
  std::lock_guard control(control_mutex_);
  if (paused_ || !IsPlaying() || stream_ == nullptr) return;
  if (const int error = stream_->Pause()) {
    OnMidiError(error);
    return;
  }
  paused_ = true;
}

void CMidiPlayer::Resume() {
  std::lock_guard control(control_mutex_);
  ResumeLocked();
}

int CMidiPlayer::Rewind() {
  std::lock_guard control(control_mutex_);
  return loaded_ && filler_.Rewind() ? 1 : 0;
}

int CMidiPlayer::IsPlaying() const {
  std::lock_guard state(state_mutex_);
  // finishing_ covers the time in which the feeder stops the ended music: playing_ is already
  // false then, but the stream is not yet ready again.
  return playing_ || finishing_ ? 1 : 0;
}

int CMidiPlayer::GetState() const {
  std::lock_guard state(state_mutex_);
  return state_;
}

int CMidiPlayer::GetChannelVolume(int channel) const {
  std::lock_guard state(state_mutex_);
  return channel >= 0 && channel < 16 ? volumes_[channel] : 0;
}

void CMidiPlayer::ResumeLocked() {
  if (!paused_ || !IsPlaying() || stream_ == nullptr) return;
  if (const int error = stream_->Restart()) {
    OnMidiError(error);
    return;
  }
  paused_ = false;
}

// Opens the stream if there is none, sets the time division and queues up to two buffers. A short
// piece may end in the first buffer; the second then stays with the player and counts as returned.
int CMidiPlayer::OpenStream() {
  if (stream_ == nullptr) {
    int error = plat::MMSYSERR_BADDEVICEID;
    std::unique_ptr<plat::MidiStream> stream =
        options_.open_stream ? options_.open_stream(&MidiStreamCallback, this, &error) : nullptr;
    if (stream == nullptr) {
      OnMidiError(error);
      return 0;
    }
    stream_ = std::move(stream);
    std::lock_guard state(state_mutex_);
    live_stream_ = stream_.get();
    ++generation_;
  }
  if (const int error = stream_->SetTimeDivision(filler_.GetHeader().division)) {
    OnMidiError(error);
    return 0;
  }
  {
    std::lock_guard state(state_mutex_);
    // Both buffers start on the player's side; each Send takes one off the count.
    returned_ = 2;
  }
  // Buffer 0 is sent first and so comes back first. From there the index alternates.
  refill_index_ = 0;
  for (int i = 0; i < 2; ++i) {
    const MidiStreamFiller::FillResult result = filler_.Fill(buffers_[i], i == 0);
    if (result == MidiStreamFiller::FillResult::kError) {
      // Music that fails at its start is not played at all.
      CloseStream();
      return 0;
    }
    if (result == MidiStreamFiller::FillResult::kEndOfMusic) break;
    Send(buffers_[i]);
    if (filler_.GetFillFlags() & MidiStreamFiller::kFillEnd) break;
  }
  return 1;
}

void CMidiPlayer::CloseStream() {
  {
    std::lock_guard state(state_mutex_);
    // Done before the stream is destroyed, so that its last callbacks no longer match
    // live_stream_. The lock is released before the reset because those callbacks take it too.
    live_stream_ = nullptr;
    ++generation_;
    jobs_.clear();
  }
  // Closing makes the callbacks still due; they find the stream stale.
  stream_.reset();
}

// Stops the stream, waits until the device has given back its buffers and closes it; with reopen,
// fills a new one. The caller holds control_mutex_ throughout, which works only because the
// callbacks that end the wait need state_mutex_ alone.
int CMidiPlayer::StopLocked(int reopen) {
  bool active = false;
  {
    std::lock_guard state(state_mutex_);
    // A stream that was opened but never played has buffers queued as well, so it is stopped in
    // the same way.
    active = playing_ || state_ != kStopped;
    if (active) {
      playing_ = false;
      // kEnding is kept: that state has its own condition for being finished, the count of
      // returned buffers.
      if (state_ != kStopped && state_ != kEnding) state_ = kStopping;
    }
  }
  if (active) {
    paused_ = false;
    if (stream_ == nullptr) {
      OnMidiError(plat::MMSYSERR_INVALHANDLE);
      return 0;
    }
    int error = stream_->Stop();
    if (error == plat::MMSYSERR_NOERROR) error = stream_->Reset();
    if (error != plat::MMSYSERR_NOERROR) {
      OnMidiError(error);
      return 0;
    }
    std::unique_lock state(state_mutex_);
    const auto back = [this] {
      return state_ == kStopped || (state_ == kEnding && returned_ >= 2);
    };
    // Either wait gets the lock and has to release it while waiting, or OnBufferDone could not
    // count the buffers.
    if (options_.wait) {
      options_.wait(state, returned_cv_, back, kStopWaitMs);
    } else {
      plat::WaitRealTime(state, returned_cv_, back, kStopWaitMs);
    }
    // Every buffer is back, the music that ran out included, or the device kept them too long.
    state_ = kStopped;
  }
  {
    std::lock_guard state(state_mutex_);
    state_ = kIdle;
  }
  CloseStream();
  if (!reopen) return 1;
  // Rewound before the stream is filled, so it opens with the music's first buffers.
  if (!filler_.IsLooping()) {
    filler_.Rewind();
    filler_.ClearFillFlags();
  }
  return OpenStream();
}

bool CMidiPlayer::Send(MidiStreamBuffer& buffer) {
  {
    std::lock_guard state(state_mutex_);
    // Counted as out before the call, since the device may give the buffer back before Out
    // returns. A failed Out puts the count right again.
    --returned_;
  }
  if (const int error = stream_->Out(&buffer.header)) {
    {
      std::lock_guard state(state_mutex_);
      ++returned_;
    }
    OnMidiError(error);
    return false;
  }
  return true;
}

void CMidiPlayer::Refill(uint64_t generation) {
  {
    std::lock_guard state(state_mutex_);
    // The job may have waited for control_mutex_ while the music was stopped, closed or reopened.
    if (generation != generation_ || state_ != kIdle || !playing_ || stream_ == nullptr) return;
  }
  MidiStreamBuffer& buffer = buffers_[refill_index_];
  if (filler_.Fill(buffer, false) != MidiStreamFiller::FillResult::kFilled) {
    // The music ran out, or a track is malformed: the player stops once the device has
    // given back what it still holds.
    std::lock_guard state(state_mutex_);
    state_ = kEnding;
    // With both buffers already back no further callback will come to schedule the finish, so it
    // is done here. Otherwise OnBufferDone does it when the last one returns.
    if (returned_ >= 2) Schedule(JobKind::kFinish);
    return;
  }
  // Moves on only after a successful send, so a buffer the device refused is the next one to be
  // filled.
  if (Send(buffer)) refill_index_ ^= 1;
}

void CMidiPlayer::Finish(uint64_t generation) {
  {
    std::lock_guard state(state_mutex_);
    if (generation != generation_ || state_ != kEnding) return;
    finishing_ = true;
  }
  // Reopens as well, which leaves music that does not loop at its start, ready for another Play.
  StopLocked(1);
  std::lock_guard state(state_mutex_);
  finishing_ = false;
}

// Called with state_mutex_ held, which guards jobs_ and generation_. The job keeps the current
// generation so that it can be told apart from later streams.
void CMidiPlayer::Schedule(JobKind kind) {
  jobs_.push_back({kind, generation_});
  work_cv_.notify_one();
}

void CMidiPlayer::FeederLoop() {
  plat::SetCurrentThreadName("vemo-midi-feed");
  std::unique_lock state(state_mutex_);
  for (;;) {
    work_cv_.wait(state, [this] { return quit_ || !jobs_.empty(); });
    if (quit_) return;
    const Job job = jobs_.front();
    jobs_.pop_front();
    // Released before control_mutex_ is taken. The other calls take the two in the opposite order,
    // and holding this one here could deadlock with them.
    state.unlock();
    {
      std::lock_guard control(control_mutex_);
      if (job.kind == JobKind::kRefill) {
        Refill(job.generation);
      } else {
        Finish(job.generation);
      }
    }
    state.lock();
  }
}

void CMidiPlayer::MidiStreamCallback(plat::MidiStream* stream, plat::UINT message, void* instance,
                                     uintptr_t p1, uintptr_t p2) {
  auto* player = static_cast<CMidiPlayer*>(instance);
  if (message == plat::MOM_DONE) {
    player->OnBufferDone(stream);
  } else if (message == plat::MOM_POSITIONCB) {
    player->OnPositionCallback(stream, reinterpret_cast<const plat::MidiHeader*>(p1), p2);
  }
}

void CMidiPlayer::OnBufferDone(plat::MidiStream* stream) {
  std::lock_guard state(state_mutex_);
  // Callbacks from a stream that has been closed or replaced must not change the count of the
  // current one.
  if (stream != live_stream_ || state_ == kStopped) return;
  ++returned_;
  switch (state_) {
    // A stop is complete when the second buffer is back; the waiting StopLocked is woken then.
    case kStopping:
      if (returned_ >= 2) {
        state_ = kStopped;
        returned_cv_.notify_all();
      }
      break;
    // The music has run out, so returned buffers are not refilled. The last one wakes a StopLocked
    // that may be waiting and also queues the finish for the case that none is.
    case kEnding:
      if (returned_ >= 2) {
        returned_cv_.notify_all();
        Schedule(JobKind::kFinish);
      }
      break;
    default:
      if (playing_) Schedule(JobKind::kRefill);
      break;
  }
}

void CMidiPlayer::OnPositionCallback(plat::MidiStream* stream, const plat::MidiHeader* header,
                                     uintptr_t offset) {
  std::lock_guard state(state_mutex_);
  // The length is checked first, so the subtraction cannot wrap below zero. With 24 bytes recorded
  // the last offset accepted is 12, a whole event.
  if (stream != live_stream_ || header == nullptr || header->bytes_recorded < 12 ||
      offset > header->bytes_recorded - 12) {
    return;
  }
  plat::MidiStreamEvent event;
  std::memcpy(&event, header->data + offset, sizeof event);
  const uint32_t message = plat::MidiEventParameter(event.event);
  const int channel = message & 0x0F;
  // Scales the 0 to 127 of the volume byte to percent, rounded down: 127 gives 100, 64 gives 50.
  const int percent = static_cast<int>((message >> 16) & 0x7F) * 100 / 127;
  volumes_[channel] = percent;
  if (owner_ != plat::kNoWindow && plat::IsWindow(owner_)) {
    // The percentage goes in the high word and the channel in the low one: 50 percent on channel 3
    // is 50 * 65536 + 3.
    plat::PostMessage(owner_, WM_MIDI_CC_VOLUME, reinterpret_cast<plat::WPARAM>(this),
                      percent * 65536 + channel);
  }
}

// Called with control_mutex_ held and state_mutex_ free. The hook may ask IsPlaying or GetState,
// but must not wait for another thread that is calling Play or Stop.
void CMidiPlayer::OnMidiError(int code) {
  if (options_.on_midi_error) options_.on_midi_error(code);
}
