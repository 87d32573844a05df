// Plays a Standard MIDI File held in memory on a MIDI stream device (the synthesizer unless
// told otherwise). Loading opens the stream, paused, with two 1024-byte buffers queued; as the
// device gives a buffer back, the player's feeder thread fills it again and queues it, so no
// device call is ever made from inside the device's callback. Channel-volume changes
// (controller 7) are noted as they sound, and posted to an owner window when there is one.
//
// Stopping is a handshake with the device: the player stops and resets the stream, then waits
// (at most kStopWaitMs) until both buffers are back before it closes the stream. When the
// music runs out the player stops by itself, rewinds and reopens the stream, so the next Play
// starts from the beginning.
//
// The operations are meant for one thread (the UI thread); the feeder and the device's
// callback thread are the player's own.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/media/music/midi_filler.h"
#include "platform/msg/window_handle.h"
#include "platform/sound/midi_stream.h"

// Posted to the owner window: wParam the player, lParam percent * 65536 + channel.
inline constexpr plat::UINT WM_MIDI_CC_VOLUME = 1047;

struct MidiPlayerOptions {
  plat::MidiStreamOpener open_stream = plat::OpenMidiStream;
  plat::MidiWait wait = plat::WaitRealTime;
  // A device error, with the device's code; on the thread that met it.
  std::function<void(int code)> on_midi_error;
  MidiStreamFiller::ParseErrorHook on_parse_error;
};

class CMidiPlayer {
 public:
  static constexpr uint32_t kStopWaitMs = 2000;
  enum State : int {
    kIdle = 0,  // playing, or not started
    kStopping = 100,
    kStopped = 200,
    kEnding = 300,  // the music ran out; the last buffers are still in the device
  };

  explicit CMidiPlayer(MidiPlayerOptions options = {});
  ~CMidiPlayer();
  CMidiPlayer(const CMidiPlayer&) = delete;
  CMidiPlayer& operator=(const CMidiPlayer&) = delete;

  // Takes the file image (length bytes) and opens the stream; 1 on success. A player loads
  // once: a second Load answers 0.
  int Load(std::unique_ptr<char[]> data, uint32_t length, plat::HWND owner);
  // With loop the music starts over inside the player when it runs out. Play while paused
  // resumes; while playing it stops (reopening) and starts again. 0 on a device error.
  int Play(int loop);
  // With reopen the stream is opened and filled again, so Play can follow. 0 on a device
  // error.
  int Stop(int reopen);
  void Pause();
  void Resume();
  // Every track back at its start; 0 without data or when a track's first delta cannot be
  // read.
  int Rewind();

  // 1 from Play until the music is stopped, or has run out and the player stands rewound with
  // the stream reopened; paused music is playing.
  int IsPlaying() const;
  int GetState() const;
  // The channel's volume in percent, from its last controller-7 change (100 until then).
  int GetChannelVolume(int channel) const;

 private:
  enum class JobKind { kRefill, kFinish };
  struct Job {
    JobKind kind;
    uint64_t generation;  // of the stream the job is for
  };

  static void MidiStreamCallback(plat::MidiStream* stream, plat::UINT message, void* instance,
                                 uintptr_t p1, uintptr_t p2);
  void OnBufferDone(plat::MidiStream* stream);
  void OnPositionCallback(plat::MidiStream* stream, const plat::MidiHeader* header,
                          uintptr_t offset);
  void OnMidiError(int code);

  // With control_mutex_ held.
  int OpenStream();
  void CloseStream();
  int StopLocked(int reopen);
  void ResumeLocked();
  bool Send(MidiStreamBuffer& buffer);
  void Refill(uint64_t generation);
  void Finish(uint64_t generation);

  // With state_mutex_ held.
  void Schedule(JobKind kind);

  void FeederLoop();

  const MidiPlayerOptions options_;

  // The file, the filler, the stream and its buffers: one operation at a time, from the
  // caller or the feeder.
  std::mutex control_mutex_;
  std::unique_ptr<char[]> data_;
  MidiStreamFiller filler_;
  std::unique_ptr<plat::MidiStream> stream_;
  std::array<MidiStreamBuffer, 2> buffers_;
  int refill_index_ = 0;
  bool loaded_ = false;
  bool paused_ = false;

  // What the device's callbacks see and change. Lock order: control_mutex_ first.
  mutable std::mutex state_mutex_;
  std::condition_variable returned_cv_;  // buffers came back, or the state changed
  std::condition_variable work_cv_;
  int state_ = kIdle;
  bool playing_ = false;
  bool finishing_ = false;  // the music ran out; the player is rewinding and reopening
  int returned_ = 2;        // buffers not in the device
  plat::HWND owner_ = plat::kNoWindow;
  const plat::MidiStream* live_stream_ = nullptr;  // callbacks of any other are stale
  uint64_t generation_ = 0;                        // moves on with every stream opened or closed
  std::deque<Job> jobs_;
  bool quit_ = false;
  std::array<int, 16> volumes_;

  std::thread feeder_;
};
