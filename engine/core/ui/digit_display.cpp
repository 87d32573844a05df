/*
 * Keeps an integer and rewrites the glyph text from it on each change. RollTo hands RollStep to a
 * timed event, which moves the value through AddValue and SetValue until it meets the target.
 */
#include "engine/core/ui/digit_display.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/objmod/timed_event.h"

namespace {

struct RollParams {
  int target;
  int step;
};

// Returns 0 to be called again and 1 when done. From 95 to 120 by 10 it shows 105 and 115, then
// the gap of 5 is within the step and the value is set to 120 exactly. The gap is taken in 64 bits
// because two distant ints can differ by more than an int holds.
int RollStep(CEntity* target, RollParams& params, GameCore*, uint32_t) {
  auto* display = static_cast<CDigitDisplay*>(target);
  const int64_t gap = int64_t(params.target) - display->GetValue();
  if (std::llabs(gap) > params.step) {
    display->AddValue(gap > 0 ? params.step : -params.step);
    return 0;
  }
  display->SetValue(params.target);
  return 1;
}

}  // namespace

void CDigitDisplay::CreateFromStrip(const char* image_name, uint32_t flags) {
  const ImageInfo strip = GetImageInfo(nullptr, image_name, 0);
  // A digit is a single-byte character and takes half a cell, hence the doubled width.
  Create(strip.width * 2, strip.height, flags);
  if (strip.record == nullptr) return;
  for (int digit = 0; digit < 10; ++digit) {
    ImageInfo glyph = strip;
    // A short strip repeats: with 5 frames the digit 7 uses frame 2. The test for 0 avoids a
    // division by zero.
    glyph.frame = strip.record->frame_count == 0 ? 0 : digit % strip.record->frame_count;
    const char character[2] = {static_cast<char>('0' + digit), '\0'};
    AddGlyph(character, glyph);
  }
}

void CDigitDisplay::SetValue(int value) {
  value_ = value;
  Refresh();
}

void CDigitDisplay::AddValue(int delta) {
  value_ = static_cast<int>(int64_t(value_) + delta);
  Refresh();
}

void CDigitDisplay::SetSuffix(const char* text) {
  suffix_ = text != nullptr ? text : "";
  SetGlyphFlags(GetGlyphFlags() | kSuffixShown);
}

void CDigitDisplay::ClearSuffix() {
  SetGlyphFlags(GetGlyphFlags() & ~kSuffixShown);
  Refresh();
}

void CDigitDisplay::Refresh() {
  std::string text = std::to_string(value_);
  if (GetGlyphFlags() & kSuffixShown) text += suffix_;
  SetText(text.c_str());
}

uint64_t CDigitDisplay::RollTo(int target, int step, uint32_t interval, const ObjectMessage* done) {
  TimedEvent* event = NewTimedEvent();
  if (event == nullptr) return 0;
  // The sign of the step is dropped, since RollStep picks the direction. INT_MIN has no positive
  // int, so its magnitude is taken in 64 bits and capped at INT32_MAX.
  const int64_t magnitude = std::llabs(int64_t{step});
  const int size = step == 0 ? 1 : static_cast<int>(std::min<int64_t>(magnitude, INT32_MAX));
  event->SetAction<RollParams>(&RollStep, {target, size});
  return PostTimedEvent(event, this, interval == 0 ? GetMinInterval() : interval, done);
}

void CDigitDisplay::StopRolling() { StopObjectEvents(GetId()); }
