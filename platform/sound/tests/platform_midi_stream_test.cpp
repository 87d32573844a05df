// test-label: threads
// The MIDI stream device as its clients rely on it, on the recording sink's virtual clock:
// buffers come back in order once they have sounded, the stream opens paused at the default
// tempo, Stop and Reset give everything back and silence the notes, and only flagged events
// call back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <mutex>
#include <vector>

#include "platform/sound/midi_stream.h"
#include "platform/tests/support/recording_midi_device.h"
#include "platform/tests/support/wait_until.h"

namespace {

using testsupport::RecordingMidiDevice;
using Played = RecordingMidiDevice::Played;

// One callback, kept as plain values so that whole sequences compare with ==. For a finished
// buffer p1 is the address of its header.
struct Notice {
  plat::UINT message;
  uintptr_t p1;
  uintptr_t p2;
  bool operator==(const Notice&) const = default;
};

// What the stream called back with, in order.
struct Callbacks {
  static void Proc(plat::MidiStream*, plat::UINT message, void* instance, uintptr_t p1,
                   uintptr_t p2) {
    // The instance is the pointer given when the stream was opened. The lock lets a callback
    // arrive while the test is taking the list.
    auto* self = static_cast<Callbacks*>(instance);
    std::lock_guard lock(self->mutex);
    self->notices.push_back({message, p1, p2});
  }
  std::vector<Notice> Take() {
    std::lock_guard lock(mutex);
    // Leaves the list empty, so a later Take reports only what came after this one.
    return std::exchange(notices, {});
  }
  std::mutex mutex;
  std::vector<Notice> notices;
};

// A buffer of stream events.
struct Buffer {
  // Lays the events out back to back as raw bytes, 12 for each. One event gives bytes_recorded 12
  // and buffer_length 24, and an empty list gives 0 and 12.
  explicit Buffer(std::initializer_list<plat::MidiStreamEvent> events) {
    for (const plat::MidiStreamEvent& e : events) {
      const char* bytes = reinterpret_cast<const char*>(&e);
      data.insert(data.end(), bytes, bytes + sizeof e);
    }
    data.resize(data.size() + 12);  // room the events do not use
    // Set only after the last resize, which may move the bytes. A test that changes data
    // afterwards has to set this again.
    header.data = data.data();
    header.buffer_length = static_cast<uint32_t>(data.size());
    header.bytes_recorded = static_cast<uint32_t>(data.size() - 12);
  }
  uintptr_t Id() { return reinterpret_cast<uintptr_t>(&header); }
  std::vector<char> data;
  plat::MidiHeader header;
};

// Packs a short message with the status in the lowest byte: Short(0x90, 60, 100) is 0x00643C90.
// The top byte stays 0, which leaves room to OR in a flag such as MEVT_F_CALLBACK.
constexpr uint32_t Short(int status, int data1, int data2 = 0) {
  return static_cast<uint32_t>(status | data1 << 8 | data2 << 16);
}
// The event type sits in the top byte, and the 24 bits below it take the microseconds a quarter.
constexpr uint32_t kTempo = uint32_t{plat::MEVT_TEMPO} << 24;

class MidiStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int error = -1;
    stream_ = device_.Opener()(&Callbacks::Proc, &callbacks_, &error);
    ASSERT_NE(stream_, nullptr);
    // With 96 ticks a quarter and 500 000 us a quarter, a tick lasts about 5.2 ms, and 96 ticks
    // last 500 ms. The times in the tests below rest on this.
    ASSERT_EQ(stream_->SetTimeDivision(96), plat::MMSYSERR_NOERROR);
  }
  // What was called back once every callback due has been made.
  std::vector<Notice> Settled() {
    // Waits in real time, up to 10 seconds, without moving the virtual clock. Taking the notices
    // before the device is quiet could miss one that is still due.
    EXPECT_TRUE(
        testsupport::WaitUntil([&] { return device_.IsQuiet(); }, std::chrono::seconds(10)));
    return callbacks_.Take();
  }

  RecordingMidiDevice device_;
  Callbacks callbacks_;
  // Declared last so that it is destroyed first: closing calls back into callbacks_ and uses
  // device_, which must both still exist.
  std::unique_ptr<plat::MidiStream> stream_;
};

