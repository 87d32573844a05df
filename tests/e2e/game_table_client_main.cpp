// The game program (the game's application and main window as vemo-game has them) with a
// report for the end-to-end tests: once its table view exists it starts, as the player would
// (the server's automatic players then take the free chairs and the deal begins); the deal's
// cards stay in the pack, and the notifications after the deal's start wait, until the report
// is out. Once the view has the four seats' players
// and the pack on the table, and nothing of it changed for a second, it writes the window's composed frame as "game-table.pam" to
// $VEMO_ARTIFACT_DIR (else the working folder) and prints one line:
//   table-report frame=PATH view=L,T,R,B felt=SHOWN own=CHAIR
//     board<chair>=SHOWN,X,Y,DRAWN_CHAIR,NAME (the chair the board draws; NAME in UTF-8)
//     pack=COUNT,FACE_UP,X,Y
//     buttons=N (the shown buttons over the view) score=SHOWN,L,T,R,B chat=SHOWN,L,T,R,B
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cardkit/board/player_board.h"
#include "cardkit/card_states.h"
#include "cardkit/panel/card_sub_system.h"
#include "cardkit/sprite/card_sprite.h"
#include "engine/core/canvas/image_sprite.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/ui/image_button.h"
#include "frame/app/program_runner.h"
#include "game/app/vemo_app.h"
#include "game/frame/main_frame.h"
#include "game/frame/vemo_game_frame.h"
#include "game/net/vemo_codes.h"
#include "game/net/vemo_notify_handler.h"
#include "game/view/vemo_table_view.h"
#include "platform/msg/message_core.h"
#include "platform/text/gbk.h"
#include "platform/window/main_window.h"

namespace {

constexpr uintptr_t kReportTimer = 0x7E70;
constexpr uint32_t kReportPollMs = 250;
constexpr int kSettledPolls = 4;

bool g_reported = false;

// The table view whose deal keeps its cards in the pack until the report is out.
class PackHoldingView : public CVemoTableView {
 public:
  void OnDealCard() override {
    if (g_reported) CVemoTableView::OnDealCard();
  }
  void OnDealStepEnd() override {
    if (g_reported) CVemoTableView::OnDealStepEnd();
  }
};

// The notifications after the deal's start are kept until the report is out, then handed on.
class HoldingNotifyHandler : public CVemoNotifyHandler {
 public:
  int OnNotify(uint32_t code, const void* data, size_t length) override {
    if (!g_reported && started_) {
      const auto* bytes = static_cast<const uint8_t*>(data);
      held_.push_back({code, std::vector<uint8_t>(bytes, bytes + (data != nullptr ? length : 0))});
      return 1;
    }
    if (g_reported && !held_.empty()) HandOnHeld();
    started_ = started_ || code == NTF_GAME_START;
    return CVemoNotifyHandler::OnNotify(code, data, length);
  }

 private:
  void HandOnHeld() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> held;
    held.swap(held_);
    for (const auto& [code, body] : held)
      CVemoNotifyHandler::OnNotify(code, body.data(), body.size());
  }

  bool started_ = false;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> held_;
};

class ReportGameFrame : public CVemoGameFrame {
 public:
  void CreateChildPanels() override {
    if (GetMainGame() == nullptr) {
      auto* view = new PackHoldingView;
      AddObject(view);
      AttachMainGame(view);
    }
    CVemoGameFrame::CreateChildPanels();
  }
};

std::string Rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

RECT ObjectRect(const CEntity& e) {
  return {int(e.GetLeft()), int(e.GetTop()), int(e.GetRight()), int(e.GetBottom())};
}

class ReportFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;

  int OnCreate() override {
    const int result = CMainFrame::OnCreate();
    if (result != -1) {
      plat::SetTimer(GetHwnd(), kReportTimer, kReportPollMs,
                     [this](plat::HWND, plat::UINT, uintptr_t, uint32_t) { Poll(); });
    }
    return result;
  }

 private:
  // The report's text without the frame's path; "" while the table is not there yet.
  std::string Describe() {
    CPlatformApp* app = GetPlatformApp();
    auto* view = app != nullptr ? dynamic_cast<CVemoTableView*>(app->GetMainGameView()) : nullptr;
    if (view == nullptr || view->GetCreatedCardCount() == 0) return "";
    RECT area;
    view->GetRect(&area);
    // The own start, once: the server's players take the free chairs when a player starts.
    if (!started_) {
      started_ = true;
      view->OnStartGame();
    }
    std::string text = "view=" + Rect(area);
    text += " felt=" + std::to_string(view->GetFelt() != nullptr && view->GetFelt()->IsShown());
    text += " own=" + std::to_string(app->GetChairNO());
    for (int chair = 0; chair < 4; ++chair) {
      CPlayerBoard* board = view->GetChairBoard(chair);
      const std::string name = plat::GbkToUtf8(app->Seat(chair).name);
      if (board == nullptr || name.empty()) return "";
      text += " board" + std::to_string(chair) + "=" + std::to_string(board->IsShown()) + "," +
              std::to_string(int(board->GetX())) + "," + std::to_string(int(board->GetY())) + "," +
              std::to_string(board->GetChair()) + "," + name;
    }
    int pack = 0, face_up = 0;
    const CCardSprite* top = nullptr;
    for (int i = 0; i < view->GetCreatedCardCount(); ++i) {
      const CCardSprite* s = view->GetCard(i);
      if (s->state != CARD_STATE_DECK || !s->IsShown()) continue;
      ++pack;
      face_up += s->faceUp;
      if (top == nullptr || s->GetZ() > top->GetZ()) top = s;
    }
    if (top == nullptr) return "";
    text += " pack=" + std::to_string(pack) + "," + std::to_string(face_up) + "," +
            std::to_string(int(top->GetX())) + "," + std::to_string(int(top->GetY()));
    text += " buttons=" + std::to_string(CountShownButtons(view->GetAttachedModule(), area));
    auto* side = dynamic_cast<CCardSubSystem*>(app->GetSubSystem());
    if (side == nullptr) return "";
    CScoreBar* score = side->GetScoreBar();
    CEntity* chat = side->FindBar("ChatBox");
    for (auto [label, part] : {std::pair<const char*, CEntity*>{"score", score}, {"chat", chat}}) {
      if (part == nullptr) return "";
      text += std::string(" ") + label + "=" + std::to_string(part->IsShown()) + "," +
              Rect(ObjectRect(*part));
    }
    return text;
  }

  // The shown image buttons whose centre lies in the view's area.
  static int CountShownButtons(CObjectModule* objects, const RECT& area) {
    int shown = 0;
    for (int id = 1, seen = 0; objects != nullptr && seen < objects->GetObjectCount(); ++id) {
      CEntity* e = objects->FindObject(id);
      if (e == nullptr) continue;
      ++seen;
      auto* button = dynamic_cast<CImageButton*>(e);
      if (button != nullptr && button->IsShown() &&
          PointInRect(area, int(button->GetX()), int(button->GetY()))) {
        ++shown;
      }
    }
    return shown;
  }

  void Poll() {
    const std::string text = Describe();
    settled_ = !text.empty() && text == last_ ? settled_ + 1 : 0;
    last_ = text;
    if (settled_ < kSettledPolls) return;
    plat::KillTimer(GetHwnd(), kReportTimer);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    plat::WindowBackend* window = plat::GetMainWindow();
    if (window == nullptr || !window->ReadFrame(&pixels, &width, &height)) return;
    const char* folder = std::getenv("VEMO_ARTIFACT_DIR");
    const std::filesystem::path path =
        std::filesystem::absolute(folder != nullptr && *folder != 0 ? folder : ".") /
        "game-table.pam";
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << width << "\nHEIGHT " << height
        << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (uint32_t p : pixels) {
      const char rgba[4] = {char(p >> 16), char(p >> 8), char(p), char(0xFF)};
      out.write(rgba, 4);
    }
    out.close();
    std::printf("table-report frame=%s %s\n", path.c_str(), text.c_str());
    std::fflush(stdout);
    g_reported = true;
  }

  std::string last_;
  int settled_ = 0;
  bool started_ = false;
};

class ReportApp : public CVemoApp {
 public:
  int CreateMainFrame() override {
    return CreateMainFrameOf(
        [](plat::WindowBackend* backend) { return std::make_unique<ReportFrame>(backend); });
  }
  CGameFrame* CreateGameFrame() override { return new ReportGameFrame; }
  CNotifyHandler* GetNotifyHandler() override { return &holding_; }

 private:
  HoldingNotifyHandler holding_;
};

}  // namespace

int main(int argc, char** argv) {
  return RunProgram(argc, argv, [] { return std::make_unique<ReportApp>(); });
}
