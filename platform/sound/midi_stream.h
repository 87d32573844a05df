// MIDI stream output: a client queues buffers of timed stream events; the device plays them in
// order on its own clock and hands each buffer back, in the order it was queued, once its last
// event has sounded. A stream opens paused and plays at 500 000 microseconds per quarter note
// until a tempo event says otherwise. Stop and Reset give every queued buffer back and
// silence every note.
//
// The client hears of the device through its callback, called on a thread of the stream's own
// with the open, done, position and close messages. The callback must not call the stream:
// such a call is refused with MMSYSERR_ERROR.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/msg/message.h"

namespace plat {

// Callback messages.
inline constexpr UINT MOM_OPEN = 0x3C7;
inline constexpr UINT MOM_CLOSE = 0x3C8;
inline constexpr UINT MOM_DONE = 0x3C9;        // p1: the MidiHeader given back
inline constexpr UINT MOM_POSITIONCB = 0x3CA;  // p1: its MidiHeader, p2: the event's offset in it

// Results of the stream operations.
inline constexpr int MMSYSERR_NOERROR = 0;
inline constexpr int MMSYSERR_ERROR = 1;        // called from inside the stream's callback
inline constexpr int MMSYSERR_BADDEVICEID = 2;  // no output to play on
inline constexpr int MMSYSERR_ALLOCATED = 4;    // the device has a stream open already
inline constexpr int MMSYSERR_INVALHANDLE = 5;  // no open stream
inline constexpr int MMSYSERR_NODRIVER = 6;     // the synthesizer could not start
inline constexpr int MMSYSERR_INVALPARAM = 11;
inline constexpr int MIDIERR_STILLPLAYING = 65;  // the buffer is queued already

// A stream event: 12 bytes, its delta time in ticks since the event before it.
struct MidiStreamEvent {
  uint32_t delta_time = 0;
  uint32_t stream_id = 0;
  uint32_t event = 0;  // kind and flags in the top byte, parameter in the low 24 bits
};
static_assert(sizeof(MidiStreamEvent) == 12);

inline constexpr uint32_t MEVT_F_LONG = 0x80000000;      // parameter bytes follow the event
inline constexpr uint32_t MEVT_F_CALLBACK = 0x40000000;  // MOM_POSITIONCB when it sounds
inline constexpr uint8_t MEVT_SHORTMSG = 0x00;           // status + data 1 * 256 + data 2 * 65536
inline constexpr uint8_t MEVT_TEMPO = 0x01;              // microseconds per quarter note
inline constexpr uint8_t MEVT_NOP = 0x02;

inline constexpr uint8_t MidiEventKind(uint32_t event) { return (event >> 24) & 0x3F; }
inline constexpr uint32_t MidiEventParameter(uint32_t event) { return event & 0xFFFFFF; }

// One buffer of stream events. The client owns it and leaves it alone while it is queued.
struct MidiHeader {
  char* data = nullptr;
  uint32_t buffer_length = 0;   // bytes data can hold
  uint32_t bytes_recorded = 0;  // bytes of events in data
  uintptr_t user = 0;           // the client's own
};

class MidiStream;
using MidiStreamProc = void (*)(MidiStream* stream, UINT message, void* instance, uintptr_t p1,
                                uintptr_t p2);

// An open stream. Destroying it closes it: buffers still queued are dropped without being
// given back (so a client resets it first), the callbacks already due are made, MOM_CLOSE last,
// and none comes after.
class MidiStream {
 public:
  virtual ~MidiStream() = default;
  // Ticks per quarter note, 1 to 0x7FFF.
  virtual int SetTimeDivision(uint32_t ticks) = 0;
  virtual int Out(MidiHeader* header) = 0;
  virtual int Restart() = 0;
  virtual int Pause() = 0;
  // Pauses, gives every queued buffer back and silences every note.
  virtual int Stop() = 0;
  // Gives every queued buffer back and silences every note.
  virtual int Reset() = 0;
};

// Opens a stream, or answers null with the reason in *error.
using MidiStreamOpener =
    std::function<std::unique_ptr<MidiStream>(MidiStreamProc proc, void* instance, int* error)>;

// The synthesizer: General MIDI through fluidsynth, mixed into the sound output.
std::unique_ptr<MidiStream> OpenMidiStream(MidiStreamProc proc, void* instance, int* error);

// How a client waits, holding lock, for a condition that its callback makes true and announces
// on cv: at most timeout_ms, answering whether it came true. Real time by default; a test
// device lends its own clock.
using MidiWait = std::function<bool(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                    const std::function<bool()>& done, uint32_t timeout_ms)>;
bool WaitRealTime(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                  const std::function<bool()>& done, uint32_t timeout_ms);

}  // namespace plat
