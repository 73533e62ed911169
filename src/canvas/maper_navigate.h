#pragma once
// Secondary-button panning (applied on release) and wheel zoom about the canvas centre.

#include <QPainter>
#include <optional>

#include "canvas/maper.h"
#include "canvas/pointer_event.h"
#include "core/main_cubit.h"

struct MaperNavigateDown {
  Point pt;
};
struct MaperNavigateDrag {
  Point pt;
};

class MaperNavigator {
 public:
  std::optional<MaperNavigateDown> navigateDown;
  std::optional<MaperNavigateDrag> navigateDrag;

  void onPointerDown(const PointerEvent& event, const Maper& maper);
  void onPointerMove(const PointerEvent& event, const Maper& maper);
  void onPointerUp(MainCubit& mainCubit, Maper& maper);
  void onPointerSignal(const PointerEvent& event, MainCubit& mainCubit, Maper& maper);
  void drawMapNavigateGhostObj(QPainter& canvas, const Maper& maper) const;
};
