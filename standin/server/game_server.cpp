#include "standin/server/game_server.h"

#include <future>

#include "net/proto/ksl_fragment.h"
#include "platform/msg/message_core.h"
#include "standin/server/lobby.h"
#include "standin/server/server_transport.h"

namespace vemo_server {
namespace {

constexpr plat::UINT kStopMessage = plat::WM_USER + 1;

}  // namespace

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
  thread_id_ = id.get();
  if (!transport_->Start("127.0.0.1", config_.port, plat::kNoWindow, thread_id_, KSL_GREETING_TEXT,
                         KSL_GREETING_LENGTH, limits_)) {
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
  lobby_.reset();
  transport_.reset();
  thread_id_ = 0;
}

uint16_t CGameServer::GetPort() const { return transport_ ? transport_->GetPort() : 0; }

void CGameServer::Run() {
  plat::MSG msg;
  while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) {
    if (msg.message == kStopMessage) break;
    if (msg.message == plat::WM_KSL_MESSAGE) {
      if (std::unique_ptr<KslMessage> message = plat::TakePayload<KslMessage>(msg)) {
        lobby_->Handle(*message);
        transport_->Served(message->envelope.token);
      }
      continue;
    }
    plat::DispatchMessage(msg);  // timers
  }
}

}  // namespace vemo_server
