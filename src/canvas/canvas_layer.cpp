#include "canvas/canvas_layer.h"

#include <QtMath>

bool CanvasLayer::View::operator==(const View& other) const {
  return zoom == other.zoom && orgX == other.orgX && orgY == other.orgY && size == other.size &&
         pixelRatio == other.pixelRatio && format == other.format && base == other.base && font == other.font &&
         hints == other.hints && background == other.background && showBackground == other.showBackground &&
         showGrid == other.showGrid && miniMapOpacity == other.miniMapOpacity && images == other.images;
}

void CanvasLayer::invalidate() {
  pixels_ = QImage();
  objs_.clear();
}

bool CanvasLayer::matches(const View& view, const ObjList& objList) const {
  if (pixels_.isNull() || !(view == view_) || objList.size() != objs_.size()) return false;
  for (std::size_t i = 0; i < objList.size(); ++i) {
    const Obj* a = objs_[i].get();
    const Obj* b = objList[i].get();
    if (a == b) continue;
    // A new set of wrappers (every snapshot makes one) around the same pins draws the same.
    if (a == nullptr || b == nullptr || a->rawPin() != b->rawPin()) return false;
  }
  return true;
}

QImage& CanvasLayer::begin(const View& view, const ObjList& objList) {
  const QSize pixels(qCeil(view.size.width() * view.pixelRatio), qCeil(view.size.height() * view.pixelRatio));
  if (pixels_.size() != pixels || pixels_.format() != view.format) pixels_ = QImage(pixels, view.format);
  pixels_.setDevicePixelRatio(view.pixelRatio);
  view_ = view;
  objs_ = objList;
  ++paintCount_;
  return pixels_;
}
