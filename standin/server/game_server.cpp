/*
 * Runs the lobby on a game thread whose message queue takes both the transport's messages and the
 * control calls of other threads. Start creates the transport and the lobby, then the thread, and
 * opens the port last. Control posts a command and blocks until Run has passed it to the lobby and
 * handed back the answer, so callers never enter the lobby themselves. An empty answer means
 * success, which the helpers turn into true.
 */
#include "standin/server/game_server.h"

#include <future>

#include "net/proto/ksl_fragment.h"
#include "platform/msg/message_core.h"
#include "standin/server/lobby.h"
#include "standin/server/server_transport.h"

namespace vemo_server {
namespace {

constexpr plat::UINT kStopMessage = plat::WM_USER + 1;
constexpr plat::UINT kControlMessage = plat::WM_USER + 2;

}  // namespace

// A command on its way to the game thread, and the answer the caller waits for.
struct CGameServer::ControlCall {
  ControlCommand command;
  std::promise<std::string> done;
};

CGameServer::CGameServer(const ServerConfig& config, const KslServerLimits& limits)
    : config_(config), limits_(limits) {}

CGameServer::~CGameServer() { Stop(); }

bool CGameServer::Start() {
  Stop();
  transport_ = std::make_unique<CServerTransport>(config_.key);
  lobby_ = std::make_unique<CServerLobby>(config_, *transport_);
  std::promise<plat::ThreadId> ready;
  std::future<plat::ThreadId> id = ready.get_future();
  thread_ = std::thread([this, &ready] {
    plat::MSG msg;
    plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_NOREMOVE);  // makes the queue
    ready.set_value(plat::GetCurrentThreadId());
    Run();
  });
  // Waits until the thread has made its queue and passed on its id, which the transport needs as
  // the target of its messages.
  thread_id_ = id.get();
  if (!transport_->Start("127.0.0.1", config_.port, plat::kNoWindow, thread_id_, KSL_GREETING_TEXT,
                         KSL_GREETING_LENGTH, limits_)) {
    // Also ends the thread started above, so a failed start leaves nothing running.
    Stop();
    return false;
  }
  return true;
}

void CGameServer::Stop() {
  if (thread_.joinable()) {
    // The game thread ends first, so nothing sends while the wire stops; what the wire still
    // posts to the ended thread is freed there.
    plat::PostThreadMessage(thread_id_, kStopMessage, 0, 0);
    thread_.join();
  }
  if (transport_) transport_->Stop();
  // The lobby was built on *transport_, so it is destroyed first.
  lobby_.reset();
  transport_.reset();
  thread_id_ = 0;
}

uint16_t CGameServer::GetPort() const { return transport_ ? transport_->GetPort() : 0; }

// Must not be called on the game thread, which would then wait for an answer only it can give.
std::string CGameServer::Control(const ControlCommand& command) {
  if (!thread_.joinable()) return "the server does not run";
  auto call = std::make_unique<ControlCall>();
  call->command = command;
  // Taken before the call is posted, because the queue owns the call and its promise from then on.
  std::future<std::string> done = call->done.get_future();
  if (!plat::PostThreadMessage(thread_id_, kControlMessage, call)) {
    return "the game thread takes no message";
  }
  // A call destroyed unanswered breaks its promise, and get() then throws, so the caller is
  // released and does not wait forever.
  try {
    return done.get();
  } catch (const std::future_error&) {
    return "the server stopped first";  // freed with the queue of the ended game thread
  }
}

bool CGameServer::HoldReplies(uint32_t code, uint32_t ms) {
  ControlCommand c;
  c.kind = ControlCommand::Kind::kHold;
  c.code = code;
  c.ms = ms;
  return Control(c).empty();
}

bool CGameServer::AnswerWith(uint32_t code, uint32_t replyCode, std::vector<uint8_t> data) {
  ControlCommand c;
  c.kind = ControlCommand::Kind::kAnswer;
  c.code = code;
  c.replyCode = replyCode;
  c.data = std::move(data);
  return Control(c).empty();
}

bool CGameServer::ServeAgain(uint32_t code) {
  ControlCommand c;
  c.kind = ControlCommand::Kind::kServe;
  c.code = code;
  return Control(c).empty();
}

bool CGameServer::PushNotification(int32_t userId, uint32_t code, std::vector<uint8_t> body) {
  ControlCommand c;
  c.kind = ControlCommand::Kind::kNotify;
  c.userId = userId;
  c.code = code;
  c.data = std::move(body);
  return Control(c).empty();
}

bool CGameServer::DropUser(int32_t userId) {
  ControlCommand c;
  c.kind = ControlCommand::Kind::kDrop;
  c.userId = userId;
  return Control(c).empty();
}

std::string CGameServer::RunCommandLine(std::string_view line) {
  std::string error;
  // One string carries both kinds of failure: the parser's message, or the answer of Control.
  const std::optional<ControlCommand> command = ParseControlLine(line, &error);
  if (command) error = Control(*command);
  return error.empty() ? "ok" : "error: " + error;
}

void CGameServer::Run() {
  plat::MSG msg;
  // Ends on 0, the quit message, and on a negative result, an error.
  while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) {
    if (msg.message == kStopMessage) break;
    if (msg.message == kControlMessage) {
      if (std::unique_ptr<ControlCall> call = plat::TakePayload<ControlCall>(msg)) {
        call->done.set_value(lobby_->Control(call->command));
      }
      continue;
    }
    if (msg.message == plat::WM_KSL_MESSAGE) {
      if (std::unique_ptr<KslMessage> message = plat::TakePayload<KslMessage>(msg)) {
        lobby_->Handle(*message);
        // The token is reported only once the lobby has finished with the message.
        transport_->Served(message->envelope.token);
      }
      continue;
    }
    plat::DispatchMessage(msg);  // timers
  }
}

}  // namespace vemo_server
