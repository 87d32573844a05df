/*
 * Paints a plain card table with a name plate per chair onto a single canvas. RecalcLayout creates
 * or resizes that canvas and then calls DrawSeats, which repaints everything from the
 * application's current state and calls DrawPlate chair by chair. A match-game message triggers
 * the same repaint and also writes the seats to the probe's list. No seat data is kept here, so a
 * change of seats becomes visible only at the next DrawSeats.
 */
#include "tools/frame_probe/probe_table_view.h"

#include <cstdint>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/frame_messages.h"
#include "frame/panels/chat_format.h"
#include "tools/frame_probe/probe_list.h"

namespace {

constexpr int kPlateWidth = 200;
constexpr int kPlateHeight = 70;
constexpr int kPlateMargin = 36;  // from the table's edge
constexpr int kTitleSize = 14;
constexpr int kNameSize = 14;
constexpr int kLineSize = 12;
constexpr uint32_t kPlateColour = 0x2C4E1D;
constexpr uint32_t kOwnPlateColour = 0x3A6426;
constexpr uint32_t kPlateEdge = 0x8FB57A;
constexpr uint32_t kTextColour = 0xF0F0F0;
constexpr uint32_t kDimTextColour = 0xB4C8AA;
constexpr uint32_t kTableEdge = 0x567F41;
// The table lies beneath whatever the frame shows over it (the engine gives each object the
// z of its id less 10000): the tournament's sprites and texts have no z of their own.
constexpr double kTableZ = -10000;
constexpr const char* kNoteLines[] = {"按【开始】，服务器让自动玩家坐满空位。",
                                      "这里还不能出牌：桌面上没有牌。"};

}  // namespace

int CProbeTableView::OnCreate() {
  SetIntValue(kSettingGreenText, 0x408000);
  SetIntValue(kSettingBlueText, 0xF67130);
  SetIntValue(kSettingGreyText, 0x404040);
  return CGameView::OnCreate();
}

