// The probe's stand-in for the table view "MainGame": the table's colour and, for each chair
// of the application's table, a plate with the chair, the seated player's full name and
// silver (the own chair at the bottom, the next ones to the right, top and left). A match game's
// start (the frame's 80000002, after the match table replaced the seats) draws them again and
// lists them. The rest is the table view base's.
#pragma once

#include "frame/gameframe/game_view.h"

class CCanvas;
class ProbeList;

class CProbeTableView : public CGameView {
 public:
  static constexpr uint32_t kTableColour = 0x3F6E2A;  // 0x00BBGGRR: felt green

  explicit CProbeTableView(ProbeList& list) : list_(list) {}

  // Publishes the chat's colours, as the card-table view does, before the base's creation.
  int OnCreate() override;
  // Draws the table again for the current rectangle and the application's seats.
  void RecalcLayout() override;
  int OnMessage(const ObjectMessage& msg) override;
  void DrawSeats();

  CCanvas* GetCanvas() const { return canvas_; }

 private:
  void DrawPlate(int chair, int own_chair, int width, int height);

  ProbeList& list_;
  CCanvas* canvas_ = nullptr;
};
