#include "canvas/canvas_layer.h"

#include <QtMath>
#include <unordered_map>

namespace {

// Past this many changed pins a repaint of every pin costs less than finding their places.
constexpr std::size_t kMaxChangedPins = 256;
// Past this many pins replaced in their places, the change is looked at as a new order.
constexpr std::size_t kMaxPlaceByPlace = 8;

const Pin* pinOf(const ObjPtr& obj) { return obj ? obj->rawPin() : nullptr; }

}  // namespace

bool CanvasLayer::View::operator==(const View& other) const {
  return zoom == other.zoom && orgX == other.orgX && orgY == other.orgY && size == other.size &&
         pixelRatio == other.pixelRatio && format == other.format && base == other.base && font == other.font &&
         hints == other.hints && background == other.background && showBackground == other.showBackground &&
         showGrid == other.showGrid && miniMapOpacity == other.miniMapOpacity && images == other.images &&
         found == other.found;
}

void CanvasLayer::invalidate() {
  pixels_ = QImage();
  under_ = QImage();
  spare_ = QImage();
  objs_.clear();
}

CanvasLayer::Repaint CanvasLayer::repaintFor(const View& view, const ObjList& objList,
                                             std::vector<const Pin*>& changed) const {
  changed.clear();
  if (pixels_.isNull() || under_.isNull() || !(view == view_)) return Repaint::all;
  const std::size_t n = objs_.size(), m = objList.size();
  // Runs the same at both ends: a pin edited, added at the end or removed leaves them alone.
  std::size_t head = 0;
  while (head < n && head < m && pinOf(objs_[head]) == pinOf(objList[head])) ++head;
  std::size_t tail = 0;
  while (tail < n - head && tail < m - head && pinOf(objs_[n - 1 - tail]) == pinOf(objList[m - 1 - tail])) ++tail;
  const std::size_t oldEnd = n - tail, newEnd = m - tail;
  if (head == oldEnd && head == newEnd) return Repaint::none;

  if (oldEnd - head == newEnd - head) {
    // Place by place: pins replaced where they stood (an edit of the selection).
    bool replaced = true;
    for (std::size_t i = head; i < oldEnd && replaced; ++i) {
      const Pin* before = pinOf(objs_[i]);
      const Pin* after = pinOf(objList[i]);
      if (before == after) continue;
      if (before == nullptr || after == nullptr) return Repaint::allPins;
      changed.push_back(before);
      changed.push_back(after);
      replaced = changed.size() <= 2 * kMaxPlaceByPlace;
    }
    if (replaced) return changed.empty() ? Repaint::none : Repaint::changedPins;
    // Many places differ: the pins may only have moved in the order.
    changed.clear();
  }
  // Pins kept keep their pixels only where they stay in the same order among themselves;
  // one that moved ahead of others is painted again, as are those that left and came.
  std::unordered_map<const Pin*, std::size_t> oldPlace;
  oldPlace.reserve(oldEnd - head);
  for (std::size_t i = head; i < oldEnd; ++i) {
    const Pin* pin = pinOf(objs_[i]);
    if (pin == nullptr || !oldPlace.emplace(pin, i).second) return Repaint::allPins;
  }
  std::vector<bool> kept(oldEnd - head, false);
  std::size_t next = head;  // the lowest old place a kept pin may still take
  for (std::size_t j = head; j < newEnd; ++j) {
    const Pin* pin = pinOf(objList[j]);
    if (pin == nullptr) return Repaint::allPins;
    const auto found = oldPlace.find(pin);
    if (found == oldPlace.end() || found->second < next || kept[found->second - head]) {
      changed.push_back(pin);
      if (changed.size() > kMaxChangedPins) return Repaint::allPins;
      continue;
    }
    kept[found->second - head] = true;
    next = found->second + 1;
  }
  for (std::size_t i = head; i < oldEnd; ++i)
    if (!kept[i - head]) changed.push_back(pinOf(objs_[i]));
  if (changed.empty()) return Repaint::none;
  return changed.size() > kMaxChangedPins ? Repaint::allPins : Repaint::changedPins;
}

bool CanvasLayer::matches(const View& view, const ObjList& objList) const {
  std::vector<const Pin*> changed;
  return repaintFor(view, objList, changed) == Repaint::none;
}

QImage& CanvasLayer::beginView(const View& view) {
  const QSize pixels(qCeil(view.size.width() * view.pixelRatio), qCeil(view.size.height() * view.pixelRatio));
  objs_.clear();
  view_ = view;
  if (under_.size() != pixels || under_.format() != view.format) under_ = QImage(pixels, view.format);
  if (pixels_.size() != pixels || pixels_.format() != view.format) pixels_ = QImage(pixels, view.format);
  if (under_.isNull() || pixels_.isNull()) {
    under_ = QImage();
    pixels_ = QImage();
    return under_;
  }
  under_.setDevicePixelRatio(view.pixelRatio);
  pixels_.setDevicePixelRatio(view.pixelRatio);
  return under_;
}

void CanvasLayer::beginPins(const ObjList& objList, bool all) {
  // Only the places that differ are written: most of a long list is the same wrappers.
  if (objs_.size() == objList.size()) {
    for (std::size_t i = 0; i < objList.size(); ++i)
      if (objs_[i] != objList[i]) objs_[i] = objList[i];
  } else {
    objs_ = objList;
  }
  ++paintCount_;
  if (all) ++fullPaintCount_;
}

QImage& CanvasLayer::spare() {
  if (spare_.size() != pixels_.size() || spare_.format() != pixels_.format())
    spare_ = pixels_.isNull() ? QImage() : QImage(pixels_.size(), pixels_.format());
  spare_.setDevicePixelRatio(pixels_.devicePixelRatio());
  return spare_;
}
