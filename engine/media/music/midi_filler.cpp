/*
 * Merges the tracks into stream buffers, one buffer for each Fill. Fill takes the earliest track
 * from NextTrack, reads one event from it and passes it to AddStreamEvent, which writes it or
 * reports the buffer full. The tracks' positions, last_tick_, the fill flags and pending_ carry
 * over from one buffer to the next, so buffers must be filled in the order in which they are
 * played. Delta times count from last_tick_, which moves only when an event is written or the
 * music is rewound.
 */
#include "engine/media/music/midi_filler.h"

#include <cstring>

namespace {

constexpr uint32_t kEventSize = sizeof(plat::MidiStreamEvent);

// A control change for controller 7, channel volume. The low half of the status is the channel and
// is masked out, so 0xB0 and 0xB3 both match.
bool IsVolumeChange(const MidiEvent& event) {
  return (event.status & 0xF0) == 0xB0 && event.data1 == 7;
}

}  // namespace

MidiStreamBuffer::MidiStreamBuffer() : block(new char[kCapacity]()) {
  header.data = block.get();
  header.buffer_length = kCapacity;
}

MidiStreamFiller::MidiStreamFiller(ParseErrorHook on_parse_error)
    : on_parse_error_(std::move(on_parse_error)) {}

bool MidiStreamFiller::Load(const uint8_t* data, uint32_t length) {
  return ReadMidiFile(data, length, &header_, &tracks_);
}

bool MidiStreamFiller::Rewind() {
  bool all = true;
  // RewindTrack stands before all, or the first failure would keep the tracks after it from being
  // rewound.
  for (MidiTrack& track : tracks_) all = RewindTrack(track) && all;
  last_tick_ = 0;
  return all;
}

MidiStreamFiller::FillResult MidiStreamFiller::Fill(MidiStreamBuffer& buffer, bool first) {
  buffer.header.bytes_recorded = 0;
  // An event kept for an earlier run must not open this one.
  if (first) {
    fill_flags_ = 0;
    pending_ = MidiEvent{};
  }
  // Set by the fill before, which still returned its last events as kFilled. The end is therefore
  // reported one call later, or, when looping, this buffer goes on from the start of the music.
  if (fill_flags_ & kFillEnd) {
    if (!looping_) return FillResult::kEndOfMusic;
    Rewind();
    fill_flags_ = 0;
  }
  if (fill_flags_ & kFillError) return FillResult::kError;
  if (fill_flags_ & kFillPending) {
    // Cleared first and set again if the event still does not fit, so it stays ahead of whatever
    // the tracks hold next.
    fill_flags_ &= ~kFillPending;
    if (!pending_.IsMeta(kMetaEndOfTrack) && AddStreamEvent(pending_, buffer) == AddResult::kFull) {
      fill_flags_ |= kFillPending;
      return FillResult::kFilled;
    }
  }
  for (;;) {
    const int index = NextTrack();
    if (index < 0) {
      fill_flags_ |= kFillEnd;
      return FillResult::kFilled;
    }
    MidiEvent event;
    const char* error = nullptr;
    if (!ReadEvent(tracks_[index], &event, &error)) {
      // The flag stays, so later fills fail at once until a first fill or ClearFillFlags resets
      // it.
      fill_flags_ |= kFillError;
      if (on_parse_error_ && error != nullptr) on_parse_error_(index, error);
      return FillResult::kError;
    }
    if (event.IsMeta(kMetaEndOfTrack)) continue;
    if (AddStreamEvent(event, buffer) == AddResult::kFull) {
      // The track has already moved past this event; without the copy it would be lost.
      pending_ = event;
      fill_flags_ |= kFillPending;
      return FillResult::kFilled;
    }
  }
}

int MidiStreamFiller::NextTrack() const {
  int best = -1;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    if (tracks_[i].HasEnded()) continue;
    // The strict comparison keeps the lower track on a tie: with next ticks 480, 240 and 240 the
    // result is track 1.
    if (best < 0 || tracks_[i].next_tick < tracks_[best].next_tick) best = static_cast<int>(i);
  }
  return best;
}

MidiStreamFiller::AddResult MidiStreamFiller::AddStreamEvent(const MidiEvent& event,
                                                             MidiStreamBuffer& buffer) {
  if (buffer.header.bytes_recorded == 0) buffer.first_tick = last_tick_;
  if (last_tick_ - buffer.first_tick > tick_limit_) {
    // Past the limit the buffer takes one more event, then it is full.
    if (!buffer.overflow) {
      buffer.overflow = true;
    } else {
      buffer.overflow = false;
      return AddResult::kFull;
    }
  }
  if (tempo_pending_) {
    tempo_pending_ = false;
    if (buffer.header.bytes_recorded + kEventSize > buffer.header.buffer_length) {
      return AddResult::kFull;
    }
    // Written with delta 0, so repeating the tempo does not shift the music. The tempo fills the
    // low 24 bits under the event type.
    if (tempo_ != 0) Write(buffer, 0, tempo_ * 100 / tempo_scale_ | kTempoEvent);
  }
  if (event.status < 0xF0) {
    // Status in the low byte, then the two data bytes: a note-on 0x90 with 60 and 100 gives
    // 0x643C90. Volume changes also carry the callback flag, so the device reports them as it
    // plays them.
    uint32_t word = event.status | uint32_t{event.data1} << 8 | uint32_t{event.data2} << 16;
    if (IsVolumeChange(event)) word |= kCallbackFlag;
    if (!Write(buffer, event.tick - last_tick_, word)) return AddResult::kFull;
    last_tick_ = event.tick;
    return AddResult::kWritten;
  }
  // last_tick_ stays where it is, so the next delta covers the skipped event's time: after a write
  // at tick 100 and a skip at 150, an event at 200 gets delta 100.
  if (!event.IsMeta(kMetaTempo)) return AddResult::kSkipped;  // system exclusive, other metas
  // Three bytes, highest first: 07 A1 20 is 500000 microseconds per quarter note.
  tempo_ = uint32_t{event.data[0]} << 16 | uint32_t{event.data[1]} << 8 | event.data[2];
  if (!Write(buffer, event.tick - last_tick_, tempo_ * 100 / tempo_scale_ | kTempoEvent)) {
    return AddResult::kFull;
  }
  // The ticks in 60 ms: a division of 480 at tempo 500000 gives 57.
  tick_limit_ = uint32_t{header_.division} * 60000 / tempo_;
  last_tick_ = event.tick;
  return AddResult::kWritten;
}

// Writes a whole event or nothing. A 1024-byte buffer takes 85 events of 12 bytes; the next would
// end at 1032 and is refused.
bool MidiStreamFiller::Write(MidiStreamBuffer& buffer, uint32_t delta, uint32_t word) {
  plat::MidiHeader& header = buffer.header;
  if (header.bytes_recorded + kEventSize > header.buffer_length) return false;
  const plat::MidiStreamEvent event{delta, 0, word};
  std::memcpy(header.data + header.bytes_recorded, &event, kEventSize);
  header.bytes_recorded += kEventSize;
  return true;
}
