/*
 * Computes new bounds for the align, distribute and same-size commands and applies them to the
 * editor's selection. arrangeSelection checks the pin count with arrangeWhyNot, copies each
 * selected pin's bound and angle, calls arrange, then builds one replacement per contents or
 * minimap pin through copyWith and hands them all to replacePins together. arrange works on bounds
 * rounded to two decimals and measures positions by each pin's outline box. It then moves the
 * pin's saved bound by the box's shift, so size and angle stay.
 */
#include "core/placement/arrange.h"

#include <algorithm>
#include <numeric>

#include "core/main_cubit.h"
#include "core/pin.h"
#include "core/placement/snap.h"

namespace placement {

namespace {

double round2(double v) { return Pin::toFixedDouble(v, 2); }

// A bound as the file keeps it: left and top, width and height, each to two decimals.
Rect asSaved(const Rect& b) {
  const double x = round2(b.left), y = round2(b.top);
  return Rect::fromLTWH(x, y, round2(b.width()), round2(b.height()));
}

// The bound moved so that the left / top of its outline box goes by (dx, dy), landing on two
// decimals.
Rect shifted(const Rect& saved, double dx, double dy) {
  // Only left and top need rounding here: width and height already come from asSaved with two
  // decimals.
  const double x = round2(saved.left + dx), y = round2(saved.top + dy);
  return Rect::fromLTWH(x, y, saved.width(), saved.height());
}

// Horizontal commands work on x (left/right), every other command on y, so lo, hi and along let
// one code path serve both axes.
bool horizontal(Arrange c) {
  return c == Arrange::alignLeft || c == Arrange::alignCenterX || c == Arrange::alignRight ||
         c == Arrange::distributeX || c == Arrange::sameWidth;
}

double lo(const Rect& r, bool h) { return h ? r.left : r.top; }
double hi(const Rect& r, bool h) { return h ? r.right : r.bottom; }
Rect along(const Rect& saved, double d, bool h) { return h ? shifted(saved, d, 0.0) : shifted(saved, 0.0, d); }

}  // namespace

std::optional<std::string> arrangeWhyNot(Arrange command, std::size_t selected) {
  switch (command) {
    case Arrange::distributeX:
    case Arrange::distributeY:
      if (selected < 3) return "핀을 3개 이상 선택하세요.";
      return std::nullopt;
    case Arrange::sameWidth:
    case Arrange::sameHeight:
      if (selected < 2) return "핀을 2개 이상 선택하세요.";
      return std::nullopt;
    default:
      if (selected < 1) return "선택된 핀이 없습니다.";
      return std::nullopt;
  }
}

std::vector<Rect> arrange(Arrange command, const std::vector<ArrangePin>& pins, Size map) {
  const bool h = horizontal(command);
  std::vector<Rect> saved, boxes;
  for (const auto& pin : pins) {
    saved.push_back(asSaved(pin.bound));
    boxes.push_back(outlineBox(saved.back(), pin.angle));
  }
  std::vector<Rect> out = saved;
  if (pins.empty()) return out;

  // The rectangle to align to: the selection's box, or the map for one pin.
  Rect frame = pins.size() == 1 ? Rect{0.0, 0.0, map.width, map.height} : boxes.front();
  if (pins.size() > 1)
    for (const Rect& b : boxes) frame = frame.united(b);
  // Rounding the frame keeps the alignment targets on two decimals, so the shifted edges land on
  // equal saved values.
  frame = {round2(frame.left), round2(frame.top), round2(frame.right), round2(frame.bottom)};

  switch (command) {
    case Arrange::alignLeft:
    case Arrange::alignTop:
      // Each pin moves by the gap between its outline box's low edge and the frame's. Example:
      // frame left 10, box left 25.4, so the bound moves by -15.4.
      for (std::size_t i = 0; i < pins.size(); ++i) out[i] = along(saved[i], lo(frame, h) - lo(boxes[i], h), h);
      break;
    case Arrange::alignRight:
    case Arrange::alignBottom:
      for (std::size_t i = 0; i < pins.size(); ++i) out[i] = along(saved[i], hi(frame, h) - hi(boxes[i], h), h);
      break;
    case Arrange::alignCenterX:
    case Arrange::alignMiddleY: {
      // Example: frame 0 to 100 gives mid 50; a box 20 to 40 (centre 30) moves by +20.
      const double mid = (lo(frame, h) + hi(frame, h)) / 2.0;
      for (std::size_t i = 0; i < pins.size(); ++i)
        out[i] = along(saved[i], mid - (lo(boxes[i], h) + hi(boxes[i], h)) / 2.0, h);
      break;
    }
    case Arrange::distributeX:
    case Arrange::distributeY: {
      std::vector<std::size_t> order(pins.size());
      std::iota(order.begin(), order.end(), 0);
      // A stable sort keeps pins with equal starts in selection order, so the same two pins are
      // chosen as the fixed ends each time.
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return lo(boxes[a], h) < lo(boxes[b], h); });
      const Rect& first = boxes[order.front()];
      const Rect& last = boxes[order.back()];
      double sizes = 0.0;
      for (const Rect& b : boxes) sizes += hi(b, h) - lo(b, h);
      // Example: boxes 0–10, 30–40 and 80–100 span 100 with sizes totalling 40, so the gap is 60 /
      // 2 = 30 and the middle box starts at 10 + 30 = 40.
      const double gap = ((hi(last, h) - lo(first, h)) - sizes) / static_cast<double>(pins.size() - 1);
      // The outer two stay; each one between starts one gap after its left neighbour ends.
      double at = hi(first, h) + gap;
      for (std::size_t k = 1; k + 1 < order.size(); ++k) {
        const std::size_t i = order[k];
        out[i] = along(saved[i], at - lo(boxes[i], h), h);
        at += (hi(boxes[i], h) - lo(boxes[i], h)) + gap;
      }
      break;
    }
    case Arrange::sameWidth:
    case Arrange::sameHeight: {
      // The first selected pin gives the size from its saved bound, not its outline box. The loop
      // starts at 1, so that pin stays unchanged.
      const double size = h ? saved.front().width() : saved.front().height();
      for (std::size_t i = 1; i < pins.size(); ++i) {
        Rect r = saved[i];
        // An upright pin keeps its left (top) edge; a turned one keeps its centre, so that it
        // does not wander off on the screen.
        const double start = pins[i].angle == 0.0 ? lo(r, h) : round2((lo(r, h) + hi(r, h)) / 2.0 - size / 2.0);
        if (h)
          r = Rect::fromLTWH(start, r.top, size, r.height());
        else
          r = Rect::fromLTWH(r.left, start, r.width(), size);
        out[i] = r;
      }
      break;
    }
  }
  return out;
}

