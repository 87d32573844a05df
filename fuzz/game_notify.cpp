// The game's notifications on arbitrary bytes: the first byte picks one of the game's codes
// (or the forced-play answer of a refused throw), the rest is the body, handed to the game's
// dispatcher with a real table data and the game's real table view, made in an engine on the
// null window backend and run a few frames after each body so that what it queued is shown.
// The table data stays a table whatever the bodies say.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/message_relay.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/resource/resource_module.h"
#include "game/app/vemo_app.h"
#include "game/view/vemo_table_view.h"
#include "net/base/ksl_log.h"
#include "platform/time/clock.h"

namespace {

constexpr uint32_t kCodes[] = {201160, 211000, 211028,   211040,   211080,  211160, 211240,
                               211300, 222091, 222093,   222096,   222156,  222170, 222185,
                               225166, 229500, 19840347, 19840348, 19840349};

volatile uint8_t g_sink;

void Touch(const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint8_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  g_sink = sum;
}

constexpr int kViewWidth = 1024, kViewHeight = 768;
constexpr int kFramesPerInput = 4;
constexpr uint32_t kFrameMs = 20;  // longer than any module's interval

class GameFuzzApp : public CVemoApp {
 public:
  CEntity* GetMainGameView() override { return view; }

  CVemoTableView* view = nullptr;
};

// The engine the view lives in, on a clock of its own: resources (no packages: every picture
// is missing), objects and the paint module.
struct Engine {
  Engine() {
    core.LoadModule(new CResourceModule, 1, 1);
    objects = new CObjectModule;
    core.LoadModule(objects, 1, 0);
    auto* paint = new CGdiPaintModule;
    core.LoadModule(paint, 1, 1);
    paint->Resize(kViewWidth, kViewHeight);
    objects->SetViewCenter(kViewWidth / 2, kViewHeight / 2);
    objects->SetViewSize(kViewWidth, kViewHeight);
  }

  plat::FakeClock clock;
  GameCore core;
  CObjectModule* objects = nullptr;
};

Engine& TheEngine() {
  static Engine* engine = new Engine;
  return *engine;
}

GameFuzzApp& TheApp() {
  static GameFuzzApp* app = [] {
    setenv("VEMO_WINDOW", "null", 1);
    KslLogInit(nullptr, KSL_LOG_CRLF);  // refusals are logged; a fuzz run writes no log file
    auto* made = new GameFuzzApp;
    made->SetChairNO(0);
    made->view = new CVemoTableView;
    TheEngine().objects->AddObject(made->view, nullptr);
    made->view->SetRect({0, 0, kViewWidth, kViewHeight});
    return made;
  }();
  return *app;
}

// The frames after a body: the relay hands the view what it queued, and nothing waits.
void RunFrames() {
  Engine& engine = TheEngine();
  for (int frame = 0; frame < kFramesPerInput; ++frame) {
    engine.clock.Advance(kFrameMs);
    engine.core.Run();
  }
  CMessageRelay* relay = TheApp().view->GetRelay();
  if (relay != nullptr && relay->GetWaitingCount() > 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  GameFuzzApp& app = TheApp();
  const size_t pick = data[0] % (std::size(kCodes) + 1);
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  if (pick == std::size(kCodes)) {
    // A forced-play answer into a hand-sized buffer, guarded on both sides.
    int32_t out[kForcedPlayBufferCards + 2];
    std::fill(std::begin(out), std::end(out), 0x5A5A5A5A);
    int copied = 0;
    const bool ok = ParseForcedPlay(length > 0 ? body : nullptr, length, out + 1,
                                    kForcedPlayBufferCards, &copied);
    if (out[0] != 0x5A5A5A5A || out[kForcedPlayBufferCards + 1] != 0x5A5A5A5A) std::abort();
    if (copied < 0 || copied > kForcedPlayBufferCards || (!ok && copied != 0)) std::abort();
    for (int i = 0; i < copied; ++i) {
      if (!IsVemoCard(out[1 + i])) std::abort();
    }
    return 0;
  }
  app.GetNotifyHandler()->OnNotify(kCodes[pick], length > 0 ? body : nullptr, length);
  RunFrames();
  CVemoTableData& table = app.TableData();
  const int caller = table.GetStrongestCaller();
  if (caller >= 0 && caller < kVemoChairs) Touch(&table.GetTableState().deal.calls[caller], 68);
  const int strength = table.GetCallStrength();
  Touch(&strength, sizeof strength);
  for (int chair = 0; chair < 8; ++chair) (void)table.IsChairActed(chair);
  return 0;
}
