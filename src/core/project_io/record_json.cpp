// The project-file forms of the records. Readers throw FormatError and build nothing partial:
// a record exists only once all of its members have been read.

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/pin.h"

namespace {

// Written values keep two decimals, so that sub-hundredth jitter from dragging never reaches
// the file nor makes a history entry of its own.
double round2(double v) { return Pin::toFixedDouble(v, 2); }

}  // namespace

void Pin::toJson(Json& obj) const {
  Json b = Json::object();
  // Width and height are taken from the unrounded edges, then rounded on their own.
  b["x"] = round2(bound.left);
  b["y"] = round2(bound.top);
  b["w"] = round2(bound.right - bound.left);
  b["h"] = round2(bound.bottom - bound.top);
  obj["bound"] = std::move(b);
  obj["angle"] = round2(angle);
}

Rect Pin::fromJsonBound(const Json& obj) {
  requireObject(obj, "a pin");
  auto it = obj.find("bound");
  if (it == obj.end() || it->is_null()) return {0.0, 0.0, 0.0, 0.0};
  const Json& b = requireObject(*it, "\"bound\"");
  const double x = readReal(b, "x", 0.0);
  const double y = readReal(b, "y", 0.0);
  const double w = readReal(b, "w", 0.0);
  const double h = readReal(b, "h", 0.0);
  const Rect r{x, y, x + w, y + h};
  // Two huge but finite members can add up to infinity, which no later writing or drawing
  // could carry; such a bound is refused like any other unreadable member.
  if (!std::isfinite(r.right) || !std::isfinite(r.bottom))
    throw FormatError("range error: \"bound\" reaches beyond the range of numbers");
  return r;
}

double Pin::fromJsonAngle(const Json& obj) { return readReal(obj, "angle", 0.0); }

Json ContentsPin::toJson() const {
  Json obj = Json::object();
  Json names = Json::array();
  for (const auto& n : nameArr) names.push_back(n);
  obj["name_list"] = std::move(names);
  obj["image_path"] = imagePath;
  obj["service_rank"] = serviceRank;
  obj["remain_time"] = remainTime;
  Pin::toJson(obj);
  return obj;
}

ContentsPinPtr ContentsPin::fromJson(const Json& obj) {
  requireObject(obj, "a contents pin");
  const Rect bound = fromJsonBound(obj);
  const double angle = fromJsonAngle(obj);
  auto it = obj.find("name_list");
  if (it == obj.end()) throw FormatError("missing member: \"name_list\"");
  if (!it->is_array())
    throw FormatError(std::string("type error: \"name_list\" must be an array, but is ") + jsonTypeName(*it));
  std::vector<std::string> names;
  names.reserve(it->size());
  for (const auto& n : *it) {
    if (!n.is_string())
      throw FormatError(std::string("type error: entries of \"name_list\" must be strings, but one is ") +
                        jsonTypeName(n));
    names.push_back(n.get<std::string>());
  }
  std::string imagePath = readRequiredText(obj, "image_path");
  std::string serviceRank = readRequiredText(obj, "service_rank");
  const std::int64_t remainTime = readRequiredInt(obj, "remain_time");
  return std::make_shared<const ContentsPin>(bound, angle, std::move(names), std::move(imagePath),
                                             std::move(serviceRank), remainTime);
}

Json MiniMapPin::toJson() const {
  Json obj = Json::object();
  obj["image_path"] = imagePath;
  Pin::toJson(obj);
  return obj;
}

MiniMapPinPtr MiniMapPin::fromJson(const Json& obj) {
  requireObject(obj, "a mini-map pin");
  std::string imagePath = readText(obj, "image_path", "");
  const Rect bound = fromJsonBound(obj);
  const double angle = fromJsonAngle(obj);
  return std::make_shared<const MiniMapPin>(bound, angle, std::move(imagePath));
}

Json Background::toJson() const {
  Json obj = Json::object();
  obj["width"] = width;
  obj["height"] = height;
  obj["image"] = image;
  return obj;
}

BackgroundPtr Background::fromJson(const Json& obj) {
  requireObject(obj, "\"background\"");
  const std::int64_t w = readRequiredInt(obj, "width");
  const std::int64_t h = readRequiredInt(obj, "height");
  std::string image = readRequiredText(obj, "image");
  return std::make_shared<const Background>(w, h, std::move(image));
}
