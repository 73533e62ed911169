#pragma once
// Paints one whole frame of the map canvas: ruler, background image, grid, pins, selected
// pins, then the previews of gestures in progress. Needs no widget: paints into any QPainter.

#include <QPainter>
#include <QSizeF>
#include <memory>

#include "canvas/canvas_layer.h"
#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "core/pin.h"
#include "core/pin_lookup.h"

class ObjPainter {
 public:
  ObjPainter(CenterResource& centerResource, BackgroundPtr background, const ObjList& objList,
             const PinList& selPinList, Maper& maper, const MaperNavigator* maperNavigator,
             const ObjManipulator* objManipulator, bool showBackground, bool showGrid);

  // The pins the find bar found, drawn in their found look among the others (none: null).
  void setFoundPins(std::shared_ptr<const PinLookup> found) { found_ = std::move(found); }

  // Draws a complete frame; stores size as the maper's viewSize first.
  void paint(QPainter& canvas, QSizeF size);
  // The same frame over a canvas filled with `base`, with the ruler, the map, the grid and
  // all pins taken from `layer`, which is painted again only when one of its inputs changed
  // (see CanvasLayer). The selected pins and the previews are drawn over it.
  void paintLayered(QPainter& canvas, QSizeF size, CanvasLayer& layer, const QColor& base);

  void drawRuler(QPainter& canvas);
  void drawBackgroundImage(QPainter& canvas);
  void drawGrid(QPainter& canvas);
  void drawAllObj(QPainter& canvas);
  void drawAllSelObj(QPainter& canvas);

 private:
  // From display pixels to map units, the map origin of the view at the canvas centre.
  void toMapUnits(QPainter& canvas, QSizeF size) const;
  // A painter on the layer's pixels set up as for a whole frame of the view, in map units,
  // and held to `clip` (logical pixels) when that is given.
  void beginStill(QPainter& still, const CanvasLayer::View& view, const QRectF& clip = QRectF()) const;
  // The pins that may show in the map area `visible` (all when it is not valid), unselected.
  void drawObjs(QPainter& canvas, const QRectF& visible);
  // Steps 1 to 4 of a frame, which only the view, the document and the toggles decide.
  void drawStill(QPainter& canvas);
  // The selected pins and the gesture previews.
  void drawOverlay(QPainter& canvas);

  CenterResource& centerResource_;
  BackgroundPtr background_;
  const ObjList& objList_;
  const PinList& selPinList_;
  Maper& maper_;
  const MaperNavigator* maperNavigator_;
  const ObjManipulator* objManipulator_;
  bool showBackground_;
  bool showGrid_;
  std::shared_ptr<const PinLookup> found_;
};
