/*
 * Redraws a button's whole face for the state it is given, from the caption to the edge.
 */
#include "tools/frame_probe/probe_button.h"

#include "engine/core/canvas/canvas.h"

namespace {

constexpr uint32_t kCaptionColour = 0x202020;
constexpr uint32_t kHoverEdge = 0xD77800;  // 0x00BBGGRR: blue
constexpr double kPressedShade = 0.15;
constexpr double kDisabledShade = 0.3;

}  // namespace

void CProbeButton::DrawState(int state) {
  CCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  canvas->Clear();
  canvas->SetFont(FontSize(), 400, nullptr);
  canvas->SetTextColor(kCaptionColour);
  canvas->DrawTextCentered(canvas->GetSurfaceWidth() / 2, canvas->GetSurfaceHeight() / 2,
                           Caption().c_str());
  if (state == kPressed || state == kDisabled) {
    // The shade goes on after the caption, so it covers the text too, and before the border, so
    // the edge keeps its own colour.
    canvas->Tint(0, state == kPressed ? kPressedShade : kDisabledShade);
  }
  canvas->DrawBorder(state == kHover || state == kPressed ? kHoverEdge : BorderColor(), 1);
  canvas->Redraw();
}
