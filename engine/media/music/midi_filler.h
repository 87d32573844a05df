// Turns a Standard MIDI File into stream buffers: the tracks' events merged by tick (the lower
// track first on a tie), channel messages and tempo changes written as 12-byte stream events,
// everything else left out without shifting the timing. A buffer spans at most the tick limit
// (about 60 ms of music) once a tempo is known. Not thread-safe: its owner keeps one thread
// at a time in it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/media/music/midi_tracks.h"
#include "platform/sound/midi_stream.h"

// One of the player's two stream buffers.
struct MidiStreamBuffer {
  static constexpr uint32_t kCapacity = 1024;

  MidiStreamBuffer();
  plat::MidiHeader header;  // data is the block, buffer_length the capacity
  std::unique_ptr<char[]> block;
  uint32_t first_tick = 0;  // of the buffer's first event
  bool overflow = false;    // the buffer went past the tick limit once
};

class MidiStreamFiller {
 public:
  enum class FillResult { kFilled, kEndOfMusic, kError };
  // A malformed event: the track's index and the reason, or null when there is none.
  using ParseErrorHook = std::function<void(int track, const char* text)>;

  // Fill flags.
  static constexpr uint32_t kFillEnd = 0x1;  // the music ran out
  static constexpr uint32_t kFillError = 0x2;
  static constexpr uint32_t kFillPending = 0x4;  // an event waits for the next buffer

  static constexpr uint32_t kCallbackFlag = plat::MEVT_F_CALLBACK;
  static constexpr uint32_t kTempoEvent = uint32_t{plat::MEVT_TEMPO} << 24;

  explicit MidiStreamFiller(ParseErrorHook on_parse_error = {});

  // Reads the file, which must outlive the filler; false when it is not a Standard MIDI File.
  bool Load(const uint8_t* data, uint32_t length);
  const MidiFileHeader& GetHeader() const { return header_; }

  // Fills the buffer from where the music stands. A first fill starts with the fill flags
  // clear. kEndOfMusic only when the music had run out before and the filler does not loop.
  FillResult Fill(MidiStreamBuffer& buffer, bool first);
  // Every track back at its start and the last tick at 0; false when a track's first delta
  // time cannot be read.
  bool Rewind();
  void ClearFillFlags() { fill_flags_ = 0; }
  uint32_t GetFillFlags() const { return fill_flags_; }

  void SetLooping(bool looping) { looping_ = looping; }
  bool IsLooping() const { return looping_; }
  // The next buffer starts with the current tempo.
  void SetTempoPending() { tempo_pending_ = true; }
  // Microseconds per quarter note of the last tempo written, 0 before the first.
  uint32_t GetTempo() const { return tempo_; }
  uint32_t GetTickLimit() const { return tick_limit_; }
  uint32_t GetLastTick() const { return last_tick_; }

 private:
  enum class AddResult { kWritten, kSkipped, kFull };

  AddResult AddStreamEvent(const MidiEvent& event, MidiStreamBuffer& buffer);
  bool Write(MidiStreamBuffer& buffer, uint32_t delta, uint32_t word);
  // The track with the smallest next tick among those that have not ended, or -1.
  int NextTrack() const;

  ParseErrorHook on_parse_error_;
  MidiFileHeader header_;
  std::vector<MidiTrack> tracks_;
  bool looping_ = false;
  uint32_t last_tick_ = 0;
  uint32_t tick_limit_ = 0;
  uint32_t tempo_ = 0;
  uint32_t tempo_scale_ = 100;  // percent
  bool tempo_pending_ = false;
  uint32_t fill_flags_ = 0;
  MidiEvent pending_;
};
