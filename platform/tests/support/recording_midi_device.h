// A MIDI stream device for tests: its sink records every short message with the stream time
// it fell due at, and its clock is virtual, running only as far as the test advances it and
// standing still while the stream has no buffer (so a player that refills late never shifts
// the music). One stream at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/sound/midi_stream.h"

namespace testsupport {

class RecordingMidiStream;
class RecordingSink;

class RecordingMidiDevice {
 public:
  // The message recorded for a Stop or Reset, which silence every note.
  static constexpr uint32_t kSilence = 0xFFFFFFFF;

  struct Played {
    int stream = 0;      // 1 for the first stream opened, 2 for the next ...
    uint64_t at_us = 0;  // after that stream opened
    uint32_t message = 0;
    bool operator==(const Played&) const = default;
  };

  RecordingMidiDevice();
  ~RecordingMidiDevice();
  RecordingMidiDevice(const RecordingMidiDevice&) = delete;
  RecordingMidiDevice& operator=(const RecordingMidiDevice&) = delete;

  // Opens streams on this device: MMSYSERR_ALLOCATED while one is open, MMSYSERR_BADDEVICEID
  // while refusing. The device must outlive its streams.
  plat::MidiStreamOpener Opener();
  // Waits on the virtual clock: whatever callbacks the device still owes are made first; when
  // the condition is not true then, the time-out passes at once.
  plat::MidiWait Wait();

  // Runs the open stream's clock ms on (while it has buffers and the device is not stuck).
  void Advance(uint32_t ms);
  // Advances in 10 ms steps while playing() holds, for at most ms; before each step it waits
  // (up to 10 s) until the stream runs with a buffer queued or playing() no longer holds.
  // False when that wait timed out. A stream reopened at the end of the music holds buffers
  // but stands paused: only playing() going false ends that wait.
  [[nodiscard]] bool RunWhile(const std::function<bool()>& playing, uint32_t ms);
  // Advanced time plus the time-outs waited.
  uint64_t NowMs() const;
  // A stuck device plays nothing and gives nothing back on Stop or Reset.
  void SetStuck(bool stuck);
  void SetRefusing(bool refusing);

  bool HasStream() const;
  size_t GetQueuedCount() const;
  // Every callback made (true without a stream).
  bool IsQuiet() const;
  int GetOpenCount() const;
  std::vector<Played> GetPlayed() const;
  // The short messages only, of every stream.
  std::vector<uint32_t> GetMessages() const;

 private:
  friend class RecordingMidiStream;
  friend class RecordingSink;
  class RecordingSink;
  void Record(int stream, uint64_t at_us, uint32_t message);
  void Closed(RecordingMidiStream* stream);
  bool IsStuck() const;
  // Advance would play: a stream is open, running and holds a buffer, the device not stuck.
  bool IsFed() const;

  mutable std::mutex mutex_;  // the stream, the clock and the switches
  RecordingMidiStream* stream_ = nullptr;
  uint64_t now_ms_ = 0;
  bool stuck_ = false;
  bool refusing_ = false;
  int opened_ = 0;

  mutable std::mutex played_mutex_;
  std::vector<Played> played_;
};

}  // namespace testsupport
