// The loopback control's side of the lobby: requests answered as told, replies held back, and
// notifications and drops of a user on line.
#include "net/base/ksl_log.h"
#include "net/conn/ksl_server.h"
#include "platform/msg/message_core.h"
#include "standin/server/lobby.h"

namespace vemo_server {
namespace {

// Carries out control commands and keeps the state they set up: canned answers and reply delays,
// both looked up by the code of the request. AnswerAsTold sends a canned answer in place of the
// real one, and HoldReply parks a reply under a timer until SendHeldReply puts it on the wire.
// Commands aimed at a connection first need the user's token.
constexpr size_t kMaxHeldReplies = 256;

}  // namespace

std::string CServerLobby::Control(const ControlCommand& command) {
  switch (command.kind) {
    case ControlCommand::Kind::kHold:
      // Zero removes the delay. Replies already parked keep the timer they were given, so a change
      // touches later replies only.
      if (command.ms == 0) {
        holdMs_.erase(command.code);
        KslLogPrintf("control: replies to %u go out at once", command.code);
      } else {
        holdMs_[command.code] = command.ms;
        KslLogPrintf("control: replies to %u go out %u ms late", command.code, command.ms);
      }
      return {};
    case ControlCommand::Kind::kAnswer:
      canned_[command.code] = CannedReply{command.replyCode, command.data};
      KslLogPrintf("control: requests %u are answered %u with %zu bytes", command.code,
                   command.replyCode, command.data.size());
      return {};
    case ControlCommand::Kind::kServe:
      canned_.erase(command.code);
      KslLogPrintf("control: requests %u are served", command.code);
      return {};
    case ControlCommand::Kind::kSilver:
      return NotifySilverChange(command);
    case ControlCommand::Kind::kAmulet:
      return NotifyAmulet(command);
    case ControlCommand::Kind::kAutoPlay:
      return PlayForUser(command.userId);
    case ControlCommand::Kind::kMatchStart:
      StartMatchesNow();
      return {};
    case ControlCommand::Kind::kNotify:
    case ControlCommand::Kind::kDrop:
      break;
  }
  // Only kNotify and kDrop get this far. The returned text is the error; the branches that succeed
  // return an empty string.
  const std::optional<uint32_t> online = TokenOfUser(command.userId);
  if (!online) return "user " + std::to_string(command.userId) + " is not on line";
  const uint32_t token = *online;
  if (command.kind == ControlCommand::Kind::kNotify) {
    Notify(token, command.code, command.data);
    return {};
  }
  KslLogPrintf("control: the connection of user %d (peer %u) is dropped", command.userId, token);
  wire_.ClosePeer(token);  // no notice follows: the lobby lets it go here
  Drop(token, "dropped by the control");
  return {};
}

bool CServerLobby::AnswerAsTold(const Request& request) {
  const auto canned = canned_.find(request.code);
  if (canned == canned_.end()) return false;
  KslLogPrintf("request %u of peer %u answered %u as the control says", request.code, request.token,
               canned->second.code);
  // Copied: the reply may wait for a hold, and the control may change the answer meanwhile.
  const CannedReply reply = canned->second;
  Reply(request, reply.code, reply.data);
  return true;
}

bool CServerLobby::HoldReply(const Request& request, uint32_t code, std::span<const uint8_t> data) {
  const auto hold = holdMs_.find(request.code);
  if (hold == holdMs_.end()) return false;
  // A full store returns false, just as a missing delay does, so the caller cannot tell the two
  // apart and only the log shows it.
  if (heldReplies_.size() >= kMaxHeldReplies) {
    KslLogPrintf("reply %u to request %u of peer %u not held: %zu wait already", code, request.code,
                 request.token, heldReplies_.size());
    return false;
  }
  const uintptr_t timer =
      plat::SetTimer(plat::kNoWindow, 0, hold->second,
                     [this](plat::HWND, plat::UINT, uintptr_t id, uint32_t) { SendHeldReply(id); });
  if (timer == 0) return false;
  // The timer's id is the key, and the body is copied because the span belongs to the caller and
  // the reply goes out after this call has returned.
  heldReplies_[timer] =
      HeldReply{request.token, request.messageId, code, {data.begin(), data.end()}};
  KslLogPrintf("reply %u to request %u of peer %u held for %u ms", code, request.code,
               request.token, hold->second);
  return true;
}

void CServerLobby::SendHeldReply(uintptr_t timer) {
  // Killed first so that the timer fires once for each reply.
  plat::KillTimer(plat::kNoWindow, timer);
  const auto it = heldReplies_.find(timer);
  if (it == heldReplies_.end()) return;
  // Moved out and erased before sending, so the entry is already gone from the store while the
  // response goes out.
  const HeldReply reply = std::move(it->second);
  heldReplies_.erase(it);
  // A connection gone meanwhile takes nothing; its token is never another's.
  wire_.SendResponse(reply.token, reply.messageId,
                     KslMakeMessageRecord(reply.code, reply.data.data(), reply.data.size()));
}

}  // namespace vemo_server
