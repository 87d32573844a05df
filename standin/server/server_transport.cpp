/*
 * Counts, per peer token, the messages posted to the game thread and not yet served, under one
 * mutex. DeliverMessage raises the count before it posts, so the game thread cannot serve a
 * message that is not yet counted, and Served must be called once per message taken.
 */
#include "standin/server/server_transport.h"

#include "net/base/ksl_log.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"

namespace vemo_server {

CServerTransport::CServerTransport(std::span<const uint8_t> key)
    : CKslServer(key, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT) {}

CServerTransport::~CServerTransport() { Stop(); }  // before the override it calls is gone

void CServerTransport::Served(uint32_t token) {
  std::lock_guard lock(mutex_);
  auto it = waiting_.find(token);
  if (it != waiting_.end() && --it->second == 0) waiting_.erase(it);
}

int CServerTransport::DeliverMessage(std::unique_ptr<KslMessage> message) {
  const uint32_t token = message->envelope.token;
  const uint32_t code = message->record.Code();
  const bool notice = code == KSL_REQ_PEER_CLOSED || code == KSL_REQ_SOCKET_ERROR;
  {
    std::lock_guard lock(mutex_);
    uint32_t& waiting = waiting_[token];
    if (!notice && waiting >= kMaxWaitingMessages) {
      // With 32 messages waiting, the 33rd closes the peer and is replaced by the notice, which
      // takes the count to 33; while it stays there, further messages are dropped.
      if (waiting == kMaxWaitingMessages) {
        // Closed here, so the library sends no notice: the game thread gets this one instead.
        ++waiting;
        KslLogPrintf("peer %u sends faster than it is served: closed", token);
        ClosePeer(token);
        message = KslMakeNoticeMessage(KSL_REQ_SOCKET_ERROR,
                                       KslNotice{KSL_NOTICE_STOPPED, KslRefusal::kPeerBytes},
                                       message->envelope.socket, token);
      } else {
        return 0;
      }
    } else {
      ++waiting;
    }
  }
  const int posted = CKslServer::DeliverMessage(std::move(message));
  if (!posted) {
    KslLogPrintf("game queue full: message %u of peer %u dropped", code, token);
    // Nothing was posted, so the count is given back. Served locks the mutex itself, hence the
    // call outside the locked block.
    Served(token);
  }
  return posted;
}

}  // namespace vemo_server
