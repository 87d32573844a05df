// The replay reader on outside bytes. The first byte picks the variant and whether the rest
// is a whole file or an uncompressed body behind a written header; an accepted stream is
// walked record by record and its state block read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/panels/replay/replay_file.h"

namespace {

void Walk(const ReplayStream& stream) {
  size_t at = stream.StreamStart();
  for (int32_t i = 0; i < stream.RecordCount(); ++i) {
    const auto record = stream.RecordAt(at);
    if (!record) std::abort();  // checked streams hold every counted record
    if (record->length > 0) {
      volatile uint8_t sink = record->data[record->length - 1];
      (void)sink;
    }
    at += sizeof(ReplayRecordHead) + record->length;
  }
  size_t length = 0;
  if (const uint8_t* state = stream.StateRecord(&length); state != nullptr && length > 0) {
    volatile uint8_t sink = state[length - 1];
    (void)sink;
  }
  for (int i = 0; i <= kMaxReplaySeats; ++i) (void)stream.SeatRecordAt(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const ReplayKind kind = (data[0] & 1) != 0 ? ReplayKind::kMatch : ReplayKind::kOrdinary;
  if ((data[0] & 2) == 0) {
    const ReplayReadResult result = ReadReplayFile(kind, data + 1, size - 1, "vemo", 3, 1);
    if (result.refusal == ReplayRefusal::kNone)
      Walk(result.stream);
    else if (!result.stream.Empty())
      std::abort();
    return 0;
  }
  // The body as the recorder would hold it, with the header's count and state offset taken
  // from the input's next eight bytes.
  if (size < 9) return 0;
  ReplayStream stream;
  stream.Begin(kind, ReplayIdentity{}, ReplayClock{});
  int32_t count = 0, state = 0;
  std::memcpy(&count, data + 1, 4);
  std::memcpy(&state, data + 5, 4);
  stream.SetWord(stream.Layout().recordCountAt, count);
  stream.SetWord(stream.Layout().stateOffsetAt, state);
  stream.AppendRaw(data + 9, size - 9);
  if (CheckReplayStream(stream) == ReplayRefusal::kNone) Walk(stream);
  return 0;
}
