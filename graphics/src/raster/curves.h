// Curves: circles, ellipses and their arcs, filled ellipses and slices, drawn
// through a Target. Coordinates are the caller's, relative to the target's
// origin; radii are half-axes along x and y.
//
// The pixel rules, which the tests hold the module to:
// - An outline is the pixels nearest the true curve: each column of the flat
//   part gets the row nearest the curve, each row of the steep part the column
//   nearest it (halves round away from the centre). So it is 8-connected,
//   symmetric about both axes and the centre, and no pixel lies more than half
//   a pixel off the curve along the axis it was picked on. Radius 0 is the
//   centre pixel; a zero half-axis gives a straight segment.
// - Thickness 3 is the band between the outlines of half-axes one smaller and
//   one larger, every row of it filled across: three pixels wide, centred on
//   the curve, with no holes.
// - Angles are whole degrees, counter-clockwise from three o'clock. The end
//   point of angle t is (a cos t, b sin t) rounded; an arc is the part of the
//   outline from the start end point's direction counter-clockwise to the end
//   end point's, both directions included, so the arc ends where a slice's
//   radii meet it.
// - A filled shape's fill covers every row of its outline up to the outline's
//   outer edge; the outline is drawn over it. So the fill stays inside the
//   outline and meets it without a gap: a flood fill from inside an outline
//   drawn alone covers exactly what the filled shape shows of its fill.
// - Curves are always solid and always stored (the write mode is for lines).
#pragma once

#include <cstdint>

#include "surface/target.h"

namespace graph {

// Two angles as the library reads them: any value, reduced modulo 360; an end
// below the start runs through 0; equal values are no turn, 0 to 360 (or any
// other pair a whole number of turns apart) a whole one.
struct AngleRange {
  int start = 0;  // 0..359
  int sweep = 0;  // 0..360, counter-clockwise from start
};
AngleRange Angles(int stangle, int endangle);

struct Offset {
  int x = 0, y = 0;  // y counts down, as on the page
};

// The rounded point of angle `degrees` on the ellipse, relative to its centre.
Offset EllipsePoint(int xradius, int yradius, int degrees);

// Where an arc starts and ends, relative to its centre.
struct ArcEndPoints {
  Offset start, end;
};

// Curves take the pen's colour and thickness; they are always solid, so its
// mask applies only to the straight radii of a slice.

// The outline of an ellipse, or of the part of it in `range`.
void DrawEllipse(Target& target, int x, int y, int xradius, int yradius, const Pen& pen);
ArcEndPoints DrawEllipseArc(Target& target, int x, int y, int xradius, int yradius,
                            AngleRange range, const Pen& pen);

// The ellipse filled with the brush, then outlined with the pen.
void FillEllipseShape(Target& target, int x, int y, int xradius, int yradius, const Brush& brush,
                      const Pen& pen);

// The slice of the ellipse in `range` filled with the brush, then its arc and
// its two radii (straight lines from the centre to the end points) drawn with the pen.
ArcEndPoints FillEllipseSlice(Target& target, int x, int y, int xradius, int yradius,
                              AngleRange range, const Brush& brush, const Pen& pen);

}  // namespace graph
