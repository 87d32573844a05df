// Notifications on arbitrary bytes: the first byte picks a platform code (or the next four
// bytes are the code), the rest is the body, handed to the notification handler of an
// application whose GameFrame, table view and side panel read every byte they are passed.
// The table state stays inside its tables whatever the bodies say.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/core/entity/object_message.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/object/engine_object.h"
#include "engine/core/objmod/object_module.h"
// The GameFrame's boxes keep the names of the engine object's own; clang's -Wall says so.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#include "frame/gameframe/game_frame.h"
#pragma clang diagnostic pop
#include "frame/notify/notify_codes.h"
#include "frame/notify/notify_handler.h"
#include "frame/ui_messages.h"
#include "frame_fuzz_app.h"
#include "net/base/ksl_log.h"

namespace {

constexpr uint32_t kCodes[] = {
    NTF_CALL_PLAYER,         NTF_CHAT,
    NTF_EXIT_REQUEST,        NTF_EXIT_ANSWER,
    NTF_MESSAGE_BOX,         NTF_GAME_ABORTED,
    NTF_PLAYER_LEFT,         NTF_PLAYER_SEATED,
    NTF_LOOKON_LEAVE,        NTF_HALL_COMMAND,
    NTF_RANDOM_TABLE_START,  NTF_PLAYER_INFO_LIST,
    NTF_SILVER_SHORT,        NTF_PLAYER_NOT_SEATED,
    NTF_SCORE_SHORT,         NTF_SCORE_OVER_LIMIT,
    NTF_PLAYER_ROUNDS_OVER,  NTF_TABLE_ROUNDS_OVER,
    NTF_OUT_OF_HOURS,        NTF_SYSTEM_MESSAGE,
    NTF_MATCH_GAME_START,    NTF_MATCH_RANKING,
    NTF_MATCH_END,           NTF_MATCH_RESULT,
    NTF_MATCH_START,         NTF_CHAT_RECORD,
    NTF_MATCH_SYSTEM_CANCEL, NTF_SIGNUP_ACK,
    NTF_SIGNUP_OK,           NTF_GIVEUP_OK,
    NTF_SIGNUP_FAILED,       NTF_GIVEUP_FAILED,
    NTF_MATCH_OUT_FULL,      NTF_MATCH_PROGRESS,
    NTF_GAME_TIMEOUT,        NTF_MATCH_PLAYER_INFO,
    NTF_SIGNUP_COUNT,        NTF_MATCH_BOARD_TEXT,
    NTF_ADVERT_URL,          NTF_MATCH_FINISHED,
    NTF_PLAYER_RESULT,       NTF_SILVER_CHANGED,
    NTF_TABLE_CHANGED,       NTF_IDLE_ROUNDS,
    NTF_AMULET_NOTICE,       NTF_PLAYER_NAMES,
    NTF_GAME_TEXT,
};

volatile uint8_t g_sink;

// Reads every byte, so a block passed with a wrong length shows.
void Touch(const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint8_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  g_sink = sum;
}

void TouchText(const char* text) { Touch(text, std::strlen(text)); }

// The side panel and the table view: they read the data forwarded to them and adopt the
// advert page's envelope, as their receivers do.
class Panel : public CEngineObject {
 public:
  int OnMessage(const ObjectMessage& msg) override {
    if (msg.type == UIMSG_SUBSYS_ADVERT_URL) {
      if (const auto payload = AdoptPayload(msg.p1)) TouchText(payload->bytes.c_str());
    } else if (msg.type == UIMSG_SUBSYS_ADD_NOTICE) {
      TouchText(reinterpret_cast<const char*>(msg.p1));
    } else if (msg.p1 != 0 && msg.p2 > 0) {
      Touch(reinterpret_cast<const void*>(msg.p1), static_cast<size_t>(msg.p2));
    }
    return CEntity::OnMessage(msg);
  }
};

class Frame : public CGameFrame {
 public:
  void ShowSessionEndLinkBox(const char* text, const char* link_text, const char* link_value,
                             int /*seconds*/, int /*style*/, const char* face, const char* ok_image,
                             const char* cancel_image) override {
    for (const char* t : {text, link_text, link_value, face, ok_image, cancel_image}) TouchText(t);
  }
  void ShowSystemBoard(const char* text, uint32_t /*colour*/, int /*size*/) override {
    TouchText(text);
  }
  void OnMatchBegin(const void* data, size_t length) override { Touch(data, length); }
  void ShowMatchProgress(const void* data, size_t length) override { Touch(data, length); }
  void OnMatchPlayerInfo(const void* data, size_t length) override { Touch(data, length); }
  void OnMatchEndNotice(const void* data, size_t length) override { Touch(data, length); }
  void OnMatchResultNotice(const void* data, size_t length) override { Touch(data, length); }
  void ShowExitRequest(const void* data, size_t length) override { Touch(data, length); }
  void OnSilverChanged(const void* data, size_t length) override { Touch(data, length); }
  void OnPlayerNames(const void* data, size_t length) override { Touch(data, length); }
  void OnPlayerSeated(SeatRecord& record) override { Touch(&record, sizeof record); }
  void OnPlayerLeftSeat(SeatRecord& record) override { Touch(&record, sizeof record); }
  void OnLookOnLeft(LookOnRecord& record) override { record = LookOnRecord{}; }
  uint32_t PlaySound(const char* name, int /*loops*/, const ObjectMessage* /*notify*/) override {
    TouchText(name);
    return 0;
  }
};

// The random table's start data reaches the derived handlers in bounds.
class Handler : public CNotifyHandler {
 protected:
  void OnRandomTableData(const void* data, size_t length) override { Touch(data, length); }
};

class NotifyFuzzApp : public FuzzApp {
 public:
  NotifyFuzzApp() {
    objects_ = new CObjectModule;
    core_.LoadModule(objects_, 1, 0);
    frame_ = new Frame;
    objects_->AddObject(frame_, nullptr);
    auto* view = new Panel;
    auto* panel = new Panel;
    objects_->AddObject(view, frame_);
    objects_->AddObject(panel, frame_);
    frame_->AttachMainGame(view);
    frame_->AttachSubSystem(panel);
  }
  CGameFrame* GetGameFrame() override { return frame_; }
  CNotifyHandler* GetNotifyHandler() override { return &handler_; }

