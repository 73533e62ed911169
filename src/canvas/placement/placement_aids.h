#pragma once
// What helps placing pins precisely on the canvas: snapping of a move, resize or rotation
// with its guides, and the measuring tape. The surface owns one; the pin manipulator asks it
// to pull each pending pointer point, and its drawing comes last, over everything.
//
// With snapping off a point is handed back untouched, so every gesture gives what it gives
// without it.

#include <QPainter>
#include <functional>
#include <optional>

#include "canvas/gesture.h"
#include "canvas/maper.h"
#include "canvas/obj_over.h"
#include "core/main_state.h"
#include "core/placement/snap.h"
#include "core/placement/tape.h"

// The colour of guides and the tape: used by nothing else on the canvas.
inline const QColor kGuideColor(255, 64, 129);

class PlacementAids {
 public:
  // A tape drag starts in, moves on and ends in `gesture`, which must outlive this.
  explicit PlacementAids(Gesture& gesture) : gesture_(&gesture) {}

  // ---- settings, written by the window ----
  bool snapOn = false;
  bool gridShown = false;
  bool measuring = false;                                         // primary drags draw the tape instead of editing
  std::optional<double> metresPerUnit;                            // the map's scale, when its description is known
  std::function<void(const placement::TapeMeasure&)> onMeasured;  // a tape drag ended

  // ---- edits ----
  // An edit starts: the pins that stay where they are become the targets. `grabbed` is the
  // pin whose handle was pressed; `editing` the pins the edit changes.
  void beginEdit(const PinPtr& grabbed, const PinList& editing, const PinList& allPins, const BackgroundPtr& map);
  // The pointer point of an edit, pulled so that the pending shapes meet a target (or
  // unchanged when snapping is off, suspended by Alt, or nothing is in reach).
  Point snapEditPoint(const ObjEditDown& down, Point pt, bool alt, double zoom);
  void endEdit();

  // ---- the tape ----
  // A primary press, move and release in measuring mode; points are map points.
  void tapeDown(Point pt, bool alt, double zoom, const PinList& allPins, const BackgroundPtr& map);
  void tapeMove(Point pt, bool alt, double zoom);
  void tapeUp();
  bool tapeDragging() const { return std::holds_alternative<TapeGesture>(*gesture_); }
  const std::optional<Point>& tapeFrom() const { return tapeFrom_; }
  // Forgets the line (Escape, M), and ends a drag of it unmeasured.
  void clearTape();

  // Guides of the active snaps, in map units: a vertical line, a horizontal line, and for a
  // rotation the line through the pin's centre at the snapped angle.
  struct Guides {
    std::optional<double> x, y;
    std::optional<std::pair<Point, double>> angled;  // (through, degrees)
  };
  const Guides& guides() const { return guides_; }

  // Draws the guides (only while `editing`) and the tape, in map coordinates.
  void draw(QPainter& canvas, const Maper& maper, bool editing) const;

 private:
  Point snapPoint(Point pt, bool alt, double zoom);

  placement::SnapTargets targets_;
  PinPtr grabbed_;
  PinList editing_;
  Guides guides_;
  Gesture* gesture_;
  std::optional<Point> tapeFrom_, tapeTo_;
};
