// An object's geometry and drawing state, its flags and the flags of its child links.
#pragma once

#include <cstdint>

#include "engine/core/entity/geometry.h"

enum : uint32_t {
  ENT_INPUT = 0x1,           // takes pointer input
  ENT_CLIPPED = 0x2,         // drawing and hit testing limited to the clip rectangle
  ENT_ALPHA_HITTEST = 0x4,   // hit only where the image is opaque
  ENT_DRAW_ON_OPAQUE = 0x8,  // drawn only onto destination pixels of alpha 255
  ENT_SMOOTH_ROTATE = 0x20,  // bilinear sampling when turned
  ENT_TOPMOST = 0x40,        // in the top-most layer
  ENT_HAS_BODY = 0x80,       // skipped by hit testing; its body is hit instead
  ENT_FOCUSABLE = 0x100,
  ENT_FOCUSED = 0x200,
  ENT_CLIP_FOLLOWS_MOVE = 0x400,  // MoveBy also moves the clip rectangle
  ENT_INVERT = 0x800,             // inverts the destination under opaque pixels
  ENT_HIDDEN = 0x1000,            // not drawn, whatever shown says
  ENT_SMOOTH_SCALE = 0x4000,      // bilinear resizing of 32-bit images
  ENT_CONFINE_CURSOR = 0x8000,    // cursor kept in the clip rectangle while pressed
};

// What a parent passes on to a child through their link.
enum : uint32_t {
  LINK_DELETE = 0x1,
  LINK_ROTATE = 0x2,
  LINK_ALPHA = 0x8,
  LINK_INPUT = 0x10,
  LINK_REDRAW = 0x20,
  LINK_SCALE = 0x40,
  LINK_SIZE = 0x80,
  LINK_AUTOHIDE = 0x1000,
  LINK_HIDDEN_BY_PARENT = 0x2000,  // set by the parent's Hide on a shown LINK_AUTOHIDE child
  LINK_CLIP = 0x4000,
  LINK_Z = 0x8000,
  LINK_MOVE = 0x10000,
  LINK_BROADCAST = 0x20000,
  LINK_BODY = 0x40000,
  LINK_SHOW = 0x80000,
  LINK_HIDE = 0x100000,

  LINK_STANDARD = 0x1BC0EB,
  LINK_STANDARD_NO_SCALE = 0x1BC0AB,
  LINK_OWNED_NO_ALPHA = 0x1980A3,
  LINK_FOLLOW = 0x198020,
};

enum : unsigned {
  kMaxLayer = 1000000,
  kTopMostLayer = 1000100,
};
inline constexpr double kMaxZ = 999989.0;

struct RenderState {
  double x = 0;  // centre, world pixels
  double y = 0;
  double z = 0;      // larger is nearer the viewer within a layer
  double angle = 0;  // degrees, counter-clockwise on the screen
  double alpha = 0;  // 0 transparent .. 1 opaque
  double width = 0;
  double height = 0;
  uint32_t flags = 0;  // ENT_ bits
  unsigned layer = 0;
  int shown = 0;
  RECT clip;  // world pixels
};

// The screen rectangle a state covers: for a turned object the square around the centre
// whose half side is half the diagonal.
RECT GetStateBounds(const RenderState& s);

// True when the state is drawn at all: shown and not hidden.
inline bool IsStateShown(const RenderState& s) { return s.shown && !(s.flags & ENT_HIDDEN); }
