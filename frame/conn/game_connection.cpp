/*
 * Runs the game server link as blocking calls that keep the UI thread's restricted pump going
 * while they wait. ReadProxySettings decides the route, Connect opens it directly or through the
 * proxy and remembers the peer, and SendRequest sends one message and turns the outcome into a
 * return value, a reply code and a user text. SendBody wraps SendRequest for callers that don't
 * need the reply data. The reply-time counters grow in SendRequest.
 */
#include "frame/conn/game_connection.h"

#include <cstring>
#include <span>

#include "frame/app/platform_app.h"
#include "frame/conn/request_codes.h"
#include "net/base/ksl_log.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"
#include "net/proxy/restricted_pump_hooks.h"
#include "platform/ini/ini.h"
#include "platform/msg/restricted_pump.h"
#include "platform/text/dbcs.h"
#include "platform/time/clock.h"

namespace {

constexpr int kKeyBits = 128;
constexpr int kCrcOn = 1;
constexpr size_t kProxyTextMax = 31;

// The ini text cut to at most 31 bytes, never inside a character.
std::string ProxyText(const char* key, const std::string& ini_path) {
  const std::string text = plat::GetPrivateProfileString("PROXY", key, "", ini_path);
  return text.substr(0, plat::DbcsFitLength(text, kProxyTextMax));
}

}  // namespace

// One blocking call of the connection on the UI thread: the wait cursor while it lasts, and
// the UI thread's restricted pump in every wait of the call.
class CGameConnection::BlockingWait {
 public:
  explicit BlockingWait(CGameConnection& owner) : owner_(owner) {
    // The hooks work on pump_, so they may stay installed only as long as this object lives.
    owner_.InstallWaitHooks(RestrictedPumpHooks(pump_));
  }
  // Runs before pump_ is destroyed, so the connection is not left with hooks to a dead pump. It
  // installs empty hooks, not the ones that were there before.
  ~BlockingWait() { owner_.InstallWaitHooks({}); }
  BlockingWait(const BlockingWait&) = delete;
  BlockingWait& operator=(const BlockingWait&) = delete;

  ProxyWaitHooks Hooks() { return RestrictedPumpHooks(pump_); }

 private:
  CGameConnection& owner_;
  plat::RestrictedPump pump_;
};

CGameConnection::CGameConnection() : CKslConnection({}, 0, 0, 0, kCrcOn, KSL_MAX_FRAGMENT) {}

// A destructor does not reach a derived class's override; the qualified name makes that plain.
CGameConnection::~CGameConnection() { CGameConnection::Close(); }

void CGameConnection::InstallWaitHooks(const ProxyWaitHooks& hooks) {
  // The one place that hands the pump to the library's waits.
  SetWaitHooks(hooks);
}

int CGameConnection::InitCipher() {
  CPlatformApp* app = GetGameApp();
  const auto key = app != nullptr ? app->GetGameKey() : std::nullopt;
  // Without an application or a key, SetCodecParams is not called and the caller gets 0.
  if (!key) {
    KslLogPrintf("connection: no connection key; the cipher is not set");
    return 0;
  }
  return SetCodecParams(std::span<const uint8_t>(*key), kKeyBits, KSL_CODEC_AES, 0);
}

void CGameConnection::Close() {
  proxySocket_.Close();
  CKslConnection::Close();
}

void CGameConnection::ReadProxySettings(const std::string& ini_path) {
  ProxySettings settings;
  settings.need = static_cast<int>(plat::GetPrivateProfileInt("PROXY", "Need", 0, ini_path)) != 0;
  const int port = static_cast<int>(plat::GetPrivateProfileInt("PROXY", "Port", 1080, ini_path));
  // A port outside 1 to 65535 becomes 0; a bare cast would turn 70000 into 4464.
  settings.port = port > 0 && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
  settings.sock = static_cast<int>(plat::GetPrivateProfileInt("PROXY", "Sock", 3, ini_path));
  settings.host = ProxyText("Host", ini_path);
  std::string user = ProxyText("User", ini_path);
  if (!user.empty()) settings.user = std::move(user);  // a user turns user/password on
  settings.password = ProxyText("pwd", ini_path);
  // The settings are replaced as a whole, so a user from an earlier read does not linger when the
  // ini no longer has one.
  proxy_ = std::move(settings);
}

