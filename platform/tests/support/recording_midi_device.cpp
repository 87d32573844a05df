/*
 * Runs a MidiStreamCore on a virtual clock and records what it plays. The opener hands the caller
 * a stream and keeps a plain pointer to it, through which Advance moves the stream on; the
 * stream's sink reports each message back to the device. One mutex guards the stream pointer, the
 * clock and the switches, another the record, so a message can be recorded while Advance holds the
 * first.
 */
#include "platform/tests/support/recording_midi_device.h"

#include "platform/sound/midi_stream_core.h"
#include "platform/tests/support/wait_until.h"
#include "platform/time/chrono.h"

namespace testsupport {

class RecordingSink final : public plat::MidiSink {
 public:
  RecordingSink(RecordingMidiDevice& device, int stream) : device_(device), stream_(stream) {}
  void Play(uint64_t at_us, uint32_t message) override;
  void Silence() override;

 private:
  RecordingMidiDevice& device_;
  int stream_;
};

namespace {

// Base classes are built in the order they are listed, before any member. Holding the sink in the
// first base makes it exist before MidiStreamCore is given a reference to it, and outlive that
// core on destruction.
struct RecordingSinkHolder {
  RecordingSinkHolder(RecordingMidiDevice& device, int stream) : sink(device, stream) {}
  RecordingSink sink;
};

}  // namespace

class RecordingMidiStream final : private RecordingSinkHolder, public plat::MidiStreamCore {
 public:
  RecordingMidiStream(RecordingMidiDevice& device, int index, plat::MidiStreamProc proc,
                      void* instance)
      : RecordingSinkHolder(device, index), MidiStreamCore(sink, proc, instance), device_(device) {}
  // This body runs before the bases are destroyed, so the device drops its pointer while the core
  // is still whole; Closed waits for the mutex if an Advance is under way.
  ~RecordingMidiStream() override { device_.Closed(this); }

  int Stop() override {
    return device_.IsStuck() ? plat::MMSYSERR_NOERROR : MidiStreamCore::Stop();
  }
  int Reset() override {
    return device_.IsStuck() ? plat::MMSYSERR_NOERROR : MidiStreamCore::Reset();
  }

 private:
  RecordingMidiDevice& device_;
};

void RecordingSink::Play(uint64_t at_us, uint32_t message) {
  device_.Record(stream_, at_us, message);
}

// Silence is recorded with time 0, so its place in the record, not its time, tells when it came.
void RecordingSink::Silence() { device_.Record(stream_, 0, RecordingMidiDevice::kSilence); }

RecordingMidiDevice::RecordingMidiDevice() = default;
RecordingMidiDevice::~RecordingMidiDevice() = default;

plat::MidiStreamOpener RecordingMidiDevice::Opener() {
  return [this](plat::MidiStreamProc proc, void* instance,
                int* error) -> std::unique_ptr<plat::MidiStream> {
    std::lock_guard lock(mutex_);
    // Refusing wins when a stream is open as well. Failed attempts return before the counter is
    // raised, so they use up no stream number.
    if (refusing_ || stream_ != nullptr) {
      if (error != nullptr)
        *error = refusing_ ? plat::MMSYSERR_BADDEVICEID : plat::MMSYSERR_ALLOCATED;
      return nullptr;
    }
    auto stream = std::make_unique<RecordingMidiStream>(*this, ++opened_, proc, instance);
    stream_ = stream.get();
    return stream;
  };
}

plat::MidiWait RecordingMidiDevice::Wait() {
  return [this](std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                const std::function<bool()>& done, uint32_t timeout_ms) {
    while (!done()) {
      // A quiet device owes no callback that could still change the condition, so the time-out is
      // added to the virtual clock at once: a wait of 500 begun at 1200 ends at 1700.
      if (IsQuiet()) {
        std::lock_guard guard(mutex_);
        now_ms_ += timeout_ms;
        return false;
      }
      // This short real wait releases the caller's lock, so that another thread can take it and
      // bring the condition about.
      cv.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
  };
}

void RecordingMidiDevice::Advance(uint32_t ms) {
  std::lock_guard lock(mutex_);
  // The clock moves even without a stream or while stuck; only the stream itself stands still
  // then.
  now_ms_ += ms;
  if (stream_ != nullptr && !stuck_ && stream_->GetQueuedCount() > 0) {
    stream_->Advance(uint64_t{ms} * 1000);
  }
}

bool RecordingMidiDevice::RunWhile(const std::function<bool()>& playing, uint32_t ms) {
  for (uint32_t t = 0; playing() && t < ms; t += 10) {
    // Testing playing() here too keeps the wait from running to its time-out when the music ends.
    // The 10 ms step below still follows in that case.
    if (!WaitUntil([&] { return IsFed() || !playing(); }, std::chrono::seconds(10))) return false;
    Advance(10);
  }
  // Using up ms also answers true.
  return true;
}

uint64_t RecordingMidiDevice::NowMs() const {
  std::lock_guard lock(mutex_);
  return now_ms_;
}

void RecordingMidiDevice::SetStuck(bool stuck) {
  std::lock_guard lock(mutex_);
  stuck_ = stuck;
}

void RecordingMidiDevice::SetRefusing(bool refusing) {
  std::lock_guard lock(mutex_);
  refusing_ = refusing;
}

bool RecordingMidiDevice::HasStream() const {
  std::lock_guard lock(mutex_);
  return stream_ != nullptr;
}

size_t RecordingMidiDevice::GetQueuedCount() const {
  std::lock_guard lock(mutex_);
  return stream_ != nullptr ? stream_->GetQueuedCount() : 0;
}

bool RecordingMidiDevice::IsQuiet() const {
  std::lock_guard lock(mutex_);
  // Having no stream must count as quiet, or Wait would loop for ever on a condition that stays
  // false.
  return stream_ == nullptr || stream_->IsQuiet();
}

int RecordingMidiDevice::GetOpenCount() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::vector<RecordingMidiDevice::Played> RecordingMidiDevice::GetPlayed() const {
  std::lock_guard lock(played_mutex_);
  return played_;
}

std::vector<uint32_t> RecordingMidiDevice::GetMessages() const {
  std::vector<uint32_t> messages;
  for (const Played& played : GetPlayed()) {
    if (played.message != kSilence) messages.push_back(played.message);
  }
  return messages;
}

void RecordingMidiDevice::Record(int stream, uint64_t at_us, uint32_t message) {
  std::lock_guard lock(played_mutex_);
  played_.push_back({stream, at_us, message});
}

void RecordingMidiDevice::Closed(RecordingMidiStream* stream) {
  std::lock_guard lock(mutex_);
  if (stream_ == stream) stream_ = nullptr;
}

bool RecordingMidiDevice::IsStuck() const {
  std::lock_guard lock(mutex_);
  return stuck_;
}

bool RecordingMidiDevice::IsFed() const {
  std::lock_guard lock(mutex_);
  return stream_ != nullptr && !stuck_ && stream_->IsRunning() && stream_->GetQueuedCount() > 0;
}

}  // namespace testsupport
