// The scroll bar's arithmetic along its axis, apart from its objects: how long the thumb is
// and where it lies for a position, and which position a thumb drag or a track press means.
// Positions run from 0 to total - visible. Where that range or the track's free length is
// empty, the thumb sits at the track start and the pointer gives position 0.
#pragma once

struct ScrollRange {
  double position = 0;
  double visible = 0;
  double total = 0;
};

struct ScrollTrack {
  double start = 0;   // the track's first pixel along the axis
  double length = 0;  // pixels, truncated
};

// visible / total of the track, but at least min_length. Total 0 is the caller's to avoid.
double ScrollThumbLength(const ScrollTrack& track, const ScrollRange& range, double min_length);

// The thumb's first pixel: by the position's share of the range, at least one pixel into
// the track, and never ending past the track end (a thumb longer than the track ends there).
double ScrollThumbStart(const ScrollTrack& track, const ScrollRange& range, double thumb_length);

// The position for a thumb that starts `thumb_start` (its start after the motion), kept
// within 0 .. total - visible.
double ScrollDragPosition(const ScrollTrack& track, const ScrollRange& range, double thumb_length,
                          double thumb_start);

// The position that brings the pressed point's share of the content to the top, truncated
// and kept within 0 .. total - visible.
double ScrollPressPosition(const ScrollTrack& track, const ScrollRange& range, double pointer);
