/*
 * Builds zero-filled request bodies, sends them over one connection and collects what the
 * connection reports outside the replies. The constructor starts a thread whose message queue
 * receives those reports; the thread turns them into queued notices or the closed flag. The test's
 * thread reads both under the same mutex, woken by the condition variable. Ask takes its reply
 * from the call itself, not from that queue.
 */
#include "standin/server/tests/support/test_client.h"

#include <algorithm>
#include <cstring>
#include <future>

#include "net/conn/ksl_record.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"
#include "platform/msg/message_core.h"

namespace server_test {
namespace {

constexpr plat::UINT kQuit = plat::WM_USER + 7;

}  // namespace

// A word that does not fit whole is dropped silently: at 8 in a 10-byte body nothing is written.
Body& Body::Word(size_t at, int32_t value) {
  if (at + 4 <= bytes_.size()) std::memcpy(bytes_.data() + at, &value, 4);
  return *this;
}

Body& Body::Text(size_t at, const std::string& text) {
  // One byte is kept back for the end zero, which is not written but left over from the zero fill.
  // At 48 in a 128-byte body at most 79 bytes are copied.
  const size_t n = std::min(text.size(), bytes_.size() > at ? bytes_.size() - at - 1 : 0);
  std::memcpy(bytes_.data() + at, text.data(), n);
  return *this;
}

Body& Body::Raw(size_t at, std::span<const uint8_t> bytes) {
  if (at + bytes.size() <= bytes_.size())
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + at);
  return *this;
}

int32_t WordAt(std::span<const uint8_t> data, size_t at) {
  int32_t value = 0;
  if (at + 4 <= data.size()) std::memcpy(&value, data.data() + at, 4);
  return value;
}

std::string TextAt(std::span<const uint8_t> data, size_t at, size_t field) {
  if (at >= data.size()) return {};
  const char* p = reinterpret_cast<const char*>(data.data() + at);
  const size_t n = std::min(field, data.size() - at);
  return std::string(p, strnlen(p, n));
}

TestClient::TestClient(uint16_t port, std::span<const uint8_t> key, const Who& who)
    : who_(who), connection_(key, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT) {
  std::promise<plat::ThreadId> ready;
  std::future<plat::ThreadId> id = ready.get_future();
  inbox_thread_ = std::thread([this, &ready] {
    plat::MSG msg;
    // Peeking makes the thread's message queue exist before its id is handed out, so nothing
    // posted to that id is lost.
    plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_NOREMOVE);
    ready.set_value(plat::GetCurrentThreadId());
    RunInbox();
  });
  inbox_id_ = id.get();
  connected_ =
      connection_.Connect("127.0.0.1", port, 5, plat::kNoWindow, inbox_id_, KSL_FIRST_DATA_GREETING,
                          KSL_GREETING_TEXT, KSL_GREETING_LENGTH, 0) == 1;
}

TestClient::~TestClient() {
  connection_.Close();
  // The connection is closed first, then the loop is told to end. The join must come before the
  // members go, since the loop uses the mutex, the condition variable and the notices.
  plat::PostThreadMessage(inbox_id_, kQuit, 0, 0);
  inbox_thread_.join();
}

void TestClient::Close() { connection_.Close(); }

void TestClient::RunInbox() {
  plat::MSG msg;
  while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) {
    if (msg.message == kQuit) return;
    if (msg.message != plat::WM_KSL_MESSAGE) continue;
    std::unique_ptr<KslMessage> message = plat::TakePayload<KslMessage>(msg);
    if (!message) continue;
    std::lock_guard lock(mutex_);
    const uint32_t code = message->record.Code();
    // Both codes mean the connection is gone; they set the flag and never show up as notices.
    if (code == KSL_REQ_PEER_CLOSED || code == KSL_REQ_SOCKET_ERROR) {
      closed_ = true;
    } else {
      const std::span<const uint8_t> bytes = message->record.Bytes();
      notices_.push_back(Notice{code, {bytes.begin(), bytes.end()}});
    }
    cv_.notify_all();
  }
}

Answer TestClient::Ask(uint32_t code, std::span<const uint8_t> body) {
  MessageEnvelope envelope{};
  envelope.socket = -1;
  envelope.response_expected = 1;
  MessageRecord reply;
  int timed_out = 0;
  Answer answer;
  // On failure or time-out the answer keeps code 0 and no data.
  answer.ok =
      connection_.SendRequest(envelope, KslMakeMessageRecord(code, body.data(), body.size()),
                              &reply, &timed_out, kWaitMs) == 1;
  if (answer.ok) {
    answer.code = reply.Code();
    const std::span<const uint8_t> bytes = reply.Bytes();
    answer.data.assign(bytes.begin(), bytes.end());
  }
  return answer;
}

bool TestClient::Tell(uint32_t code, std::span<const uint8_t> body) {
  MessageEnvelope envelope{};
  envelope.socket = -1;
  return connection_.SendRequest(envelope, KslMakeMessageRecord(code, body.data(), body.size()),
                                 nullptr, nullptr, 0) == 1;
}

std::optional<Notice> TestClient::WaitFor(uint32_t code, int timeout_ms) {
  std::unique_lock lock(mutex_);
  std::optional<Notice> found;
  // The predicate also takes the notice out, under the lock. It runs once before any waiting, so a
  // notice that came earlier is found at once; those with other codes stay in their order.
  cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    auto it = std::find_if(notices_.begin(), notices_.end(),
                           [&](const Notice& n) { return n.code == code; });
    if (it == notices_.end()) return false;
    found = std::move(*it);
    notices_.erase(it);
    return true;
  });
  return found;
}

bool TestClient::WaitClosed(int timeout_ms) {
  std::unique_lock lock(mutex_);
  // The flag is never reset, so a loss before the call counts too.
  return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return closed_; });
}

std::vector<uint32_t> TestClient::Pending() {
  std::lock_guard lock(mutex_);
  std::vector<uint32_t> codes;
  for (const Notice& n : notices_) codes.push_back(n.code);
  return codes;
}

Body TestClient::Head(size_t size) const {
  Body body(size);
  body.Word(0, who_.user).Word(4, who_.room).Word(8, who_.table).Word(12, who_.chair);
  return body;
}

Body TestClient::EnterBody() const {
  Body body(108);
  body.Word(0, who_.user).Word(12, who_.room).Word(16, who_.table).Word(20, who_.chair);
  body.Text(24, "machine-of-" + std::to_string(who_.user));
  body.Word(56, who_.lookOn ? 1 : 0);
  return body;
}

Body TestClient::ChatBody(const std::string& text) const {
  Body body = Head(128);
  body.Text(16, "machine-of-" + std::to_string(who_.user));
  // The text is cut by bytes, so a multi-byte character at the limit can be split.
  body.Text(48, text.substr(0, 127 - 48));
  return body;
}

Body TestClient::TableMessage(int32_t code, std::span<const uint8_t> payload) const {
  // A 20-byte head comes before the payload, with the payload's size at 16: 8 bytes of payload
  // make a 28-byte body. Room precedes user here, unlike in Head.
  Body body(20 + payload.size());
  body.Word(0, who_.room).Word(4, who_.user).Word(8, code);
  body.Word(16, static_cast<int32_t>(payload.size())).Raw(20, payload);
  return body;
}

Body TestClient::LeaveBody() const {
  Body body(96);
  body.Word(0, who_.user).Word(4, who_.room).Word(8, who_.table).Word(12, who_.chair);
  body.Word(20, who_.table).Word(24, who_.chair).Word(28, who_.user);
  return body;
}

}  // namespace server_test