std::optional<std::string> arrangeSelection(MainCubit& mainCubit, Arrange command) {
  // A copy of the selection list, so the loop below reads the same pins whatever the state
  // becomes.
  const PinList selection = *mainCubit.state().selPinList;
  if (auto reason = arrangeWhyNot(command, selection.size())) {
    if (Host* host = mainCubit.host()) host->showToast(*reason);
    return reason;
  }
  std::vector<ArrangePin> pins;
  for (const auto& pin : selection) pins.push_back({pin->bound, pin->angle});
  // With no background the map is 0 by 0, so a single pin is aligned against the origin.
  const Size map{mainCubit.state().background ? static_cast<double>(mainCubit.state().background->width) : 0.0,
                 mainCubit.state().background ? static_cast<double>(mainCubit.state().background->height) : 0.0};
  const std::vector<Rect> bounds = arrange(command, pins, map);
  std::vector<std::pair<PinPtr, PinPtr>> replacements;
  replacements.reserve(selection.size());
  for (std::size_t i = 0; i < selection.size(); ++i) {
    // bounds[i] belongs to selection[i], since pins was built in the same order. A pin of any
    // other type gets no replacement.
    if (const auto* contents = dynamic_cast<const ContentsPin*>(selection[i].get()))
      replacements.emplace_back(selection[i], contents->copyWith(bounds[i]));
    else if (const auto* miniMap = dynamic_cast<const MiniMapPin*>(selection[i].get()))
      replacements.emplace_back(selection[i], miniMap->copyWith(std::nullopt, bounds[i]));
  }
  // Every pin in one pass, one history entry.
  mainCubit.replacePins(replacements);
  return std::nullopt;
}

}  // namespace placement