TEST_F(MidiStreamTest, OpensPausedAndPlaysAtTheDefaultTempoUntilATempoEvent) {
  EXPECT_EQ(Settled(), (std::vector<Notice>{{plat::MOM_OPEN, 0, 0}}));
  Buffer buffer({{0, 0, Short(0x90, 60, 100)},
                 {96, 0, Short(0x80, 60)},  // a quarter at 500 000 us
                 {0, 0, 250000 | kTempo},   // twice as fast from here
                 {96, 0, Short(0x90, 62, 100)}});
  ASSERT_EQ(stream_->Out(&buffer.header), plat::MMSYSERR_NOERROR);
  // These two seconds pass while paused and do not count: the first note is later recorded at time
  // 0, not at 2 000 000.
  device_.Advance(2000);
  EXPECT_TRUE(device_.GetPlayed().empty());  // paused
  ASSERT_EQ(stream_->Restart(), plat::MMSYSERR_NOERROR);
  device_.Advance(2000);
  // The first 96 ticks take 500 000 us. The tempo event then halves the quarter, so the next 96
  // take 250 000 us and the last note falls at 750 000.
  EXPECT_EQ(device_.GetPlayed(), (std::vector<Played>{{1, 0, Short(0x90, 60, 100)},
                                                      {1, 500000, Short(0x80, 60)},
                                                      {1, 750000, Short(0x90, 62, 100)}}));
  EXPECT_EQ(Settled(), (std::vector<Notice>{{plat::MOM_DONE, buffer.Id(), 0}}));
}

TEST_F(MidiStreamTest, BuffersComeBackInOrderOnceTheirLastEventHasSounded) {
  // The first buffer ends at tick 96, or 500 ms, and the second 96 ticks later, at 1000 ms. The
  // empty one has no time of its own and comes back straight after the second.
  Buffer first({{0, 0, Short(0x90, 60, 100)}, {96, 0, Short(0x80, 60)}});
  Buffer second({{96, 0, Short(0x90, 62, 100)}});
  Buffer empty({});
  ASSERT_EQ(stream_->Out(&first.header), plat::MMSYSERR_NOERROR);
  ASSERT_EQ(stream_->Out(&second.header), plat::MMSYSERR_NOERROR);
  ASSERT_EQ(stream_->Out(&empty.header), plat::MMSYSERR_NOERROR);
  // A header that is still queued cannot be queued again.
  EXPECT_EQ(stream_->Out(&first.header), plat::MIDIERR_STILLPLAYING);
  stream_->Restart();
  // Takes the MOM_OPEN notice away, so the checks below see only buffers coming back.
  Settled();
  // One millisecond short of the first buffer's end, to show that it does not come back early.
  device_.Advance(499);
  EXPECT_EQ(Settled(), std::vector<Notice>{});
  device_.Advance(1);
  EXPECT_EQ(Settled(), (std::vector<Notice>{{plat::MOM_DONE, first.Id(), 0}}));
  device_.Advance(500);
  EXPECT_EQ(Settled(), (std::vector<Notice>{{plat::MOM_DONE, second.Id(), 0},
                                            {plat::MOM_DONE, empty.Id(), 0}}));
  EXPECT_EQ(device_.GetQueuedCount(), 0u);
}

TEST_F(MidiStreamTest, StopAndResetGiveEveryBufferBackAndSilenceTheNotes) {
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "Stop" : "Reset");
    // The second event is due after 960 ticks, which is 5 seconds. After the 10 ms below the
    // buffer is still unfinished, so its MOM_DONE can only come from Stop or Reset.
    Buffer first({{0, 0, Short(0x90, 60, 100)}, {960, 0, Short(0x80, 60)}});
    Buffer second({{0, 0, Short(0x90, 62, 100)}});
    stream_->Out(&first.header);
    stream_->Out(&second.header);
    stream_->Restart();
    device_.Advance(10);
    Settled();
    ASSERT_EQ(stop ? stream_->Stop() : stream_->Reset(), plat::MMSYSERR_NOERROR);
    // The second buffer has not begun to play, yet it comes back too, after the first.
    EXPECT_EQ(Settled(), (std::vector<Notice>{{plat::MOM_DONE, first.Id(), 0},
                                              {plat::MOM_DONE, second.Id(), 0}}));
    EXPECT_EQ(device_.GetPlayed().back().message, RecordingMidiDevice::kSilence);
    // Stop also pauses: a buffer queued afterwards waits for Restart.
    Buffer next({{0, 0, Short(0x90, 64, 100)}});
    stream_->Out(&next.header);
    device_.Advance(10);
    // Reset leaves the stream running, so there the new buffer plays and comes back at once.
    EXPECT_EQ(Settled().size(), stop ? 0u : 1u);
    // Gives back the buffer that still waits after Stop, before it goes out of scope at the end of
    // this pass.
    stream_->Reset();
    Settled();
  }
}

TEST_F(MidiStreamTest, OnlyFlaggedEventsCallBackWithTheirOffset) {
  Buffer buffer({{0, 0, Short(0xB0, 7, 100)},
                 {10, 0, Short(0xB1, 7, 64) | plat::MEVT_F_CALLBACK},
                 {10, 0, Short(0x91, 60, 100)}});
  stream_->Out(&buffer.header);
  stream_->Restart();
  // Only MOM_OPEN is due here. The flagged event comes 10 ticks in, and the clock has not moved
  // yet.
  Settled();
  device_.Advance(1000);
  // The second parameter is the event's byte offset in the buffer: one 12-byte event stands before
  // the flagged one, so it is 12.
  EXPECT_EQ(Settled(), (std::vector<Notice>{{plat::MOM_POSITIONCB, buffer.Id(), 12},
                                            {plat::MOM_DONE, buffer.Id(), 0}}));
  EXPECT_EQ(device_.GetMessages().size(), 3u);  // a flagged event sounds too
}