void CProbeTableView::RecalcLayout() {
  RECT r;
  GetRect(&r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // An empty rectangle leaves the canvas and its last picture as they were.
  if (width <= 0 || height <= 0) return;
  if (canvas_ == nullptr) {
    canvas_ = CreateCanvas(width, height, kTableColour);
    // The pointer stays null after a failure, so the next layout tries again.
    if (canvas_ == nullptr) return;
    canvas_->SetZ(kTableZ);
    canvas_->Show();
  } else {
    // Both calls are needed: one changes the pixel surface that DrawSeats measures, the other the
    // size at which it is shown.
    canvas_->Reallocate(width, height);
    canvas_->SetSize(width, height);
  }
  // The canvas is placed by its centre; dividing by 2.0 keeps the half pixel, so a width of 801
  // gives 400.5.
  canvas_->SetPosition(r.left + width / 2.0, r.top + height / 2.0);
  DrawSeats();
}

int CProbeTableView::OnMessage(const ObjectMessage& msg) {
  // Only the match-game message is answered here, without the base class; other types go straight
  // to it.
  if (msg.type != UIMSG_VIEW_MATCH_GAME) return CGameView::OnMessage(msg);
  DrawSeats();
  std::string seats;
  if (CPlatformApp* app = GetPlatformApp()) {
    // Bounded by the application's chair count and by kSeatCount, as in DrawSeats, so the list
    // names the chairs that have plates. Two chairs with only the first taken read " 0=name 1=-".
    for (int chair = 0; chair < app->GetChairCount() && chair < kSeatCount; ++chair) {
      seats += " " + std::to_string(chair) + "=" +
               (app->IsSeatUsed(chair) ? app->GetSeatFullName(chair) : std::string("-"));
    }
  }
  list_.Add("MainGame: match game, seats drawn:" + seats);
  return 1;
}

void CProbeTableView::DrawSeats() {
  // A message can ask for a repaint before the first layout has made the canvas.
  if (canvas_ == nullptr) return;
  const int width = canvas_->GetSurfaceWidth();
  const int height = canvas_->GetSurfaceHeight();
  canvas_->SetFillColor(kTableColour);
  canvas_->Clear();
  // The table: an inset frame.
  canvas_->SetTextColor(kTableEdge);
  // The frame is inset by 18 pixels on each side: on 800 x 600 it goes from 18,18 to 781,581.
  canvas_->DrawRect(kPlateMargin / 2, kPlateMargin / 2, width - 1 - kPlateMargin / 2,
                    height - 1 - kPlateMargin / 2, 0);

  CPlatformApp* app = GetPlatformApp();
  if (app != nullptr) {
    std::string title = std::string(app->GetGameDisplayName()) + "  " + app->GetRoomName();
    // The server names the table: any number, shown counting from 1 without overflow.
    if (app->GetTableNO() >= 0) {
      // Table 0 reads as 1. The sum is made in 64 bits, so 2147483647 becomes 2147483648 and does
      // not wrap; a negative number adds nothing to the title.
      title += "  第" + std::to_string(int64_t{app->GetTableNO()} + 1) + "桌";
    }
    canvas_->SetFont(kTitleSize, 700, nullptr);
    canvas_->SetTextColor(kTextColour);
    canvas_->DrawText(kPlateMargin, kPlateMargin, title.c_str());
    // What the table can do yet, in its middle.
    canvas_->SetFont(kLineSize, 400, nullptr);
    canvas_->SetTextColor(kDimTextColour);
    canvas_->DrawTextCentered(width / 2, height / 2 - kLineSize, kNoteLines[0]);
    canvas_->DrawTextCentered(width / 2, height / 2 + kLineSize, kNoteLines[1]);
    // Without a chair of one's own (a negative number) the table is seen from chair 0.
    const int own = app->GetChairNO() >= 0 ? app->GetChairNO() : 0;
    for (int chair = 0; chair < app->GetChairCount() && chair < kSeatCount; ++chair) {
      DrawPlate(chair, own, width, height);
    }
  }
  canvas_->Redraw();
}

// Needs a canvas, an application and at least one chair, or the modulo divides by zero; the loop
// in DrawSeats guarantees all three.
void CProbeTableView::DrawPlate(int chair, int own_chair, int width, int height) {
  CPlatformApp* app = GetPlatformApp();
  const int count = app->GetChairCount();
  // Counts places from the own chair. The second modulo is there because % keeps the sign: with 4
  // chairs and own chair 2, chair 1 gives -1, then 3, the left side; chair 3 gives 1, the right.
  const int place = ((chair - own_chair) % count + count) % count;  // 0 bottom, then round
  // Starts centred, and the cases move one axis only. On 800 x 600 the centre is 300,265; the
  // bottom plate goes to y = 494 and the right one to x = 564.
  int x = (width - kPlateWidth) / 2;
  int y = (height - kPlateHeight) / 2;
  switch (place) {
    case 0:
      y = height - kPlateMargin - kPlateHeight;
      break;
    case 1:
      x = width - kPlateMargin - kPlateWidth;
      break;
    case 2:
      // Two title heights lower than the margin, which keeps the plate clear of the title line
      // drawn at the margin.
      y = kPlateMargin + 2 * kTitleSize;
      break;
    case 3:
      x = kPlateMargin;
      break;
    default:  // more chairs than four: stacked in the middle
      // Place 4 lands 78 pixels below the centre, place 5 lands 156 below.
      y += (place - 3) * (kPlateHeight + 8);
      break;
  }
  const bool seated = app->IsSeatUsed(chair);
  canvas_->SetFillColor(place == 0 ? kOwnPlateColour : kPlateColour);
  canvas_->FillRect(x, y, x + kPlateWidth, y + kPlateHeight);
  canvas_->SetTextColor(kPlateEdge);
  canvas_->DrawRect(x, y, x + kPlateWidth - 1, y + kPlateHeight - 1, 0);

  const std::string head = "座位 " + std::to_string(chair) + (place == 0 ? " (我)" : "");
  canvas_->SetFont(kLineSize, 400, nullptr);
  canvas_->SetTextColor(kDimTextColour);
  canvas_->DrawText(x + 10, y + 8, head.c_str());
  canvas_->SetFont(kNameSize, 700, nullptr);
  canvas_->SetTextColor(seated ? kTextColour : kDimTextColour);
  // If the name is a temporary string, it lives until DrawText returns, so the pointer is good for
  // this call but must not be kept.
  canvas_->DrawText(x + 10, y + 27, seated ? app->GetSeatFullName(chair).c_str() : "空位");
  if (seated) {
    const std::string silver = "银子 " + std::to_string(app->Seat(chair).silver);
    canvas_->SetFont(kLineSize, 400, nullptr);
    canvas_->SetTextColor(kDimTextColour);
    canvas_->DrawText(x + 10, y + 48, silver.c_str());
  }
}
