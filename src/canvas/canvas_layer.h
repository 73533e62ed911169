#pragma once
// The part of a canvas frame that stays the same from one frame of a view to the next: the
// ruler, the background map, the grid and every pin in its unselected look, kept as device
// pixels. A hover, a band or a drag preview then repaints only what lies over it: the
// selected pins and the previews. ObjPainter::paintLayered keeps it up to date; it paints it
// anew whenever anything it shows may have changed.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <vector>

#include "canvas/obj.h"
#include "core/pin.h"

class CanvasLayer {
 public:
  // Everything the pixels are painted from besides the pins.
  struct View {
    double zoom = 0.0;
    double orgX = 0.0, orgY = 0.0;
    QSizeF size;
    qreal pixelRatio = 0.0;
    QImage::Format format = QImage::Format_Invalid;
    QColor base;
    QFont font;
    QPainter::RenderHints hints;
    BackgroundPtr background;
    bool showBackground = false;
    bool showGrid = false;
    int miniMapOpacity = 0;
    quint64 images = 0;  // CenterResource::version()
    bool operator==(const View& other) const;
  };

  // Forgets the pixels: the next frame paints the layer again.
  void invalidate();
  bool isValid() const { return !pixels_.isNull(); }
  // How many times the layer has been painted (for tests and benchmarks).
  int paintCount() const { return paintCount_; }
  // How many of those paints drew the whole layer anew.
  int fullPaintCount() const { return paintCount_; }

  // True when the pixels were painted from this view and from these pins, in this order.
  bool matches(const View& view, const ObjList& objList) const;
  // The image to paint a new layer into, for this view; remembers the view and the pins.
  QImage& begin(const View& view, const ObjList& objList);
  const QImage& pixels() const { return pixels_; }

 private:
  View view_;
  // The wrappers the pixels were painted from. Holding them keeps their pins alive, so an
  // address seen here is never taken by another pin.
  ObjList objs_;
  QImage pixels_;
  int paintCount_ = 0;
};
