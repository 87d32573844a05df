/*
 * Plays deals on a game server as one of its players and packs what the server notified meanwhile
 * into a replay file. MakeReplay connects, enters the table and asks for each deal on the calling
 * thread, while a collector thread takes notifications from its message queue, stamps them and
 * counts them by code. The two share the received list and the counts under one mutex, and the
 * caller sleeps on a condition variable until enough results are counted. BuildReplay then lays
 * down identity, table, seats and records in that order.
 */
#include "tools/replay_maker/replay_maker.h"

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "frame/conn/request_codes.h"
#include "frame/panels/replay/replay_file.h"
#include "frame/records/seat_records.h"
#include "net/conn/ksl_connection.h"
#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_fragment.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/text/dbcs.h"
#include "platform/time/chrono.h"
#include "platform/time/clock.h"

namespace {

constexpr uint32_t kPlayerSeated = 211011;
constexpr uint32_t kGameResult = 211080;
constexpr uint32_t kEnterWaiting = 210200;
constexpr int kChairs = 4;
// Limits the wait for a single reply; the wait for a deal's end runs on the deadline from the
// options instead.
constexpr int kRequestWaitMs = 10000;

struct Received {
  uint32_t tick;
  uint32_t code;
  std::vector<uint8_t> data;
};

// The connection's notify thread: keeps each notification with its arrival tick.
class Collector {
 public:
  Collector() {
    thread_ = std::thread([this] { Run(); });
    // Construction ends only when the thread has published its id, because the caller hands that
    // id to the connection. The predicate also covers a thread that was faster than this wait.
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return threadId_ != 0; });
  }
  ~Collector() {
    // GetMessage blocks on an empty queue, so the loop has to be ended by a message. The join must
    // follow, as destroying a joinable std::thread terminates the program.
    plat::PostThreadMessage(threadId_, kQuit, 0, 0);
    thread_.join();
  }
  plat::ThreadId ThreadId() const { return threadId_; }
  // Waits until the code has come `count` times, or the deadline.
  bool WaitForCount(uint32_t code, int count, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    // Counts run from the collector's start and are not reset, so a code that came before the call
    // is not missed: with two results in, a wait for 2 returns at once. False means the deadline
    // passed first.
    return cv_.wait_until(lock, deadline, [&] { return counts_[code] >= count; });
  }
  std::vector<Received> Take() {
    std::lock_guard lock(mutex_);
    return std::move(received_);
  }

 private:
  static constexpr plat::UINT kQuit = plat::WM_USER + 47;

  void Run() {
    plat::MSG msg;
    plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_NOREMOVE);  // makes the queue
    {
      // The id goes out after the queue exists, so a message posted to it has somewhere to land.
      std::lock_guard lock(mutex_);
      threadId_ = plat::GetCurrentThreadId();
    }
    cv_.notify_all();
    while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) {
      if (msg.message == kQuit) break;
      if (msg.message != plat::WM_KSL_MESSAGE) continue;
      // The payload now belongs to this pointer, which frees it on the skips below too.
      std::unique_ptr<KslMessage> payload = plat::TakePayload<KslMessage>(msg);
      if (payload == nullptr) continue;
      const uint32_t code = payload->record.Code();
      if (code == KSL_REQ_PEER_CLOSED || code == KSL_REQ_SOCKET_ERROR) continue;  // local events
      const std::span<const uint8_t> bytes = payload->record.Bytes();
      std::lock_guard lock(mutex_);
      // The record and its count change under the same lock, so a waiter that sees the count
      // reached also finds the record in Take.
      received_.push_back({plat::GetTickCount(), code, {bytes.begin(), bytes.end()}});
      ++counts_[code];
      cv_.notify_all();
    }
    // What is still queued goes with its payloads.
    while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE)) {
      if (msg.message == plat::WM_KSL_MESSAGE) plat::TakePayload<KslMessage>(msg);
    }
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  plat::ThreadId threadId_ = 0;
  std::vector<Received> received_;
  std::map<uint32_t, int> counts_;
};

// Sends one request and blocks for the reply. Gives the reply's code, or 0 when SendRequest fails;
// the reply's body is not passed on.
uint32_t Ask(CKslConnection& connection, uint32_t code, const void* body, size_t size) {
  MessageEnvelope envelope{};
  envelope.socket = -1;
  envelope.response_expected = 1;
  MessageRecord reply;
  int timed_out = 0;
  if (!connection.SendRequest(envelope, KslMakeMessageRecord(code, body, size), &reply, &timed_out,
                              kRequestWaitMs)) {
    return 0;
  }
  return reply.Code();
}

