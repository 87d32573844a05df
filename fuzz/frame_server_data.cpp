// The loaders of the server's seat, match and result data on arbitrary bytes; the first byte
// picks the loader. Chairs stay inside the seat table whatever the bytes say.
#include <cstdint>
#include <cstdlib>

#include "frame/records/record_reader.h"
#include "frame_fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzApp& app = TheFuzzApp();
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  SeatRecord seat;
  switch (data[0] % 11) {
    case 0:
      app.LoadTablePlayers(body, length);
      break;
    case 1:
      app.LoadOtherPlayers(body, length);
      break;
    case 2:
      app.ApplyTableAssignment(body, length);
      break;
    case 3:
      app.SetMatchTable(body, length);
      break;
    case 4:
      app.SetTableFromReplay(body, length);
      break;
    case 5:
      app.UnpackReplaySeat(&seat, body, length);
      break;
    case 6:
      app.ApplyPlayerPenalty(body, length);
      break;
    case 7:
      app.UpdatePlayerSilver(body, length);
      break;
    case 8:
      app.UpdatePlayerNames(body, length);
      break;
    case 9:
      app.LoadMatchRanking(body, length);
      break;
    default:
      if (auto result = ReadRecord<GameResultRecord>(body, length)) app.ApplyGameResult(*result);
      break;
  }
  if (app.GetPlayerCount() < 0 || app.GetPlayerCount() > kSeatCount) std::abort();
  for (int chair = 0; chair < kSeatCount; ++chair) (void)app.GetSeatFullName(chair);
  return 0;
}
