/*
 * Turns a MIDI file image into one cursor per track and decodes events from a cursor on demand.
 * Nothing is copied: tracks and event data point into the caller's bytes, which must outlive both.
 * While a track has not ended, next_tick is the tick of the event at its cursor: RewindTrack reads
 * the first delta, and ReadEvent stamps its event with next_tick before it adds the delta that
 * follows. Reads inside a track go through ReadByte and TakeBytes, which keep the cursor at or
 * below the track's length.
 */
#include "engine/media/music/midi_tracks.h"

#include <cstring>

namespace {

constexpr uint32_t kHeaderSize = 14;  // "MThd", length 6, three 16-bit words
constexpr uint32_t kChunkHead = 8;    // four letters and a 32-bit length

// Big-endian, so 00 00 00 06 gives 6. Each shifted byte is widened to unsigned first; as an int, a
// top byte of 0x80 or more would be shifted into the sign bit.
uint32_t Read32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

bool ReadByte(MidiTrack& track, uint8_t* value) {
  if (track.cursor >= track.length) return false;
  *value = track.start[track.cursor++];
  return true;
}

// length bytes at the cursor, left in the file.
bool TakeBytes(MidiTrack& track, uint32_t length, const uint8_t** bytes) {
  // Compared with the bytes left rather than as cursor + length, which could wrap round 32 bits
  // for a huge length and pass.
  if (length > track.length - track.cursor) return false;
  *bytes = track.start + track.cursor;
  track.cursor += length;
  return true;
}

bool HasOneDataByte(uint8_t status) { return status >= 0xC0 && status <= 0xDF; }

// A system-exclusive or meta event's length and bytes.
bool ReadBlock(MidiTrack& track, MidiEvent* event, const char* no_length, const char* truncated,
               const char** error) {
  if (!ReadVarLen(track, &event->length)) {
    *error = no_length;
    return false;
  }
  if (!TakeBytes(track, event->length, &event->data)) {
    *error = truncated;
    return false;
  }
  return true;
}

bool ReadChannelData(MidiTrack& track, MidiEvent* event) {
  return ReadByte(track, &event->data1) &&
         (HasOneDataByte(event->status) || ReadByte(track, &event->data2));
}

}  // namespace

bool ReadMidiFile(const uint8_t* data, uint32_t length, MidiFileHeader* header,
                  std::vector<MidiTrack>* tracks) {
  if (data == nullptr || length < kHeaderSize || std::memcmp(data, "MThd", 4) != 0 ||
      Read32(data + 4) != 6) {
    return false;
  }
  header->format = Read16(data + 8);
  header->track_count = Read16(data + 10);
  header->division = Read16(data + 12);
  // Each track needs a chunk head, so the count is bounded by the bytes present.
  if (header->track_count > (length - kHeaderSize) / kChunkHead) return false;
  tracks->assign(header->track_count, MidiTrack{});
  uint32_t at = kHeaderSize;
  for (MidiTrack& track : *tracks) {
    // at never passes length, since each track is cut to the bytes present, so this subtraction
    // cannot wrap.
    if (length - at < kChunkHead || std::memcmp(data + at, "MTrk", 4) != 0) return false;
    const uint32_t declared = Read32(data + at + 4);
    const uint32_t present = length - at - kChunkHead;
    track.start = data + at + kChunkHead;
    track.length = declared < present ? declared : present;
    if (!RewindTrack(track)) return false;
    at += kChunkHead + track.length;
  }
  return true;
}

bool RewindTrack(MidiTrack& track) {
  track.cursor = 0;
  track.running_status = 0;
  track.next_tick = 0;
  track.flags = 0;
  // An empty track has no delta to read; it counts as ended so that it does not fail the whole
  // file.
  if (track.length == 0) {
    track.flags |= MidiTrack::kEnded;
    return true;
  }
  return ReadVarLen(track, &track.next_tick);
}

bool ReadVarLen(MidiTrack& track, uint32_t* value) {
  if (track.HasEnded()) return false;
  uint32_t result = 0;
  uint8_t byte = 0;
  do {
    if (!ReadByte(track, &byte)) return false;
    // Seven bits a byte, highest first, the top bit saying that more follow: 0x81 0x48 gives 1 *
    // 128 + 72 = 200.
    result = result * 128 + (byte & 0x7F);
  } while (byte & 0x80);
  *value = result;
  return true;
}

bool ReadEvent(MidiTrack& track, MidiEvent* event, const char** error) {
  *error = nullptr;
  *event = MidiEvent{};
  uint8_t byte = 0;
  if (track.HasEnded() || !ReadByte(track, &byte)) return false;
  if (byte >= 0x80 && byte <= 0xEF) {
    event->status = byte;
    track.running_status = byte;
    if (!ReadChannelData(track, event)) return false;
  } else if (byte == 0xF0 || byte == 0xF7) {
    event->status = byte;
    if (!ReadBlock(track, event, "SysEx event truncated (length)", "SysEx event truncated",
                   error)) {
      return false;
    }
  } else if (byte == 0xFF) {
    event->status = byte;
    if (!ReadByte(track, &event->data1) ||
        !ReadBlock(track, event, "Meta event truncated (length)", "Meta event truncated", error)) {
      return false;
    }
    // Set before the delta is read below, so that the last event needs no delta after it.
    if (event->data1 == kMetaEndOfTrack) track.flags |= MidiTrack::kEnded;
    // A tempo needs its three bytes and may not be 0: it divides the tick limit.
    if (event->data1 == kMetaTempo &&
        (event->length < 3 || (event->data[0] | event->data[1] | event->data[2]) == 0)) {
      *error = "Invalid tempo event";
      return false;
    }
  } else if (byte >= 0x80) {
    return false;  // 0xF1 to 0xFE have no place in a file
  } else {
    if (track.running_status == 0) {
      *error = "Reference to missing running status.";
      return false;
    }
    event->status = track.running_status;
    event->data1 = byte;
    if (!HasOneDataByte(event->status) && !ReadByte(track, &event->data2)) return false;
  }
  event->tick = track.next_tick;
  if (!track.HasEnded()) {
    uint32_t delta = 0;
    // A track whose bytes stop after an ordinary event fails here with no reason given: it has to
    // finish with an end-of-track event.
    if (!ReadVarLen(track, &delta)) return false;
    track.next_tick += delta;
  }
  return true;
}
