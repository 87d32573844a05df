// What an object hands the paint module to draw: an abstract image reference.
#pragma once

class CDrawable {
 public:
  virtual ~CDrawable() = default;
  virtual int IsEmpty() const = 0;
  // x, y in the reference's own pixels.
  virtual int IsOpaqueAt(int x, int y) const = 0;
  virtual int IsValid() const { return 1; }
};