 private:
  GameCore core_;
  CObjectModule* objects_ = nullptr;  // owned by the core
  Frame* frame_ = nullptr;
  Handler handler_;
};

NotifyFuzzApp& TheApp() {
  static NotifyFuzzApp* app = [] {
    setenv("VEMO_WINDOW", "null", 1);
    KslLogInit(nullptr, KSL_LOG_CRLF);  // refusals are logged; a fuzz run writes no log file
    return new NotifyFuzzApp;
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  NotifyFuzzApp& app = TheApp();
  const size_t pick = data[0] % (std::size(kCodes) + 1);
  const uint8_t* body = data + 1;
  size_t length = size - 1;
  uint32_t code = 0;
  if (pick < std::size(kCodes)) {
    code = kCodes[pick];
  } else {
    if (length < 4) return 0;
    std::memcpy(&code, body, sizeof code);
    body += 4;
    length -= 4;
  }
  app.GetNotifyHandler()->OnNotify(code, length > 0 ? body : nullptr, length);

  if (app.GetPlayerCount() < 0 || app.GetPlayerCount() > kSeatCount) std::abort();
  if (app.GetChairNO() < -1 || app.GetChairNO() >= kSeatCount) std::abort();
  if (app.RankHead().rowCount < 0 || app.RankHead().rowCount > kRankRowCount) std::abort();
  for (int chair = 0; chair < kSeatCount; ++chair) {
    const SeatRecord& seat = app.Seat(chair);
    if (seat.userId != 0 && (seat.chair < 0 || seat.chair >= kSeatCount)) std::abort();
    TouchText(app.GetSeatFullName(chair).c_str());
  }
  return 0;
}