int CGameConnection::Connect(const char* name, const char* host, int port, int* error) {
  BlockingWait wait(*this);
  // The old connection is dropped first, so even a call with a bad port ends it.
  Close();
  const char* target = host != nullptr ? host : "";
  if (port <= 0 || port > 0xFFFF) {
    KslLogPrintf("connect to %s: no port (%d)", target, port);
    return 0;
  }
  const auto port16 = static_cast<uint16_t>(port);
  int connected;
  if (proxy_.need) {
    // This wait takes milliseconds, while Attach and the direct Connect below take the same limit
    // in seconds.
    if (!proxySocket_.ConnectAndWait(target, port16, proxy_, kConnectTimeoutS * 1000,
                                     wait.Hooks())) {
      KslLogPrintf("connect through proxy %s:%u failed: error %d", proxy_.host.c_str(),
                   static_cast<unsigned>(proxy_.port), proxySocket_.GetProxyError());
      if (error != nullptr) *error = kConnectErrorProxy;
      return 0;
    }
    // The socket that went through the proxy moves into the base connection, with the same
    // greeting, notify thread and waits as on the direct route.
    connected = Attach(proxySocket_.Detach(), plat::kNoWindow, notifyThread_,
                       KSL_FIRST_DATA_GREETING, KSL_GREETING_TEXT, KSL_GREETING_LENGTH,
                       kConnectWaitMs, target, port16, kConnectTimeoutS);
  } else {
    connected = CKslConnection::Connect(target, port16, kConnectTimeoutS, plat::kNoWindow,
                                        notifyThread_, KSL_FIRST_DATA_GREETING, KSL_GREETING_TEXT,
                                        KSL_GREETING_LENGTH, kConnectWaitMs);
  }
  if (!connected) return 0;
  // Reached only on success, so a failed attempt leaves the remembered name, host and port alone.
  remotePort_ = port;
  plat::CopyField(remoteName_, sizeof remoteName_, name != nullptr ? name : "");
  plat::CopyField(remoteHost_, sizeof remoteHost_, target);
  return 1;
}

int CGameConnection::SendRequest(std::string& text, uint32_t code, int32_t& length,
                                 const void* body, uint32_t& reply_code, ReplyData& reply_data,
                                 int wants_reply) {
  BlockingWait wait(*this);
  if (!IsConnected()) {
    reply_code = RSP_LOCAL_NOT_CONNECTED;
    text = "与服务器连接断开。";
    return 0;
  }
  MessageEnvelope envelope{};
  envelope.socket = GetSocket();
  envelope.response_expected = wants_reply != 0 ? 1 : 0;
  // A null body or a length of zero or less sends the code without a body.
  const size_t size = body != nullptr && length > 0 ? static_cast<size_t>(length) : 0;
  const MessageRecord request = KslMakeMessageRecord(code, body, size);
  // Seconds to milliseconds: REQ_ENTER_GAME's 30 becomes 30000.
  const uint32_t timeout_ms = static_cast<uint32_t>(GetRequestTimeout(code)) * 1000;
  const uint32_t start = plat::GetTickCount();
  MessageRecord reply;
  int timed_out = 0;
  if (!CKslConnection::SendRequest(envelope, request, &reply, &timed_out, timeout_ms, 0, 0,
                                   kCrcOn)) {
    if (timed_out) {
      reply_code = RSP_LOCAL_TIMEOUT;
      text = "请求处理超时。";
    } else {
      // Unlike the time-out, this leaves reply_code as the caller passed it, so callers that look
      // at it should preset it, as SendBody does.
      text = "请求发送失败。";
    }
    return 0;
  }
  // Nothing was waited for, so text and reply_code stay as they came in.
  if (wants_reply == 0) {
    length = 0;
    reply_data.reset();
    return 1;
  }
  // Just the value 1 is counted; another non-zero value waits too but stays out of the statistics.
  if (wants_reply == 1) {
    // Unsigned subtraction holds when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    const uint32_t elapsed = plat::GetTickCount() - start;
    ++replyCount_;
    replyTotalMs_ += elapsed;
    if (elapsed > replyMaximumMs_) replyMaximumMs_ = elapsed;
  }
  length = reply.length;
  reply_code = reply.Code();
  reply_data = std::move(reply.data);
  if (reply_code == RSP_TEXT) {
    const char* chars = reinterpret_cast<const char*>(reply_data.get());
    // The search for the NUL stops at length, so a text without a terminator is not read past its
    // end.
    text = chars != nullptr ? std::string(chars, strnlen(chars, static_cast<size_t>(length))) : "";
    reply_data.reset();
    length = 0;
    return 0;
  }
  // Codes such as RSP_FAILED also return 1 here, so a caller must look at reply_code as well as
  // the result.
  GetReplyText(text, reply_code);
  return 1;
}

