/*
 * Plays a game server whose answers a test sets by request code. The base class runs the
 * connections and hands messages to DeliverMessage, which records the request, wakes WaitFor and
 * sends the scripted reply or the default one. Scripts and records are shared between the server's
 * thread and the test's under one mutex.
 */
#include "frame/tests/support/scripted_game_server.h"

#include "platform/time/chrono.h"
#include <cstring>
#include <string>
#include <utility>

#include "net/conn/ksl_record.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"

namespace conntest {

ScriptedGameServer::ScriptedGameServer(std::span<const uint8_t> key)
    : CKslServer(key, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT) {}

// Stops the server while the mutex, scripts and records that DeliverMessage uses still exist; the
// base destructor runs only after they are gone.
ScriptedGameServer::~ScriptedGameServer() { Stop(); }

bool ScriptedGameServer::Start() {
  return CKslServer::Start("127.0.0.1", 0, plat::kNoWindow, 0, KSL_GREETING_TEXT,
                           KSL_GREETING_LENGTH) != 0;
}

void ScriptedGameServer::Script(uint32_t request_code, ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  scripts_[request_code] = std::move(reply);
}

std::vector<ReceivedRequest> ScriptedGameServer::Requests() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<ReceivedRequest> ScriptedGameServer::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(received_, {});
}

std::optional<ReceivedRequest> ScriptedGameServer::WaitFor(uint32_t code, int timeout_ms) const {
  std::unique_lock lock(mutex_);
  std::optional<ReceivedRequest> found;
  // The predicate also runs before the first wait, so a request that came earlier is found at once
  // unless Take has removed it.
  arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    for (const ReceivedRequest& r : received_) {
      if (r.code == code) {
        found = r;
        return true;
      }
    }
    return false;
  });
  return found;
}

int ScriptedGameServer::DeliverMessage(std::unique_ptr<KslMessage> message) {
  const uint32_t code = message->record.Code();
  // These codes report a closed peer or a socket error, so they are neither recorded nor answered.
  if (code == KSL_REQ_PEER_CLOSED || code == KSL_REQ_SOCKET_ERROR) return 1;
  const std::span<const uint8_t> body = message->record.Bytes();
  const bool wants_reply = message->envelope.response_expected != 0;
  ScriptedReply reply;
  {
    std::lock_guard lock(mutex_);
    received_.push_back({code, {body.begin(), body.end()}, wants_reply});
    const auto script = scripts_.find(code);
    // The script is copied so that its before callback runs without the lock and may itself call
    // Script or Requests.
    if (script != scripts_.end()) reply = script->second;
  }
  arrived_.notify_all();
  if (!wants_reply || reply.hold) return 1;
  if (reply.before) reply.before();
  const MessageRecord answer =
      KslMakeMessageRecord(reply.code, reply.data.data(), reply.data.size());
  SendResponse(message->envelope.token, message->envelope.message_id, answer, 0, 0, 1);
  return 1;
}

std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  size_t at = 0;
  for (int32_t w : words) {
    // Copied in the host's byte order: on a little-endian machine 1 becomes 01 00 00 00.
    std::memcpy(bytes.data() + at, &w, 4);
    at += 4;
  }
  return bytes;
}

std::string Hex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::string Hex(const char* bytes, size_t size) {
  return Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes), size));
}

}  // namespace conntest
