/*
 * Plays queued buffers of timed events against a clock that Advance moves, and tells the client
 * about it from a separate thread. Out appends buffers, PlayDue takes events off the front one and
 * hands short messages to the sink, and Notify queues the messages that CallbackLoop delivers. One
 * mutex guards the queue, the clock and the notices; CallbackLoop lets go of it while the client's
 * callback runs.
 */
#include "platform/sound/midi_stream_core.h"

#include <algorithm>
#include <cstring>

#include "platform/process/thread_name.h"
#include "platform/time/chrono.h"

namespace plat {

bool WaitRealTime(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                  const std::function<bool()>& done, uint32_t timeout_ms) {
  return cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), done);
}

MidiStreamCore::MidiStreamCore(MidiSink& sink, MidiStreamProc proc, void* instance)
    : sink_(sink), proc_(proc), instance_(instance) {
  // The callback thread starts by taking the lock, so it sees its own id.
  std::lock_guard lock(mutex_);
  // Queued before the thread exists, so nothing can get ahead of MOM_OPEN.
  Notify(MOM_OPEN, 0, 0);
  callbacks_ = std::thread(&MidiStreamCore::CallbackLoop, this);
  callback_thread_ = callbacks_.get_id();
}

MidiStreamCore::~MidiStreamCore() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    queue_.clear();
    // Goes behind the notices still waiting; CallbackLoop returns after delivering it, which is
    // what lets join finish.
    Notify(MOM_CLOSE, 0, 0);
  }
  callbacks_.join();
}

int MidiStreamCore::SetTimeDivision(uint32_t ticks) {
  if (InCallback()) return MMSYSERR_ERROR;
  if (ticks == 0 || ticks > 0x7FFF) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(mutex_);
  // Times are held in microseconds times division_, so both are rescaled: one second is 96000000
  // at division 96 and 480000000 at 480.
  clock_ = clock_ / division_ * ticks;
  position_ = position_ / division_ * ticks;
  division_ = ticks;
  return MMSYSERR_NOERROR;
}

int MidiStreamCore::Out(MidiHeader* header) {
  if (InCallback()) return MMSYSERR_ERROR;
  if (header == nullptr || header->bytes_recorded > header->buffer_length ||
      (header->data == nullptr && header->buffer_length != 0)) {
    return MMSYSERR_INVALPARAM;
  }
  std::lock_guard lock(mutex_);
  if (closing_) return MMSYSERR_INVALHANDLE;
  if (std::find(queue_.begin(), queue_.end(), header) != queue_.end()) {
    return MIDIERR_STILLPLAYING;
  }
  queue_.push_back(header);
  return MMSYSERR_NOERROR;
}

int MidiStreamCore::Restart() {
  if (InCallback()) return MMSYSERR_ERROR;
  std::lock_guard lock(mutex_);
  paused_ = false;
  return MMSYSERR_NOERROR;
}

int MidiStreamCore::Pause() {
  if (InCallback()) return MMSYSERR_ERROR;
  std::lock_guard lock(mutex_);
  paused_ = true;
  return MMSYSERR_NOERROR;
}

int MidiStreamCore::Stop() {
  if (InCallback()) return MMSYSERR_ERROR;
  std::lock_guard lock(mutex_);
  paused_ = true;
  GiveBackAll();
  return MMSYSERR_NOERROR;
}

int MidiStreamCore::Reset() {
  if (InCallback()) return MMSYSERR_ERROR;
  std::lock_guard lock(mutex_);
  GiveBackAll();
  return MMSYSERR_NOERROR;
}

void MidiStreamCore::Advance(uint64_t us) {
  std::lock_guard lock(mutex_);
  if (paused_ || closing_) return;
  clock_ += us * division_;
  PlayDue();
}

size_t MidiStreamCore::GetQueuedCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool MidiStreamCore::IsRunning() const {
  std::lock_guard lock(mutex_);
  return !paused_ && !closing_;
}

