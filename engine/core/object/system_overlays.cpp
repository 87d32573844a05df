// The engine's own overlays: the system note in the top-left corner (object and event
// counts, frame rate) and the system board, a toast centred on the screen.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/canvas/canvas.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/object/engine_object.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/objmod/timed_event.h"

namespace {

constexpr const char* kOverlayFace = "宋体";
constexpr int kOverlayFontSize = 15;
constexpr int kOverlayWeight = 400;
constexpr uint32_t kNoteRefreshMs = 1000;
constexpr uint32_t kBoardBackColor = 0x008000;

struct NoteParams {};

// Redraws the note's counts; never finishes.
int RefreshNote(CEntity* target, NoteParams&, GameCore* core, uint32_t) {
  auto* note = static_cast<CCanvas*>(target);
  // Without the object module this refresh is skipped, but the event stays alive and tries again
  // at the next interval.
  auto* objects = dynamic_cast<CObjectModule*>(core->GetModule(MODULE_ID_OBJECT));
  if (objects == nullptr) return 0;
  char line[64];
  // The canvas keeps its earlier drawing, so without this the new digits would land on top of the
  // old ones.
  note->Clear();
  note->BringToFront();
  std::snprintf(line, sizeof line, "实体:%ld", long{objects->GetObjectCount()});
  note->DrawText(0, 0, line);
  std::snprintf(line, sizeof line, "事件:%ld", long{objects->GetActiveEventCount()});
  note->DrawText(0, 20, line);
  std::snprintf(line, sizeof line, "FPS :%0.1f", CEngineObject::GetFrameRate(core));
  note->DrawText(0, 40, line);
  note->Redraw();
  return 0;
}

}  // namespace

// The note is created on first use and afterwards found by its name; hiding keeps the object.
// Asking to hide a note that does not exist yet therefore creates it too.
void CEngineObject::ToggleSystemNote(int show) {
  auto* note = dynamic_cast<CCanvas*>(FindObjectByName(kSystemNoteName));
  if (note == nullptr) {
    note = CreateCanvas(100, 100, kNoColorKey);
    if (note == nullptr) return;
    note->SetTopMost();
    // A position is the centre of an object, so 50, 50 puts the 100 by 100 canvas flush with the
    // corner of the screen.
    note->SetPosition(50, 50);
    note->SetName(kSystemNoteName);
    note->SetTextColor(0x0000FF, 1.0);
    note->SetFont(kOverlayFontSize, kOverlayWeight, kOverlayFace);
    note->Redraw();
  }
  // Done on both paths: hiding ends the refresh, and showing twice in a row still leaves one
  // refresh event, not two.
  StopObjectEvents(note->GetId());
  if (!show) {
    note->Hide();
    note->Redraw();
    return;
  }
  note->BringToFront();
  note->Show();
  note->Redraw();
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return;
  event->SetAction<NoteParams>(&RefreshNote, {});
  PostTimedEvent(event, note, kNoteRefreshMs, nullptr);
}

// A null text shows the board again with its earlier contents and size. With seconds at 0 or below
// no hide is scheduled and the board stays until HideSystemBoard.
void CEngineObject::ShowSystemBoard(const char* text, int seconds) {
  auto* board = dynamic_cast<CCanvas*>(FindSystemBoard());
  if (board == nullptr) {
    board = CreateCanvas(10, 10, kNoColorKey);
    if (board == nullptr) return;
    board->SetTopMost();
    board->SetName(kSystemBoardName);
    board->SetTextColor(0, 1.0);
    board->SetFont(kOverlayFontSize, kOverlayWeight, kOverlayFace);
    board->EnableDrag(1);
  }
  if (text != nullptr) {
    // Each byte counts as half the font size, so 14 bytes give 14 * 15 / 2 = 105 pixels. The width
    // is capped at half the screen, and the height is then measured for the text wrapped at that
    // width.
    const int64_t natural = int64_t(std::strlen(text)) * kOverlayFontSize / 2;
    const int width = static_cast<int>(std::min<int64_t>(natural, GetScreenWidth() / 2));
    const int height = board->MeasureText(text, width);
    // The extra 20 is a margin of 10 on either side. Surface and displayed size change together,
    // so the text is not scaled.
    board->Reallocate(width + 20, height + 20);
    board->SetSize(width + 20, height + 20);
    board->SetFillColor(kBoardBackColor);
    board->SetMargins(10, 10);
    board->Clear();
    board->DrawText(0, 10, text);
    board->DrawBorder(0, 2);
    board->DrawBorder(0xFFFFFF, 1);
  }
  // The hide of an earlier call would cut this one short.
  StopObjectEvents(board->GetId());
  board->BringToFront();
  board->Show();
  board->SetPosition(GetScreenWidth() / 2, GetScreenHeight() / 2);
  // A board that is still opaque from an earlier call starts again from transparent, so each call
  // fades in from 0 in steps of 0.1.
  board->SetAlpha(0);
  board->Redraw();
  StartFade(board, 0.1, 1.0, kMinInterval, nullptr);
  if (seconds > 0) {
    // The hide is the completion message of a delay that belongs to the board. Stopping the
    // board's events therefore cancels it along with the fade.
    const ObjectMessage hide{board->GetId(), OBJMSG_HIDE, 0, 0};
    StartDelayOn(board, static_cast<uint32_t>(seconds) * 1000u, &hide);
  }
}

void CEngineObject::HideSystemBoard() {
  CEntity* board = FindSystemBoard();
  if (board == nullptr) return;
  // Drops a running fade and a pending hide, so neither acts on the board after it has been hidden
  // here.
  StopObjectEvents(board->GetId());
  board->Hide();
  board->Redraw();
}

CEntity* CEngineObject::FindSystemBoard() { return FindObjectByName(kSystemBoardName); }