int CGameConnection::GetRequestTimeout(uint32_t code) {
  switch (code) {
    case REQ_ENTER_GAME:
    case REQ_ENTER_MATCH:
      return 30;
    case REQ_CHECK_VERSION:
      return 15;
    case REQ_CHECK_LEAVE:
      return 5;
    default:
      return 10;
  }
}

void CGameConnection::GetReplyText(std::string& text, uint32_t reply_code) {
  switch (reply_code) {
    case RSP_NO_OBJECT:
      text = "对象不存在。";
      break;
    case RSP_OBJECT_EXISTS:
      text = "对象已存在。";
      break;
    case RSP_FAILED:
      text = "请求处理失败。";
      break;
    case RSP_UNSUPPORTED:
      text = "不支持的请求。";
      break;
    case RSP_AUTH_FAILED:
      text = "用户认证失败。";
      break;
    case RSP_GAME_NOT_READY:
      text = "游戏还没有准备好,请稍候再旁观。";
      break;
    case RSP_NO_LOOKON_SEAT:
      text = "没有空余的旁观位置。";
      break;
    case RSP_ENTER_FAILED:
    case RSP_ENTER_FAILED_USER:
    case RSP_ENTER_FAILED_RUNNING:
    case RSP_ENTER_FAILED_MATCH:
      text = "进入游戏失败，请重新开始。";
      break;
    // An unknown code must not clear the text, since the caller may have put its own there.
    default:
      break;
  }
}

CPlatformApp* CGameConnection::GetGameApp() { return GetPlatformApp(); }

int CGameConnection::SendBody(std::string& text, uint32_t code, const void* body, size_t size,
                              int wants_reply) {
  int32_t length = static_cast<int32_t>(size);
  uint32_t reply_code = 0;
  ReplyData reply;
  // The reply data is freed on return, and the reply code is lost with it: the caller learns only
  // the result and the text.
  return SendRequest(text, code, length, body, reply_code, reply, wants_reply);
}

int CGameConnection::SendBody(uint32_t code, const void* body, size_t size, int wants_reply) {
  std::string text;
  return SendBody(text, code, body, size, wants_reply);
}

CommonRequestHeader CGameConnection::OwnHeader() {
  // Zeroed first, so without an application the header goes out with zeros.
  CommonRequestHeader head{};
  if (CPlatformApp* app = GetGameApp()) {
    head.userId = app->GetUserID();
    head.roomId = app->GetRoomID();
    head.tableNo = app->GetTableNO();
    head.chair = app->GetChairNO();
  }
  return head;
}
