// What every MIDI stream device shares: the queue of buffers, the stream clock and the thread
// that makes the callbacks. A sink hears the short messages as they fall due; whoever drives
// the clock (the sound output, or a test's virtual clock) calls Advance.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/sound/midi_stream.h"

namespace plat {

class MidiSink {
 public:
  virtual ~MidiSink() = default;
  // A short message (status + data 1 * 256 + data 2 * 65536), due at_us microseconds of
  // running time after the stream opened.
  virtual void Play(uint64_t at_us, uint32_t message) = 0;
  // Every note of every channel ends at once.
  virtual void Silence() = 0;
};

class MidiStreamCore : public MidiStream {
 public:
  static constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note
  static constexpr uint32_t kDefaultDivision = 96;
  // How far the clock may run ahead of a starved stream: a buffer that comes late sounds its
  // first events at once and the rest on time.
  static constexpr uint64_t kMaxLagUs = 100000;

  // The sink must outlive the stream. MOM_OPEN is the first callback.
  MidiStreamCore(MidiSink& sink, MidiStreamProc proc, void* instance);
  ~MidiStreamCore() override;

  int SetTimeDivision(uint32_t ticks) override;
  int Out(MidiHeader* header) override;
  int Restart() override;
  int Pause() override;
  int Stop() override;
  int Reset() override;

  // Runs the clock us microseconds on, playing what falls due; nothing while paused.
  void Advance(uint64_t us);
  size_t GetQueuedCount() const;
  // Neither paused nor stopped: Advance plays what the queue holds.
  bool IsRunning() const;
  // No callback is waiting to be made or being made.
  bool IsQuiet() const;

 private:
  struct Notice {
    UINT message;
    uintptr_t p1;
    uintptr_t p2;
  };

  bool InCallback() const { return std::this_thread::get_id() == callback_thread_; }
  void PlayDue();
  void GiveBackAll();
  void Notify(UINT message, uintptr_t p1, uintptr_t p2);
  void CallbackLoop();

  MidiSink& sink_;
  const MidiStreamProc proc_;
  void* const instance_;

  mutable std::mutex mutex_;
  std::condition_variable notice_cv_;
  std::deque<MidiHeader*> queue_;
  uint32_t offset_ = 0;  // of the next event in the front buffer
  uint32_t division_ = kDefaultDivision;
  uint32_t tempo_ = kDefaultTempo;
  bool paused_ = true;
  // The clock and the time of the last event played, in microseconds times the division,
  // so that d ticks at tempo t last exactly d * t units.
  uint64_t clock_ = 0;
  uint64_t position_ = 0;
  std::deque<Notice> notices_;
  bool delivering_ = false;
  bool closing_ = false;
  std::thread callbacks_;
  std::thread::id callback_thread_;
};

}  // namespace plat
