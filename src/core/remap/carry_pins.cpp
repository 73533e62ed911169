#include "core/remap/carry_pins.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "core/main_cubit.h"

namespace remap {

namespace {

double hundredths(double value) { return Pin::toFixedDouble(value, 2); }

}  // namespace

Rect carryBound(const Rect& bound, const Similarity& t) {
  const Point centre = t.apply(bound.center());
  const double s = t.scale();
  // Left, top, width and height are what the file stores; the right and bottom edges follow
  // from them exactly as reading the file would make them.
  const double w = hundredths(bound.width() * s);
  const double h = hundredths(bound.height() * s);
  const double left = hundredths(centre.x - bound.width() * s / 2.0);
  const double top = hundredths(centre.y - bound.height() * s / 2.0);
  return Rect::fromLTWH(left, top, w, h);
}

double carryAngle(double angle, const Similarity& t) { return hundredths(angle + t.rotationDegrees()); }

ContentsPinPtr carryContentsPin(const ContentsPin& pin, const Similarity& t) {
  // copyWith keeps the angle by design; a new map is the one edit that turns a contents pin.
  return std::make_shared<const ContentsPin>(carryBound(pin.bound, t), carryAngle(pin.angle, t), pin.nameArr,
                                             pin.imagePath, pin.serviceRank, pin.remainTime);
}

MiniMapPinPtr carryMiniMapPin(const MiniMapPin& pin, const Similarity& t) {
  return pin.copyWith(carryAngle(pin.angle, t), carryBound(pin.bound, t));
}

RemappedDocument remapDocument(BackgroundPtr newBackground, const MiniMapPinList& miniMapPins,
                               const ContentsPinList& contentsPins, const Similarity& t) {
  RemappedDocument doc;
  doc.background = std::move(newBackground);
  doc.miniMapPins.reserve(miniMapPins.size());
  for (const auto& pin : miniMapPins) doc.miniMapPins.push_back(carryMiniMapPin(*pin, t));
  doc.contentsPins.reserve(contentsPins.size());
  for (const auto& pin : contentsPins) doc.contentsPins.push_back(carryContentsPin(*pin, t));
  return doc;
}

void applyRemap(MainCubit& cubit, const RemappedDocument& document) {
  if (!document.background) throw std::invalid_argument("applyRemap: a background is required");
  if (document.miniMapPins.size() != cubit.state().miniMapPinList->size() ||
      document.contentsPins.size() != cubit.state().contentsPinList->size())
    throw std::invalid_argument("applyRemap: the carried lists do not match the document");
  // Every pin swapped silently in one pass, then the background with its one recording update.
  std::vector<std::pair<PinPtr, PinPtr>> replacements;
  replacements.reserve(document.miniMapPins.size() + document.contentsPins.size());
  for (std::size_t i = 0; i < document.miniMapPins.size(); ++i)
    replacements.emplace_back((*cubit.state().miniMapPinList)[i], document.miniMapPins[i]);
  for (std::size_t i = 0; i < document.contentsPins.size(); ++i)
    replacements.emplace_back((*cubit.state().contentsPinList)[i], document.contentsPins[i]);
  cubit.replacePins(replacements, false);
  cubit.updateBackground(document.background);
}

}  // namespace remap
