/*
 * Runs the hall around one published window. Start creates the window, then launches the client
 * with a record that carries the window's id; after that, work arrives through OnMessage, which
 * hands command lines to OnCommand, watch ticks to WatchClient and decoded client messages to
 * OnClientEvent. These share client_: an accepted announce sets it, commands that need a client
 * are dropped while it is zero, and WatchClient clears it when it ends the hall. Replies and
 * command records alike leave through Send, under the same cipher that decodes what comes in.
 */
#include "standin/hall/hall_service.h"

#include <utility>
#include <variant>

#include "platform/link/hall_link.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/process/process.h"
#include "platform/text/gbk.h"
#include "platform/time/clock.h"
#include "standin/hall/hall_answers.h"
#include "standin/hall/hall_launch.h"

namespace vemo_hall {
namespace {

constexpr uint32_t kSendTimeoutMs = 5000;
// Must stay clear of the late-sign timer ids, which count up from 100 in next_timer_.
constexpr uintptr_t kWatchTimer = 1;

// Gathers the call operators of several lambdas into one object, so std::visit picks the lambda by
// the type of the alternative.
template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

plat::LinkAcceptFilter HallFilter() {
  return plat::LinkAcceptFilter{
      {kMsgAnnounce, kMsgRelay, kMsgPlayerDetail, kMsgSignRequest, kMsgAnnounceMatch},
      {kTypeLeaveReport, kTypeLeaveReportDropped, kTypeOpenPage}};
}

std::string Id(uint32_t window) { return std::to_string(window); }

}  // namespace

HallService::HallService(const HallSettings& settings, std::string web_address, Printer print)
    : settings_(settings),
      web_address_(std::move(web_address)),
      print_(std::move(print)),
      cipher_(settings.hall_key) {}

HallService::~HallService() {
  // The window's handler holds this object's address, so the window must not outlive it. window_
  // is still 0 when Start never ran or no window was created.
  if (window_ != 0) plat::DestroyWindow(window_);
}

bool HallService::Start() {
  window_ =
      plat::CreatePublishedWindow([this](plat::MSG& msg) { return OnMessage(msg); }, HallFilter());
  // A window that was created but not published also fails; window_ then stays set and the
  // destructor destroys it.
  if (window_ == 0 || !plat::IsWindowPublished(window_)) {
    print_("hall: the window could not be published on the hall link");
    return false;
  }
  print_("hall window=" + Id(window_));
  // Without this timer WatchClient never runs, and a vanished client does not end the hall.
  if (settings_.exit_with_client) plat::SetTimer(window_, kWatchTimer, kClientWatchMs);
  // Arguments to other programs are UTF-8; the record's texts are GBK.
  const std::string record = plat::GbkToUtf8(BuildLaunchRecord(settings_.launch, window_));
  print_("launch " + record);
  // A failed spawn is printed but does not fail Start: the window is up and still takes announces.
  if (plat::SpawnDetached({settings_.client, record})) {
    print_("spawn " + settings_.client);
  } else {
    print_("spawn-failed " + settings_.client);
  }
  return true;
}

plat::LRESULT HallService::OnMessage(plat::MSG& msg) {
  switch (msg.message) {
    case kHallCommandMessage:
      if (auto line = plat::TakePayload<std::string>(msg)) OnCommand(*line);
      return 0;
    case plat::WM_TIMER:
      // The late-sign timers bring their own callbacks, so no other id is handled here.
      if (msg.wParam == kWatchTimer) WatchClient();
      return 0;
    case plat::WM_DESTROY:
      return 0;
    default:
      break;
  }
  ClientMessage in;
  in.message = msg.message;
  in.wparam = static_cast<uint32_t>(msg.wParam);
  // This narrows to 32 bits, which would cut a pointer; the WM_COPYDATA branch therefore reads its
  // record from msg.lParam itself.
  in.lparam = static_cast<int32_t>(msg.lParam);
  if (msg.message == plat::WM_COPYDATA) {
    const auto* record = reinterpret_cast<const plat::COPYDATASTRUCT*>(msg.lParam);
    if (record == nullptr) return 0;
    in.data_type = static_cast<uint32_t>(record->dwData);
    // A record without data keeps its type and goes to the decoder with in.data as it was
    // initialised.
    if (record->lpData != nullptr) {
      in.data = {static_cast<const uint8_t*>(record->lpData), record->cbData};
    }
  }
  OnClientEvent(DecodeClientMessage(in, cipher_));
  return 0;
}

// Prints the event before acting on it, so dropped events show up too. Events without a branch
// here are only printed.
void HallService::OnClientEvent(const ClientEvent& event) {
  print_(DescribeEvent(event));
  if (const auto* a = std::get_if<Announce>(&event)) {
    // Each room kind takes only its own announce; the wrong one leaves client_ and the gone time
    // untouched.
    if (settings_.match_mode) {
      print_("dropped announce: this is a match room");
      return;
    }
    client_ = a->window;
    // Forgets when the previous window vanished, so its grace period is not counted against the
    // new client.
    client_gone_at_.reset();
    Send(client_, kTypeEnterData, TableDataOf(settings_, web_address_));
  } else if (const auto* m = std::get_if<AnnounceMatch>(&event)) {
    if (!settings_.match_mode) {
      print_("dropped announce-match: this is no match room");
      return;
    }
    client_ = m->window;
    client_gone_at_.reset();
    Send(client_, kTypeEnterData, MatchDataOf(settings_, web_address_));
  } else if (const auto* d = std::get_if<DetailRequest>(&event)) {
    if (auto record = FindUser(d->user)) {
      // The answer goes to the window named in the request, which need not be client_.
      Send(d->window, kTypePlayerDetail, PackPlayerRecord(*record));
    } else {
      print_("dropped detail-request: no user " + std::to_string(d->user));
    }
  } else if (const auto* s = std::get_if<SignRequest>(&event)) {
    OnSignRequest(*s);
  }
}

void HallService::OnSignRequest(const SignRequest& request) {
  const plat::HWND target = request.target;
  if (target == 0 || !plat::IsWindow(target)) {
    print_("dropped sign-request: the target " + Id(target) + " is no window");
    return;
  }
  const int32_t user = settings_.launch.user;
  switch (settings_.sign_mode) {
    case SignMode::kOnTime:
      SendSignReply(target, user, request.cookie);
      break;
    case SignMode::kWrongUser:
      SendSignReply(target, user + 1, request.cookie);
      break;
    case SignMode::kWrongCookie:
      // Inverting every bit can never give the same cookie back: 5 becomes 4294967290.
      SendSignReply(target, user, ~request.cookie);
      break;
    case SignMode::kLate: {
      // Each late reply gets a timer id of its own, so several can be pending; a reused id would
      // replace the earlier timer.
      const uintptr_t id = next_timer_++;
      // The callback runs after this call has returned, when the request reference may be dead, so
      // it captures copies.
      const uint32_t cookie = request.cookie;
      plat::SetTimer(
          window_, id, kLateSignMs,
          [this, target, user, cookie](plat::HWND hwnd, plat::UINT, uintptr_t timer, uint32_t) {
            // Timers repeat until killed; without this the reply would go out again every 7000 ms.
            plat::KillTimer(hwnd, timer);
            SendSignReply(target, user, cookie);
          });
      print_("sign-later cookie=" + std::to_string(request.cookie) + " in " +
             std::to_string(kLateSignMs) + " ms");
      break;
    }
    case SignMode::kNever:
      print_("sign-silent cookie=" + std::to_string(request.cookie));
      break;
  }
}

void HallService::SendSignReply(plat::HWND target, int32_t user, uint32_t cookie) {
  print_("sign-reply target=" + Id(target) + " user=" + std::to_string(user) +
         " cookie=" + std::to_string(cookie) + " mode=" + SignModeName(settings_.sign_mode));
  Send(target, kTypeSignReply, PackSignReply(user, settings_.sign_text, cookie));
}

void HallService::OnCommand(const std::string& line) {
  const std::optional<HallCommand> command = ParseHallCommand(line);
  if (!command) return;
  if (const auto* bad = std::get_if<BadCommand>(&*command)) {
    print_("dropped command: " + bad->reason);
    return;
  }
  // Handled ahead of the client check, so the hall can be ended before any client has announced
  // itself.
  if (std::holds_alternative<QuitCommand>(*command)) {
    print_("quit");
    plat::PostQuitMessage(0);
    return;
  }
  if (client_ == 0) {
    print_("dropped command: no client window announced yet");
    return;
  }
  // The last, generic lambda takes the alternatives already dealt with above; std::visit needs a
  // match for every one to compile.
  std::visit(Overloaded{
                 [this](const LookOnCommand& c) {
                   PlayerFields look;
                   look.user = c.user;
                   look.chair = c.chair;
                   look.name = c.name;
                   look.table = settings_.launch.table;
                   look.look_on = 1;
                   // Remembered so that FindUser can answer later detail requests for this
                   // spectator.
                   joined_.push_back(look);
                   Send(client_, kTypeLookOnJoined, PackPlayerRecord(look));
                 },
                 [this](const PlayerLeftCommand& c) {
                   const uint32_t hall = c.hall_window.value_or(window_);
                   Send(client_, kTypePlayerLeft,
                        PackPlayerLeft(static_cast<int32_t>(hall), c.user, c.table, c.chair));
                 },
                 [this](const DetailCommand& c) {
                   if (auto record = FindUser(c.user)) {
                     Send(client_, kTypePlayerDetail, PackPlayerRecord(*record));
                   } else {
                     print_("dropped command: no user " + std::to_string(c.user));
                   }
                 },
                 [this](const EnterAtChairCommand& c) {
                   Send(client_, kTypeEnterData, TableDataOf(settings_, web_address_, c.chair));
                 },
                 [this](const RawCommand& c) { Send(client_, c.type, c.bytes, c.enciphered); },
                 [](const auto&) {},
             },
             *command);
}

// Works in two steps: the first tick that misses the window notes the time, and later ticks end
// the hall once the grace period has passed. A window that is found again clears the note.
void HallService::WatchClient() {
  if (client_ == 0) return;
  if (plat::IsWindow(client_)) {
    client_gone_at_.reset();
    return;
  }
  const uint32_t now = plat::GetTickCount();
  if (!client_gone_at_) {
    client_gone_at_ = now;
    print_("client-gone window=" + Id(client_));
    return;
  }
  // Unsigned subtraction stays right when the tick count wraps: gone at 4294967000 and now 1704
  // gives 2000, which ends the hall.
  if (now - *client_gone_at_ >= kClientGoneGraceMs) {
    print_("exit: the client is gone and none announced since");
    plat::PostQuitMessage(0);
    // Makes further ticks return at once, so the exit is not printed and posted again while the
    // loop winds down.
    client_ = 0;
  }
}

void HallService::Send(plat::HWND to, uint32_t type, const Bytes& bytes, bool encipher) {
  // payload owns the bytes in both cases and must live until the send returns, because the record
  // only points into it.
  std::optional<Bytes> payload = encipher ? cipher_.Encipher(bytes) : bytes;
  if (!payload) {
    print_("send-failed type=" + std::to_string(type) + ": the cipher failed");
    return;
  }
  plat::COPYDATASTRUCT record;
  record.dwData = type;
  record.cbData = static_cast<uint32_t>(payload->size());
  record.lpData = payload->data();
  plat::LRESULT result = 0;
  // The timeout keeps a hung receiver from blocking the hall's only thread for good. The
  // receiver's own result is not looked at.
  const bool sent = plat::SendMessageTimeout(to, plat::WM_COPYDATA, window_,
                                             reinterpret_cast<plat::LPARAM>(&record),
                                             plat::SMTO_NORMAL, kSendTimeoutMs, &result) != 0;
  // The size printed is that of the plain bytes, which can differ from the enciphered size in
  // cbData.
  print_(std::string(sent ? "sent" : "send-failed") + " type=" + std::to_string(type) +
         " window=" + Id(to) + " bytes=" + std::to_string(bytes.size()));
}

std::optional<PlayerFields> HallService::FindUser(int32_t user) const {
  // Spectators added by command come before the settings' records; if a user was added twice, the
  // earliest entry wins.
  for (const PlayerFields& look : joined_) {
    if (look.user == user) return look;
  }
  return FindUserRecord(settings_, user);
}

}  // namespace vemo_hall