TEST_F(MidiStreamTest, LongEventsAndNoOperationsAreNotPlayedButKeepTheirTime) {
  // A long event carries its 5 bytes after it, padded to 8.
  Buffer buffer({{0, 0, Short(0x90, 60, 100)}, {10, 0, plat::MEVT_F_LONG | 5}});
  // Cuts off the spare bytes the constructor added, so that the long event's data follows directly
  // after it.
  buffer.data.resize(buffer.header.bytes_recorded);
  buffer.data.insert(buffer.data.end(), {1, 2, 3, 4, 5, 0, 0, 0});
  // Like the long event before them, both wait 10 ticks. The note-off therefore falls at tick 30,
  // although the two events between the notes make no sound.
  for (plat::MidiStreamEvent e : {plat::MidiStreamEvent{10, 0, uint32_t{plat::MEVT_NOP} << 24},
                                  plat::MidiStreamEvent{10, 0, Short(0x80, 60)}}) {
    const char* bytes = reinterpret_cast<const char*>(&e);
    buffer.data.insert(buffer.data.end(), bytes, bytes + sizeof e);
  }
  // The insertions may have moved the bytes, so the pointer and both sizes are set anew.
  buffer.header.data = buffer.data.data();
  buffer.header.buffer_length = buffer.header.bytes_recorded =
      static_cast<uint32_t>(buffer.data.size());
  stream_->Out(&buffer.header);
  stream_->Restart();
  device_.Advance(1000);
  // 30 ticks at 500 000 us a quarter of 96 ticks.
  EXPECT_EQ(device_.GetPlayed(),
            (std::vector<Played>{{1, 0, Short(0x90, 60, 100)}, {1, 156250, Short(0x80, 60)}}));
}

TEST_F(MidiStreamTest, ClosingDropsWhatIsQueuedAndCallsBackCloseLast) {
  Buffer buffer({{0, 0, Short(0x90, 60, 100)}});
  // The stream has not been restarted, so the buffer is still queued when it closes and gets no
  // MOM_DONE.
  stream_->Out(&buffer.header);
  stream_.reset();
  // Taken without waiting: the close notice has been made by the time the destructor returns.
  EXPECT_EQ(callbacks_.Take(),
            (std::vector<Notice>{{plat::MOM_OPEN, 0, 0}, {plat::MOM_CLOSE, 0, 0}}));
  EXPECT_FALSE(device_.HasStream());
}

TEST(MidiStreamCallback, CallsFromInsideTheCallbackAreRefused) {
  struct Caller {
    static void Proc(plat::MidiStream* stream, plat::UINT message, void* instance, uintptr_t p1,
                     uintptr_t) {
      if (message != plat::MOM_DONE) return;
      auto* self = static_cast<Caller*>(instance);
      // Queues the buffer that has just come back, from inside its own MOM_DONE. The call must
      // return with an error rather than deadlock.
      const int result = stream->Out(reinterpret_cast<plat::MidiHeader*>(p1));
      std::lock_guard lock(self->mutex);
      self->results.push_back(result);
    }
    std::mutex mutex;
    std::vector<int> results;
  } caller;
  RecordingMidiDevice device;
  int error = 0;
  std::unique_ptr<plat::MidiStream> stream = device.Opener()(&Caller::Proc, &caller, &error);
  Buffer buffer({{0, 0, Short(0x90, 60, 100)}});
  stream->Out(&buffer.header);
  stream->Restart();
  device.Advance(10);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return device.IsQuiet(); }, std::chrono::seconds(10)));
  std::lock_guard lock(caller.mutex);
  // Exactly one result also shows that the refused buffer was not queued, since it would have come
  // back a second time.
  EXPECT_EQ(caller.results, std::vector<int>{plat::MMSYSERR_ERROR});
}

TEST_F(MidiStreamTest, RefusesWhatItCannotPlay) {
  EXPECT_EQ(stream_->SetTimeDivision(0), plat::MMSYSERR_INVALPARAM);
  EXPECT_EQ(stream_->SetTimeDivision(0x8000), plat::MMSYSERR_INVALPARAM);
  EXPECT_EQ(stream_->Out(nullptr), plat::MMSYSERR_INVALPARAM);
  Buffer buffer({{0, 0, Short(0x90, 60, 100)}});
  // One byte more than the buffer holds: 25 recorded in a length of 24.
  buffer.header.bytes_recorded = buffer.header.buffer_length + 1;
  EXPECT_EQ(stream_->Out(&buffer.header), plat::MMSYSERR_INVALPARAM);
  int error = 0;
  // The fixture's stream is still open, and the device gives out only one at a time.
  EXPECT_EQ(device_.Opener()(&Callbacks::Proc, &callbacks_, &error), nullptr);
  EXPECT_EQ(error, plat::MMSYSERR_ALLOCATED);
}

}  // namespace
