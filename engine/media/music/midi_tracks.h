// Standard MIDI File reading: the header chunk, a cursor per track chunk and the events of a
// track one at a time. Every read stays inside the file's bytes: a chunk that claims more
// bytes than the file holds ends with the file.
#pragma once

#include <cstdint>
#include <vector>

struct MidiTrack {
  static constexpr uint32_t kEnded = 0x1;

  uint32_t flags = 0;
  uint32_t length = 0;             // bytes of the track's data
  const uint8_t* start = nullptr;  // of the track's data, inside the file
  uint32_t cursor = 0;             // offset of the next byte to read
  uint32_t next_tick = 0;          // absolute tick of the next event
  uint8_t running_status = 0;

  bool HasEnded() const { return (flags & kEnded) != 0; }
};

struct MidiEvent {
  uint32_t tick = 0;
  uint8_t status = 0;  // a channel status, 0xF0 or 0xF7 (system exclusive), 0xFF (meta)
  uint8_t data1 = 0;   // of a meta event: its type
  uint8_t data2 = 0;
  uint32_t length = 0;            // bytes of a system-exclusive or meta event
  const uint8_t* data = nullptr;  // those bytes, inside the file

  bool IsMeta(uint8_t type) const { return status == 0xFF && data1 == type; }
};

inline constexpr uint8_t kMetaEndOfTrack = 0x2F;
inline constexpr uint8_t kMetaTempo = 0x51;

struct MidiFileHeader {
  uint16_t format = 0;
  uint16_t track_count = 0;
  uint16_t division = 0;  // ticks per quarter note
};

// Reads the header ("MThd" with length 6) and one "MTrk" chunk per track, each track rewound;
// false for anything else, and when a track's first delta time cannot be read.
bool ReadMidiFile(const uint8_t* data, uint32_t length, MidiFileHeader* header,
                  std::vector<MidiTrack>* tracks);

// Cursor at the start, no running status, tick 0; a track of length 0 has ended, another one
// has its first delta time read as its next tick (false when that fails).
bool RewindTrack(MidiTrack& track);

// A variable-length number at the cursor; false when the track has ended or its data ends
// first.
bool ReadVarLen(MidiTrack& track, uint32_t* value);

// The event at the cursor, then the next delta time (unless the event ended the track).
// False when there is none or it is malformed; *error is then the reason for a person, or
// null for a failure that has none.
bool ReadEvent(MidiTrack& track, MidiEvent* event, const char** error);
