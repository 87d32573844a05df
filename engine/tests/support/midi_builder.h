// Standard MIDI Files built event by event for the music tests, and the stream events a
// buffer holds, read back.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sound/midi_stream.h"

namespace midi {

// Seven bits go in each byte, most significant group first, with the high bit set on all but the
// last byte. 200 (0xC8) starts as 48, then the remaining 1 goes in front as 81, giving 81 48; zero
// still yields one byte.
inline std::string VarLen(uint32_t value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  return bytes;
}

// Each int keeps only its low 8 bits, and zero bytes stay in the string because they are appended
// one char at a time.
inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

// An event of a track: its delta time, then its bytes as given.
inline std::string Event(uint32_t delta, const std::string& bytes) { return VarLen(delta) + bytes; }
inline std::string Event(uint32_t delta, std::initializer_list<int> bytes) {
  return Event(delta, Bytes(bytes));
}

// The channel is ORed into the status byte, so it must be 0 to 15: channel 2 gives 0x92.
inline std::string NoteOn(uint32_t delta, int channel, int key, int velocity = 100) {
  return Event(delta, {0x90 | channel, key, velocity});
}
inline std::string NoteOff(uint32_t delta, int channel, int key) {
  return Event(delta, {0x80 | channel, key, 0});
}
inline std::string Control(uint32_t delta, int channel, int controller, int value) {
  return Event(delta, {0xB0 | channel, controller, value});
}
inline std::string Program(uint32_t delta, int channel, int program) {
  return Event(delta, {0xC0 | channel, program});
}
inline std::string Meta(uint32_t delta, int type, const std::string& data) {
  return Event(delta, Bytes({0xFF, type}) + VarLen(static_cast<uint32_t>(data.size())) + data);
}
// The three data bytes run high to low: 500000 is 0x07A120 and becomes 07 A1 20. Bits above the
// 24th are dropped.
inline std::string Tempo(uint32_t delta, uint32_t us_per_quarter) {
  return Meta(delta, 0x51,
              Bytes({static_cast<int>(us_per_quarter >> 16 & 0xFF),
                     static_cast<int>(us_per_quarter >> 8 & 0xFF),
                     static_cast<int>(us_per_quarter & 0xFF)}));
}
// The length counts only data, so a closing F7 must be part of data.
inline std::string SysEx(uint32_t delta, const std::string& data) {
  return Event(delta, Bytes({0xF0}) + VarLen(static_cast<uint32_t>(data.size())) + data);
}
inline std::string EndOfTrack(uint32_t delta = 0) { return Meta(delta, 0x2F, ""); }

inline std::string Be32(uint32_t v) {
  return Bytes({static_cast<int>(v >> 24), static_cast<int>(v >> 16 & 0xFF),
                static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)});
}
inline std::string Be16(uint32_t v) {
  return Bytes({static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)});
}

// A track chunk of the events, in order.
inline std::string Track(std::initializer_list<std::string> events) {
  std::string data;
  // No end-of-track event is added here; a caller that wants one lists EndOfTrack() last.
  for (const std::string& e : events) data += e;
  return "MTrk" + Be32(static_cast<uint32_t>(data.size())) + data;
}

inline std::string File(int format, int division, std::initializer_list<std::string> tracks) {
  std::string file =
      "MThd" + Be32(6) + Be16(format) + Be16(static_cast<uint32_t>(tracks.size())) + Be16(division);
  for (const std::string& t : tracks) file += t;
  return file;
}

// A copy as the resource module hands data out: the bytes and one zero byte.
inline std::unique_ptr<char[]> Block(const std::string& file) {
  // make_unique zero-fills the array, which supplies the byte after the copied file.
  auto block = std::make_unique<char[]>(file.size() + 1);
  std::memcpy(block.get(), file.data(), file.size());
  return block;
}

// A short message's stream word.
constexpr uint32_t Word(int status, int data1, int data2 = 0) {
  // Status in the low byte: Word(0x90, 60, 100) is 0x643C90.
  return static_cast<uint32_t>(status | data1 << 8 | data2 << 16);
}

struct StreamEvent {
  uint32_t delta = 0;
  uint32_t word = 0;
  bool operator==(const StreamEvent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when printing a failed comparison.
inline void PrintTo(const StreamEvent& e, std::ostream* os) {
  *os << "{" << e.delta << ", 0x" << std::hex << e.word << std::dec << "}";
}

inline std::vector<StreamEvent> EventsOf(const plat::MidiHeader& header) {
  std::vector<StreamEvent> events;
  // Steps over fixed 12-byte records, so the buffer must hold short events only. A partial record
  // at the end is skipped: 30 recorded bytes give two events.
  for (uint32_t at = 0; at + 12 <= header.bytes_recorded; at += 12) {
    plat::MidiStreamEvent e;
    // Copying avoids any alignment demand on data + at.
    std::memcpy(&e, header.data + at, 12);
    events.push_back({e.delta_time, e.event});
  }
  return events;
}

}  // namespace midi
