#pragma once
// Map-space geometry: plain value types in 64-bit reals.

#include <algorithm>

struct Point {
  double x = 0.0;
  double y = 0.0;

  friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend bool operator==(Point a, Point b) = default;
};

struct Size {
  double width = 0.0;
  double height = 0.0;
  friend bool operator==(Size a, Size b) = default;
};

// A rectangle by its edges (left, top, right, bottom), y growing downwards.
struct Rect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  double width() const { return right - left; }
  double height() const { return bottom - top; }
  Point center() const { return {left + width() / 2.0, top + height() / 2.0}; }
  Point topLeft() const { return {left, top}; }

  // The rectangle spanned by two points: sides sorted so that no size is negative.
  static Rect fromPoints(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  static Rect fromLTWH(double l, double t, double w, double h) { return {l, t, l + w, t + h}; }
  Rect translated(Point d) const { return {left + d.x, top + d.y, right + d.x, bottom + d.y}; }
  // Smallest rectangle holding both.
  Rect united(const Rect& o) const {
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  friend bool operator==(const Rect& a, const Rect& b) = default;
};