ReplaySeatRecord SeatFromPlayer(const NetPlayerRecord& p) {
  // Starts from zero, so whatever the record holds beyond the fields copied here stays zero.
  ReplaySeatRecord s = {};
  s.userId = p.userId;
  s.flags = p.flags;
  s.status = p.status;
  s.chair = p.chair;
  s.sex = p.sex;
  s.value = p.value;
  s.characterId = p.characterId;
  plat::CopyField(s.name, sizeof s.name, plat::FieldText(p.name, sizeof p.name));
  plat::CopyField(s.secondName, sizeof s.secondName,
                  plat::FieldText(p.secondName, sizeof p.secondName));
  s.silver = p.silver;
  s.level = p.level;
  s.score = p.score;
  s.brokenGames = p.brokenGames;
  s.wins = p.wins;
  s.losses = p.losses;
  s.draws = p.draws;
  s.games = p.games;
  s.seconds = p.seconds;
  return s;
}

// Goes over the received list twice: the seats stand ahead of the records in the stream, so the
// players are gathered before the first record is appended.
std::vector<uint8_t> BuildReplay(const ReplayMakerOptions& o, const ReplayClock& start_clock,
                                 uint32_t start_tick, const std::vector<Received>& received) {
  ReplayIdentity who;
  who.shortName = o.shortName;
  who.gameId = o.gameId;
  who.versionMajor = o.versionMajor;
  who.versionMinor = o.versionMinor;
  who.userId = o.userId;
  who.chair = o.chair;
  ReplayStream stream;
  stream.Begin(ReplayKind::kOrdinary, who, start_clock);
  ReplayTableRecord table = {};
  table.roomId = o.room;
  table.tableNo = o.table;
  table.chairCount = kChairs;
  stream.AppendRaw(&table, sizeof table);
  // Each chair as the server first told of its player; the own one from the enter request.
  ReplaySeatRecord seats[kChairs] = {};
  seats[o.chair].userId = o.userId;
  seats[o.chair].chair = o.chair;
  plat::CopyField(seats[o.chair].name, sizeof seats[o.chair].name,
                  "录像员" + std::to_string(o.userId));
  for (const Received& r : received) {
    // A notification too short for a player record is passed over here, since the copy below would
    // read past its end. It still goes into the stream with the others.
    if (r.code != kPlayerSeated || r.data.size() < sizeof(NetPlayerRecord)) continue;
    NetPlayerRecord player;
    std::memcpy(&player, r.data.data(), sizeof player);
    // A user id of 0 marks a chair not yet filled. If user 7 and later user 8 are told of for
    // chair 2, the seat stays with 7, and the own chair, filled above, is not overwritten.
    if (player.chair >= 0 && player.chair < kChairs && seats[player.chair].userId == 0) {
      seats[player.chair] = SeatFromPlayer(player);
    }
  }
  for (const ReplaySeatRecord& seat : seats) stream.AppendRaw(&seat, sizeof seat);
  for (const Received& r : received) {
    // Times count from start_tick. The unsigned difference holds across a wrap of the tick
    // counter: from 0xFFFFFFF0 to 0x10 is 32 ms.
    stream.AppendRecord(static_cast<int32_t>(r.tick - start_tick), static_cast<int32_t>(r.code),
                        r.data.data(), r.data.size());
  }
  return stream.BuildFile(LocalReplayClock());
}

}  // namespace

ReplayMakerResult MakeReplay(const ReplayMakerOptions& o) {
  ReplayMakerResult result;
  // Options need not come from the argument parser, and BuildReplay indexes its seats with this
  // chair unchecked.
  if (o.key.size() != 16 || o.chair < 0 || o.chair >= kChairs || o.deals < 1) {
    result.error = "bad options";
    return result;
  }
  // Declared before the connection so that it is destroyed after it: the connection posts to this
  // thread's id.
  Collector collector;
  CKslConnection connection(o.key, 128, KSL_CODEC_AES, 0, 1, KSL_MAX_FRAGMENT);
  if (!connection.Connect(o.host.c_str(), o.port, 5, plat::kNoWindow, collector.ThreadId(),
                          KSL_FIRST_DATA_GREETING, KSL_GREETING_TEXT, KSL_GREETING_LENGTH, 5000)) {
    result.error = "cannot connect to " + o.host + ":" + std::to_string(o.port);
    return result;
  }
  const ReplayClock start_clock = LocalReplayClock();
  const uint32_t start_tick = plat::GetTickCount();
  // The six words fill the first 24 of the 108 bytes; the rest of the body stays zero.
  std::vector<uint8_t> enter(108, 0);
  const int32_t words[6] = {o.userId, 0, o.gameId, o.room, o.table, o.chair};
  std::memcpy(enter.data(), words, sizeof words);
  const uint32_t entered = Ask(connection, REQ_ENTER_GAME, enter.data(), enter.size());
  if (entered != kEnterWaiting) {
    result.error = "the enter request was answered " + std::to_string(entered);
    connection.Close();
    return result;
  }
  // One deadline serves all the deals, so a slow first deal leaves less time for the next.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.timeoutMs);
  const int32_t start[4] = {o.userId, o.room, o.table, o.chair};
  for (int deal = 0; deal < o.deals; ++deal) {
    if (Ask(connection, REQ_START_GAME, start, sizeof start) == 0) {
      result.error = "no reply to the start request";
      break;
    }
    // The count is cumulative, so the second deal waits for two results in total.
    if (!collector.WaitForCount(kGameResult, deal + 1, deadline)) {
      result.error = "deal " + std::to_string(deal + 1) + " did not end in time";
      break;
    }
    result.deals = deal + 1;
  }
  connection.Close();
  std::vector<Received> received = collector.Take();
  // The recording ends with the last result asked for; what came after it is not kept.
  int results = 0;
  for (size_t i = 0; i < received.size(); ++i) {
    // With two deals asked for and results at indexes 40 and 95, the list is cut to 96 records.
    // When fewer results came, nothing is cut.
    if (received[i].code == kGameResult && ++results == o.deals) {
      received.resize(i + 1);
      break;
    }
  }
  result.records = static_cast<int>(received.size());
  // After a failure the file stays empty, while the record and deal counts still tell how far the
  // recording got.
  if (result.error.empty()) {
    result.file = BuildReplay(o, start_clock, start_tick, received);
    if (result.file.empty()) result.error = "the replay could not be packed";
  }
  return result;
}

