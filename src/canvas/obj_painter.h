#pragma once
// Paints one whole frame of the map canvas: ruler, background image, grid, pins, selected
// pins, then the previews of gestures in progress. Needs no widget: paints into any QPainter.

#include <QPainter>
#include <QSizeF>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "core/pin.h"

class ObjPainter {
 public:
  ObjPainter(CenterResource& centerResource, BackgroundPtr background, const ObjList& objList,
             const PinList& selPinList, Maper& maper, const MaperNavigator* maperNavigator,
             const ObjManipulator* objManipulator, bool showBackground, bool showGrid);

  // Draws a complete frame; stores size as the maper's viewSize first.
  void paint(QPainter& canvas, QSizeF size);

  void drawRuler(QPainter& canvas);
  void drawBackgroundImage(QPainter& canvas);
  void drawGrid(QPainter& canvas);
  void drawAllObj(QPainter& canvas);
  void drawAllSelObj(QPainter& canvas);

 private:
  CenterResource& centerResource_;
  BackgroundPtr background_;
  const ObjList& objList_;
  const PinList& selPinList_;
  Maper& maper_;
  const MaperNavigator* maperNavigator_;
  const ObjManipulator* objManipulator_;
  bool showBackground_;
  bool showGrid_;
};
