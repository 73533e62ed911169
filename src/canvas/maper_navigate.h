#pragma once
// Secondary-button panning (applied on release) and wheel zoom about the canvas centre.

#include <QPainter>
#include <optional>

#include "canvas/gesture.h"
#include "canvas/maper.h"
#include "canvas/pointer_event.h"
#include "core/main_cubit.h"

class MaperNavigator {
 public:
  // A pan starts in, moves on and ends in `gesture`, which must outlive this.
  explicit MaperNavigator(Gesture& gesture) : gesture_(&gesture) {}

  void onPointerDown(const PointerEvent& event, const Maper& maper);
  void onPointerMove(const PointerEvent& event, const Maper& maper);
  void onPointerUp(MainCubit& mainCubit, Maper& maper);
  void onPointerSignal(const PointerEvent& event, MainCubit& mainCubit, Maper& maper);
  void drawMapNavigateGhostObj(QPainter& canvas, const Maper& maper) const;

  // The pan in progress, by its records; nullopt while the gesture is another or none.
  std::optional<MaperNavigateDown> navigateDown() const { return gestureRecord(*gesture_, &PanGesture::down); }
  std::optional<MaperNavigateDrag> navigateDrag() const { return gestureRecord(*gesture_, &PanGesture::drag); }

 private:
  Gesture* gesture_;
};
