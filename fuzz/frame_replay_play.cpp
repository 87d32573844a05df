// A replay stream taken by the reader, played record by record into the frame's notification
// chain, as the board plays it: the first byte picks the variant, the rest is a whole file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frame/notify/notify_handler.h"
#include "frame/panels/replay/replay_file.h"
#include "frame_fuzz_app.h"

namespace {

class CountingHandler : public CNotifyHandler {
 public:
  int OnNotify(uint32_t code, const void* data, size_t length) override {
    ++count;
    return CNotifyHandler::OnNotify(code, data, length);
  }
  int64_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzApp& app = TheFuzzApp();
  const ReplayKind kind = (data[0] & 1) != 0 ? ReplayKind::kMatch : ReplayKind::kOrdinary;
  const ReplayReadResult read = ReadReplayFile(kind, data + 1, size - 1, "vemo", 3, 1);
  if (read.refusal != ReplayRefusal::kNone) return 0;
  CountingHandler handler;
  size_t at = read.stream.StreamStart();
  for (int32_t i = 0; i < read.stream.RecordCount(); ++i) {
    const auto record = read.stream.RecordAt(at);
    if (!record) std::abort();
    handler.OnNotify(static_cast<uint32_t>(record->code), record->data, record->length);
    at += sizeof(ReplayRecordHead) + record->length;
  }
  if (handler.count != read.stream.RecordCount()) std::abort();
  if (app.GetPlayerCount() < 0 || app.GetPlayerCount() > kSeatCount) std::abort();
  return 0;
}
