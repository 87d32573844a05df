// The hall's signature of the client's web addresses: a request posted to the hall and a
// reply that reaches the wait dialog, with the UI thread waiting in the restricted pump.
#include <vector>

#include "frame/app/platform_app.h"
#include "frame/comm/comm_wait_box.h"
#include "frame/records/hall_records.h"
#include "frame/records/record_reader.h"
#include "net/base/ksl_log.h"
#include "platform/msg/message_core.h"
#include "platform/msg/restricted_pump.h"
#include "platform/text/dbcs.h"
#include "platform/time/clock.h"

namespace {
constexpr uint32_t kSignWaitMs = 6000;
constexpr size_t kSignTextMax = 255;
}  // namespace

std::string CPlatformApp::RequestHallSign() {
  const plat::HWND hall = static_cast<plat::HWND>(GetHallWnd());
  if (!plat::IsWindow(hall)) return "";
  // With no window to take the reply, asking would only cost the full wait.
  if (signReplyTarget_ == plat::kNoWindow) {
    KslLogPrintf("hall sign: no window takes the reply; none asked");
    return "";
  }
  // The request is listed before it is posted, so even an immediate reply on the other thread
  // finds its cookie.
  const auto ticket = signRequests_.Add(GetUserID(), plat::GetTickCount());
  if (!ticket) {
    KslLogPrintf("hall sign: %zu requests pending; none sent", HallSignRequests::kMaxPending);
    return "";
  }
  if (!plat::PostMessage(hall, WM_GAME_HALL_SIGN_REQUEST, signReplyTarget_,
                         static_cast<plat::LPARAM>(ticket->cookie))) {
    // No reply can come, so the wait ends here; the entry then expires instead of holding one of
    // the 64 places for good.
    signRequests_.EndWait(ticket->cookie, plat::GetTickCount());
    return "";
  }
  plat::RestrictedPumpOptions wait;
  wait.timeout_ms = kSignWaitMs;
  // The pump returns when the reply makes this descriptor readable or after 6000 ms, whichever
  // comes first.
  wait.wake_fd = ticket->wake_fd;
  wait.tick = DrawCommWaitBox;
  plat::RunRestrictedPump(std::move(wait));
  // Asks the list and not the pump's outcome, so a reply that arrived just after the time-out
  // still counts. No reply gives an empty string.
  return signRequests_.EndWait(ticket->cookie, plat::GetTickCount()).value_or("");
}

void CPlatformApp::OnSignReply(const plat::COPYDATASTRUCT* record) {
  // The lower bound on the size guarantees a whole HallSignReply, which is why the result of
  // ReadRecord is used below without a test.
  if (record == nullptr || record->lpData == nullptr || record->cbData % 16 != 0 ||
      record->cbData < sizeof(HallSignReply)) {
    KslLogPrintf("hall sign reply: %u bytes; dropped", record != nullptr ? record->cbData : 0);
    return;
  }
  std::vector<uint8_t> plain(record->cbData);
  if (!DecipherHallData(plain.size(), record->lpData, plain.data())) return;
  const auto reply = ReadRecord<HallSignReply>(plain.data(), plain.size());
  const std::string_view sign = plat::FieldText(reply->sign, sizeof reply->sign);
  const std::string_view kept = sign.substr(0, plat::DbcsFitLength(sign, kSignTextMax));
  // kept is only a view into the local reply; the list makes its own copy before this method
  // returns.
  if (!signRequests_.Reply(static_cast<uint32_t>(reply->request), reply->userId, kept)) {
    KslLogPrintf("hall sign reply: no pending request of that cookie and user; dropped");
  }
}

void CPlatformApp::FreeSignRequests() { signRequests_.Clear(); }
