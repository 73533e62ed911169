#pragma once
// Per-pin wrappers that draw and hit-test one pin. A wrapper refers to the very pin object of
// the editor state; a new set is made on every rebuild of the center panel.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj_over.h"
#include "core/pin.h"

// The cyan of ghosts: a pin's outline where a drag would put it, and the selection band.
inline const QColor kGhostColor(0, 188, 212);
// The amber of pins the find bar found, the colour that frames their rows in the pin list.
inline const QColor kFoundColor(255, 193, 7);

class Obj {
 public:
  virtual ~Obj() = default;
  virtual PinPtr getPin() const = 0;
  // The same pin without taking a share of it: for loops over every pin of a frame or a
  // hover, where copying the shared pointer of each one costs more than the test itself.
  const Pin* rawPin() const { return rawPin_; }
  // Unselected look at the pin's own bound and angle.
  virtual void draw(QPainter& canvas, CenterResource& resource, const Maper& maper) const = 0;
  // The unselected look when it is nothing but opaque rectangles of outlineColor() that
  // the painter's current transformation keeps parallel to the axes (map units, filled
  // without smoothing): how many, written to bands. 0 when the look is more than that; it
  // is then drawn by draw(). Lets a frame fill the outlines of thousands of pins at once.
  virtual int plainOutline(const Maper&, QRectF (&)[4]) const { return 0; }
  static QColor outlineColor();
  // The look of a pin the find bar found, unselected: draw() with the outline (and a mini-map
  // pin's diagonals) in kFoundColor. Its plainOutline() is the same bands in that colour. As
  // wide as the black outline, so that the selected look covers it exactly.
  virtual void drawFound(QPainter& canvas, CenterResource& resource, const Maper& maper) const = 0;
  // Selected look (red) at the pin's own bound and angle.
  virtual void drawSel(QPainter& canvas, const Maper& maper) const = 0;
  // Ghost look (cyan) at the given rectangle and angle.
  virtual void drawGhost(QPainter& canvas, const Rect& rect, double angle, const Maper& maper) const = 0;
  // The handle under a map point, or nullptr. tolerance in map units (10 / zoom).
  virtual ObjMoveOverPtr pick(Point pt, const CenterResource& resource, double tolerance) const = 0;

 protected:
  explicit Obj(const Pin* pin) : rawPin_(pin) {}
  ObjMoveOverPtr _pick(Point pt, bool rotateEnabled, const CenterResource& resource, double tolerance) const;

 private:
  const Pin* rawPin_;
};

class ContentsObj final : public Obj {
 public:
  explicit ContentsObj(ContentsPinPtr pin) : Obj(pin.get()), pin(std::move(pin)) {}
  const ContentsPinPtr pin;

  PinPtr getPin() const override { return pin; }
  void draw(QPainter& canvas, CenterResource& resource, const Maper& maper) const override;
  int plainOutline(const Maper& maper, QRectF (&bands)[4]) const override;
  void drawFound(QPainter& canvas, CenterResource& resource, const Maper& maper) const override;
  void drawSel(QPainter& canvas, const Maper& maper) const override;
  void drawGhost(QPainter& canvas, const Rect& rect, double angle, const Maper& maper) const override;
  ObjMoveOverPtr pick(Point pt, const CenterResource& resource, double tolerance) const override;
};

class MiniMapObj final : public Obj {
 public:
  explicit MiniMapObj(MiniMapPinPtr pin) : Obj(pin.get()), pin(std::move(pin)) {}
  const MiniMapPinPtr pin;

  PinPtr getPin() const override { return pin; }
  void draw(QPainter& canvas, CenterResource& resource, const Maper& maper) const override;
  void drawFound(QPainter& canvas, CenterResource& resource, const Maper& maper) const override;
  void drawSel(QPainter& canvas, const Maper& maper) const override;
  void drawGhost(QPainter& canvas, const Rect& rect, double angle, const Maper& maper) const override;
  ObjMoveOverPtr pick(Point pt, const CenterResource& resource, double tolerance) const override;
};

using ObjPtr = std::shared_ptr<const Obj>;
using ObjList = std::vector<ObjPtr>;

// Process-wide opacity (percent) of mini-map images; 50 at start, not part of the document.
std::int64_t miniMapOpacity();
void setMiniMapOpacity(std::int64_t percent);
