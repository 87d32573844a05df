// The connection's contract with its owner: requests and their responses, responses sent by a
// server end, decoding of what arrives and its delivery as WM_KSL_MESSAGE.
#include <sys/socket.h>

#include <cstring>

#include "net/base/ksl_log.h"
#include "net/base/ksl_util.h"
#include "net/conn/ksl_connection.h"
#include "net/conn/ksl_message_wire.h"
#include "net/conn/ksl_scratch.h"
#include "net/conn/ksl_session.h"
#include "net/conn/ksl_socket.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"

// ---- Sending -----------------------------------------------------------------------------

int CKslConnection::SendRequest(const MessageEnvelope& envelope, const MessageRecord& request,
                                MessageRecord* response, int* timed_out, uint32_t timeout_ms,
                                uint32_t cipher_flags, uint32_t compress_flags, int crc,
                                const char* host, uint16_t port) {
  const std::shared_ptr<const BoundWaitHooks> hooks = TakeWaitHooks();
  CKslSessionUse use(*this);
  Session* s = use.get();
  if (!s || s->stopping.load()) return 0;
  std::shared_ptr<PeerChannel> peer = s->peers.FindOrFirst(host, port);
  if (!peer || peer->IsClosed()) return 0;
  if (timed_out) *timed_out = 0;

  const bool wants_response = envelope.response_expected != 0;
  uint32_t message_id = 0;
  if (!SendMessage(*s, *peer, request, SendKind::kRequest, wants_response, 0, cipher_flags,
                   compress_flags, crc, &message_id)) {
    if (wants_response && message_id != 0) peer->EndWait(message_id);
    return 0;
  }
  if (!wants_response) return 1;

  MessageRecord answer;
  const PeerChannel::WaitResult waited =
      peer->WaitResponse(message_id, timeout_ms, &answer, hooks ? &hooks->hooks : nullptr);
  if (waited != PeerChannel::WaitResult::kResponse) {
    // Timed out, closed, refused at once or told to quit: the request went out whole, its
    // answer never came.
    if (waited == PeerChannel::WaitResult::kQuit) wait_quit_.store(true);
    if (timed_out) *timed_out = 1;
    return 0;
  }
  if (response) *response = std::move(answer);
  return 1;
}

int CKslConnection::SendResponse(uint32_t request_id, const MessageRecord& response,
                                 uint32_t cipher_flags, uint32_t compress_flags, int crc,
                                 const char* host, uint16_t port) {
  CKslSessionUse use(*this);
  Session* s = use.get();
  if (!s || s->stopping.load() || request_id == 0) return 0;
  std::shared_ptr<PeerChannel> peer = s->peers.FindOrFirst(host, port);
  if (!peer || peer->IsClosed()) return 0;
  return SendMessage(*s, *peer, response, SendKind::kResponse, false, request_id, cipher_flags,
                     compress_flags, crc, nullptr)
             ? 1
             : 0;
}

bool CKslConnection::SendMessage(Session& s, PeerChannel& peer, const MessageRecord& record,
                                 SendKind kind, bool response_expected, uint32_t response_to,
                                 uint32_t cipher_flags, uint32_t compress_flags, int crc,
                                 uint32_t* message_id) {
  KslScratch scratch(KslScratch::kWire);
  CKslBuffer& wire = scratch.get();
  {
    CodecParams params;
    GetCodecParams(cipher_flags, compress_flags, &params);
    if (!KslPackRecord(record, params, max_fragment_, wire)) return false;
  }

  std::lock_guard lock(s.send_mutex);
  // The socket was connected when the session began; a peer gone since fails the send itself.
  if (s.stopping.load() || s.broken.load()) return false;
  // The fragments are numbered in sending order and leave together in one send loop.
  const KslWireKind wire_kind{kind == SendKind::kResponse ? response_to : 0, response_expected,
                              message_id};
  if (!KslSealMessageWire(peer, wire, wire_kind, crc != 0 || crc_ != 0, max_fragment_)) {
    return false;
  }
  const size_t sent = KslSendAll(s.fd, wire.GetAt(0), wire.GetSize(), s.stop_fd, stall_ms_.load());
  // A message cut off on the wire leaves the peer's framing out of step for good.
  if (sent > 0 && sent < wire.GetSize() && !s.stopping.load()) BreakConnection(s);
  return sent == wire.GetSize();
}

void CKslConnection::BreakConnection(Session& s) {
  if (s.broken.exchange(true)) return;
  KslLogPrintf("send stalled inside a message: connection broken");
  s.peers.MarkClosed();
  // The worker wakes on the shut socket and reports the error, so every report comes from the
  // worker and a hook that closes the connection never runs on a sender's thread.
  ::shutdown(s.fd, SHUT_RDWR);
}

// ---- Receiving ---------------------------------------------------------------------------

int CKslConnection::OnRequestComplete(const uint8_t* message, size_t len, PeerChannel& peer) {
  CodecParams params;
  GetCodecParams(0, 0, &params);
  KslRefusal why = KslRefusal::kNone;
  std::unique_ptr<KslMessage> decoded =
      KslDecodeMessage(message, len, params.Key(), params.key_bits, params.cipher_flags,
                       params.compress_flags, max_fragment_, &why);
  if (!decoded) {
    peer.LogRefusal(why);  // dropped without a notice
    return 0;
  }
  return DeliverMessage(std::move(decoded));
}

// The framing layer keeps the finished expectation until the next request replaces it; the
// caller's wait, matched by id, is what ends here. Nothing re-enters the framing's lock.
int CKslConnection::OnResponseComplete(const uint8_t* message, size_t len, PeerChannel& peer) {
  CodecParams params;
  GetCodecParams(0, 0, &params);
  KslRefusal why = KslRefusal::kNone;
  std::unique_ptr<KslMessage> decoded =
      KslDecodeMessage(message, len, params.Key(), params.key_bits, params.cipher_flags,
                       params.compress_flags, max_fragment_, &why);
  if (!decoded) {
    // The waiting request fails at once rather than sitting out its time-out.
    peer.LogRefusal(why);
    if (len >= sizeof(MessageEnvelope)) {
      MessageEnvelope envelope;
      std::memcpy(&envelope, message, sizeof envelope);
      peer.RefuseResponse(envelope.message_id);
    }
    return 0;
  }
  return peer.StoreResponse(decoded->envelope.message_id, std::move(decoded->record)) ? 1 : 0;
}

int CKslConnection::OnSocketError(const KslNotice& notice) {
  PostLocalEvent(KSL_REQ_SOCKET_ERROR, notice);
  return 1;
}

int CKslConnection::OnSocketClose() {
  PostLocalEvent(KSL_REQ_PEER_CLOSED, {KSL_NOTICE_STOPPED, KslRefusal::kNone});
  return 1;
}

int CKslConnection::PostLocalEvent(uint32_t code, const KslNotice& notice) {
  return DeliverMessage(KslMakeNoticeMessage(code, notice, GetSocket(), GetToken()));
}

int CKslConnection::DeliverMessage(std::unique_ptr<KslMessage> message) {
  return KslPostMessage(notify_window_.load(), notify_thread_.load(), std::move(message));
}
