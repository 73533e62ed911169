#pragma once
// The part of a canvas frame that stays the same from one frame of a view to the next: the
// ruler, the background map, the grid and every pin in its unselected look, kept as device
// pixels. A hover, a band or a drag preview then repaints only what lies over it: the
// selected pins and the previews. ObjPainter::paintLayered keeps it up to date.
//
// The layer keeps what lies under the pins (ruler, map, grid) apart as well, so that a change
// of a few pins repaints only the places they leave and take: there the pixels under the pins
// are put back and every pin reaching that far is drawn again, in its order. A new view paints
// everything.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <memory>
#include <vector>

#include "canvas/obj.h"
#include "core/pin.h"
#include "core/pin_lookup.h"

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
    // The pins drawn in their found look, told apart by the set's identity: a new search
    // paints everything again, which a keystroke in the find bar can afford. Held, so that
    // its address is never taken by another set.
    std::shared_ptr<const PinLookup> found;
    bool operator==(const View& other) const;
  };

  // What the next frame has to paint of the layer.
  enum class Repaint {
    none,         // the pixels show this view and these pins
    changedPins,  // the same view; only the pins listed by repaintFor differ
    allPins,      // the same view; every pin is drawn again over the parts under them
    all,          // a new view: everything
  };

  // Forgets the pixels: the next frame paints the layer again.
  void invalidate();
  bool isValid() const { return !pixels_.isNull(); }
  // How many times the layer has been painted, wholly or in part (for tests and benchmarks).
  int paintCount() const { return paintCount_; }
  // How many of those paints drew every pin anew.
  int fullPaintCount() const { return fullPaintCount_; }

  // Compares the view and the pins with those the pixels were painted from; pins are told
  // apart by identity, whatever wrappers hold them. For changedPins, `changed` receives the
  // records whose places are to be painted again: those that left, those that came and those
  // whose place in the drawing order changed.
  Repaint repaintFor(const View& view, const ObjList& objList, std::vector<const Pin*>& changed) const;
  // True when the pixels were painted from this view and from these pins, in this order.
  bool matches(const View& view, const ObjList& objList) const;

  // A new view: the image to paint the parts under the pins into (filled with nothing yet).
  // Null when there is no memory for it.
  QImage& beginView(const View& view);
  // The pins are about to be drawn again, wholly (all) or where they changed; remembers them.
  void beginPins(const ObjList& objList, bool all);
  // The parts under the pins, and the whole layer.
  const QImage& under() const { return under_; }
  QImage& pixels() { return pixels_; }
  const QImage& pixels() const { return pixels_; }
  // An image like the layer for repainting parts of it; null when there is no memory for it.
  QImage& spare();

 private:
  View view_;
  // The wrappers the pixels were painted from. Holding them keeps their pins alive, so an
  // address seen here is never taken by another pin.
  ObjList objs_;
  QImage under_;
  QImage pixels_;
  QImage spare_;
  int paintCount_ = 0;
  int fullPaintCount_ = 0;
};
