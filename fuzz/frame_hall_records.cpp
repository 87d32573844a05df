// The hall's records on arbitrary bytes; the first byte picks table data, match data, a
// spectator record, player-left, player detail or a sign reply.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/records/enter_data.h"
#include "frame/records/hall_records.h"
#include "frame/records/record_reader.h"
#include "frame_fuzz_app.h"
#include "platform/text/dbcs.h"

// Feeds one input to the process-wide application, then reads back the name at every seat. Table
// and match bytes go to the application raw; the other cases act only if ReadRecord yields a
// record. The application outlives the call, so an outcome can depend on earlier inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzApp& app = TheFuzzApp();
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  // A first byte of 11 gives 11 % 6 = 5, which lands in default.
  switch (data[0] % 6) {
    case 0:
      app.LoadEnterData(body, length);
      break;
    case 1:
      app.LoadMatchEnterData(body, length);
      break;
    case 2:
      if (auto record = ReadRecord<LookOnRecord>(body, length)) app.AddLookOn(*record);
      break;
    case 3:
      if (auto left = ReadRecord<HallPlayerLeft>(body, length)) (void)app.FindUser(left->userId);
      break;
    case 4:
      if (auto detail = ReadRecord<SeatRecord>(body, length)) {
        (void)app.GetUserFullName(detail->userId);
        (void)plat::FieldText(detail->name, sizeof detail->name);
      }
      break;
    default:
      if (auto reply = ReadRecord<HallSignReply>(body, length)) {
        // A text longer than its field would have run past the end of sign.
        if (plat::FieldText(reply->sign, sizeof reply->sign).size() > sizeof reply->sign) {
          std::abort();
        }
      }
      break;
  }
  // Runs whichever case was taken, even when no record was read.
  for (int chair = 0; chair < kSeatCount; ++chair) (void)app.GetSeatFullName(chair);
  return 0;
}
