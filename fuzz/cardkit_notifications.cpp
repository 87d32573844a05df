// The card table's notifications on arbitrary bytes: the first byte picks one of the card
// table's codes (or, with its top bit set, the next four bytes are the code, as in the seeds
// the kit's whole-deal display test records from vemo-server), the rest is the body, handed to the kit's notification handler with the kit's
// real table view on an engine without a screen. The engine runs a frame after every input on
// a fake clock, so the flights, fades and clock events the bodies start run too. The table data
// keeps its chair inside the table whatever the bodies say.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "cardkit/app/card_game_app.h"
#include "cardkit/net/card_notify_handler.h"
#include "cardkit/view/card_table_view.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "net/base/ksl_log.h"
#include "platform/time/clock.h"
#include "rules/table_data.h"

namespace {

constexpr uint32_t kCodes[] = {201160, 211240, 211300, 222150, 222151, 222155, 222156, 222160,
                               222170, 222175, 225165, 225166, 229500, 229550, 229570, 229580};

class FuzzTableData : public CTableData {
 public:
  int IsGameRunning() override { return (status_ & 1) != 0; }
  int IsAllPlayersFlag4000() override { return 0; }
  int IsChairActed(int chair) override {
    return chair >= 0 && chair < 32 && (acted_ & (1u << chair)) != 0;
  }
  int GetStatus() override { return status_; }
  void SetStatus(int status) override { status_ = status; }
  int GetGameNumber() override { return 1; }
  int GetMultiplier() override { return 1; }
  int GetBaseScore() override { return 10; }
  int GetCurrentChair() override { return current_; }
  int GetBanker() override { return 0; }
  void ResetTableState() override { status_ = 0, acted_ = 0, current_ = -1; }
  void SetCurrentChair(int chair) override { current_ = chair; }
  void MarkChairActed(int chair) override {
    if (chair >= 0 && chair < 32) acted_ |= 1u << chair;
  }

 private:
  int status_ = 0;
  int current_ = -1;
  uint32_t acted_ = 0;
};

class FuzzCardApp : public CCardGameApp {
 public:
  FuzzCardApp() : CCardGameApp("vemo", 21406, 3, 1), clock_(1000) {
    objects_ = new CObjectModule;
    core_.LoadModule(objects_, 1, 0);
    objects_->SetViewCenter(400, 300);
    objects_->SetViewSize(800, 600);
    view_ = new CCardTableView;
    objects_->AddObject(view_, nullptr);
    view_->SetRect({0, 0, 800, 600});
    Table().playerCount = 4;
    for (int chair = 0; chair < 4; ++chair) {
      Seat(chair).userId = 1000 + chair;
      Seat(chair).chair = chair;
    }
    SetChairNO(1);
  }
  int GetChairCount() override { return 4; }
  CTableData* GetGameData() override { return &data_; }
  CEntity* GetMainGameView() override { return view_; }
  CNotifyHandler* GetNotifyHandler() override { return &handler_; }

  void Frame() {
    clock_.Advance(30);
    core_.Run();
  }
  FuzzTableData& data() { return data_; }

 private:
  plat::FakeClock clock_;  // before the core: its clock reads the fake counter
  GameCore core_;
  CObjectModule* objects_ = nullptr;  // owned by the core
  CCardTableView* view_ = nullptr;
  FuzzTableData data_;
  CCardNotifyHandler handler_;
};

FuzzCardApp& TheApp() {
  static FuzzCardApp* app = [] {
    setenv("VEMO_WINDOW", "null", 1);
    KslLogInit(nullptr, KSL_LOG_CRLF);  // refusals are logged; a fuzz run writes no log file
    return new FuzzCardApp;
  }();
  return *app;
}

}  // namespace

// fontconfig keeps its configuration and font cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheApp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzCardApp& app = TheApp();
  const uint8_t* body = data + 1;
  size_t length = size - 1;
  uint32_t code = kCodes[data[0] % std::size(kCodes)];
  if ((data[0] & 0x80) != 0) {
    if (length < 4) return 0;
    std::memcpy(&code, body, sizeof code);
    body += 4;
    length -= 4;
  }
  app.GetNotifyHandler()->OnNotify(code, length > 0 ? body : nullptr, length);
  app.Frame();
  const int current = app.data().GetCurrentChair();
  if (current < -1 || current >= 4) std::abort();
  return 0;
}