bool MidiStreamCore::IsQuiet() const {
  std::lock_guard lock(mutex_);
  return notices_.empty() && !delivering_;
}

void MidiStreamCore::PlayDue() {
  constexpr uint32_t kEventSize = sizeof(MidiStreamEvent);
  while (!queue_.empty()) {
    MidiHeader* header = queue_.front();
    // The first test keeps the subtraction from wrapping below zero. With 30 bytes recorded the
    // limit is 18: events at 0 and 12 play, and offset 24 ends the buffer.
    if (header->bytes_recorded < kEventSize || offset_ > header->bytes_recorded - kEventSize) {
      // Every event of the buffer has sounded (a partial event at its end is never played).
      queue_.pop_front();
      offset_ = 0;
      Notify(MOM_DONE, reinterpret_cast<uintptr_t>(header), 0);
      continue;
    }
    MidiStreamEvent event;
    std::memcpy(&event, header->data + offset_, kEventSize);
    // At tempo 500000 a delta of 96 adds 48000000 units, which at division 96 is 500000
    // microseconds, one quarter note.
    const uint64_t due = position_ + uint64_t{event.delta_time} * tempo_;
    // offset_ has not moved yet, so the next Advance looks at this same event again.
    if (due > clock_) return;
    position_ = due;
    const uint32_t at = offset_;
    offset_ += kEventSize;
    const uint32_t parameter = MidiEventParameter(event.event);
    if (event.event & MEVT_F_LONG) {
      // Long events carry their bytes after them, padded to 4; this device plays none.
      offset_ = static_cast<uint32_t>(
          std::min<uint64_t>(uint64_t{offset_} + ((parameter + 3) & ~3u), header->bytes_recorded));
    } else if (MidiEventKind(event.event) == MEVT_SHORTMSG) {
      sink_.Play(position_ / division_, parameter);
    } else if (MidiEventKind(event.event) == MEVT_TEMPO && parameter != 0) {
      // The new tempo counts from the next event on, since this one's due time is already worked
      // out.
      tempo_ = parameter;
    }
    if (event.event & MEVT_F_CALLBACK) {
      Notify(MOM_POSITIONCB, reinterpret_cast<uintptr_t>(header), at);
    }
  }
  // Starved: the music falls behind the clock by at most kMaxLagUs.
  const uint64_t lag = kMaxLagUs * division_;
  // If the clock is 250 ms past the last event, position_ moves up to 100 ms behind the clock, and
  // the next delta counts from there.
  if (clock_ > position_ + lag) position_ = clock_ - lag;
}

void MidiStreamCore::GiveBackAll() {
  for (MidiHeader* header : queue_) Notify(MOM_DONE, reinterpret_cast<uintptr_t>(header), 0);
  queue_.clear();
  offset_ = 0;
  // What comes next starts now, not where the music left off.
  position_ = clock_;
  sink_.Silence();
}

void MidiStreamCore::Notify(UINT message, uintptr_t p1, uintptr_t p2) {
  // Every caller holds mutex_, so notices keep the order of the events that caused them.
  notices_.push_back({message, p1, p2});
  notice_cv_.notify_one();
}

void MidiStreamCore::CallbackLoop() {
  SetCurrentThreadName("vemo-midi-cb");
  std::unique_lock lock(mutex_);
  for (;;) {
    notice_cv_.wait(lock, [this] { return !notices_.empty(); });
    const Notice notice = notices_.front();
    notices_.pop_front();
    // The notice has left notices_ but its callback is not done; this flag keeps IsQuiet false
    // meanwhile.
    delivering_ = true;
    // With the lock released, Advance and calls from other threads can go on during a slow
    // callback.
    lock.unlock();
    if (proc_ != nullptr) proc_(this, notice.message, instance_, notice.p1, notice.p2);
    lock.lock();
    delivering_ = false;
    if (notice.message == MOM_CLOSE) return;
  }
}

}  // namespace plat
