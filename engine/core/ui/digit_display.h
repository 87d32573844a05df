// CDigitDisplay: a glyph text showing an integer with an optional suffix, which can roll to a
// new value step by step (scores, silver amounts, countdowns).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ui/glyph_text.h"

class CDigitDisplay : public CGlyphText {
 public:
  // Frames 0 to 9 of the image are "0" to "9"; a cell is two digits wide.
  virtual void CreateFromStrip(const char* image_name, uint32_t flags);
  virtual int GetValue() const { return value_; }
  virtual void SetValue(int value);
  // Kept for the next refresh; nothing is redrawn now.
  virtual void SetSuffix(const char* text);
  virtual void ClearSuffix();
  virtual void AddValue(int delta);
  virtual void Refresh();
  // Steps of |step| (0: 1) every interval (0: the shortest) toward the target, ending on it.
  virtual uint64_t RollTo(int target, int step, uint32_t interval, const ObjectMessage* done);
  virtual void StopRolling();

 private:
  int value_ = 0;
  std::string suffix_;
};
