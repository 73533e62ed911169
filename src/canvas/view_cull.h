#pragma once
// What a frame may skip: the part of the map that can reach the canvas, and whether a pin's
// drawing can reach that part. Skipping what cannot reach the canvas changes no pixel.

#include <QPainter>
#include <QRectF>

#include "core/pin.h"

// How far beyond its rectangle a pin's drawing may reach, in display pixels: the rotation
// circle lies 20 px right of the edge with a radius of 10; handles and strokes reach less.
inline constexpr double kPinReachPx = 32.0;

// The part of the map, in map units, that can reach the canvas: the device (or the clip,
// when set) taken back through the current transformation. Not valid when it cannot be told.
QRectF visibleMapRect(const QPainter& canvas);

// Whether a pin with this bound, at any angle, with its handles, may reach `visible` (always
// true when `visible` is not valid or the numbers are beyond measure).
bool boundMayShow(const Rect& bound, const QRectF& visible, double zoom);
inline bool pinMayShow(const Pin& pin, const QRectF& visible, double zoom) {
  return boundMayShow(pin.bound, visible, zoom);
}