namespace {

bool ParseInt(const char* text, int64_t low, int64_t high, int64_t* out) {
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // Refuses empty text and trailing characters such as "5x". A number too large for strtoll comes
  // back as its limit and falls to the range check.
  if (end == text || *end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

bool ParseKey(const std::string& hex, std::vector<uint8_t>* key) {
  if (hex.size() != 32) return false;
  key->clear();
  // Two digits make one byte, so "0f" gives 15 and 32 digits give 16 bytes.
  for (size_t i = 0; i < 32; i += 2) {
    int64_t byte = 0;
    char* end = nullptr;
    const std::string two = hex.substr(i, 2);
    byte = std::strtol(two.c_str(), &end, 16);
    if (*end != '\0') return false;
    key->push_back(static_cast<uint8_t>(byte));
  }
  return true;
}

}  // namespace

std::optional<ReplayMakerOptions> ParseReplayMakerArgs(int argc, const char* const* argv,
                                                       std::string* out_path, std::string* error) {
  ReplayMakerOptions o;
  out_path->clear();
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Flags come in pairs with their values, and this check runs before the flag is looked at, so
    // a lone unknown flag is also told that it needs a value.
    if (i + 1 >= argc) {
      *error = flag + " needs a value";
      return std::nullopt;
    }
    const char* value = argv[++i];
    int64_t n = 0;
    // Leaves the value in n only within the given range, which is why the narrowing casts below
    // lose nothing.
    const auto number = [&](int64_t low, int64_t high) {
      if (ParseInt(value, low, high, &n)) return true;
      *error = flag + " " + value + " is not a number in " + std::to_string(low) + ".." +
               std::to_string(high);
      return false;
    };
    if (flag == "--out") {
      *out_path = value;
    } else if (flag == "--key") {
      if (!ParseKey(value, &o.key)) {
        *error = "--key needs 32 hex digits";
        return std::nullopt;
      }
    } else if (flag == "--port") {
      if (!number(1, 65535)) return std::nullopt;
      o.port = static_cast<uint16_t>(n);
    } else if (flag == "--user") {
      if (!number(1, INT32_MAX)) return std::nullopt;
      o.userId = static_cast<int32_t>(n);
    } else if (flag == "--chair") {
      if (!number(0, kChairs - 1)) return std::nullopt;
      o.chair = static_cast<int32_t>(n);
    } else if (flag == "--room") {
      if (!number(1, INT32_MAX)) return std::nullopt;
      o.room = static_cast<int32_t>(n);
    } else if (flag == "--table") {
      if (!number(0, INT32_MAX)) return std::nullopt;
      o.table = static_cast<int32_t>(n);
    } else if (flag == "--deals") {
      if (!number(1, 100)) return std::nullopt;
      o.deals = static_cast<int>(n);
    } else if (flag == "--timeout-ms") {
      if (!number(1, 3600000)) return std::nullopt;
      o.timeoutMs = static_cast<uint32_t>(n);
    } else {
      *error = "unknown argument " + flag;
      return std::nullopt;
    }
  }
  // Port 0 can stand for "not given" because the range above refuses it as a value.
  if (out_path->empty() || o.port == 0 || o.key.empty()) {
    *error = "--port, --key and --out are needed";
    return std::nullopt;
  }
  return o;
}
